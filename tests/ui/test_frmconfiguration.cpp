/*
 * Drives the configuration window with simulated clicks and keys, then checks the settings file,
 * the record in memory and the messages reported. Outside the principale_ cases, ouvre writes a
 * brivelle.ini on the temporary drives, loads the record from it and shows the window, in that
 * order, since the window shows what the record holds. The helpers then find controls by object
 * name below the window that fenetre_ points to. The principale_ cases start a main window
 * instead, let it open the configuration and put that window in fenetre_, so the same helpers
 * serve. The drives and the reporter are made anew for each run of a case.
 */
#include "frmconfiguration.h"
#include "frmmain.h"
#include "selecteurrepertoire.h"

#include "lecteurstemporaires.h"
#include "nomsdifficiles.h"
#include "rapporteurenregistreur.h"

#include "operations/liste.h"
#include "settings/configuration.h"
#include "settings/fichierconfiguration.h"
#include "systeme/lecteurs.h"
#include "systeme/profil.h"

#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>

#include <memory>
#include <type_traits>
#include <vector>

using namespace brivelle;

namespace {

// The path is in drive form, as the program writes it. The temporary drives write and read the
// whole file there, and cle reads single keys from the same place.
const QString Ini = QStringLiteral("C:\\BRIVELLE\\brivelle.ini");

// A brivelle.ini as a user left it, in the defaults' (unsorted) order, with one line of his own.
QByteArray iniUtilisateur(const QByteArray& lignes = {}) {
    // The extra lines go at the end, so they fall in [Initialisations], the last section opened;
    // each must bring its own line end. The three spaces after "Type sources=C" are deliberate
    // data: the value must read as C and the line must still come back with its spaces.
    return "; mes réglages\r\n[Initialisations]\r\nType sources=C   \r\n"
           "Extensions C de copie=c,cpp,h,hpp,inc,def,mak,rc,rtf,hpj,asm\r\n" +
           lignes;
}

} // namespace

class TestConfiguration : public QObject {
    Q_OBJECT
private slots:
    // QTest calls init and cleanup by name around each test function, and around each row of a
    // function with a _data slot, so rows share neither files nor messages.
    void init();
    void cleanup();

    void ouverture_ongletAssembleurDevantEtNomsDesControles();
    void ouiSansChangement_reecritLeFichierDansLOrdreAffiche();
    void ajoute_gardeLeTexteTapeEtTrieSansCasse_data();
    void ajoute_gardeLeTexteTapeEtTrieSansCasse();
    void retire_enleveLaSelectionSeulement();
    void listeVidee_valeurVideEtLaListeLeDit();
    void oui_typeParDefautDevientCourant();
    void fermetureSansOui_neChangeRien_data();
    void fermetureSansOui_neChangeRien();
    void repertoiresIntrouvables_uneLigneEtPasDeMessage();
    void repertoireIntrouvable_leDetailMontreLeReglageTelQuel_data();
    void repertoireIntrouvable_leDetailMontreLeReglageTelQuel();
    void principale_ouiLaMetSurLeTypeParDefaut();
    void principale_ouvreUneFoisEtRechargeApresFermeture();
    void principale_repertoireCourantDisparu_aucunReglagePerdu();
    void clavierEtCheminsLongs();
    void repertoireQueLeFichierNeGardePas_ditEtNeChangeRien();
    void controleAbsent_faitEchouerLeCasSansPlanter();

private:
    // The window deletes itself once closed, so the returned pointer must not be kept past a
    // close; fenetre_ turns null then and can be tested.
    frmConfiguration* ouvre(const QByteArray& ini);
    // A missing control fails the case where it is asked for; a stand-in takes the case's remaining calls,
    // so that the other cases still run.
    template <typename T> T* controle(const QString& nom) {
        // With no window, open or left, the lookup is skipped and the call ends as for a missing
        // control instead of going through a null pointer.
        if (T* trouve = fenetre_ ? fenetre_->findChild<T*>(nom) : nullptr)
            return trouve;
        QTest::qFail(qPrintable(QStringLiteral("contrôle introuvable : ") + nom), __FILE__, __LINE__);
        using Substitut = std::conditional_t<std::is_abstract_v<T>, QPushButton, T>;
        // An abstract type cannot be built, so a push button replaces it: QAbstractButton gives a
        // QPushButton, while QLineEdit gives a QLineEdit. Asking for an abstract type that
        // QPushButton does not derive from stops the build here.
        static_assert(std::is_base_of_v<T, Substitut>);
        substituts_.push_back(std::make_unique<Substitut>());
        // The vector knows it only as a QWidget: the inner cast goes back down to the type really
        // built, the outer one up to the type asked for.
        return static_cast<T*>(static_cast<Substitut*>(substituts_.back().get()));
    }
    void clique(const QString& nom);
    // Rank 0 is the general tab; the kinds follow as 1 for C, 2 for Pascal, 3 for assembler and 4
    // for Basic.
    void montreOnglet(int rang);
    void coche(const QString& nom);
    // The "?" comes back when the key is absent, so an empty result proves that the key was
    // written with an empty value.
    QString cle(const QString& nom) const {
        return litCleProfil(Ini, QStringLiteral("Initialisations"), nom, "?");
    }

