/*
 * Checks the main window from start-up to exit: how it reads or creates brivelle.ini, which errors
 * stop it, and how the choice of a source kind leads to the directories shown, the listing written
 * and the files copied. A test lays out temporary drives, usually writes a configuration, then
 * calls demarre(), and montre() when it needs real clicks or keys. Results are read from the
 * controls, the files on the drives and the messages kept by the reporter. The settings live
 * outside the window, in configuration(), so a test that starts the program twice must reset them
 * in between.
 */
#include "essaifenetres.h"
#include "frmmain.h"
#include "iconeprogramme.h"
#include "selecteurrepertoire.h"
#include "utilisateurordinaire.h"

#include "settings/configuration.h"
#include "systeme/lecteurs.h"

#include "systeme/nomsnatifs.h"

#include <QAccessible>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>

#include <memory>

using namespace brivelle;

namespace {

// Compared in full with the message told at start-up, so the wording here and in the program must
// change together.
const QString MessageErreur = QStringLiteral("Il y a des erreurs dans BRIVELLE.INI. Ce peut être des erreurs "
                                             "de syntaxe, des répertoires inexistants ou "
                                             "des extensions mal écrites. Vous devez corriger les erreurs "
                                             "dans se fichier ou le supprimer complètement et "
                                             "relancer le programme.");

} // namespace

// Unlike a window opened once for everyone, fenetre_ is created inside a test, because what
// start-up does depends on the files laid out just before.
class tst_frmMain : public QObject {
    Q_OBJECT

private slots:
    // Prepares empty drives and a new reporter but starts nothing: a test first writes the
    // configuration it wants, or leaves it out.
    void init() {
        lecteurs_ = std::make_unique<LecteursTemporaires>();
        rapporteur_ = RapporteurEssai();
    }
    void cleanup() {
        // The window is destroyed while the drives it uses still exist.
        fenetre_.reset();
        lecteurs_.reset();
    }

    // With no brivelle.ini, the start succeeds after one message, creates the file and falls back
    // on C with the root of drive C.
    void premierLancement() {
        QVERIFY(demarre());

        QCOMPARE(rapporteur_.messages.size(), std::size_t(1));
        QCOMPARE(rapporteur_.messages[0].icone, Icone::Exclamation);
        QCOMPARE(rapporteur_.messages[0].titre, QStringLiteral("Brivelle"));
        QVERIFY(rapporteur_.messages[0].texte.startsWith(
            QStringLiteral("Le fichier d'initialisation n'existe pas")));
        // One entry, itself empty: one message was told, and no window was visible at that moment.
        QCOMPARE(rapporteur_.fenetresVisibles, std::vector<QStringList>{QStringList()});
        QVERIFY(lecteurs_->existe(QStringLiteral("C:\\BRIVELLE\\brivelle.ini")));

        QVERIFY(enfant<QRadioButton>("optTypeSourceC")->isChecked());
        QCOMPARE(enfant<QLineEdit>("txtRépertoireCopie")->text(), QStringLiteral("c:\\"));
        QCOMPARE(enfant<QLineEdit>("txtRépertoireSélectionné")->text(), QStringLiteral("C:\\"));

        // The file now exists: the next start says nothing.
        rapporteur_ = RapporteurEssai();
        // Forgets the settings held in memory, so that the second start has to rely on the file
        // written by the first.
        reinitialiseConfiguration();
        QVERIFY(demarre());
        QVERIFY(rapporteur_.messages.empty());
    }

