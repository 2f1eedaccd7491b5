#include "textesource.h"

#include "systeme/windows1252.h"

#include <QStringDecoder>

namespace brivelle {

namespace {

constexpr qsizetype DebutExamine = 8 * 1024;
constexpr int LargeurTabulation = 8;

} // namespace

std::optional<QString> DecodeSource(const QByteArray& octets) {
    if (QByteArrayView(octets).first(std::min(octets.size(), DebutExamine)).contains('\0'))
        return std::nullopt;
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString texte = utf8(octets);
    if (utf8.hasError())
        return depuisWindows1252(octets);
    // A byte-order mark is not part of the text.
    if (texte.startsWith(QChar(0xFEFF)))
        texte.remove(0, 1);
    return texte;
}

QString LigneVisible(QStringView ligne) {
    QString visible;
    visible.reserve(ligne.size() + 8);
    for (const QChar c : ligne) {
        const char16_t code = c.unicode();
        if (code == u'\t') {
            visible.append(QString(LargeurTabulation - visible.size() % LargeurTabulation, QLatin1Char(' ')));
        } else if (code < 0x20 || code == 0x7F) {
            visible.append(QLatin1Char('^'));
            visible.append(QChar(code == 0x7F ? u'?' : char16_t(code + 0x40)));
        } else {
            visible.append(c);
        }
    }
    return visible;
}

} // namespace brivelle
