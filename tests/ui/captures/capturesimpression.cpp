// The print from the copy window, for the documentation: the window with Imprimer after a run, the print
// preview, and a printed page (the PDF rendered by pdftoppm), saved into the folder given.

#include "capture.h"
#include "choiximpression.h"
#include "dialogueapercu.h"
#include "essaifenetres.h"
#include "frmcopie.h"
#include "frmmain.h"

#include "commandes/impressionpdf.h"
#include "commandes/preparationimpression.h"
#include "impression/page/miseenpagefeuille.h"
#include "operations/liste.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QPrinter>
#include <QProcess>
#include <QTest>
#include <QToolButton>

#include <cstdio>

using namespace brivelle;

namespace {

// Shows the preview window, takes its picture, then prints into a PDF instead of asking for a printer.
class ChoixCapture : public ChoixImpression {
public:
    ChoixCapture(QString dossier, QString pdf) : dossier_(std::move(dossier)), pdf_(std::move(pdf)) {}
    // Returns true whatever became of the picture, so the print goes on into the PDF and main can
    // still render it; the outcome of the capture is kept apart, in reussi.
    bool choisit(QWidget* parent, QPrinter& imprimante, OptionsImpression& options,
                 const ApercuImpression& apercu, ChoixFeuilles&) override {
        DialogueApercu dialogue(imprimante, options, apercu, parent);
        dialogue.show();
        // The sheet is painted in the background: the picture waits for it and for the count of sheets.
        const auto pret = [&dialogue] {
            const auto* vue = dialogue.findChild<QLabel*>(QStringLiteral("vueApercu"));
            return vue && !vue->pixmap().isNull() && dialogue.feuilles() > 0;
        };
        // The three steps are chained so that the picture is taken once the window is exposed and
        // pret holds; a wait that runs out, after 10 seconds for the sheet, leaves reussi false
        // and saves nothing.
        reussi = QTest::qWaitForWindowExposed(&dialogue) && QTest::qWaitFor(pret, 10000) &&
                 enregistre(&dialogue, dossier_, QStringLiteral("apercu-impression.png"));
        dialogue.close();
        // A file name ending in .pdf makes QPrinter write PDF, so no real printer takes part.
        imprimante.setOutputFileName(pdf_);
        return true;
    }
    bool reussi = false;

private:
    QString dossier_;
    QString pdf_;
};

// Builds a C source of six nearly identical functions. main later edits the copy of this text by
// searching for exact pieces of it (the messages array, the end of step 3, the comment of step 5).
// QByteArray::replace changes nothing and reports nothing when a piece isn't found, so the
// wording, tabs and line ends here must stay in step with those searches.
QByteArray sourceExemple() {
    QByteArray texte = "/* imprime.c : envoi des pages au port parallèle */\n"
                       "#include \"imprime.h\"\n#include <stdio.h>\n\n";
    texte +=
        "static const char *messages[] = {\"prêt\", \"occupé\", \"plus de papier\", \"hors ligne\"};\n\n";
    for (int i = 1; i <= 6; ++i) {
        texte += "/* Étape " + QByteArray::number(i) + " */\nint etape" + QByteArray::number(i) +
                 "(int port, const char *tampon, int longueur)\n{\n\tint envoyes = 0;\n"
                 "\twhile (envoyes < longueur) {\n\t\tif (attend_port(port, DELAI_MS) != 0)\n"
                 "\t\t\treturn -1;\n\t\toutp(port, tampon[envoyes++]);\n\t}\n";
        if (i == 2)
            texte += "\tjournal(\"étape 2 : %d octets envoyés au port %d, délai %d ms, état %s, reprise "
                     "automatique après erreur de papier activée\", envoyes, port, DELAI_MS, messages[0]);\n";
        texte += "\treturn envoyes;\n}\n\n";
    }
    return texte;
}

// A Turbo Pascal unit saved by a DOS editor in code page 850: accents and a box drawn in its own characters.
QByteArray pascalDos850() {
    // The accented and box characters are hex escapes, so the compiler's character set has no say
    // in them. An escape takes every hex digit that follows it, which is why the literal is cut
    // before the C of the temperature and the c of "chargement"; joined again, each would be read
    // as one number too large for a char.
    return "{ Unit\x82 d'affichage : cadre et l\x82gende }\r\n"
           "unit Ecran;\r\n\r\ninterface\r\n\r\nprocedure Cadre(X, Y, Largeur: Integer);\r\n\r\n"
           "implementation\r\n\r\nuses Crt;\r\n\r\n"
           "procedure Cadre(X, Y, Largeur: Integer);\r\nvar\r\n  I: Integer;\r\nbegin\r\n"
           "  GotoXY(X, Y); Write('\xc9');\r\n  for I := 1 to Largeur do Write('\xcd');\r\n"
           "  Write('\xbb');\r\n  (* Surface en m\xfd, temp\x82rature en \xf8"
           "C *)\r\n"
           "  GotoXY(X, Y + 1); Write('\xba T\x82l\x82"
           "chargement \xb2\xb2\xb2\xb1\xb1\xb0 \xba');\r\n"
           "  GotoXY(X, Y + 2); Write('\xc8'); for I := 1 to Largeur do Write('\xcd'); Write('\xbc');\r\n"
           "end;\r\n\r\nend.\r\n";
}

// A QuickBASIC program of the same years, in code page 437, with a numbered classic part.
QByteArray basicDos437() {
    // The cut after \x82 keeps the e of "es" out of the escape, e being a hex digit too.
    return "' MENU.BAS : menu principal, ann\x82"
           "es 1990\r\n"
           "DECLARE SUB Cadre (titre$)\r\nDIM choix AS INTEGER\r\n\r\nCadre \"Gestion du stock\"\r\n"
           "DO\r\n  INPUT \"Votre choix (1-3) \"; choix\r\n  SELECT CASE choix\r\n"
           "    CASE 1: PRINT \"\xc9\xcd\xcd\xcd\xcd\xbb\"\r\n    CASE 2: PRINT \"Prix : 12 \x9b\"\r\n"
           "    CASE ELSE: EXIT DO\r\n  END SELECT\r\nLOOP WHILE choix <> 3\r\nEND\r\n\r\n"
           "SUB Cadre (titre$)\r\n  PRINT CHR$(201); STRING$(LEN(titre$) + 2, 205); CHR$(187)\r\n"
           "  PRINT \"\xba \"; titre$; \" \xba\"\r\n  REM fin du cadre\r\nEND SUB\r\n\r\n"
           "10 REM partie ancienne\r\n20 FOR I = 1 TO 10\r\n30 PRINT \"\xb0\xb1\xb2\xdb\"; I\r\n"
           "40 NEXT I\r\n50 GOTO 10\r\n";
}

// Prints files of the kind with these options into a PDF and renders one of its pages as a picture.
bool capturePage(const LecteursTemporaires& lecteurs, const QString& dossier, TypeSource type,
                 const QStringList& noms, const OptionsImpression& options, const QString& image,
                 int page = 1, bool retient = false) {
    // Each call prints to the same capture.pdf, so its picture must be rendered before the next
    // call starts; QProcess::execute below waits for pdftoppm to end.
    const QString pdf = lecteurs.natif(QStringLiteral("D:\\IMPRIM\\capture.pdf"));
    const auto travail = PrepareTravail(QStringLiteral("D:\\IMPRIM"), noms, type, options,
                                        MiseEnPageParDefaut(), QDateTime(QDate(2024, 5, 14), QTime(16, 42)));
    const BilanImpression bilan = ImprimeEnPdf(*travail, pdf, MiseEnPageParDefaut(), noms.first());
    // Done after the print and before the rendering, so a failing pdftoppm has no effect on it. A
    // caller that leaves retient at false can print the same files again for another page without
    // this step.
    if (retient)
        travail->valideVersions();
    // -f and -l name the same page, and -singlefile keeps the page number out of the file name, so
    // the result is image plus .png. execute returns a negative value when the program can't start
    // or crashes, so a missing pdftoppm counts as a failure too.
    const int rendu = QProcess::execute(QStringLiteral("pdftoppm"),
                                        {QStringLiteral("-png"), QStringLiteral("-r"), QStringLiteral("80"),
                                         QStringLiteral("-f"), QString::number(page), QStringLiteral("-l"),
                                         QString::number(page), QStringLiteral("-singlefile"), pdf,
                                         QDir(dossier).filePath(image)});
    // The exit status alone isn't enough: when nothing is printed, capture.pdf may still be there
    // from an earlier call and render without error.
    const bool reussi = bilan.feuilles > 0 && rendu == 0;
    std::printf("%s %s.png\n", reussi ? "écrit" : "ÉCHEC", qPrintable(image));
    return reussi;
}

} // namespace