    // Installed where the user may not write: the program starts all the same, the settings become the
    // user's own (first a copy of those beside the program) and the file beside the program stays as it was.
    void repertoireDuProgrammeProtege() {
        // Kept so that the last line of the test can put it back: the environment is shared by the
        // whole process.
        const QByteArray xdg = qgetenv("XDG_CONFIG_HOME");
        // Sends the user's own settings to the temporary drives, under C:\MAISON, instead of the
        // real home directory. The variable holds a native path, hence natif() and encodeName().
        qputenv("XDG_CONFIG_HOME",
                QFile::encodeName(lecteurs_->natif(QStringLiteral("C:\\MAISON\\.config"))));
        const QString personnel = QStringLiteral("C:\\MAISON\\.config\\brivelle\\brivelle.ini");
        UtilisateurOrdinaire ordinaire(*lecteurs_);
        lecteurs_->creeRepertoire(QStringLiteral("C:\\PROTEGE"));
        definitRepertoireProgramme(QStringLiteral("C:\\PROTEGE"));
        const QString ini = QStringLiteral("C:\\PROTEGE\\brivelle.ini");
        // The space after BAS is part of the test: the kind must still be recognised, and the
        // personal copy must hold these same bytes.
        const QByteArray ancien = "[Initialisations]\r\nType sources=BAS \r\n";
        lecteurs_->ecrit(ini, ancien);
        // On a directory, read and execute permissions let files be found and opened, while
        // creating or removing one needs the write permission that is missing here.
        const QFile::Permissions lecture = QFile::ReadOwner | QFile::ExeOwner;
        QVERIFY(QFile::setPermissions(lecteurs_->natif(QStringLiteral("C:\\PROTEGE")), lecture));

        QVERIFY(demarre());
        QVERIFY(rapporteur_.messages.empty());
        QVERIFY(enfant<QRadioButton>("optTypesourceBAS")->isChecked());
        // The start has read the protected file without touching it and has made the personal copy
        // from it.
        QCOMPARE(lecteurs_->lit(ini), ancien);
        QCOMPARE(lecteurs_->lit(personnel), ancien);

        // Without any file, the first-run message comes once: the user's file is there at the next start.
        QVERIFY(QFile::setPermissions(lecteurs_->natif(QStringLiteral("C:\\PROTEGE")),
                                      lecture | QFile::WriteOwner));
        QVERIFY(QFile::remove(lecteurs_->natif(ini)));
        QVERIFY(QFile::remove(lecteurs_->natif(personnel)));
        QVERIFY(QFile::setPermissions(lecteurs_->natif(QStringLiteral("C:\\PROTEGE")), lecture));
        // Two starts in a row: the first finds no file, tells its message and writes the personal
        // one; the second finds that file and says nothing. The window and the settings are
        // dropped before each.
        for (const std::size_t messages : {std::size_t(1), std::size_t(0)}) {
            fenetre_.reset();
            reinitialiseConfiguration();
            rapporteur_ = RapporteurEssai();
            QVERIFY(demarre());
            QCOMPARE(rapporteur_.messages.size(), messages);
            QVERIFY(!lecteurs_->existe(ini));
            QVERIFY(lecteurs_->existe(personnel));
        }
        // Makes the directory writable again, as its content could not be removed with the
        // temporary drives otherwise.
        QVERIFY(QFile::setPermissions(lecteurs_->natif(QStringLiteral("C:\\PROTEGE")),
                                      lecture | QFile::WriteOwner));
        qputenv("XDG_CONFIG_HOME", xdg);
    }

    // Three ways to name an unusable source directory: a missing directory, a missing drive, and a
    // missing directory for the kind chosen in the file.
    void erreurAuDemarrage_data() {
        QTest::addColumn<ClesConfiguration>("cles");
        QTest::newRow("répertoire source absent")
            << ClesConfiguration{{"Répertoire sources C", "C:\\ABSENT"}};
        QTest::newRow("lecteur inconnu") << ClesConfiguration{{"Répertoire sources C", "E:\\SRC"}};
        // Here the default kind is PAS, so it is the Pascal directory that makes the start fail.
        QTest::newRow("type par défaut Pascal, son répertoire absent")
            << ClesConfiguration{{"Type sources", "PAS"}, {"Répertoire sources PAS", "D:\\RIEN"}};
    }
    void erreurAuDemarrage() {
        QFETCH(ClesConfiguration, cles);
        ecritConfiguration(*lecteurs_, cles);

        // A refused start returns false after a single critical message.
        QVERIFY(!demarre());

        QCOMPARE(rapporteur_.messages.size(), std::size_t(1));
        QCOMPARE(rapporteur_.messages[0].icone, Icone::Critique);
        QCOMPARE(rapporteur_.messages[0].titre, QStringLiteral("ERREUR dans Brivelle"));
        QCOMPARE(rapporteur_.messages[0].texte, MessageErreur);
        // No window at the time of the message; the next line checks that none has appeared since.
        QCOMPARE(rapporteur_.fenetresVisibles, std::vector<QStringList>{QStringList()});
        QCOMPARE(RapporteurEssai::nomsFenetresVisibles(), QStringList());
    }

