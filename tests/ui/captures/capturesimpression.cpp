// The print from the copy window, for the documentation: the window with Imprimer after a run, the print
// preview, and a printed page (the PDF rendered by pdftoppm), saved into the folder given.

#include "capture.h"
#include "choiximpression.h"
#include "dialogueapercu.h"
#include "essaifenetres.h"
#include "frmcopie.h"
#include "frmmain.h"
#include "traductionqt.h"

#include "operations/liste.h"
#include "systeme/horloge.h"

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
    bool choisit(QWidget* parent, QPrinter& imprimante, OptionsImpression& options,
                 const ApercuImpression& apercu) override {
        DialogueApercu dialogue(imprimante, options, apercu, parent);
        dialogue.show();
        // The sheet is painted in the background: the picture waits for it and for the count of sheets.
        const auto pret = [&dialogue] {
            const auto* vue = dialogue.findChild<QLabel*>(QStringLiteral("vueApercu"));
            return vue && !vue->pixmap().isNull() && dialogue.feuilles() > 0;
        };
        reussi = QTest::qWaitForWindowExposed(&dialogue) && QTest::qWaitFor(pret, 10000) &&
                 enregistre(&dialogue, dossier_, QStringLiteral("apercu-impression.png"));
        dialogue.close();
        imprimante.setOutputFileName(pdf_);
        return true;
    }
    bool reussi = false;

private:
    QString dossier_;
    QString pdf_;
};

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

} // namespace

int main(int argc, char* argv[]) {
    QApplication application(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage : captures_impression <dossier>\n");
        return 2;
    }
    const QString dossier = QDir(QString::fromLocal8Bit(argv[1])).absolutePath();
    installeTraductionQt(application);

    LecteursTemporaires lecteurs;
    definitHorloge([] { return QDateTime(QDate(2024, 5, 14), QTime(16, 42, 7)); });
    const QString source = QStringLiteral("C:\\PROJETS\\imprimante\\src");
    lecteurs.creeRepertoire(source);
    lecteurs.creeRepertoire(QStringLiteral("D:\\IMPRIM"));
    const QDateTime apres(QDate(2024, 5, 13), QTime(17, 30));
    lecteurs.ecrit(source + QStringLiteral("\\main.c"), "int main(void)\n{\n\treturn imprime();\n}\n", apres);
    lecteurs.ecrit(source + QStringLiteral("\\imprime.c"), sourceExemple(), apres);
    lecteurs.ecrit(source + QStringLiteral("\\imprime.h"), "int imprime(void);\n", apres);
    lecteurs.ecrit(source + QStringLiteral("\\@maj_c.dat"), "#2024-05-02 09:15:00#\r\n");
    ecritConfiguration(lecteurs,
                       {{"Répertoire sources C", source}, {"Répertoire destination C", "D:\\IMPRIM"}});

    RapporteurEnregistreur rapporteur;
    frmMain principale(rapporteur);
    if (!principale.demarre())
        return 1;
    principale.show();
    if (!QTest::qWaitForWindowExposed(&principale))
        return 1;
    EcritListe(TypeSource::C, source, QStringLiteral("D:\\IMPRIM"), rapporteur);

    clique(&principale, "AniPushButtonCopie");
    auto* copie = principale.findChild<frmCopie*>();
    clique(copie, "AniPushButtonOK");
    bool reussi = enregistre(copie, dossier, QStringLiteral("frmcopie-imprimer.png"));

    const QString pdf = lecteurs.natif(QStringLiteral("D:\\IMPRIM\\impression.pdf"));
    ChoixCapture choix(dossier, pdf);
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

    for (const auto& message : rapporteur.messages)
        std::printf("message : %s\n", qPrintable(message.texte));
    return reussi ? 0 : 1;
}
