#include "choixfichier.h"
#include "choiximpression.h"
#include "dialogueimpression.h"
#include "essaifenetres.h"
#include "frmcopie.h"
#include "frmmain.h"
#include "textepdf.h"
#include "travailcups.h"

#include "commandes/impressionpdf.h"
#include "impression/page/miseenpagefeuille.h"
#include "operations/liste.h"
#include "systeme/horloge.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QLineEdit>
#include <QListWidget>
#include <QPageRanges>
#include <QPrinter>
#include <QPrinterInfo>
#include <QProcess>
#include <QProgressDialog>
#include <QRadioButton>
#include <QRegularExpression>
#include <QSpinBox>
#include <QTest>
#include <QTimeEdit>
#include <QTimer>
#include <QToolButton>
#include <QUuid>

#include <functional>
#include <memory>

using namespace brivelle;

namespace {

const QDateTime Maintenant(QDate(2024, 3, 5), QTime(10, 20, 30));
// The queue that scripts/file-impression-pdf.sh makes: cups-pdf writes each job into this folder.
const QString FileCups = QStringLiteral("brivelle-pdf");
const QString DossierCups = QStringLiteral("/var/spool/brivelle-pdf");
const QString FileRefus = QStringLiteral("brivelle-refus");
const QString FilePause = QStringLiteral("brivelle-pause");

// Answers the print dialogue at once: keeps what it was offered, then points the printer where the test says.
class ChoixEssai : public ChoixImpression {
public:
    bool choisit(QWidget*, QPrinter& imprimante, OptionsImpression& options, const ApercuImpression& apercu,
                 ChoixFeuilles& feuilles) override {
        ++appels;
        nomPropose = imprimante.outputFileName();
        optionsProposees = options;
        if (!apercuPdf.isEmpty()) {
            const std::unique_ptr<TravailImpression> travail =
                apercu.prepare(options, imprimante.pageLayout());
            ImprimeEnPdf(*travail, apercuPdf, imprimante.pageLayout(), QStringLiteral("aperçu"));
        }
        if (oriente)
            oriente(imprimante);
        feuilles = FeuillesDe(imprimante);
        if (feuillesChoisies)
            feuillesChoisies(feuilles);
        options = optionsChoisies;
        return accepte;
    }

    bool accepte = true;
    OptionsImpression optionsChoisies;
    std::function<void(QPrinter&)> oriente;
    // What the dialogue holds beyond the printer: the odd or even sheets.
    std::function<void(ChoixFeuilles&)> feuillesChoisies;
    QString apercuPdf;
    int appels = 0;
    QString nomPropose;
    OptionsImpression optionsProposees;
};

// Answers the file dialog at once with the file the test names, and keeps where the dialog was to open.
class ChoixFichierEssai : public ChoixFichier {
public:
    QString choisit(QWidget*, const QString& titre, const QString& depart) override {
        ++appels;
        titreDialogue = titre;
        departDialogue = depart;
        return reponse;
    }

    QString reponse;
    int appels = 0;
    QString titreDialogue;
    QString departDialogue;
};

QStringList entetes(const QStringList& pages) {
    QStringList noms;
    for (const QString& page : pages)
        noms.append(page.trimmed().section(QLatin1Char(' '), 0, 0));
    return noms;
}

// Presses Annuler in the print's progress window of `fenetre`, once, as soon as it shows `rang` steps done.
class AnnulationA {
public:
    AnnulationA(QWidget* fenetre, int rang) {
        QObject::connect(&guetteur_, &QTimer::timeout, &guetteur_, [this, fenetre, rang] {
            auto* progression =
                fenetre->findChild<QProgressDialog*>(QStringLiteral("dlgProgressionImpression"));
            if (progression && progression->value() >= rang && !faite_) {
                progression->cancel();
                faite_ = true;
            }
        });
        guetteur_.start(0);
    }
    bool faite() const { return faite_; }

private:
    QTimer guetteur_;
    bool faite_ = false;
};

} // namespace

class tst_Impression : public QObject {
    Q_OBJECT

private slots:
    void init() {
        lecteurs_ = std::make_unique<LecteursTemporaires>();
        rapporteur_ = RapporteurEssai();
        choix_ = std::make_unique<ChoixEssai>();
        definitHorloge([] { return Maintenant; });
        lecteurs_->creeRepertoire(QStringLiteral("C:\\SRC"));
        lecteurs_->creeRepertoire(QStringLiteral("D:\\COPIE"));
        ecritConfiguration(*lecteurs_,
                           {{"Répertoire sources C", "C:\\SRC"}, {"Répertoire destination C", "D:\\COPIE"}});
        ini_ = lecteurs_->lit(QStringLiteral("C:\\BRIVELLE\\brivelle.ini"));
        const QDateTime avant(QDate(2020, 1, 2), QTime(8, 0));
        lecteurs_->ecrit(QStringLiteral("C:\\SRC\\b.c"), "int b;\n", avant);
        lecteurs_->ecrit(QStringLiteral("C:\\SRC\\a.h"), "/* caf\xe9 */\n", avant);
        lecteurs_->ecrit(QStringLiteral("C:\\SRC\\notes.txt"), "pas copié\n", avant);
        lecteurs_->ecrit(QStringLiteral("D:\\COPIE\\@lst_c.doc"), "a.h  b.c\r\n", avant);
        lecteurs_->ecrit(QStringLiteral("D:\\COPIE\\vieux.c"), "int v;\n", avant);
        principale_ = std::make_unique<frmMain>(rapporteur_);
        QVERIFY(principale_->demarre());
        principale_->show();
        QTest::mouseClick(principale_->findChild<QToolButton*>(QStringLiteral("AniPushButtonCopie")),
                          Qt::LeftButton);
        copie_ = principale_->findChild<frmCopie*>();
        QVERIFY(copie_);
        copie_->definitChoixImpression(choix_.get());
        imprimer_ = copie_->findChild<QToolButton*>(QStringLiteral("AniPushButtonImprimer"));
        QVERIFY(imprimer_);
    }
    void cleanup() {
        principale_.reset();
        choix_.reset();
        lecteurs_.reset();
    }