    void leTypeParDefautEstCeluiDuFichier() {
        lecteurs_->creeRepertoire(QStringLiteral("D:\\ASM\\src"));
        // The kind is stored with a trailing space and must still select ASM, along with the two
        // directories stored for ASM.
        ecritConfiguration(*lecteurs_, {{"Type sources", "ASM "},
                                        {"Répertoire sources ASM", "D:\\ASM\\src"},
                                        {"Répertoire destination ASM", "D:\\IMPRIM"}});
        QVERIFY(demarre());
        QVERIFY(rapporteur_.messages.empty());
        QVERIFY(enfant<QRadioButton>("optTypesourceASM")->isChecked());
        QCOMPARE(enfant<QLineEdit>("txtRépertoireCopie")->text(), QStringLiteral("D:\\IMPRIM"));
        QCOMPARE(enfant<QLineEdit>("txtRépertoireSélectionné")->text(), QStringLiteral("D:\\ASM\\src"));
    }

    // Changes the kind by a click, then asks for the listing: source, destination, file name and
    // extensions must all be those of Basic.
    void basicPuisListeEcritLaListeBasic() {
        lecteurs_->ecrit(QStringLiteral("C:\\SRC\\BAS\\menu.bas"), "10 PRINT\r\n");
        lecteurs_->ecrit(QStringLiteral("C:\\SRC\\BAS\\fenetre.frm"), "VERSION 4.00\r\n");
        // Not an extension of the Basic kind, so it must be missing from the listing, while .bas
        // and .frm are both in it.
        lecteurs_->ecrit(QStringLiteral("C:\\SRC\\BAS\\lisez.txt"), "?");
        lecteurs_->creeRepertoire(QStringLiteral("D:\\IMPRIM\\BAS"));
        lecteurs_->creeRepertoire(QStringLiteral("D:\\IMPRIM\\C"));
        // C gets a destination of its own, so a listing written for the wrong kind would turn up
        // there as @lst_c.doc; its absence is checked below.
        ecritConfiguration(*lecteurs_, {{"Répertoire sources BAS", "C:\\SRC\\BAS"},
                                        {"Répertoire destination BAS", "D:\\IMPRIM\\BAS"},
                                        {"Répertoire destination C", "D:\\IMPRIM\\C"}});
        QVERIFY(demarre());
        montre();

        cocheOption(enfant<QRadioButton>("optTypesourceBAS"));
        QCOMPARE(enfant<QLineEdit>("txtRépertoireCopie")->text(), QStringLiteral("D:\\IMPRIM\\BAS"));
        QCOMPARE(enfant<QLineEdit>("txtRépertoireSélectionné")->text(), QStringLiteral("C:\\SRC\\BAS"));
        QTest::mouseClick(enfant<QToolButton>("AniPushButtonListe"), Qt::LeftButton);

        const QByteArray liste = lecteurs_->lit(QStringLiteral("D:\\IMPRIM\\BAS\\@lst_bas.doc"));
        QVERIFY(liste.startsWith("     Fichiers du répertoire C:\\SRC\\BAS\r\n"));
        QVERIFY(liste.contains("fenetre.frm"));
        QVERIFY(liste.contains("menu.bas"));
        QVERIFY(!liste.contains("lisez.txt"));
        QVERIFY(!lecteurs_->existe(QStringLiteral("D:\\IMPRIM\\C\\@lst_c.doc")));
        QCOMPARE(rapporteur_.messages.size(), std::size_t(1));
        QCOMPARE(rapporteur_.messages[0].icone, Icone::Information);
        QCOMPARE(rapporteur_.messages[0].texte,
                 QStringLiteral(
                     "Le fichier de liste @lst_bas.doc a été écrit dans le répertoire D:\\IMPRIM\\BAS"));
        // The pointer was changed once and put back once, in that order.
        QCOMPARE(rapporteur_.pointeurs, (std::vector<bool>{true, false}));
    }