    std::unique_ptr<LecteursTemporaires> lecteurs_;
    std::unique_ptr<RapporteurEnregistreur> rapporteur_;
    // A QPointer, because the window goes away by itself: it turns null at that moment, which is
    // what the cases wait for with QTRY_VERIFY.
    QPointer<frmConfiguration> fenetre_;
    std::vector<std::unique_ptr<QWidget>> substituts_;
};

void TestConfiguration::init() {
    lecteurs_ = std::make_unique<LecteursTemporaires>();
    rapporteur_ = std::make_unique<RapporteurEnregistreur>();
}

void TestConfiguration::cleanup() {
    // The window goes before the reporter it was built on, and the drives go last. Deleting
    // fenetre_ does nothing when the window has already gone, either closed by the case or
    // destroyed with the main window that was its parent.
    substituts_.clear();
    delete fenetre_;
    rapporteur_.reset();
    lecteurs_.reset();
}

// Starts as the program does (the record from the file), then opens the window as the main window would.
frmConfiguration* TestConfiguration::ouvre(const QByteArray& ini) {
    lecteurs_->ecrit(Ini, ini);
    ChargeConfiguration(*rapporteur_);
    fenetre_ = new frmConfiguration(*rapporteur_);
    // Closing then ends in deletion, but only when the event loop runs again; a case that needs
    // the window gone has to wait for it.
    fenetre_->setAttribute(Qt::WA_DeleteOnClose);
    fenetre_->show();
    // A window not exposed in time only leaves a warning, and the checks of the case decide its
    // result.
    if (!QTest::qWaitForWindowExposed(fenetre_))
        qWarning("fenêtre non exposée");
    return fenetre_;
}

// A tab's page is laid out once shown; a click before that lands on a widget of no size.
void TestConfiguration::montreOnglet(int rang) {
    // The page change is laid out by events, so they are processed before the caller clicks
    // anything on the page.
    controle<QTabWidget>(QStringLiteral("SSTab1"))->setCurrentIndex(rang);
    QCoreApplication::processEvents();
}

// An option button takes clicks on its circle and caption only, not across the whole width of its frame.
void TestConfiguration::coche(const QString& nom) {
    auto* option = controle<QRadioButton>(nom);
    QVERIFY(option);
    // Six pixels from the left edge at half height falls on the circle. The check that follows
    // catches a click that missed, which would otherwise show up only later as a wrong setting.
    QTest::mouseClick(option, Qt::LeftButton, {}, QPoint(6, option->height() / 2));
    QVERIFY(option->isChecked());
}

void TestConfiguration::clique(const QString& nom) {
    // Asking for the abstract base finds push buttons and tool buttons alike. A failed check in
    // this helper returns from the helper only: the case is marked as failed but its next lines
    // still run.
    auto* bouton = controle<QAbstractButton>(nom);
    QVERIFY(bouton);
    // A disabled button swallows the click without a word, so its state is checked first and the
    // failure is told here.
    QVERIFY(bouton->isEnabled());
    QTest::mouseClick(bouton, Qt::LeftButton);
}