    // Imprimer waits for a run that copied something, then prints the listing and the copied files only,
    // each once, in the check list's order.
    void imprimeLaListeEtLesFichiersCopies() {
        QVERIFY(!imprimer_->isEnabled());
        QCOMPARE(imprimer_->text(), QStringLiteral("&Imprimer"));
        QCOMPARE(imprimer_->accessibleName(), QStringLiteral("Imprimer"));
        cliqueOK();
        QVERIFY(imprimer_->isEnabled());
        // A second run copies b.c again: it is printed once.
        lecteurs_->ecrit(QStringLiteral("C:\\SRC\\b.c"), "int b2;\n", Maintenant.addSecs(60));
        cliqueOK();
        QCOMPARE(copie_->findChild<QListWidget*>(QStringLiteral("lstControleCopie"))->count(), 3);
        // The earlier b.c goes after the run, on a thread of its own.
        QTRY_VERIFY(fichiersCopie().filter(QStringLiteral(".~brivelle-")).isEmpty());

        const QString pdf = lecteurs_->natif(QStringLiteral("D:\\COPIE\\sortie.pdf"));
        choix_->apercuPdf = lecteurs_->natif(QStringLiteral("C:\\apercu.pdf"));
        choix_->oriente = [&pdf](QPrinter& imprimante) { imprimante.setOutputFileName(pdf); };
        const QStringList avant = fichiersCopie();
        QApplication::setActiveWindow(copie_);
        QVERIFY(QTest::qWaitForWindowActive(copie_));
        QTest::keyClick(copie_->windowHandle(), Qt::Key_I, Qt::AltModifier);
        QTRY_COMPARE(choix_->appels, 1);

        QCOMPARE(choix_->nomPropose,
                 lecteurs_->natif(QStringLiteral("D:\\COPIE\\impression_c_2024-03-05_1020.pdf")));
        const QStringList pages = pagesPdf(pdf);
        QCOMPARE(entetes(pages), (QStringList{"@lst_c.doc", "a.h", "b.c"}));
        QVERIFY(pages[1].contains(QStringLiteral("/* café */")));
        QVERIFY(pages[2].contains(QStringLiteral("int b2;")));
        QCOMPARE(entetes(pagesPdf(choix_->apercuPdf)), (QStringList{"@lst_c.doc", "a.h", "b.c"}));
        QStringList attendus = avant + QStringList{"sortie.pdf"};
        attendus.sort();
        QCOMPARE(fichiersCopie(), attendus);
        QCOMPARE(rapporteur_.messages.size(), std::size_t(1));
        QCOMPARE(rapporteur_.messages[0].icone, Icone::Information);
        QCOMPARE(rapporteur_.messages[0].texte,
                 QStringLiteral("3 fichiers et 3 pages imprimés dans «\u00A0D:\\COPIE\\sortie.pdf\u00A0»."));
    }

    // The options come from [Impression] and go back there; the 17 keys keep their bytes. A file that went
    // away before the print is named in the message.
    void optionsRetenuesEtFichierDisparuNomme() {
        cliqueOK();
        QFile::remove(lecteurs_->natif(QStringLiteral("D:\\COPIE\\a.h")));
        const QString pdf = lecteurs_->natif(QStringLiteral("D:\\COPIE\\sortie.pdf"));
        choix_->oriente = [&pdf](QPrinter& imprimante) { imprimante.setOutputFileName(pdf); };
        choix_->optionsChoisies = OptionsImpression{11, false, true};
        QTest::mouseClick(imprimer_, Qt::LeftButton);
        QCOMPARE(choix_->optionsProposees, OptionsImpression{});
        QCOMPARE(entetes(pagesPdf(pdf)).size(), 2); // two pages a sheet, each file on a sheet of its own
        QVERIFY(lecteurs_->lit(QStringLiteral("C:\\BRIVELLE\\brivelle.ini")).startsWith(ini_));
        QVERIFY(rapporteur_.messages.back().texte.startsWith(
            QStringLiteral("2 fichiers et 2 pages imprimés dans ")));
        QVERIFY(
            rapporteur_.messages.back().texte.contains(QStringLiteral("Fichiers non imprimés :\na.h : ")));

        QTest::mouseClick(imprimer_, Qt::LeftButton);
        QCOMPARE(choix_->optionsProposees, (OptionsImpression{11, false, true}));
    }

    // A print given up after a copy is caught up from the main window: Ctrl+P, or the copy directory's
    // context menu, prints what the copy directory holds that is not on paper, the listing first; after it,
    // nothing is left to print.
    void rattrapageDepuisLaFenetrePrincipale() {
        cliqueOK();
        choix_->accepte = false;
        QTest::mouseClick(imprimer_, Qt::LeftButton);
        QCOMPARE(choix_->appels, 1);

        const QString pdf = lecteurs_->natif(QStringLiteral("D:\\COPIE\\rattrapage.pdf"));
        choix_->accepte = true;
        choix_->oriente = [&pdf](QPrinter& imprimante) { imprimante.setOutputFileName(pdf); };
        principale_->definitChoixImpression(choix_.get());
        auto* champ = principale_->findChild<QLineEdit*>(QStringLiteral("txtRépertoireCopie"));
        QVERIFY(champ);
        QCOMPARE(champ->contextMenuPolicy(), Qt::ActionsContextMenu);
        QCOMPARE(champ->actions().size(), 2);
        QCOMPARE(champ->actions().first()->text(),
                 QStringLiteral("Imprimer ce qui n'est pas encore sur papier…"));
        QCOMPARE(champ->actions().last()->text(), QStringLiteral("Imprimer un fichier…"));
        QApplication::setActiveWindow(principale_.get());
        QVERIFY(QTest::qWaitForWindowActive(principale_.get()));
        QTest::keyClick(principale_->windowHandle(), Qt::Key_P, Qt::ControlModifier);
        QTRY_COMPARE(choix_->appels, 2);
        QCOMPARE(entetes(pagesPdf(pdf)), (QStringList{"@lst_c.doc", "a.h", "b.c", "vieux.c"}));

        champ->actions().first()->trigger();
        QCOMPARE(choix_->appels, 2);
        QCOMPARE(rapporteur_.messages.back().texte,
                 QStringLiteral("Rien à imprimer : aucun fichier n'a changé depuis sa dernière impression."));
        QCOMPARE(rapporteur_.messages.back().icone, Icone::Information);
    }

