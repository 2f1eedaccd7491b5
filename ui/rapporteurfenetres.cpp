/*
 * Shows messages and questions as modal boxes, and the busy pointer through Qt's stack of override
 * cursors. message() and question() each build a box and hand it to attendReponse(), which returns
 * once it is answered. pointeurOccupe() counts in occupe_ the busy pointers it has pushed, and
 * attendReponse() reads that count to know whether an arrow must cover them.
 */
#include "rapporteurfenetres.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>

namespace brivelle {

namespace {

QMessageBox::Icon iconeBoite(Icone icone) {
    switch (icone) {
    case Icone::Critique:
        return QMessageBox::Critical;
    case Icone::Exclamation:
        return QMessageBox::Warning;
    case Icone::Information:
        return QMessageBox::Information;
    }
    return QMessageBox::NoIcon;
}

} // namespace

void RapporteurFenetres::message(Icone icone, const QString& titre, const QString& texte) {
    // The core separates lines with a lone carriage return, which a label would not break on.
    QString lignes = texte;
    // The pairs go first: replacing lone returns first would turn each "\r\n" into two line
    // breaks.
    lignes.replace(QStringLiteral("\r\n"), QStringLiteral("\n"))
        .replace(QLatin1Char('\r'), QLatin1Char('\n'));
    QMessageBox boite(iconeBoite(icone), titre.isEmpty() ? TitreProgramme : titre, lignes, QMessageBox::Ok,
                      QApplication::activeWindow());
    boite.setTextFormat(Qt::PlainText);
    attendReponse(boite);
}

bool RapporteurFenetres::question(const QString& titre, const QString& texte) {
    QMessageBox boite(QMessageBox::Question, titre.isEmpty() ? TitreProgramme : titre, texte,
                      QMessageBox::NoButton, QApplication::activeWindow());
    boite.setTextFormat(Qt::PlainText);
    QPushButton* oui = boite.addButton(QStringLiteral("&Oui"), QMessageBox::YesRole);
    QPushButton* non = boite.addButton(QStringLiteral("&Non"), QMessageBox::NoRole);
    boite.setDefaultButton(non);
    // Escape or closing the box counts as Non, so only pressing Oui returns true.
    boite.setEscapeButton(non);
    attendReponse(boite);
    return boite.clickedButton() == oui;
}

void RapporteurFenetres::attendReponse(QMessageBox& boite) const {
    // A box asked for under the busy pointer still needs the ordinary one to be answered.
    const bool pointeurSuspendu = occupe_ > 0;
    if (pointeurSuspendu)
        QApplication::setOverrideCursor(Qt::ArrowCursor);
    boite.exec();
    // Tests the value read before exec(): the box runs an event loop in which occupe_ could
    // change, and each push needs its own pop.
    if (pointeurSuspendu)
        QApplication::restoreOverrideCursor();
}

// Calls nest: two with true need two with false. A false too many is ignored, so it cannot pop a
// cursor pushed elsewhere.
void RapporteurFenetres::pointeurOccupe(bool occupe) {
    if (occupe) {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        ++occupe_;
    } else if (occupe_ > 0) {
        QApplication::restoreOverrideCursor();
        --occupe_;
    }
}

} // namespace brivelle
