// Opens the main window, the copy window after a run and the floor-date dialog on a made-up project, and
// saves a picture of each into the folder given.

#include "capture.h"
#include "essaifenetres.h"
#include "frmchangedate.h"
#include "frmcopie.h"
#include "frmmain.h"

#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <QToolButton>

#include <cstdio>

using namespace brivelle;

// Exits with 2 when no folder is named, 1 when the main window does not come up or a picture is
// not saved, 0 when all three are.
int main(int argc, char* argv[]) {
    QApplication application(argc, argv);
    const std::optional<QString> ouvert = ouvreCapture(application, argc, argv, "captures_fenetres");
    if (!ouvert)
        return 2;
    const QString dossier = *ouvert;

    // Declared before the windows, so it is destroyed after them.
    LecteursTemporaires lecteurs;
    prepareProjet(lecteurs);
    const QString& source = SourceCapture;
    for (const char* sous : {"pilote", "outils", "essais"})
        lecteurs.creeRepertoire(source + QLatin1Char('\\') + QLatin1String(sous));
    // The two dates stand either side of the last copy, 2 May 2024 at 9:15: makefile.mak, at 30
    // April, is older than it, and the other five files, at 13 May, are newer.
    const QDateTime avant(QDate(2024, 4, 30), QTime(11, 5));
    const QDateTime& apres = ModifiesCapture;
    lecteurs.ecrit(source + QStringLiteral("\\main.c"), "int main(void) { return 0; }\n", apres);
    lecteurs.ecrit(source + QStringLiteral("\\imprime.c"), "void imprime(void) {}\n", apres);
    lecteurs.ecrit(source + QStringLiteral("\\imprime.h"), "void imprime(void);\n", apres);
    lecteurs.ecrit(source + QStringLiteral("\\port.asm"), "; port\n", apres);
    lecteurs.ecrit(source + QStringLiteral("\\makefile.mak"), "all:\n", avant);
    lecteurs.ecrit(source + QStringLiteral("\\lisezmoi.txt"), "?\n", apres);

    RapporteurEnregistreur rapporteur;
    frmMain principale(rapporteur);
    if (!montrePrincipale(principale))
        return 1;
    bool reussi = enregistre(&principale, dossier, QStringLiteral("frmmain.png"));

    clique(&principale, "AniPushButtonCopie");
    auto* copie = principale.findChild<frmCopie*>();
    clique(copie, "AniPushButtonOK");
    // enregistre stands on the left of && so that an earlier failure does not skip this picture.
    reussi = enregistre(copie, dossier, QStringLiteral("frmcopie.png")) && reussi;

    // The steps below need this click to return with the dialog still open, so that it can be
    // found, filled in and pictured.
    clique(copie, "AniPushButtonChangeDate");
    auto* dialogue = copie->findChild<frmChangeDate*>();
    auto* masque = dialogue->findChild<QLineEdit*>(QStringLiteral("mskDateNouvelle"));
    masque->setFocus();
    QTest::keyClicks(masque, QStringLiteral("0105241200"));
    reussi = enregistre(dialogue, dossier, QStringLiteral("frmchangedate.png")) && reussi;

    // The messages are printed for reading only and leave the exit code alone.
    for (const auto& message : rapporteur.messages)
        std::printf("message : %s\n", qPrintable(message.texte));
    return reussi ? 0 : 1;
}