    // « Imprimer un fichier… » in the copy directory's context menu: the file dialog opens in the current
    // kind's copy directory, and the file chosen prints alone with the same preview and options. A file
    // elsewhere prints from its own directory, which keeps its printed version, as `brivelle imprime` does.
    // Giving up the dialog prints nothing; a file on no drive is named and not printed.
    void imprimeUnFichierChoisiALaMain() {
        ChoixFichierEssai fichier;
        principale_->definitChoixFichier(&fichier);
        principale_->definitChoixImpression(choix_.get());
        const QString pdf = lecteurs_->natif(QStringLiteral("D:\\COPIE\\sortie.pdf"));
        choix_->oriente = [&pdf](QPrinter& imprimante) { imprimante.setOutputFileName(pdf); };
        choix_->optionsChoisies.numerosLignes = false;
        auto* champ = principale_->findChild<QLineEdit*>(QStringLiteral("txtRépertoireCopie"));
        QVERIFY(champ);
        QAction* action = champ->actions().last();

        action->trigger();
        QCOMPARE(fichier.appels, 1);
        QCOMPARE(fichier.titreDialogue, QStringLiteral("Imprimer un fichier"));
        QCOMPARE(fichier.departDialogue, lecteurs_->natif(QStringLiteral("D:\\COPIE")));
        QCOMPARE(choix_->appels, 0);
        QVERIFY(rapporteur_.messages.empty());

        fichier.reponse = lecteurs_->natif(QStringLiteral("D:\\COPIE\\vieux.c"));
        action->trigger();
        QCOMPARE(choix_->appels, 1);
        QCOMPARE(choix_->optionsProposees, OptionsImpression{});
        QCOMPARE(choix_->nomPropose,
                 lecteurs_->natif(QStringLiteral("D:\\COPIE\\impression_c_2024-03-05_1020.pdf")));
        QStringList pages = pagesPdf(pdf);
        QCOMPARE(entetes(pages), QStringList{QStringLiteral("vieux.c")});
        QVERIFY2(pages[0].contains(QRegularExpression(QStringLiteral("\\n\\s*int v;"))),
                 qPrintable(pages[0]));
        QCOMPARE(lecteurs_->lit(QStringLiteral("D:\\COPIE\\.brivelle-impressions\\vieux.c")), "int v;\n");
        QCOMPARE(rapporteur_.messages.back().texte,
                 QStringLiteral("1 fichier et 1 page imprimés dans «\u00a0D:\\COPIE\\sortie.pdf\u00a0»."));
        // The options chosen are those of the kind from now on.
        action->trigger();
        QVERIFY(!choix_->optionsProposees.numerosLignes);

        lecteurs_->creeRepertoire(QStringLiteral("C:\\AILLEURS\\LIB"));
        lecteurs_->ecrit(QStringLiteral("C:\\AILLEURS\\LIB\\outil.h"), "int outil(void);\n");
        fichier.reponse = lecteurs_->natif(QStringLiteral("C:\\AILLEURS\\LIB\\outil.h"));
        action->trigger();
        QCOMPARE(fichier.departDialogue, lecteurs_->natif(QStringLiteral("D:\\COPIE")));
        pages = pagesPdf(pdf);
        QCOMPARE(entetes(pages), QStringList{QStringLiteral("outil.h")});
        QVERIFY2(pages[0].trimmed().contains(
                     QRegularExpression(QStringLiteral("^outil\\.h\\s+C:\\\\AILLEURS\\\\LIB\\s"))),
                 qPrintable(pages[0]));
        QCOMPARE(lecteurs_->lit(QStringLiteral("C:\\AILLEURS\\LIB\\.brivelle-impressions\\outil.h")),
                 "int outil(void);\n");
        QVERIFY(!lecteurs_->existe(QStringLiteral("D:\\COPIE\\.brivelle-impressions\\outil.h")));
        QCOMPARE(rapporteur_.messages.back().texte,
                 QStringLiteral("1 fichier et 1 page imprimés dans «\u00a0D:\\COPIE\\sortie.pdf\u00a0»."));

        const int impressions = choix_->appels;
        fichier.reponse = QStringLiteral("/hors-des-lecteurs/x.c");
        action->trigger();
        QCOMPARE(choix_->appels, impressions);
        QCOMPARE(rapporteur_.messages.back().icone, Icone::Critique);
        QCOMPARE(
            rapporteur_.messages.back().texte,
            QStringLiteral("Le fichier /hors-des-lecteurs/x.c n'est sur aucun lecteur de Brivelle\u00a0: il "
                           "n'est pas imprimé."));
    }

    // Files print in name order after the listing, whatever the order of the copy. Each page's header names
    // the file, the source directory it was copied from (two projects of a kind share a copy directory), its
    // date and its page; each sheet's footer the print date and the sheet of the
    // job. The listing has no line numbers, the sources have. Two pages per sheet keep 80 columns whole.
    void ordreEntetePiedEtGouttiere() {
        const QDateTime avant(QDate(2020, 1, 2), QTime(8, 0));
        lecteurs_->ecrit(QStringLiteral("C:\\SRC\\zeta.c"), "int z;\n", avant);
        lecteurs_->ecrit(QStringLiteral("C:\\SRC\\Alpha.c"), QByteArray(80, 'w') + "\n", avant);
        cliqueOK();
        const QString pdf = lecteurs_->natif(QStringLiteral("D:\\COPIE\\sortie.pdf"));
        choix_->oriente = [&pdf](QPrinter& imprimante) { imprimante.setOutputFileName(pdf); };
        QTest::mouseClick(imprimer_, Qt::LeftButton);
        const QStringList pages = pagesPdf(pdf);
        QCOMPARE(entetes(pages), (QStringList{"@lst_c.doc", "a.h", "Alpha.c", "b.c", "zeta.c"}));
        QVERIFY2(pages[1].trimmed().contains(QRegularExpression(
                     QStringLiteral("^a\\.h\\s+C:\\\\SRC\\s+02/01/2020 08:00\\s+Page 1 / 1\\n"))),
                 qPrintable(pages[1]));
        for (int i = 0; i < pages.size(); ++i)
            QVERIFY2(pages[i].contains(
                         QRegularExpression(QStringLiteral("Imprimé le 05/03/2024 10:20\\s+Feuille ") +
                                            QString::number(i + 1) + QStringLiteral(" / 5"))),
                     qPrintable(pages[i]));
        QVERIFY(pages[1].contains(QRegularExpression(QStringLiteral("\\n\\s*1 /\\* café \\*/"))));
        QVERIFY2(!pages[0].contains(QRegularExpression(QStringLiteral("\\n\\s*[0-9]+ +a\\.h"))),
                 qPrintable(pages[0]));
        QVERIFY(pages[0].contains(QRegularExpression(QStringLiteral("\\n\\s*a\\.h "))));

        choix_->optionsChoisies.deuxPagesParFeuille = true;
        QTest::mouseClick(imprimer_, Qt::LeftButton);
        const QStringList feuilles = pagesPdf(pdf);
        QCOMPARE(feuilles.size(), 5); // each file on a sheet of its own
        QVERIFY2(feuilles[2].contains(QString(80, QLatin1Char('w'))), qPrintable(feuilles[2]));
        QVERIFY(!feuilles[2].contains(QStringLiteral("\u21AA")));
    }

    // A long print is previewed whole, as it prints.
    void apercuDeToutLeTravail() {
        for (int i = 0; i < 22; ++i)
            lecteurs_->ecrit(QStringLiteral("C:\\SRC\\f%1.c").arg(i, 2, 10, QLatin1Char('0')), "int f;\n",
                             QDateTime(QDate(2020, 1, 2), QTime(8, 0)));
        cliqueOK();
        const QString pdf = lecteurs_->natif(QStringLiteral("D:\\COPIE\\sortie.pdf"));
        choix_->apercuPdf = lecteurs_->natif(QStringLiteral("C:\\apercu.pdf"));
        choix_->oriente = [&pdf](QPrinter& imprimante) { imprimante.setOutputFileName(pdf); };
        QTest::mouseClick(imprimer_, Qt::LeftButton);
        QCOMPARE(pagesPdf(choix_->apercuPdf).size(), 25);
        QCOMPARE(pagesPdf(pdf).size(), 25);
    }