void TestConfiguration::ouverture_ongletAssembleurDevantEtNomsDesControles() {
    ouvre(iniUtilisateur());
    QCOMPARE(fenetre_->windowTitle(), QStringLiteral("Configuration"));
    // The designed place is 1890 by 1230 twips, at 15 twips to the pixel: 1890 / 15 = 126 and 1230
    // / 15 = 82. It needs a screen with room for 126 + 391 = 517 pixels across and 82 + 475 = 557
    // down, frame not counted.
    QCOMPARE(fenetre_->pos(), QPoint(126, 82));
    QCOMPARE(fenetre_->size(), QSize(391, 475));

    auto* onglets = controle<QTabWidget>(QStringLiteral("SSTab1"));
    QVERIFY(onglets);
    QStringList titres;
    for (int i = 0; i < onglets->count(); ++i)
        titres.append(onglets->tabText(i));
    // Each with its accelerator, the letter shown underlined.
    QCOMPARE(titres, (QStringList{"&Général", "Langage &C", "&Pascal", "A&ssembleur", "&Basic"}));
    // The file names C as the default kind, yet the assembler tab is in front: the first tab shown
    // does not follow the setting. The option button checked further down does.
    QCOMPARE(onglets->tabText(onglets->currentIndex()), QStringLiteral("A&ssembleur"));

    // Each kind's tab holds its own controls, named with the kind's tag.
    for (const TypeSource type : TousLesTypes) {
        const QString s = description(type).etiquette;
        // The general tab takes rank 0, hence the 1. This ties the values of TypeSource to the
        // order of the tabs: moving one without the other makes the lookups below search the wrong
        // page.
        QWidget* onglet = onglets->widget(1 + int(type));
        for (const char* nom :
             {"drvSourceDéfaut", "dirSourceDéfaut", "cmdNouveauRepSource", "txtRépertoireSourceDéfaut",
              "drvDestDéfaut", "dirDestDéfaut", "cmdNouveauRepDest", "txtRépertoireDestDéfaut", "lstExtListe",
              "txtExtListe", "cmdAjouteExtListe", "cmdRetireExtListe", "lstExtCopie", "txtExtCopie",
              "cmdAjouteExtCopie", "cmdRetireExtCopie"})
            QVERIFY2(onglet->findChild<QWidget*>(QString::fromUtf8(nom) + s), nom);
        // This limit is what cuts "abcd" to "abc" in the rows of
        // ajoute_gardeLeTexteTapeEtTrieSansCasse.
        QCOMPARE(controle<QLineEdit>("txtExtCopie" + s)->maxLength(), 3);
    }
    QVERIFY(controle<QRadioButton>(QStringLiteral("optFichierSourceDéfautC"))->isChecked());
    QCOMPARE(controle<QRadioButton>(QStringLiteral("optFichierSourceDéfautASM"))->text(),
             QStringLiteral("Assembleur"));

    // Nothing clipped at the default font, on any tab.
    for (int i = 0; i < onglets->count(); ++i) {
        // Buttons on a page behind are not visible and would be skipped, so each tab is brought to
        // the front in turn.
        onglets->setCurrentIndex(i);
        for (QAbstractButton* bouton : fenetre_->findChildren<QAbstractButton*>())
            if (bouton->isVisible())
                QVERIFY2(bouton->width() >= bouton->sizeHint().width(), qPrintable(bouton->objectName()));
    }
}

void TestConfiguration::ouiSansChangement_reecritLeFichierDansLOrdreAffiche() {
    ouvre(iniUtilisateur());
    clique(QStringLiteral("AniConfigModifOui"));
    // The window must be gone after Oui; its deletion waits for the event loop, hence a check that
    // retries.
    QTRY_VERIFY(!fenetre_);

    // The file had c first and asm last; it comes back in the sorted order of the list box,
    // although nothing was edited.
    QCOMPARE(cle(QStringLiteral("Extensions C de copie")),
             QStringLiteral("asm,c,cpp,def,h,hpj,hpp,inc,mak,rc,rtf"));
    // This key was not in the file at all: Oui writes the settings the file lacked too, here with
    // their default.
    QCOMPARE(cle(QStringLiteral("Extensions PAS de liste")), QStringLiteral("inc,pas,tpu"));
    QCOMPARE(configuration().extensionsCopie[TypeSource::C].join(','),
             QStringLiteral("asm,c,cpp,def,h,hpj,hpp,inc,mak,rc,rtf"));
    // The source text shows where the directory list went, the copy text the setting as it was written.
    QCOMPARE(cle(QStringLiteral("Répertoire sources C")), QStringLiteral("C:\\"));
    QCOMPARE(cle(QStringLiteral("Répertoire destination C")), QStringLiteral("c:\\"));
    QCOMPARE(cle(QStringLiteral("Type sources")), QStringLiteral("C"));
    // The user's comment line and the spaces after C must survive the rewriting byte for byte.
    QVERIFY(lecteurs_->lit(Ini).startsWith("; mes réglages\r\n[Initialisations]\r\nType sources=C   \r\n"));
    QVERIFY(rapporteur_->messages.empty());
}

void TestConfiguration::ajoute_gardeLeTexteTapeEtTrieSansCasse_data() {
    QTest::addColumn<QStringList>("tapes");
    QTest::addColumn<QString>("enregistre");
    const QString defaut = QStringLiteral("asm,c,cpp,def,h,hpj,hpp,inc,mak,rc,rtf");
    // "Hx" belongs between hpp and inc when case is ignored. In plain character order, capitals
    // would come before asm.
    QTest::newRow("majuscules gardées, rangées parmi les minuscules")
        << QStringList{"TXT", "Hx"} << QStringLiteral("asm,c,cpp,def,h,hpj,hpp,Hx,inc,mak,rc,rtf,TXT");
    QTest::newRow("doublon gardé") << QStringList{"c"}
                                   << QStringLiteral("asm,c,c,cpp,def,h,hpj,hpp,inc,mak,rc,rtf");
    // The box stops at three characters, so the d is lost; "abc" then goes before "asm" because b
    // comes before s.
    QTest::newRow("trois caractères au plus") << QStringList{"abcd"} << QStringLiteral("abc,") + defaut;
    QTest::newRow("texte vide : rien") << QStringList{""} << defaut;
}