    // A row pairs a key with the option it must check and the kind that must become current.
    void lesRaccourcisChoisissentLeType_data() {
        QTest::addColumn<int>("touche");
        QTest::addColumn<QString>("option");
        QTest::addColumn<TypeSource>("type");
        QTest::newRow("Alt+P") << int(Qt::Key_P) << "optTypesourcePAS" << TypeSource::PAS;
        QTest::newRow("Alt+A") << int(Qt::Key_A) << "optTypesourceASM" << TypeSource::ASM;
        QTest::newRow("Alt+B") << int(Qt::Key_B) << "optTypesourceBAS" << TypeSource::BAS;
    }
    void lesRaccourcisChoisissentLeType() {
        QFETCH(int, touche);
        QFETCH(QString, option);
        QFETCH(TypeSource, type);
        ecritConfiguration(*lecteurs_, {});
        QVERIFY(demarre());
        montre();
        // Through the window, as the system delivers keys, so that accelerators are seen.
        QTest::keyClick(fenetre_->windowHandle(), Qt::Key(touche), Qt::AltModifier);
        QTRY_VERIFY(enfant<QRadioButton>(option.toUtf8().constData())->isChecked());
        // The button alone is not enough: the shared settings must follow it, since the other
        // commands work from the current kind.
        QCOMPARE(configuration().typeCourant, type);
    }

    // The form holds its own copy of the captions: it must follow the kinds' descriptions.
    void chaqueOptionPorteLaLegendeDeSonType_data() {
        QTest::addColumn<QString>("option");
        QTest::addColumn<TypeSource>("type");
        QTest::newRow("C") << "optTypeSourceC" << TypeSource::C;
        QTest::newRow("Pascal") << "optTypesourcePAS" << TypeSource::PAS;
        QTest::newRow("Assembleur") << "optTypesourceASM" << TypeSource::ASM;
        QTest::newRow("Basic") << "optTypesourceBAS" << TypeSource::BAS;
    }
    void chaqueOptionPorteLaLegendeDeSonType() {
        QFETCH(QString, option);
        QFETCH(TypeSource, type);
        ecritConfiguration(*lecteurs_, {});
        QVERIFY(demarre());
        // The caption is compared as it stands, with its & accelerator mark. The accessible name
        // is the same text without the mark: "&Pascal" would be read as "Pascal".
        const auto* bouton = enfant<QRadioButton>(option.toUtf8().constData());
        QCOMPARE(bouton->text(), description(type).optionPrincipale);
        QCOMPARE(bouton->accessibleName(),
                 QString(description(type).optionPrincipale).remove(QLatin1Char('&')));
    }

    // Entering a subdirectory changes the source of the listing but not its destination, which
    // stays the one configured for the kind.
    void unSousRepertoireParcouruEstCeluiDeLaListe() {
        lecteurs_->ecrit(QStringLiteral("C:\\SRC\\haut.c"), "int h;\n");
        lecteurs_->ecrit(QStringLiteral("C:\\SRC\\prog\\bas.c"), "int b;\n");
        lecteurs_->creeRepertoire(QStringLiteral("D:\\IMPRIM"));
        ecritConfiguration(*lecteurs_,
                           {{"Répertoire sources C", "C:\\SRC"}, {"Répertoire destination C", "D:\\IMPRIM"}});
        QVERIFY(demarre());
        montre();

        auto* repertoires = enfant<QTreeWidget>("dirFichierSource");
        QTreeWidgetItem* prog = entree(repertoires, QStringLiteral("prog"));
        QVERIFY(prog);
        repertoires->setFocus();
        // Making the row current only selects it; Return is what enters the directory.
        repertoires->setCurrentItem(prog);
        QTest::keyClick(repertoires, Qt::Key_Return);
        QCOMPARE(enfant<QLineEdit>("txtRépertoireSélectionné")->text(), QStringLiteral("C:\\SRC\\prog"));
        QCOMPARE(enfant<QLineEdit>("txtRépertoireCopie")->text(), QStringLiteral("D:\\IMPRIM"));

        QTest::mouseClick(enfant<QToolButton>("AniPushButtonListe"), Qt::LeftButton);
        const QByteArray liste = lecteurs_->lit(QStringLiteral("D:\\IMPRIM\\@lst_c.doc"));
        QVERIFY(liste.startsWith("     Fichiers du répertoire C:\\SRC\\prog\r\n"));
        // haut.c lies one level up, in C:\SRC. Its absence shows that the listing follows the
        // directory browsed to, not the configured one.
        QVERIFY(liste.contains("bas.c"));
        QVERIFY(!liste.contains("haut.c"));
    }