// Exits with 2 when no output folder was opened, 1 when the main window can't be shown or at least
// one picture failed, 0 otherwise.
int main(int argc, char* argv[]) {
    QApplication application(argc, argv);
    const std::optional<QString> ouvert = ouvreCapture(application, argc, argv, "captures_impression");
    if (!ouvert)
        return 2;
    const QString dossier = *ouvert;

    // Declared before the windows, as is rapporteur, so both outlive them: locals are destroyed in
    // reverse order.
    LecteursTemporaires lecteurs;
    prepareProjet(lecteurs);
    const QString& source = SourceCapture;
    const QDateTime& apres = ModifiesCapture;
    lecteurs.ecrit(source + QStringLiteral("\\main.c"), "int main(void)\n{\n\treturn imprime();\n}\n", apres);
    lecteurs.ecrit(source + QStringLiteral("\\imprime.c"), sourceExemple(), apres);
    lecteurs.ecrit(source + QStringLiteral("\\imprime.h"), "int imprime(void);\n", apres);

    RapporteurEnregistreur rapporteur;
    frmMain principale(rapporteur);
    if (!montrePrincipale(principale))
        return 1;
    EcritListe(TypeSource::C, source, QStringLiteral("D:\\IMPRIM"), rapporteur);

    // The copy window is looked up as a child of the main window after the click, since the click
    // is what opens it; OK then runs the copy, and the picture is taken after that.
    clique(&principale, "AniPushButtonCopie");
    auto* copie = principale.findChild<frmCopie*>();
    clique(copie, "AniPushButtonOK");
    bool reussi = enregistre(copie, dossier, QStringLiteral("frmcopie-imprimer.png"));

    const QString pdf = lecteurs.natif(QStringLiteral("D:\\IMPRIM\\impression.pdf"));
    ChoixCapture choix(dossier, pdf);
    // The chooser has to be in place before the click on Imprimer, so that the click ends in
    // choisit above; choix.reussi stays false if it never gets there.
    copie->definitChoixImpression(&choix);
    clique(copie, "AniPushButtonImprimer");
    reussi = choix.reussi && reussi;

    // The page of imprime.c, as printed.
    const QString page = QDir(dossier).filePath(QStringLiteral("page-imprimee"));
    const int rendu = QProcess::execute(QStringLiteral("pdftoppm"),
                                        {QStringLiteral("-png"), QStringLiteral("-r"), QStringLiteral("80"),
                                         QStringLiteral("-f"), QStringLiteral("2"), QStringLiteral("-l"),
                                         QStringLiteral("2"), QStringLiteral("-singlefile"), pdf, page});
    std::printf("%s page-imprimee.png\n", rendu == 0 ? "écrit" : "ÉCHEC");
    reussi = rendu == 0 && reussi;

    // Sources of the DOS years in their own code page, and two pages on a sheet.
    lecteurs.ecrit(QStringLiteral("D:\\IMPRIM\\ECRAN.PAS"), pascalDos850(), apres);
    lecteurs.ecrit(QStringLiteral("D:\\IMPRIM\\MENU.BAS"), basicDos437(), apres);
    // The page code goes with the bytes of the file: ECRAN.PAS is written in 850 and MENU.BAS in
    // 437, and the same byte above 127 can stand for different characters in the two.
    OptionsImpression pascal = OptionsParDefaut(TypeSource::PAS);
    pascal.pageCode = PageCode::Dos850;
    // The call stands before && reussi so that it runs even after an earlier failure; the other
    // way round, one missing picture would skip the rest. The captures below keep the same order.
    reussi = capturePage(lecteurs, dossier, TypeSource::PAS, {QStringLiteral("ECRAN.PAS")}, pascal,
                         QStringLiteral("page-pascal-850")) &&
             reussi;
    OptionsImpression basic = OptionsParDefaut(TypeSource::BAS);
    basic.pageCode = PageCode::Dos437;
    basic.couleur = true;
    reussi = capturePage(lecteurs, dossier, TypeSource::BAS, {QStringLiteral("MENU.BAS")}, basic,
                         QStringLiteral("page-basic-437")) &&
             reussi;
    OptionsImpression deuxPages;
    deuxPages.deuxPagesParFeuille = true;
    reussi = capturePage(lecteurs, dossier, TypeSource::C, {QStringLiteral("imprime.c")}, deuxPages,
                         QStringLiteral("feuille-deux-pages")) &&
             reussi;

    // The print above kept what it printed: imprime.c changes, and the next print marks it, after a table of
    // contents.
    QByteArray change = lecteurs.lit(QStringLiteral("D:\\IMPRIM\\imprime.c"));
    change.replace("\"plus de papier\", ", "\"plus de papier\", \"bourrage\", ");
    // The six functions end alike, so the searched text runs on to the comment of step 4, which
    // makes the end of step 3 the one match.
    change.replace("\t\t\treturn -1;\n\t\toutp(port, tampon[envoyes++]);\n\t}\n\treturn envoyes;\n}\n\n/* "
                   "\xc3\x89tape 4",
                   "\t\t\treturn -1;\n\t\toutp(port, tampon[envoyes++]);\n\t}\n\tjournal(\"fin\");\n"
                   "\treturn envoyes;\n}\n\n/* \xc3\x89tape 4");
    change.replace("/* \xc3\x89tape 5 */\n", "");
    lecteurs.ecrit(QStringLiteral("D:\\IMPRIM\\imprime.c"), change,
                   QDateTime(QDate(2024, 5, 15), QTime(9, 12)));
    OptionsImpression table;
    table.tableDesMatieres = true;
    const QStringList fichiers{QStringLiteral("@lst_c.doc"), QStringLiteral("imprime.c"),
                               QStringLiteral("imprime.h"), QStringLiteral("main.c")};
    reussi = capturePage(lecteurs, dossier, TypeSource::C, fichiers, table,
                         QStringLiteral("table-des-matieres")) &&
             reussi;
    reussi = capturePage(lecteurs, dossier, TypeSource::C, fichiers, table,
                         QStringLiteral("page-changements"), 3) &&
             reussi;

    // The binder kept whole: a long file printed, then lines inserted in its seventh page; only that page
    // prints again, with the sheet to insert after it, after a sheet of filing instructions.
    QByteArray journal =
        "/* journal.c : ce que le pilote a fait, ligne par ligne */\n#include \"journal.h\"\n\n";
    for (int i = 1; journal.count('\n') < 520; ++i)
        journal += "void evenement" + QByteArray::number(i) +
                   "(int port)\n{\n\tjournal(\"port %d : evenement " + QByteArray::number(i) +
                   "\", port);\n}\n\n";
    lecteurs.ecrit(QStringLiteral("D:\\IMPRIM\\journal.c"), journal, apres);
    OptionsImpression classeur;
    classeur.pagesModifieesSeulement = true;
    // The one call with retient true. The three prints of the changed file after it leave retient
    // false, so that each finds the same changes.
    reussi = capturePage(lecteurs, dossier, TypeSource::C, {QStringLiteral("journal.c")}, classeur,
                         QStringLiteral("page-classeur-avant"), 1, true) &&
             reussi;
    QByteArray ajout;
    for (int i = 1; i <= 12; ++i)
        ajout += "void reprise" + QByteArray::number(i) + "(int port)\n{\n\tjournal(\"port %d : reprise " +
                 QByteArray::number(i) + "\", port);\n\tattend_port(port, DELAI_MS);\n}\n\n";
    // The found text is put back after ajout, so evenement80 is pushed down by 12 functions of six
    // lines, 72 in all, and not lost.
    journal.replace("void evenement80(int port)", ajout + "void evenement80(int port)");
    lecteurs.ecrit(QStringLiteral("D:\\IMPRIM\\journal.c"), journal,
                   QDateTime(QDate(2024, 5, 16), QTime(8, 30)));
    // Its first sheet: the filing instructions; then the page it replaces, then the page to insert.
    reussi = capturePage(lecteurs, dossier, TypeSource::C, {QStringLiteral("journal.c")}, classeur,
                         QStringLiteral("classeur-instructions"), 1) &&
             reussi;
    reussi = capturePage(lecteurs, dossier, TypeSource::C, {QStringLiteral("journal.c")}, classeur,
                         QStringLiteral("page-classeur-consigne"), 2) &&
             reussi;
    reussi = capturePage(lecteurs, dossier, TypeSource::C, {QStringLiteral("journal.c")}, classeur,
                         QStringLiteral("page-classeur-inseree"), 3) &&
             reussi;

    // The messages are printed for whoever reads the output and don't change the exit code.
    for (const auto& message : rapporteur.messages)
        std::printf("message : %s\n", qPrintable(message.texte));
    return reussi ? 0 : 1;
}