void TestConfiguration::ajoute_gardeLeTexteTapeEtTrieSansCasse() {
    QFETCH(QStringList, tapes);
    QFETCH(QString, enregistre);
    ouvre(iniUtilisateur());
    montreOnglet(1);
    auto* texte = controle<QLineEdit>(QStringLiteral("txtExtCopieC"));
    for (const QString& tape : tapes) {
        QTest::keyClicks(texte, tape);
        clique(QStringLiteral("cmdAjouteExtCopieC"));
        // The box must be empty after each addition, or the next text typed would be appended to
        // the previous one.
        QCOMPARE(texte->text(), QString());
    }
    // The list is read while the window is still there; after Oui only the file is looked at.
    QCOMPARE(
        frmConfiguration::ListeVersTableau(controle<QListWidget>(QStringLiteral("lstExtCopieC"))).join(','),
        enregistre);
    clique(QStringLiteral("AniConfigModifOui"));
    QCOMPARE(cle(QStringLiteral("Extensions C de copie")), enregistre);
}

void TestConfiguration::retire_enleveLaSelectionSeulement() {
    ouvre(iniUtilisateur("Extensions PAS de liste=pas,inc,tpu\r\n"));
    montreOnglet(2);
    auto* liste = controle<QListWidget>(QStringLiteral("lstExtListePAS"));
    // Nothing is selected yet, so this first click must leave all three entries.
    clique(QStringLiteral("cmdRetireExtListePAS"));
    QCOMPARE(liste->count(), 3);
    // The rectangle of an item is in the coordinates of the viewport, so the click is sent there
    // and not to the list. Written as pas,inc,tpu, the entries show as inc,pas,tpu: item 1 is pas,
    // and inc,tpu remain.
    QTest::mouseClick(liste->viewport(), Qt::LeftButton, {}, liste->visualItemRect(liste->item(1)).center());
    clique(QStringLiteral("cmdRetireExtListePAS"));
    QCOMPARE(frmConfiguration::ListeVersTableau(liste), (QStringList{"inc", "tpu"}));
}

void TestConfiguration::listeVidee_valeurVideEtLaListeLeDit() {
    ouvre(iniUtilisateur());
    // A source file and a print directory exist, so that the empty extension list is what keeps
    // EcritListe from working.
    lecteurs_->ecrit(QStringLiteral("C:\\SRC\\main.c"), "int main;\n");
    lecteurs_->creeRepertoire(QStringLiteral("C:\\IMPRIM"));
    montreOnglet(1);
    auto* liste = controle<QListWidget>(QStringLiteral("lstExtListeC"));
    while (liste->count() > 0) {
        // Retire acts on the selection and does nothing without one, so the first row is selected
        // again before each click.
        liste->setCurrentRow(0);
        clique(QStringLiteral("cmdRetireExtListeC"));
    }
    clique(QStringLiteral("AniConfigModifOui"));
    QCOMPARE(cle(QStringLiteral("Extensions C de liste")), QString());

    // The record still holds the values accepted in the window. Resetting and loading it again
    // tests what the file gives back: an empty value must stay an empty list and not bring the
    // default extensions.
    reinitialiseConfiguration();
    ChargeConfiguration(*rapporteur_);
    QVERIFY(configuration().extensionsListe[TypeSource::C].isEmpty());
    EcritListe(TypeSource::C, QStringLiteral("C:\\SRC"), QStringLiteral("C:\\IMPRIM"), *rapporteur_);
    QCOMPARE(rapporteur_->messages.size(), std::size_t(1));
    QCOMPARE(rapporteur_->messages[0].texte,
             QStringLiteral("Pas de fichier à traiter avec les extensions de liste !"));
    // The refusal must come before any output: not even an empty list file is left behind.
    QVERIFY(!lecteurs_->existe(QStringLiteral("C:\\IMPRIM\\@lst_c.doc")));
}

void TestConfiguration::oui_typeParDefautDevientCourant() {
    ouvre(iniUtilisateur());
    // Basic is neither the default in the file (C) nor the kind about to be chosen (Pascal), so
    // finding Pascal as the current kind afterwards can only come from Oui.
    configuration().typeCourant = TypeSource::BAS;
    // The spy must be in place before the click, since it records only what is emitted after it is
    // made.
    QSignalSpy acceptee(fenetre_.data(), &frmConfiguration::configurationAcceptee);
    montreOnglet(0);
    coche(QStringLiteral("optFichierSourceDéfautPAS"));
    clique(QStringLiteral("AniConfigModifOui"));
    QCOMPARE(acceptee.count(), 1);
    QCOMPARE(acceptee.at(0).at(0).value<TypeSource>(), TypeSource::PAS);
    QCOMPARE(configuration().typeParDefaut, TypeSource::PAS);
    QCOMPARE(configuration().typeCourant, TypeSource::PAS);
    QCOMPARE(cle(QStringLiteral("Type sources")), QStringLiteral("PAS"));
}