    // A kind whose directory has gone is said in the status line, without a box; the picker stays.
    void unTypeInaccessibleLaisseLeSelecteurEnPlace() {
        // C:\SRC is created and C:\PARTI is not: the start succeeds on C, and the trouble comes
        // only when Pascal is chosen.
        lecteurs_->creeRepertoire(QStringLiteral("C:\\SRC"));
        ecritConfiguration(*lecteurs_,
                           {{"Répertoire sources C", "C:\\SRC"}, {"Répertoire sources PAS", "C:\\PARTI"}});
        QVERIFY(demarre());
        montre();

        cocheOption(enfant<QRadioButton>("optTypesourcePAS"));

        // The picker still shows the C directory, while the status line names the one that could
        // not be reached.
        QCOMPARE(enfant<QLineEdit>("txtRépertoireSélectionné")->text(), QStringLiteral("C:\\SRC"));
        QVERIFY(enfant<QLabel>("lblEtat")->text().contains(QStringLiteral("C:\\PARTI")));
        QVERIFY(rapporteur_.messages.empty());

        // Back on a kind that can be reached, the status line empties.
        cocheOption(enfant<QRadioButton>("optTypeSourceC"));
        QCOMPARE(enfant<QLabel>("lblEtat")->text(), QString());
    }

    // Where the configuration window puts the main window after its settings are accepted.
    void positionneSurTypeSuitLesReglages() {
        lecteurs_->creeRepertoire(QStringLiteral("C:\\PAS\\src"));
        ecritConfiguration(*lecteurs_, {});
        QVERIFY(demarre());
        // A reference to the settings the window itself uses, so the two assignments below are
        // seen by it without any file being written.
        Configuration& config = configuration();
        config.repertoireSource[TypeSource::PAS] = QStringLiteral("C:\\PAS\\src");
        config.repertoireDestination[TypeSource::PAS] = QStringLiteral("D:\\");

        // This one call must bring the current kind, the option button and both directory fields
        // into line with the changed settings.
        QVERIFY(fenetre_->positionneSurType(TypeSource::PAS).reussi());

        QCOMPARE(config.typeCourant, TypeSource::PAS);
        QVERIFY(enfant<QRadioButton>("optTypesourcePAS")->isChecked());
        QCOMPARE(enfant<QLineEdit>("txtRépertoireCopie")->text(), QStringLiteral("D:\\"));
        QCOMPARE(enfant<QLineEdit>("txtRépertoireSélectionné")->text(), QStringLiteral("C:\\PAS\\src"));
    }

    // A screen reader reads the status itself.
    void laLigneDEtatEstLueParSonTexte() {
        // A kind that cannot be reached is what fills the status line; an empty one would prove
        // nothing about how it is read.
        lecteurs_->creeRepertoire(QStringLiteral("C:\\SRC"));
        ecritConfiguration(*lecteurs_,
                           {{"Répertoire sources C", "C:\\SRC"}, {"Répertoire sources PAS", "C:\\PARTI"}});
        QVERIFY(demarre());
        montre();
        cocheOption(enfant<QRadioButton>("optTypesourcePAS"));
        auto* etat = enfant<QLabel>("lblEtat");
        QVERIFY(!etat->text().isEmpty());
        QAccessibleInterface* interface = QAccessible::queryAccessibleInterface(etat);
        QVERIFY(interface);
        QCOMPARE(interface->text(QAccessible::Name), etat->text());
    }