    // Annuler in the progress window, half-way: no PDF, not even a part of one, and nothing else written.
    void annulerPendantLImpression() {
        cliqueOK();
        const QString pdf = lecteurs_->natif(QStringLiteral("D:\\COPIE\\sortie.pdf"));
        choix_->oriente = [&pdf](QPrinter& imprimante) { imprimante.setOutputFileName(pdf); };
        const QStringList avant = fichiersCopie();
        const AnnulationA annulation(copie_, 1);
        QTest::mouseClick(imprimer_, Qt::LeftButton);
        QVERIFY(annulation.faite());
        QCOMPARE(fichiersCopie(), avant);
        QCOMPARE(rapporteur_.messages.size(), std::size_t(1));
        QCOMPARE(rapporteur_.messages[0].texte, QStringLiteral("Impression annulée : rien n'a été imprimé."));
    }

    // Print, change two lines of one file, copy, print again: exactly those two lines carry bars; only the
    // pages that hold them print when asked; a cancelled print keeps the remembered versions; the hidden
    // folder where they are kept is never listed or printed.
    void changementsDepuisLaDerniereImpression() {
        QByteArray texte;
        for (int i = 1; i <= 250; ++i)
            texte += "int ligne" + QByteArray::number(i) + ";\n";
        lecteurs_->ecrit(QStringLiteral("C:\\SRC\\long.c"), texte, QDateTime(QDate(2020, 1, 2), QTime(8, 0)));
        cliqueOK();
        const QString pdf = lecteurs_->natif(QStringLiteral("D:\\COPIE\\sortie.pdf"));
        choix_->oriente = [&pdf](QPrinter& imprimante) { imprimante.setOutputFileName(pdf); };
        QTest::mouseClick(imprimer_, Qt::LeftButton);
        const QString version = QStringLiteral("D:\\COPIE\\.brivelle-impressions\\long.c");
        QCOMPARE(lecteurs_->lit(version), texte);

        QByteArray change = texte;
        change.replace("int ligne10;", "int ligne_dix;").replace("int ligne200;", "long ligne200;");
        lecteurs_->ecrit(QStringLiteral("C:\\SRC\\long.c"), change, Maintenant.addSecs(60));
        cliqueOK();
        QTest::mouseClick(imprimer_, Qt::LeftButton);
        QStringList pages = pagesPdf(pdf);
        // Each page of long.c gives its first row to a note: on the first, the line that tells what changed.
        const int rangees =
            CalculeGabarit(MiseEnPageParDefaut().paintRectPoints().size().toSizeF(), {}).rangees() - 1;
        const int pagesLong = (250 + rangees - 1) / rangees;
        QCOMPARE(entetes(pages),
                 (QStringList{"@lst_c.doc", "a.h", "b.c"} + QStringList(pagesLong, "long.c")));
        QVERIFY(pages[3].contains(QStringLiteral("Modifié depuis l'impression du 05/03/2024 10:20 : 2 lignes "
                                                 "ajoutées ou changées, 0 retirée")));
        QCOMPARE(lignesMarquees(pdf, 3, pagesLong), (QList<int>{10, 200}));
        QCOMPARE(lecteurs_->lit(version), change);

        // Only the changed pages: the unchanged files print nothing, long.c the two pages that hold the bars,
        // after the filing instructions.
        lecteurs_->ecrit(QStringLiteral("C:\\SRC\\long.c"), texte, Maintenant.addSecs(120));
        cliqueOK();
        choix_->optionsChoisies.pagesModifieesSeulement = true;
        QTest::mouseClick(imprimer_, Qt::LeftButton);
        pages = pagesPdf(pdf);
        QCOMPARE(entetes(pages), (QStringList{"Instructions", "long.c", "long.c"}));
        const QString surLong = QStringLiteral(" / ") + QString::number(pagesLong);
        QVERIFY(pages[1].contains(QStringLiteral("Page 1") + surLong));
        const int page200 = 1 + (200 - 1) / rangees;
        QVERIFY2(pages[2].contains(QStringLiteral("Page ") + QString::number(page200) + surLong),
                 qPrintable(pages[2]));
        // The listing, a.h and b.c did not change: only long.c's two pages print.
        QVERIFY2(rapporteur_.messages.back().texte.startsWith(
                     QStringLiteral("1 fichier et 2 pages imprimés dans «\u00A0D:\\COPIE\\sortie.pdf\u00A0». "
                                    "Pages modifiées seulement : ") +
                     QString::number(3 + pagesLong - 3) + QStringLiteral(" feuilles économisées.")),
                 qPrintable(rapporteur_.messages.back().texte));
        QCOMPARE(lecteurs_->lit(version), texte);

        // A cancelled print keeps the versions as they were.
        lecteurs_->ecrit(QStringLiteral("C:\\SRC\\long.c"), change, Maintenant.addSecs(180));
        cliqueOK();
        choix_->optionsChoisies.pagesModifieesSeulement = false;
        QTimer guetteur;
        connect(&guetteur, &QTimer::timeout, this, [this] {
            if (auto* progression =
                    copie_->findChild<QProgressDialog*>(QStringLiteral("dlgProgressionImpression")))
                progression->cancel();
        });
        guetteur.start(0);
        QTest::mouseClick(imprimer_, Qt::LeftButton);
        guetteur.stop();
        QCOMPARE(rapporteur_.messages.back().texte,
                 QStringLiteral("Impression annulée : rien n'a été imprimé."));
        QCOMPARE(lecteurs_->lit(version), texte);

        // Hidden, the folder is not in a listing of the copy directory.
        lecteurs_->creeRepertoire(QStringLiteral("C:\\LISTE"));
        EcritListe(TypeSource::C, QStringLiteral("D:\\COPIE"), QStringLiteral("C:\\LISTE"), rapporteur_);
        const QByteArray liste = lecteurs_->lit(QStringLiteral("C:\\LISTE\\@lst_c.doc"));
        QVERIFY(liste.contains("long.c"));
        QVERIFY(!liste.contains("brivelle-impressions"));
    }