void TestConfiguration::fermetureSansOui_neChangeRien_data() {
    QTest::addColumn<int>("maniere");
    QTest::newRow("Non") << 0;
    QTest::newRow("fermeture de la fenêtre") << 1;
    QTest::newRow("Échap") << 2;
}

void TestConfiguration::fermetureSansOui_neChangeRien() {
    QFETCH(int, maniere);
    const QByteArray ini = iniUtilisateur();
    ouvre(ini);
    // A copy taken before the edits, to compare with the live record once the window has gone.
    const Configuration avant = configuration();
    montreOnglet(0);
    coche(QStringLiteral("optFichierSourceDéfautBAS"));
    montreOnglet(3);
    // An option and an extension list are both changed, so the case covers both sorts of edit
    // being dropped.
    QTest::keyClicks(controle<QLineEdit>(QStringLiteral("txtExtListeASM")), "txt");
    clique(QStringLiteral("cmdAjouteExtListeASM"));
    if (maniere == 0)
        clique(QStringLiteral("AniConfigModifNon"));
    else if (maniere == 1)
        fenetre_->close();
    else
        QTest::keyClick(fenetre_, Qt::Key_Escape);
    QTRY_VERIFY(!fenetre_);
    // The whole file is compared: even the sorting of extensions that Oui does without any edit
    // must not happen.
    QCOMPARE(lecteurs_->lit(Ini), ini);
    QCOMPARE(configuration().typeParDefaut, avant.typeParDefaut);
    QCOMPARE(configuration().extensionsListe, avant.extensionsListe);
}

void TestConfiguration::repertoiresIntrouvables_uneLigneEtPasDeMessage() {
    lecteurs_->creeRepertoire(QStringLiteral("C:\\SRC\\PAS"));
    ouvre(iniUtilisateur("Répertoire sources PAS=C:\\SRC\\PAS\\PARTI\r\n"
                         "Répertoire sources BAS=E:\\BASIC\r\n"
                         "Répertoire destination ASM=C:\\IMPRIM\\ASM\r\n"));
    QVERIFY(fenetre_->isVisible());
    QVERIFY(rapporteur_->messages.empty());

    auto* ligne = controle<QLabel>(QStringLiteral("lblAvertissement"));
    QVERIFY(ligne->isVisible());
    for (const char* introuvable : {"C:\\SRC\\PAS\\PARTI", "E:\\BASIC", "C:\\IMPRIM\\ASM"})
        QVERIFY2(ligne->toolTip().contains(QString::fromUtf8(introuvable)), qPrintable(ligne->toolTip()));
    // Two line breaks make three lines, one for each directory not found.
    QCOMPARE(ligne->toolTip().count('\n'), 2);
    QVERIFY2(ligne->width() >= ligne->sizeHint().width(), "ligne d'avertissement rognée");

    // Each picker stays where its lists could get: the drive of the setting, or the current directory.
    QCOMPARE(fenetre_->texteSelecteur(frmConfiguration::numeroSource(TypeSource::PAS)),
             QStringLiteral("C:\\"));
    QCOMPARE(fenetre_->texteSelecteur(frmConfiguration::numeroSource(TypeSource::BAS)),
             QStringLiteral("C:\\"));
    // A copy directory that does not exist yet is kept as written.
    QCOMPARE(fenetre_->texteSelecteur(frmConfiguration::numeroCopie(TypeSource::ASM)),
             QStringLiteral("C:\\IMPRIM\\ASM"));
    // The text and the picker differ here on purpose: the text keeps the setting to be saved,
    // while the lists stay on a directory that exists.
    QCOMPARE(fenetre_->selecteur(frmConfiguration::numeroCopie(TypeSource::ASM))->chemin(),
             QStringLiteral("C:\\"));
}

// The detail line gives the setting as brivelle.ini holds it, then the reason, both whole whatever they hold.
void TestConfiguration::repertoireIntrouvable_leDetailMontreLeReglageTelQuel_data() {
    QTest::addColumn<QString>("nom");
    // In brivelle.ini a backslash separates, as everywhere in a drive-form path.
    const QStringList noms = textesDifficiles() << QStringLiteral("a\\b.c");
    // addRow takes a printf format first. Giving the name as an argument of "%s" keeps a per cent
    // sign in it from being read as a conversion.
    for (const QString& nom : noms)
        QTest::addRow("%s", nom.toUtf8().constData()) << nom;
}