    // A NUL in a stored directory is not a shorter path: C:\SRC exists, C:\SRC<NUL>X is not found.
    void unNulDansUnRepertoireLeRendIntrouvable() {
        lecteurs_->creeRepertoire(QStringLiteral("C:\\SRC"));
        // The NUL is put in as a QChar in the middle of the value. If the path were cut there,
        // C:\SRC would be found and demarre() would succeed.
        ecritConfiguration(*lecteurs_, {{"Répertoire sources C",
                                         QStringLiteral("C:\\SRC") + QChar(0) + QStringLiteral("X")}});
        QVERIFY(!demarre());
        QCOMPARE(rapporteur_.messages.size(), std::size_t(1));
        QCOMPARE(rapporteur_.messages[0].titre, QStringLiteral("ERREUR dans Brivelle"));
    }

    // A folder whose name holds a backslash, beside a folder a holding b: browsed to, listed and copied
    // from, it is itself, never the other one.
    void unDossierAvecBarreInverseSeListeEtSeCopie() {
        // The native path is used from here on, because in a path with a drive letter a backslash
        // separates directories and could not be part of a name.
        const QString src = lecteurs_->natif(QStringLiteral("C:\\SRC"));
        // Makes one folder named a\b, where the next line makes a folder a holding a folder b.
        // Written with a drive letter, both would read C:\SRC\a\b.
        QVERIFY(QDir().mkpath(src + QStringLiteral("/a\\b")));
        lecteurs_->ecrit(QStringLiteral("C:\\SRC\\a\\b\\autre.c"), "autre");
        QFile fichier(src + QStringLiteral("/a\\b/x\\y.c"));
        QVERIFY(fichier.open(QIODevice::WriteOnly));
        fichier.write("xy");
        fichier.close();
        lecteurs_->creeRepertoire(QStringLiteral("D:\\IMPRIM"));
        ecritConfiguration(*lecteurs_,
                           {{"Répertoire sources C", "C:\\SRC"}, {"Répertoire destination C", "D:\\IMPRIM"}});
        QVERIFY(demarre());
        montre();
        auto* liste = enfant<QTreeWidget>("dirFichierSource");
        // The name in the form the program uses for it, which serves both to find the row and to
        // build the path expected after Return.
        const QString nom = depuisNatif("a\\b");
        QTreeWidgetItem* element = entree(liste, nom);
        QVERIFY(element);
        liste->setCurrentItem(element);
        liste->setFocus();
        QTest::keyClick(liste, Qt::Key_Return);
        QCOMPARE(enfant<QLineEdit>("txtRépertoireSélectionné")->text(), QStringLiteral("C:\\SRC\\") + nom);

        QTest::mouseClick(enfant<QToolButton>("AniPushButtonListe"), Qt::LeftButton);
        const QByteArray listing = lecteurs_->lit(QStringLiteral("D:\\IMPRIM\\@lst_c.doc"));
        // The listing gives the file its native name, backslash included, at the start of a line
        // and followed by a space.
        QVERIFY2(listing.contains("\r\nx\\y.c "), listing.constData());
        QVERIFY(!listing.contains("autre.c"));

        QTest::mouseClick(enfant<QToolButton>("AniPushButtonCopie"), Qt::LeftButton);
        // Found by its object name as a plain QDialog, which is enough to press its OK button.
        auto* copie = fenetre_->findChild<QDialog*>(QStringLiteral("frmCopie"));
        QVERIFY(copie);
        QTest::mouseClick(copie->findChild<QToolButton*>(QStringLiteral("AniPushButtonOK")), Qt::LeftButton);
        QFile copiee(lecteurs_->natif(QStringLiteral("D:\\IMPRIM")) + QStringLiteral("/x\\y.c"));
        QVERIFY(copiee.open(QIODevice::ReadOnly));
        QCOMPARE(copiee.readAll(), QByteArray("xy"));
        // autre.c belongs to the other folder; finding it at the destination would mean that the
        // copy had taken the wrong source.
        QVERIFY(!lecteurs_->existe(QStringLiteral("D:\\IMPRIM\\autre.c")));
        // The date file is written in the folder browsed to, which is the source of this copy, so
        // the native path is needed to look for it too.
        QVERIFY(QFile::exists(src + QStringLiteral("/a\\b/@maj_c.dat")));
        copie->close();
    }