    // Giving up in the dialogue prints nothing and writes nothing.
    void abandonNEcritRien() {
        cliqueOK();
        choix_->accepte = false;
        const QStringList avant = fichiersCopie();
        const QByteArray ini = lecteurs_->lit(QStringLiteral("C:\\BRIVELLE\\brivelle.ini"));
        QTest::mouseClick(imprimer_, Qt::LeftButton);
        QCOMPARE(choix_->appels, 1);
        QCOMPARE(fichiersCopie(), avant);
        QCOMPARE(lecteurs_->lit(QStringLiteral("C:\\BRIVELLE\\brivelle.ini")), ini);
        QVERIFY(rapporteur_.messages.empty());
    }

    // Through a real CUPS queue: QPrinter spools the job, cups-pdf writes it out as a PDF.
    void imprimeParUneFileCups() {
        if (QPrinterInfo::printerInfo(FileCups).isNull())
            QFAIL("file d'impression brivelle-pdf absente : lancez scripts/file-impression-pdf.sh (root)");
        cliqueOK();
        const QString jeton = titreUnique();
        choix_->oriente = [&jeton](QPrinter& imprimante) {
            versLaFile(imprimante, FileCups);
            imprimante.setDocName(jeton);
        };
        QTest::mouseClick(imprimer_, Qt::LeftButton);
        QVERIFY2(QRegularExpression(
                     QStringLiteral("^3 fichiers et 3 pages envoyés à l'imprimante « brivelle-pdf » "
                                    "\\(travail n° [1-9][0-9]*\\)\\.$"))
                     .match(rapporteur_.messages.back().texte)
                     .hasMatch(),
                 qPrintable(rapporteur_.messages.back().texte));

        const QStringList pages = attendPdfDeLaFile(jeton, 3);
        QCOMPARE(entetes(pages), (QStringList{"@lst_c.doc", "a.h", "b.c"}));
        QVERIFY(pages[1].contains(QStringLiteral("/* café */")));
    }

    // A range of sheets, counted across the whole job as the footers number them, is what reaches the queue.
    void plageDeFeuillesParUneFileCups() {
        if (QPrinterInfo::printerInfo(FileCups).isNull())
            QFAIL("file d'impression brivelle-pdf absente : lancez scripts/file-impression-pdf.sh (root)");
        cliqueOK();
        const QString jeton = titreUnique();
        choix_->oriente = [&jeton](QPrinter& imprimante) {
            versLaFile(imprimante, FileCups);
            imprimante.setDocName(jeton);
            imprimante.setPrintRange(QPrinter::PageRange);
            imprimante.setFromTo(2, 3);
        };
        QTest::mouseClick(imprimer_, Qt::LeftButton);
        QVERIFY2(rapporteur_.messages.back().texte.startsWith(
                     QStringLiteral("2 fichiers et 2 pages envoyés à l'imprimante « brivelle-pdf »")),
                 qPrintable(rapporteur_.messages.back().texte));
        const QStringList pages = attendPdfDeLaFile(jeton, 2);
        QCOMPARE(entetes(pages), (QStringList{"a.h", "b.c"}));
        QVERIFY(pages[0].contains(QStringLiteral("Feuille 2 / 3")));
        QVERIFY(pages[1].contains(QStringLiteral("Feuille 3 / 3")));
    }

    // To a PDF the sheets chosen come in the order and with the copies chosen, as their footers say.
    void feuillesOrdreEtCopiesDansUnPdf_data() {
        QTest::addColumn<QString>("liste");
        QTest::addColumn<int>("parite");
        QTest::addColumn<bool>("inverse");
        QTest::addColumn<int>("copies");
        QTest::addColumn<bool>("assemblees");
        QTest::addColumn<QList<int>>("attendues");
        QTest::newRow("liste") << QStringLiteral("1,3") << 0 << false << 1 << true << QList<int>{1, 3};
        QTest::newRow("impaires à l'envers") << QString() << 1 << true << 1 << true << QList<int>{3, 1};
        QTest::newRow("paires") << QString() << 2 << false << 1 << true << QList<int>{2};
        QTest::newRow("copies non assemblées")
            << QStringLiteral("2-3") << 0 << false << 2 << false << QList<int>{2, 2, 3, 3};
        QTest::newRow("copies assemblées à l'envers")
            << QString() << 0 << true << 2 << true << QList<int>{3, 2, 1, 3, 2, 1};
    }
    void feuillesOrdreEtCopiesDansUnPdf() {
        QFETCH(QString, liste);
        QFETCH(int, parite);
        QFETCH(bool, inverse);
        QFETCH(int, copies);
        QFETCH(bool, assemblees);
        QFETCH(QList<int>, attendues);
        cliqueOK();
        const QString pdf = lecteurs_->natif(QStringLiteral("D:\\COPIE\\sortie.pdf"));
        choix_->oriente = [&](QPrinter& imprimante) {
            imprimante.setOutputFileName(pdf);
            if (!liste.isEmpty()) {
                imprimante.setPrintRange(QPrinter::PageRange);
                imprimante.setPageRanges(QPageRanges::fromString(liste));
            }
            imprimante.setPageOrder(inverse ? QPrinter::LastPageFirst : QPrinter::FirstPageFirst);
            imprimante.setCopyCount(copies);
            imprimante.setCollateCopies(assemblees);
        };
        choix_->feuillesChoisies = [parite](ChoixFeuilles& feuilles) {
            feuilles.parite = ChoixFeuilles::Parite(parite);
        };
        QTest::mouseClick(imprimer_, Qt::LeftButton);
        QCOMPARE(feuillesDuPied(pagesPdf(pdf)), attendues);
        QVERIFY(rapporteur_.questions.empty());
    }

    // Through the queue: the odd sheets drawn, the queue told to reverse them, as lp -o page-set=odd -o
    // outputorder=reverse would print them.
    void impairesALEnversParUneFileCups() {
        if (QPrinterInfo::printerInfo(FileCups).isNull())
            QFAIL("file d'impression brivelle-pdf absente : lancez scripts/file-impression-pdf.sh (root)");
        cliqueOK();
        const QString jeton = titreUnique();
        choix_->oriente = [&jeton](QPrinter& imprimante) {
            versLaFile(imprimante, FileCups);
            imprimante.setDocName(jeton);
            imprimante.setPageOrder(QPrinter::LastPageFirst);
        };
        choix_->feuillesChoisies = [](ChoixFeuilles& feuilles) {
            feuilles.parite = ChoixFeuilles::Parite::Impaires;
        };
        QTest::mouseClick(imprimer_, Qt::LeftButton);
        QVERIFY2(rapporteur_.messages.back().texte.startsWith(
                     QStringLiteral("2 fichiers et 2 pages envoyés à l'imprimante « brivelle-pdf »")),
                 qPrintable(rapporteur_.messages.back().texte));
        QCOMPARE(feuillesDuPied(attendPdfDeLaFile(jeton, 2)), (QList<int>{3, 1}));
    }