void TestConfiguration::repertoireIntrouvable_leDetailMontreLeReglageTelQuel() {
    QFETCH(QString, nom);
    // The directory is never created, so every row leads to the warning, whatever the name.
    const QString chemin = QStringLiteral("C:\\SRC\\") + nom;
    ouvre(iniUtilisateur(
        (QStringLiteral("Répertoire sources PAS=") + chemin + QStringLiteral("\r\n")).toUtf8()));
    QVERIFY(rapporteur_->messages.empty());

    auto* ligne = controle<QLabel>(QStringLiteral("lblAvertissement"));
    QCOMPARE(ligne->text(), QStringLiteral("Introuvable : Prépositionnement Source (Pascal)"));
    // The expected text is joined with +, so a name holding something like %1 stands as it is
    // instead of being taken for a place marker.
    QCOMPARE(ligne->toolTip(), QStringLiteral("Prépositionnement Source (Pascal) « ") + chemin +
                                   QStringLiteral(" » : Impossible de lire le répertoire ") + chemin +
                                   QStringLiteral(" : fichier ou répertoire introuvable"));
}

void TestConfiguration::principale_ouiLaMetSurLeTypeParDefaut() {
    lecteurs_->creeRepertoire(QStringLiteral("C:\\SRC\\PASCAL"));
    lecteurs_->creeRepertoire(QStringLiteral("D:\\BASIC"));
    lecteurs_->ecrit(Ini, iniUtilisateur("Répertoire sources PAS=C:\\SRC\\PASCAL\r\n"
                                         "Répertoire destination PAS=D:\\IMPRIM\\PAS\r\n"
                                         "Répertoire sources BAS=D:\\BASIC\r\n"
                                         "Répertoire destination BAS=D:\\IMPRIM\\BAS\r\n"));
    frmMain principale(*rapporteur_);
    QVERIFY(principale.demarre());
    principale.show();
    QVERIFY(QTest::qWaitForWindowExposed(&principale));
    // The main window is first moved to Basic, away from both the default in the file and Pascal,
    // so that the change made by Oui shows.
    QTest::mouseClick(principale.findChild<QRadioButton*>(QStringLiteral("optTypesourceBAS")), Qt::LeftButton,
                      {}, QPoint(6, 6));
    QCOMPARE(configuration().typeCourant, TypeSource::BAS);
    auto* copie = principale.findChild<QLineEdit*>(QStringLiteral("txtRépertoireCopie"));
    auto* selectionne = principale.findChild<QLineEdit*>(QStringLiteral("txtRépertoireSélectionné"));
    QCOMPARE(selectionne->text(), QStringLiteral("D:\\BASIC"));

    QTest::mouseClick(principale.findChild<QToolButton*>(QStringLiteral("AniPushButtonConfig")),
                      Qt::LeftButton);
    // The main window owns this one; fenetre_ only watches it, so that controle, clique and coche
    // look inside it.
    fenetre_ = principale.findChild<frmConfiguration*>();
    QVERIFY(fenetre_);
    montreOnglet(0);
    coche(QStringLiteral("optFichierSourceDéfautPAS"));
    clique(QStringLiteral("AniConfigModifOui"));

    QCOMPARE(configuration().typeCourant, TypeSource::PAS);
    QVERIFY(principale.findChild<QRadioButton*>(QStringLiteral("optTypesourcePAS"))->isChecked());
    // The copy directory is shown as set although it was never created; the source directory below
    // does exist, and the picker really goes there.
    QCOMPARE(copie->text(), QStringLiteral("D:\\IMPRIM\\PAS"));
    QCOMPARE(selectionne->text(), QStringLiteral("C:\\SRC\\PASCAL"));
    QCOMPARE(principale.selecteur().chemin(), QStringLiteral("C:\\SRC\\PASCAL"));
    QTRY_VERIFY(!fenetre_);
}

void TestConfiguration::principale_ouvreUneFoisEtRechargeApresFermeture() {
    lecteurs_->ecrit(Ini, iniUtilisateur());
    frmMain principale(*rapporteur_);
    QVERIFY(principale.demarre());
    principale.show();
    auto* config = principale.findChild<QToolButton*>(QStringLiteral("AniPushButtonConfig"));

    QTest::mouseClick(config, Qt::LeftButton);
    fenetre_ = principale.findChild<frmConfiguration*>();
    QVERIFY(fenetre_);
    montreOnglet(4);
    QTest::keyClicks(controle<QLineEdit>(QStringLiteral("txtExtCopieBAS")), "txt");
    clique(QStringLiteral("cmdAjouteExtCopieBAS"));
    // Pressed again while open: the same window comes to the front with its edits.
    QTest::mouseClick(config, Qt::LeftButton);
    // A second press must not build a second window, which would start from the record and hide
    // the edits.
    QCOMPARE(principale.findChildren<frmConfiguration*>().size(), 1);
    QCOMPARE(controle<QTabWidget>(QStringLiteral("SSTab1"))->currentIndex(), 4);

    clique(QStringLiteral("AniConfigModifNon"));
    // Until its deletion the closed window is still a child of the main one, and the next
    // findChild could return it.
    QTRY_VERIFY(!fenetre_);
    QTest::mouseClick(config, Qt::LeftButton);
    fenetre_ = principale.findChild<frmConfiguration*>();
    QVERIFY(fenetre_);
    QCOMPARE(controle<QTabWidget>(QStringLiteral("SSTab1"))
                 ->tabText(controle<QTabWidget>(QStringLiteral("SSTab1"))->currentIndex()),
             QStringLiteral("A&ssembleur"));
    // The extension was added in a window closed with Non, so a new window must fill its list
    // without it.
    QVERIFY(!frmConfiguration::ListeVersTableau(controle<QListWidget>(QStringLiteral("lstExtCopieBAS")))
                 .contains("txt"));
}

