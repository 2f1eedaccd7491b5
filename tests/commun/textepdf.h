#pragma once

#include <QProcess>
#include <QRegularExpression>
#include <QSizeF>
#include <QString>
#include <QStringList>

namespace brivelle {

// The text of a PDF as poppler's pdftotext lays it out, one entry per page (pdftotext ends pages with \f).
inline QStringList pagesPdf(const QString& chemin) {
    QProcess pdftotext;
    pdftotext.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), chemin, QStringLiteral("-")});
    if (!pdftotext.waitForFinished(60000) || pdftotext.exitCode() != 0)
        return {};
    QStringList pages = QString::fromUtf8(pdftotext.readAllStandardOutput()).split(QLatin1Char('\f'));
    if (!pages.isEmpty() && pages.last().trimmed().isEmpty())
        pages.removeLast();
    return pages;
}

// The size of the first page in points, as pdfinfo reads it ("Page size: 841.89 x 595.276 pts").
inline QSizeF taillePagePdf(const QString& chemin) {
    QProcess pdfinfo;
    pdfinfo.start(QStringLiteral("pdfinfo"), {chemin});
    if (!pdfinfo.waitForFinished(60000))
        return {};
    static const QRegularExpression taille(QStringLiteral("Page size:\\s+([\\d.]+) x ([\\d.]+)"));
    const QRegularExpressionMatch trouve = taille.match(QString::fromUtf8(pdfinfo.readAllStandardOutput()));
    return trouve.hasMatch() ? QSizeF(trouve.captured(1).toDouble(), trouve.captured(2).toDouble())
                             : QSizeF();
}

// The fonts a PDF embeds, as pdffonts names them without their subset prefix ("DejaVuSansMono-Bold").
inline QStringList policesPdf(const QString& chemin) {
    QProcess pdffonts;
    pdffonts.start(QStringLiteral("pdffonts"), {chemin});
    if (!pdffonts.waitForFinished(60000))
        return {};
    QStringList polices;
    const QStringList lignes = QString::fromUtf8(pdffonts.readAllStandardOutput()).split(QLatin1Char('\n'));
    for (qsizetype i = 2; i < lignes.size(); ++i) {
        const QString nom = lignes[i].section(QLatin1Char(' '), 0, 0);
        if (!nom.isEmpty())
            polices.append(nom.section(QLatin1Char('+'), -1));
    }
    return polices;
}

} // namespace brivelle