    // What the print dialogue asks of copies, their collation and the order reaches the job as cupsd holds
    // it; an order not asked for is left to the queue. (This queue's driver has no two-sided printing, so the
    // dialogue offers none; the sides are followed by the print service's own test.)
    void copiesEtOrdreArriventAuTravailCups_data() {
        QTest::addColumn<int>("copies");
        QTest::addColumn<bool>("assemblees");
        QTest::addColumn<bool>("inverse");
        QTest::addColumn<QString>("documents");
        QTest::addColumn<QString>("ordre");
        QTest::newRow("2 non assemblées, à l'envers")
            << 2 << false << true << QStringLiteral("separate-documents-uncollated-copies")
            << QStringLiteral("reverse");
        QTest::newRow("3 assemblées, dans l'ordre")
            << 3 << true << false << QStringLiteral("separate-documents-collated-copies") << QString();
    }
    void copiesEtOrdreArriventAuTravailCups() {
        QFETCH(int, copies);
        QFETCH(bool, assemblees);
        QFETCH(bool, inverse);
        if (QPrinterInfo::printerInfo(FileCups).isNull())
            QFAIL("file d'impression brivelle-pdf absente : lancez scripts/file-impression-pdf.sh (root)");
        cliqueOK();
        const QString jeton = titreUnique();
        choix_->oriente = [&](QPrinter& imprimante) {
            versLaFile(imprimante, FileCups);
            imprimante.setDocName(jeton);
            imprimante.setCopyCount(copies);
            imprimante.setCollateCopies(assemblees);
            imprimante.setPageOrder(inverse ? QPrinter::LastPageFirst : QPrinter::FirstPageFirst);
        };
        QTest::mouseClick(imprimer_, Qt::LeftButton);
        const QString message = rapporteur_.messages.back().texte;
        const QRegularExpressionMatch numero =
            QRegularExpression(QStringLiteral("\\(travail n° ([1-9][0-9]*)\\)")).match(message);
        QVERIFY2(numero.hasMatch(), qPrintable(message));
        const TravailCups travail = LitTravailCups(numero.captured(1).toInt());
        QCOMPARE(travail.copies, copies);
        QTEST(travail.documents, "documents");
        QTEST(travail.ordre, "ordre");
    }

    // What the print dialog's « Propriétés » chose reaches the job that cupsd holds: the orientation, the
    // pages per sheet, the hold and the priority, each read back from the job.
    void proprietesArriventAuTravailCups_data() {
        QTest::addColumn<QString>("reglage");
        QTest::addColumn<int>("orientation");
        QTest::addColumn<int>("parFeuille");
        QTest::addColumn<QString>("retenu");
        QTest::addColumn<int>("priorite");
        // The pages that come out of the queue (three files of one page each); none for a held job.
        QTest::addColumn<int>("pages");
        QTest::newRow("paysage") << QStringLiteral("landscape") << 4 << 1 << QStringLiteral("no-hold") << 50
                                 << 3;
        QTest::newRow("2 pages par feuille")
            << QStringLiteral("pagesPerSheetCombo") << 0 << 2 << QStringLiteral("no-hold") << 50 << 2;
        QTest::newRow("retenu") << QStringLiteral("jobHoldComboBox") << 0 << 1 << QStringLiteral("indefinite")
                                << 50 << 0;
        QTest::newRow("priorité") << QStringLiteral("jobPrioritySpinBox") << 0 << 1
                                  << QStringLiteral("no-hold") << 80 << 3;
        // At an hour of the user's day, which cupsd keeps in universal time.
        QTest::newRow("à une heure")
            << QStringLiteral("jobHoldTimeEdit") << 0 << 1
            << QDateTime(QDate::currentDate(), QTime(3, 0)).toUTC().time().toString(QStringLiteral("HH:mm"))
            << 50 << 0;
    }
    void proprietesArriventAuTravailCups() {
        QFETCH(QString, reglage);
        if (QPrinterInfo::printerInfo(FileCups).isNull())
            QFAIL("file d'impression brivelle-pdf absente : lancez scripts/file-impression-pdf.sh (root)");
        cliqueOK();
        const QString jeton = titreUnique();
        bool regle = false;
        choix_->oriente = [&](QPrinter& imprimante) {
            versLaFile(imprimante, FileCups);
            imprimante.setDocName(jeton);
            DialogueImpression dialogue(imprimante, 1);
            // The properties open modal from the dialog: set from inside, then accepted, then the dialog.
            QTimer::singleShot(0, &dialogue, [&] {
                auto* proprietes = dialogue.findChild<QAbstractButton*>(QStringLiteral("properties"));
                QVERIFY(proprietes && proprietes->isEnabled());
                QTimer::singleShot(0, &dialogue, [&] {
                    QDialog* fenetre = qobject_cast<QDialog*>(QApplication::activeModalWidget());
                    QVERIFY(fenetre && fenetre != &dialogue);
                    if (auto* heure = fenetre->findChild<QTimeEdit*>(reglage)) {
                        auto* retenue = fenetre->findChild<QComboBox*>(QStringLiteral("jobHoldComboBox"));
                        retenue->setCurrentIndex(retenue->count() - 1);
                        heure->setTime(QTime(3, 0));
                        regle = true;
                    } else if (auto* bouton = fenetre->findChild<QRadioButton*>(reglage))
                        bouton->click(), regle = true;
                    else if (auto* liste = fenetre->findChild<QComboBox*>(reglage))
                        liste->setCurrentIndex(1), regle = true;
                    else if (auto* nombre = fenetre->findChild<QSpinBox*>(reglage))
                        nombre->setValue(80), regle = true;
                    fenetre->accept();
                });
                proprietes->click();
                dialogue.accept();
            });
            dialogue.exec();
        };
        // A held job waits at the printer: the test stops waiting for it, as the user may.
        QTimer guetteur;
        connect(&guetteur, &QTimer::timeout, this, [this] {
            auto* progression =
                copie_->findChild<QProgressDialog*>(QStringLiteral("dlgProgressionImpression"));
            if (progression && progression->isVisible() &&
                progression->labelText().contains(QStringLiteral("en attente")))
                progression->cancel();
        });
        guetteur.start(200);
        QTest::mouseClick(imprimer_, Qt::LeftButton);
        guetteur.stop();
        QVERIFY(regle);
        const QString message = rapporteur_.messages.back().texte;
        const QRegularExpressionMatch numero =
            QRegularExpression(QStringLiteral("n° ([1-9][0-9]*)")).match(message);
        QVERIFY2(numero.hasMatch(), qPrintable(message));
        const TravailCups travail = LitTravailCups(numero.captured(1).toInt());
        // A held job stays in the queue until it is cancelled there; the others leave their PDF.
        QFETCH(int, pages);
        if (travail.etat == IPP_JSTATE_HELD)
            QCOMPARE(QProcess::execute(QStringLiteral("cancel"),
                                       {FileCups + QLatin1Char('-') + numero.captured(1)}),
                     0);
        else
            QCOMPARE(attendPdfDeLaFile(jeton, pages).size(), pages);
        QTEST(travail.orientation, "orientation");
        QTEST(std::max(1, travail.parFeuille), "parFeuille");
        // An hour comes back with its seconds.
        QTEST(travail.retenu.isEmpty() ? QStringLiteral("no-hold")
                                       : travail.retenu.section(QLatin1Char(':'), 0, 1),
              "retenu");
        QTEST(travail.priorite, "priorite");
    }