// The directory last made current on drive C has gone (the parent of a folder that "Nouveau répertoire"
// made current was removed). Picking a kind, opening the configuration, accepting it and starting again
// lose nothing: each picker still reaches its own directory, and one that cannot keeps its setting.
void TestConfiguration::principale_repertoireCourantDisparu_aucunReglagePerdu() {
    // C:\SRC\PARTI is left out on purpose: it is the one setting that no picker can reach.
    for (const char* dossier : {"C:\\SRC\\C", "C:\\SRC\\PAS", "C:\\TEMP\\NOUVEAU", "D:\\IMPRIM"})
        lecteurs_->creeRepertoire(QString::fromUtf8(dossier));
    const QByteArray ini = iniUtilisateur("Répertoire sources C=C:\\SRC\\C\r\n"
                                          "Répertoire sources PAS=C:\\SRC\\PAS\r\n"
                                          "Répertoire sources ASM=C:\\SRC\\PARTI\r\n"
                                          "Répertoire destination PAS=D:\\IMPRIM\r\n");
    lecteurs_->ecrit(Ini, ini);
    auto principale = std::make_unique<frmMain>(*rapporteur_);
    QVERIFY(principale->demarre());
    principale->show();
    QVERIFY(QTest::qWaitForWindowExposed(principale.get()));
    QVERIFY(changeRepertoire(QStringLiteral("C:\\TEMP\\NOUVEAU")).reussi());
    // Removing the parent through its native path takes the current directory away without the
    // program being told.
    QVERIFY(QDir(lecteurs_->natif(QStringLiteral("C:\\TEMP"))).removeRecursively());

    auto* pascal = principale->findChild<QRadioButton*>(QStringLiteral("optTypesourcePAS"));
    QTest::mouseClick(pascal, Qt::LeftButton, {}, QPoint(6, pascal->height() / 2));
    QCOMPARE(configuration().typeCourant, TypeSource::PAS);
    QCOMPARE(principale->findChild<QLineEdit*>(QStringLiteral("txtRépertoireSélectionné"))->text(),
             QStringLiteral("C:\\SRC\\PAS"));
    QCOMPARE(principale->findChild<QLabel*>(QStringLiteral("lblEtat"))->text(), QString());

    QTest::mouseClick(principale->findChild<QToolButton*>(QStringLiteral("AniPushButtonConfig")),
                      Qt::LeftButton);
    fenetre_ = principale->findChild<frmConfiguration*>();
    QVERIFY(fenetre_);
    QCOMPARE(fenetre_->texteSelecteur(frmConfiguration::numeroSource(TypeSource::C)),
             QStringLiteral("C:\\SRC\\C"));
    QCOMPARE(fenetre_->texteSelecteur(frmConfiguration::numeroSource(TypeSource::PAS)),
             QStringLiteral("C:\\SRC\\PAS"));
    QCOMPARE(fenetre_->texteSelecteur(frmConfiguration::numeroSource(TypeSource::BAS)),
             QStringLiteral("C:\\"));
    auto* ligne = controle<QLabel>(QStringLiteral("lblAvertissement"));
    QVERIFY(ligne->isVisible());
    QVERIFY2(ligne->toolTip().contains(QStringLiteral("C:\\SRC\\PARTI")), qPrintable(ligne->toolTip()));
    QCOMPARE(ligne->toolTip().count(QLatin1Char('\n')), 0); // that one alone
    clique(QStringLiteral("AniConfigModifOui"));
    QTRY_VERIFY(!fenetre_);

    // Each line carries its line end, so a longer path cannot pass for the one expected. The
    // missing PARTI must be written back unchanged, not replaced by the place where its picker
    // stopped.
    const QStringList attendus = {
        "Répertoire sources C=C:\\SRC\\C\r\n", "Répertoire sources PAS=C:\\SRC\\PAS\r\n",
        "Répertoire sources ASM=C:\\SRC\\PARTI\r\n", "Répertoire sources BAS=C:\\\r\n",
        "Répertoire destination PAS=D:\\IMPRIM\r\n"};
    const QString ecrit = QString::fromUtf8(lecteurs_->lit(Ini));
    for (const QString& ligneAttendue : attendus)
        QVERIFY2(ecrit.contains(ligneAttendue), qPrintable(ecrit));

    // Started again, the program finds every setting as it was.
    principale.reset();
    // The record outlives the main window. Without this reset, the new start could find the old
    // values in memory and prove nothing about the file.
    reinitialiseConfiguration();
    frmMain relance(*rapporteur_);
    QVERIFY(relance.demarre());
    QVERIFY(rapporteur_->messages.empty());
    QCOMPARE(relance.findChild<QLineEdit*>(QStringLiteral("txtRépertoireSélectionné"))->text(),
             QStringLiteral("C:\\SRC\\C"));
    QCOMPARE(configuration().repertoireSource[TypeSource::ASM], QStringLiteral("C:\\SRC\\PARTI"));
}