    void chaqueCommandeAUnNomAccessible() {
        ecritConfiguration(*lecteurs_, {});
        QVERIFY(demarre());
        montre();
        // The order of the pairs matters as well: it is the order from top to bottom checked in
        // the loop.
        const QList<QPair<QString, QString>> commandes = {
            {"AniPushButtonListe", "Liste"},      {"AniPushButtonCopie", "Copie"},
            {"AniPushButtonConfig", "Config"},    {"AniPushButtonAide", "Aide"},
            {"AniPushButtonAuSujet", "Au sujet"}, {"AniPushButtonSortie", "Sortie"}};
        // Below any valid position, so the first button passes even at the very top, y = 0.
        int hautPrecedent = -1;
        for (const auto& [nom, commande] : commandes) {
            auto* bouton = enfant<QToolButton>(nom.toUtf8().constData());
            QCOMPARE(bouton->accessibleName(), commande);
            QVERIFY(!bouton->icon().isNull());
            QVERIFY2(bouton->y() > hautPrecedent, qPrintable(nom)); // top to bottom in this order
            hautPrecedent = bouton->y();
        }
    }

    void sortieFermeLaFenetre() {
        ecritConfiguration(*lecteurs_, {});
        QVERIFY(demarre());
        montre();
        QTest::mouseClick(enfant<QToolButton>("AniPushButtonSortie"), Qt::LeftButton);
        QVERIFY(!fenetre_->isVisible());
    }

    // The icon comes once the window has been painted: not before, so that it costs the start-up nothing,
    // but without anything else happening.
    void lIconeDuProgrammeVientApresLaPremierePeinture() {
        ecritConfiguration(*lecteurs_, {});
        // The icon belongs to the application and outlives the windows of earlier tests, so it is
        // cleared for the check before painting to mean something.
        QApplication::setWindowIcon(QIcon());
        QVERIFY(demarre());
        poseIconeApresPremierePeinture(*fenetre_);
        // Asking for the icon must not set it at once; it has to wait until the window is shown
        // and painted.
        QVERIFY(QApplication::windowIcon().isNull());
        montre();
        // Tried repeatedly while events are handled, since the icon arrives some time after the
        // window is shown.
        QTRY_VERIFY(!QApplication::windowIcon().isNull());
        // A window without an icon of its own answers with the application's, and a pixmap that is
        // not null shows that the icon really holds an image.
        QVERIFY(!fenetre_->windowIcon().pixmap(32, 32).isNull());
    }

private:
    // On its round button, where a click checks it.
    static void cocheOption(QRadioButton* option) {
        QTest::mouseClick(option, Qt::LeftButton, {}, QPoint(option->height() / 2, option->height() / 2));
    }
    // Builds a new window and returns what its start-up returns. The new window exists before the
    // old one is destroyed, so a test that must not have both at once resets fenetre_ first.
    bool demarre() {
        fenetre_ = std::make_unique<frmMain>(rapporteur_);
        return fenetre_->demarre();
    }
    // Shows the window and makes it active, which key presses and focus depend on. A failed check
    // here returns from this helper only.
    void montre() {
        fenetre_->show();
        QApplication::setActiveWindow(fenetre_.get());
        QVERIFY(QTest::qWaitForWindowActive(fenetre_.get()));
    }
    // Finds a control of the window by its object name and never returns null: an unknown name
    // stops the program, so callers may use the result directly. Needs a window, so demarre()
    // comes first.
    template <typename T> T* enfant(const char* nom) {
        T* trouve = fenetre_->findChild<T*>(QString::fromUtf8(nom));
        if (!trouve)
            qFatal("contrôle introuvable : %s", nom);
        return trouve;
    }

    // The window is declared last and so is destroyed first, before the reporter it was given and
    // the drives it works on.
    std::unique_ptr<LecteursTemporaires> lecteurs_;
    RapporteurEssai rapporteur_;
    std::unique_ptr<frmMain> fenetre_;
};

// Provides main() with a QApplication. The .moc file comes after it because the Q_OBJECT class is
// defined here and not in a header.
QTEST_MAIN(tst_frmMain)
#include "test_frmmain.moc"