    // Into a PDF, the orientation chosen in the « Propriétés » turns the sheets; the pages per sheet, which
    // only a queue could do, are not offered there.
    void paysageDesProprietesDansUnPdf() {
        cliqueOK();
        const QString pdf = lecteurs_->natif(QStringLiteral("D:\\COPIE\\paysage.pdf"));
        bool parFeuilleOffert = true;
        choix_->oriente = [&](QPrinter& imprimante) {
            imprimante.setOutputFormat(QPrinter::PdfFormat);
            imprimante.setOutputFileName(pdf);
            DialogueImpression dialogue(imprimante, 1);
            QTimer::singleShot(0, &dialogue, [&] {
                auto* imprimantes = dialogue.findChild<QComboBox*>(QStringLiteral("printers"));
                QVERIFY(imprimantes);
                imprimantes->setCurrentIndex(imprimantes->count() - 1);
                auto* proprietes = dialogue.findChild<QAbstractButton*>(QStringLiteral("properties"));
                QVERIFY(proprietes && proprietes->isEnabled());
                QTimer::singleShot(0, &dialogue, [&] {
                    QDialog* fenetre = qobject_cast<QDialog*>(QApplication::activeModalWidget());
                    QVERIFY(fenetre && fenetre != &dialogue);
                    auto* parFeuille = fenetre->findChild<QComboBox*>(QStringLiteral("pagesPerSheetCombo"));
                    parFeuilleOffert =
                        parFeuille && parFeuille->isEnabled() && parFeuille->isVisibleTo(fenetre);
                    fenetre->findChild<QRadioButton*>(QStringLiteral("landscape"))->click();
                    fenetre->accept();
                });
                proprietes->click();
                dialogue.accept();
            });
            dialogue.exec();
        };
        QTest::mouseClick(imprimer_, Qt::LeftButton);
        QVERIFY(!parFeuilleOffert);
        QProcess info;
        info.start(QStringLiteral("pdfinfo"), {pdf});
        QVERIFY(info.waitForFinished(30000));
        const QRegularExpressionMatch taille =
            QRegularExpression(QStringLiteral("Page size: +([0-9.]+) x ([0-9.]+)"))
                .match(QString::fromUtf8(info.readAllStandardOutput()));
        QVERIFY2(taille.hasMatch(), qPrintable(rapporteur_.messages.back().texte));
        QVERIFY2(taille.captured(1).toDouble() > taille.captured(2).toDouble(),
                 qPrintable(taille.captured(0)));
    }

    // A job of thousands of sheets asks before it goes to a printer; Non sends nothing and keeps nothing.
    void unLongTravailDemandeAvantLImprimante() {
        if (QPrinterInfo::printerInfo(FileCups).isNull())
            QFAIL("file d'impression brivelle-pdf absente : lancez scripts/file-impression-pdf.sh (root)");
        cliqueOK();
        const QString jeton = titreUnique();
        choix_->oriente = [&jeton](QPrinter& imprimante) {
            versLaFile(imprimante, FileCups);
            imprimante.setDocName(jeton);
            imprimante.setCopyCount(700); // 3 sheets: 2,100 sheets
        };
        rapporteur_.reponse = false;
        QTest::mouseClick(imprimer_, Qt::LeftButton);
        QCOMPARE(rapporteur_.questions.size(), std::size_t(1));
        QCOMPARE(rapporteur_.questions[0].texte,
                 QStringLiteral("Ce travail fait sortir 2100\u00A0feuilles (700\u00A0exemplaires) de "
                                "l'imprimante «\u00A0brivelle-pdf\u00A0».\nLes imprimer\u00A0?"));
        QCOMPARE(rapporteur_.messages.back().texte,
                 QStringLiteral("Impression annulée : rien n'a été imprimé."));
        QVERIFY(!QFile::exists(lecteurs_->natif(QStringLiteral("D:\\COPIE\\.brivelle-impressions\\b.c"))));
        QTest::qWait(2000);
        QVERIFY(QDir(DossierCups)
                    .entryList({QStringLiteral("*") + jeton + QStringLiteral("*")}, QDir::Files)
                    .isEmpty());
    }

    // Annuler while the job is drawn: the queue never sees it, and the message says so.
    void annulerNEnvoieRienALaFileCups() {
        if (QPrinterInfo::printerInfo(FileCups).isNull())
            QFAIL("file d'impression brivelle-pdf absente : lancez scripts/file-impression-pdf.sh (root)");
        for (int i = 0; i < 6; ++i)
            lecteurs_->ecrit(QStringLiteral("C:\\SRC\\g") + QString::number(i) + QStringLiteral(".c"),
                             QByteArray(20000, 'x').replace(7, 1, "\n"),
                             QDateTime(QDate(2020, 1, 2), QTime(8, 0)));
        cliqueOK();
        const QString jeton = titreUnique();
        choix_->oriente = [&jeton](QPrinter& imprimante) {
            versLaFile(imprimante, FileCups);
            imprimante.setDocName(jeton);
        };
        const AnnulationA annulation(copie_, 2);
        QTest::mouseClick(imprimer_, Qt::LeftButton);
        QVERIFY(annulation.faite());
        QCOMPARE(rapporteur_.messages.back().texte,
                 QStringLiteral("Impression annulée : rien n'a été imprimé."));
        QTest::qWait(3000);
        QVERIFY(QDir(DossierCups)
                    .entryList({QStringLiteral("*") + jeton + QStringLiteral("*")}, QDir::Files)
                    .isEmpty());
    }