// Return in an extension box adds it as Ajoute does; a long path shows its end, and all of it in its tooltip.
void TestConfiguration::clavierEtCheminsLongs() {
    // Twelve names of 22 characters, 11 separators and the 3 characters of the root: 264 + 11 + 3
    // = 278 characters.
    const QString longue =
        QStringLiteral("C:\\") + QStringList(12, QStringLiteral("un_dossier_au_nom_long")).join('\\');
    lecteurs_->creeRepertoire(longue);
    ouvre(iniUtilisateur(
        ("Répertoire sources BAS=" + longue + "\r\nRépertoire destination BAS=" + longue + "\\COPIE\r\n")
            .toUtf8()));
    montreOnglet(4);
    auto* extension = controle<QLineEdit>(QStringLiteral("txtExtListeBAS"));
    extension->setFocus();
    QTest::keyClicks(extension, QStringLiteral("txt"));
    QTest::keyClick(extension, Qt::Key_Return);
    QVERIFY(frmConfiguration::ListeVersTableau(controle<QListWidget>(QStringLiteral("lstExtListeBAS")))
                .contains(QStringLiteral("txt")));
    QCOMPARE(extension->text(), QString());
    // Return must stop at the box: were it passed on to a default button, the window could close.
    QVERIFY(fenetre_->isVisible());

    for (const auto& [nom, chemin] :
         {std::pair{QStringLiteral("txtRépertoireSourceDéfautBAS"), longue},
          std::pair{QStringLiteral("txtRépertoireDestDéfautBAS"), longue + QStringLiteral("\\COPIE")}}) {
        auto* texte = controle<QLineEdit>(nom);
        QCOMPARE(texte->text(), chemin);
        QCOMPARE(texte->toolTip(), chemin);
        // The cursor after the last character is what makes a line edit scroll to the end of the
        // path.
        QCOMPARE(texte->cursorPosition(), int(chemin.size()));
        QVERIFY(texte->fontMetrics().horizontalAdvance(chemin) > texte->width()); // long indeed
    }
}

// A directory whose name holds a line break can be chosen in a picker, but the settings file could only give
// it back as another: OK says so, keeps the window open and changes neither the record nor the file.
void TestConfiguration::repertoireQueLeFichierNeGardePas_ditEtNeChangeRien() {
    // The \n is a real line break inside the name, whereas each double backslash is a single
    // separator.
    const QString etrange = QStringLiteral("C:\\SRC\\deux\nlignes");
    lecteurs_->creeRepertoire(etrange);
    const QByteArray ini = iniUtilisateur("Répertoire sources C=C:\\SRC\r\n");
    ouvre(ini);
    SelecteurRepertoire* source = fenetre_->selecteur(frmConfiguration::numeroSource(TypeSource::C));
    QVERIFY(source);
    // The picker itself accepts the directory; the refusal has to come from Oui, when the setting
    // is about to be saved.
    QVERIFY(source->definitChemin(etrange).reussi());
    clique(QStringLiteral("AniConfigModifOui"));
    QCOMPARE(rapporteur_->messages.size(), std::size_t(1));
    QVERIFY2(rapporteur_->messages[0].texte.contains(QStringLiteral("saut de ligne")),
             qPrintable(rapporteur_->messages[0].texte));
    QVERIFY(fenetre_);
    QCOMPARE(lecteurs_->lit(Ini), ini);
    QCOMPARE(configuration().repertoireSource[TypeSource::C], QStringLiteral("C:\\SRC"));
}

void TestConfiguration::controleAbsent_faitEchouerLeCasSansPlanter() {
    ouvre(iniUtilisateur());
    QEXPECT_FAIL("", "ce contrôle n'existe pas", Continue);
    auto* absent = controle<QLineEdit>(QStringLiteral("txtInexistant"));
    absent->setText(QStringLiteral("rien"));
    QCOMPARE(absent->text(), QStringLiteral("rien"));
    QVERIFY(!fenetre_->findChild<QLineEdit*>(QStringLiteral("txtInexistant")));
}

QTEST_MAIN(TestConfiguration)
#include "test_frmconfiguration.moc"