    // A job that the printer keeps waiting: the window says so at once, even for a job drawn too fast for its
    // progress to show, and « Ne plus attendre » lets the user go on; nothing is kept as printed.
    void unTravailQuiAttendSeMontreEtSeLaisse() {
        if (QPrinterInfo::printerInfo(FilePause).isNull())
            QFAIL("file d'impression brivelle-pause absente : lancez scripts/file-impression-pdf.sh (root)");
        cliqueOK();
        const QString jeton = titreUnique();
        choix_->oriente = [&jeton](QPrinter& imprimante) {
            versLaFile(imprimante, FilePause);
            imprimante.setDocName(jeton);
        };
        QString attente;
        QElapsedTimer depuis;
        depuis.start();
        QTimer guetteur;
        connect(&guetteur, &QTimer::timeout, this, [this, &attente, &depuis] {
            auto* progression =
                copie_->findChild<QProgressDialog*>(QStringLiteral("dlgProgressionImpression"));
            if (!progression || !attente.isEmpty())
                return;
            const bool montre =
                progression->isVisible() && progression->labelText().contains(QStringLiteral("en attente"));
            // Unseen, the wait would last as long as the queue: the test stops it, and fails below.
            if (montre || depuis.elapsed() > 20000) {
                attente = montre ? progression->labelText()
                                 : QStringLiteral("invisible : ") + progression->labelText();
                progression->cancel();
            }
        });
        guetteur.start(20);
        QTest::mouseClick(imprimer_, Qt::LeftButton);
        guetteur.stop();
        QVERIFY2(attente.startsWith(QStringLiteral("Travail n° ")), qPrintable(attente));
        QVERIFY(!rapporteur_.messages.empty());
        QVERIFY(!QFile::exists(lecteurs_->natif(QStringLiteral("D:\\COPIE\\.brivelle-impressions\\b.c"))));
        // The job stays in the paused queue until it is cancelled there.
        const QString travail = QRegularExpression(QStringLiteral("n° (\\d+)")).match(attente).captured(1);
        QCOMPARE(QProcess::execute(QStringLiteral("cancel"), {FilePause + QLatin1Char('-') + travail}), 0);
    }

    // A queue that refuses the job: one critical message, in French, not a count of printed pages.
    void fileQuiRefuseUnSeulMessage() {
        if (QPrinterInfo::printerInfo(FileRefus).isNull())
            QFAIL("file d'impression brivelle-refus absente : lancez scripts/file-impression-pdf.sh (root)");
        cliqueOK();
        choix_->oriente = [](QPrinter& imprimante) { versLaFile(imprimante, FileRefus); };
        QTest::mouseClick(imprimer_, Qt::LeftButton);
        QCOMPARE(rapporteur_.messages.size(), std::size_t(1));
        QCOMPARE(rapporteur_.messages[0].icone, Icone::Critique);
        QVERIFY2(rapporteur_.messages[0].texte.startsWith(
                     QStringLiteral("L'imprimante « brivelle-refus » n'a pas accepté l'impression.")),
                 qPrintable(rapporteur_.messages[0].texte));
    }

private:
    // As the dialogue leaves the printer when a queue is picked: no output file.
    static void versLaFile(QPrinter& imprimante, const QString& file) {
        imprimante.setOutputFormat(QPrinter::NativeFormat);
        imprimante.setOutputFileName(QString());
        imprimante.setPrinterName(file);
    }
    // A job title no other run uses, to find this job's output in the queue's folder.
    static QString titreUnique() {
        return QStringLiteral("brivelle") + QUuid::createUuid().toString(QUuid::Id128);
    }
    // The k of each sheet's « Feuille k / K », in the order of the PDF.
    static QList<int> feuillesDuPied(const QStringList& pages) {
        static const QRegularExpression pied(QStringLiteral("Feuille (\\d+) / \\d+"));
        QList<int> feuilles;
        for (const QString& page : pages)
            feuilles.append(pied.match(page).captured(1).toInt());
        return feuilles;
    }
    // The source lines that carry a change bar on pages [premiere, premiere + nombre) (from 0) of a PDF
    // printed with the default options (short lines, a line under the first header): each row's bar column is
    // looked at in the page as pdftoppm draws it.
    QList<int> lignesMarquees(const QString& pdf, int premiere, int nombre) const {
        const QPageLayout miseEnPage = MiseEnPageParDefaut();
        const Gabarit g = CalculeGabarit(miseEnPage.paintRectPoints().size().toSizeF(), {});
        const QPointF origine = miseEnPage.paintRectPoints().topLeft().toPointF();
        constexpr int Resolution = 150;
        const qreal f = Resolution / 72.0;
        QList<int> lignes;
        int ligne = 0;
        for (int p = 0; p < nombre; ++p) {
            const QString image = lecteurs_->natif(QStringLiteral("C:\\page"));
            QProcess::execute(QStringLiteral("pdftoppm"),
                              {QStringLiteral("-png"), QStringLiteral("-r"), QString::number(Resolution),
                               QStringLiteral("-f"), QString::number(premiere + p + 1), QStringLiteral("-l"),
                               QString::number(premiere + p + 1), QStringLiteral("-singlefile"), pdf, image});
            const QImage page(image + QStringLiteral(".png"));
            if (page.isNull())
                return {-1};
            // The first row of every page is the note's.
            const int premiereRangee = 1;
            const qreal haut = origine.y() + g.hauteurEntete - (g.hauteurLigne - g.ascendante) / 2;
            for (int r = premiereRangee; r < g.rangees(); ++r) {
                ++ligne;
                const QPointF centre(origine.x() + 0.35 * g.largeurCaractere,
                                     haut + (r + 0.5) * g.hauteurLigne);
                if (qGray(page.pixel(int(centre.x() * f), int(centre.y() * f))) < 128)
                    lignes.append(ligne);
            }
        }
        return lignes;
    }

    // cups-pdf names the file after the job's title; waits until it is there and whole, then removes it.
    static QStringList attendPdfDeLaFile(const QString& jeton, int pagesAttendues) {
        QString sortie;
        QElapsedTimer attente;
        attente.start();
        QStringList pages;
        while (attente.elapsed() < 60000) {
            const QStringList trouves =
                QDir(DossierCups)
                    .entryList({QStringLiteral("*") + jeton + QStringLiteral("*.pdf")}, QDir::Files);
            if (!trouves.isEmpty()) {
                sortie = QDir(DossierCups).filePath(trouves.first());
                pages = pagesPdf(sortie);
                if (pages.size() == pagesAttendues)
                    break;
            }
            QTest::qWait(100);
        }
        if (!sortie.isEmpty())
            QFile::remove(sortie);
        return pages;
    }
    void cliqueOK() {
        QTest::mouseClick(copie_->findChild<QToolButton*>(QStringLiteral("AniPushButtonOK")), Qt::LeftButton);
    }
    QStringList fichiersCopie() const {
        return QDir(lecteurs_->natif(QStringLiteral("D:\\COPIE")))
            .entryList(QDir::Files | QDir::Hidden, QDir::Name);
    }

    std::unique_ptr<LecteursTemporaires> lecteurs_;
    RapporteurEssai rapporteur_;
    std::unique_ptr<ChoixEssai> choix_;
    std::unique_ptr<frmMain> principale_;
    frmCopie* copie_ = nullptr;
    QToolButton* imprimer_ = nullptr;
    QByteArray ini_;
};

QTEST_MAIN(tst_Impression)
#include "test_impression.moc"
