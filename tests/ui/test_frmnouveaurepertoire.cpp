/*
 * Drives the dialog that makes a new subdirectory, from the keyboard and the mouse as a user
 * would, and checks the directory made, the messages and the selectors of the window that opened
 * it. Each test starts from its own drives and recording reporter, writes settings, opens the
 * configuration window on them, then clicks one of its buttons to get the dialog. The last test
 * leaves the configuration window out and listens to the dialog's signal itself. Windows may
 * delete themselves once closed, so the tests look the dialog up again or watch it through a
 * QPointer, and wait for it to go.
 */
#include "frmconfiguration.h"
#include "frmnouveaurepertoire.h"
#include "selecteurrepertoire.h"

#include "essaifenetres.h"
#include "nomsdifficiles.h"

#include "settings/fichierconfiguration.h"
#include "systeme/lecteurs.h"

#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>

#include <memory>

using namespace brivelle;

namespace {

// Typed key by key; QTest::keyClicks takes ASCII only, an accented letter comes with its text alone.
void tape(QWidget* champ, const QString& texte) {
    // The loop walks UTF-16 units: in "né", n (0x6E) goes as a key click and é (0xE9) as an event
    // that carries only text. A character beyond U+FFFF would arrive as two events, one for each
    // surrogate.
    for (const QChar c : texte) {
        if (c.unicode() < 0x80)
            QTest::keyClick(champ, char(c.unicode()));
        else
            QTest::sendKeyEvent(QTest::Click, champ, Qt::Key_unknown, QString(c), Qt::NoModifier);
    }
}

} // namespace

// QTest runs the private slots as tests, and a slot whose name ends in _data supplies the rows of
// the slot named before the suffix. The helpers under the plain private section are not run as
// tests.
class TestNouveauRepertoire : public QObject {
    Q_OBJECT
private slots:
    // Runs before each test and before each data row, so a directory made by one row cannot make
    // the next row fail as a duplicate.
    void init();
    void cleanup();

    void ouverture_placeEtOKDesactiveSansNom();
    void creation_deplaceLeSelecteurEtSonTexte_data();
    void creation_deplaceLeSelecteurEtSonTexte();
    void echec_messageCritiqueNomVideDialogueOuvert_data();
    void echec_messageCritiqueNomVideDialogueOuvert();
    void secondBouton_ramenerSansRechargerEtViserLeDernier();
    void annuler_neCreeRien();
    void fermetureConfiguration_fermeLeDialogue();
    void clavier_focusSurLeNomEntreeCreeEchapFerme();
    void seul_rendLeCheminEtSeFermeSaufRefus_data();
    void seul_rendLeCheminEtSeFermeSaufRefus();

private:
    void ouvreConfiguration(const ClesConfiguration& cles = {});
    // Returns null when the button is not found or when the click left no dialog, so callers check
    // the result before they use texte() or bouton().
    frmNouveauRepertoire* ouvreDialogue(const QString& bouton);
    // Looks the dialog up among the children of the configuration window at each call. A dialog
    // that is closed but not yet deleted is still found, so !dialogue() means it is really gone.
    frmNouveauRepertoire* dialogue() const {
        return configuration_ ? configuration_->findChild<frmNouveauRepertoire*>() : nullptr;
    }
    // Needs an open dialog: dialogue() is dereferenced unchecked, here and in bouton().
    QLineEdit* texte(const QString& nom) const { return dialogue()->findChild<QLineEdit*>(nom); }
    QToolButton* bouton(const QString& nom) const { return dialogue()->findChild<QToolButton*>(nom); }

    std::unique_ptr<LecteursTemporaires> lecteurs_;
    std::unique_ptr<RapporteurEssai> rapporteur_;
    // The window deletes itself on close; the QPointer then turns null, which dialogue() and
    // cleanup() rely on.
    QPointer<frmConfiguration> configuration_;
};

void TestNouveauRepertoire::init() {
    lecteurs_ = std::make_unique<LecteursTemporaires>();
    rapporteur_ = std::make_unique<RapporteurEssai>();
}

void TestNouveauRepertoire::cleanup() {
    // The window goes first because it was built on *rapporteur_. If a test already closed it, the
    // pointer is null and the delete does nothing.
    delete configuration_;
    rapporteur_.reset();
    lecteurs_.reset();
}

void TestNouveauRepertoire::ouvreConfiguration(const ClesConfiguration& cles) {
    // The order matters: the settings are written, then loaded, and only then is the window built,
    // so that its selectors start from the values in cles.
    ecritConfiguration(*lecteurs_, cles);
    ChargeConfiguration(*rapporteur_);
    configuration_ = new frmConfiguration(*rapporteur_);
    configuration_->setAttribute(Qt::WA_DeleteOnClose);
    configuration_->show();
    QVERIFY(QTest::qWaitForWindowExposed(configuration_));
}

frmNouveauRepertoire* TestNouveauRepertoire::ouvreDialogue(const QString& nomBouton) {
    auto* nouveau = configuration_->findChild<QPushButton*>(nomBouton);
    if (!nouveau)
        return nullptr;
    // The button is on a tab that may not be in front.
    configuration_->findChild<QTabWidget*>(QStringLiteral("SSTab1"))
        ->setCurrentWidget(nouveau->parentWidget()->parentWidget());
    // Lets the tab change take effect before the click is aimed at the button.
    QCoreApplication::processEvents();
    // The click comes back while the dialog is still open, so the dialog must not block in an
    // event loop of its own.
    QTest::mouseClick(nouveau, Qt::LeftButton);
    return dialogue();
}

void TestNouveauRepertoire::ouverture_placeEtOKDesactiveSansNom() {
    ouvreConfiguration({{"Répertoire destination PAS", "C:\\IMPRIM"}});
    // Made after the window has loaded its settings; the dialog must still name it as its current
    // directory.
    lecteurs_->creeRepertoire(QStringLiteral("C:\\IMPRIM"));
    frmNouveauRepertoire* fenetre = ouvreDialogue(QStringLiteral("cmdNouveauRepDestPAS"));
    QVERIFY(fenetre);
    QVERIFY(QTest::qWaitForWindowExposed(fenetre));
    QCOMPARE(fenetre->objectName(), QStringLiteral("frmNouveauRépertoire"));
    QCOMPARE(fenetre->windowTitle(), QStringLiteral("Nouveau répertoire"));
    QCOMPARE(fenetre->pos(), QPoint(102, 102));
    QCOMPARE(fenetre->size(), QSize(426, 105));
    // The window remembers which selector will receive the new path, here the copy selector for
    // PAS and not the source one.
    QCOMPARE(configuration_->cibleNouveauRepertoire, frmConfiguration::numeroCopie(TypeSource::PAS));
    QCOMPARE(texte(QStringLiteral("txtRépertoireEnCours"))->text(), QStringLiteral("C:\\IMPRIM"));
    QVERIFY(texte(QStringLiteral("txtRépertoireEnCours"))->isReadOnly());

    QToolButton* ok = bouton(QStringLiteral("AniPushButtonOK"));
    QVERIFY(!ok->isEnabled());
    // OK follows the text both ways: one letter enables it, and erasing that letter disables it
    // again.
    QTest::keyClicks(texte(QStringLiteral("txtNouveauSousRep")), "x");
    QVERIFY(ok->isEnabled());
    QTest::keyClick(texte(QStringLiteral("txtNouveauSousRep")), Qt::Key_Backspace);
    QVERIFY(!ok->isEnabled());
    // A button smaller than its size hint would have its content cut off; the failure message
    // names the button.
    for (QToolButton* image : fenetre->findChildren<QToolButton*>())
        QVERIFY2(image->height() >= image->sizeHint().height() && image->width() >= image->sizeHint().width(),
                 qPrintable(image->objectName()));
}

void TestNouveauRepertoire::creation_deplaceLeSelecteurEtSonTexte_data() {
    // Column names and types must match the QFETCH lines of the test below.
    QTest::addColumn<QString>("cle");
    QTest::addColumn<QString>("reglage");
    QTest::addColumn<QString>("bouton");
    QTest::addColumn<int>("numero");
    QTest::addColumn<QString>("nom");
    QTest::addColumn<QString>("cree");
    QTest::newRow("imprim sous la racine c:\\")
        << "Répertoire destination C"
        << "c:\\"
        << "cmdNouveauRepDestC" << frmConfiguration::numeroCopie(TypeSource::C) << "imprim"
        << "C:\\imprim";
    QTest::newRow("c sous C:\\SRC") << "Répertoire sources BAS"
                                    << "C:\\SRC"
                                    << "cmdNouveauRepSourceBAS"
                                    << frmConfiguration::numeroSource(TypeSource::BAS) << "c"
                                    << "C:\\SRC\\c";
    QTest::newRow("autre lecteur") << "Répertoire destination ASM"
                                   << "D:\\"
                                   << "cmdNouveauRepDestASM" << frmConfiguration::numeroCopie(TypeSource::ASM)
                                   << "Listes 2024"
                                   << "D:\\Listes 2024";
}

void TestNouveauRepertoire::creation_deplaceLeSelecteurEtSonTexte() {
    QFETCH(QString, cle);
    QFETCH(QString, reglage);
    QFETCH(QString, bouton);
    QFETCH(int, numero);
    QFETCH(QString, nom);
    QFETCH(QString, cree);
    lecteurs_->creeRepertoire(QStringLiteral("C:\\SRC"));
    ouvreConfiguration({{cle, reglage}});
    QVERIFY(ouvreDialogue(bouton));
    QTest::keyClicks(texte(QStringLiteral("txtNouveauSousRep")), nom);
    // The fetched column named bouton hides the member function, hence this->.
    QTest::mouseClick(this->bouton(QStringLiteral("AniPushButtonOK")), Qt::LeftButton);

    QVERIFY(rapporteur_->messages.empty());
    QVERIFY(lecteurs_->existe(cree));
    QCOMPARE(configuration_->selecteur(numero)->chemin(), cree);
    QCOMPARE(configuration_->texteSelecteur(numero), cree);
    // The dialog is deleted through the event loop after the click, so its end is waited for.
    QTRY_VERIFY(!dialogue());
    // The directory the dialog worked in stays current on its drive.
    QCOMPARE(lecteurCourant(), cree.front());
    // The parent stays current, not the directory just made: for the row on C:\SRC, that is C:\SRC
    // and not C:\SRC\c.
    QCOMPARE(repertoireCourant(), cheminAbsolu(reglage).value_or(QString()));
}

void TestNouveauRepertoire::echec_messageCritiqueNomVideDialogueOuvert_data() {
    QTest::addColumn<QString>("nom");
    QTest::newRow("existe déjà") << "IMPRIM";
    // Fails because C:\SRC\a does not exist: the dialog makes one level, not the missing parents.
    QTest::newRow("parents absents") << "a\\b";
    // Names that the message must show as typed: placeholders, percent signs, accents.
    for (const QString& nom : textesDifficiles())
        QTest::addRow("existe déjà : %s", nom.toUtf8().constData()) << nom;
}

void TestNouveauRepertoire::echec_messageCritiqueNomVideDialogueOuvert() {
    QFETCH(QString, nom);
    lecteurs_->creeRepertoire(QStringLiteral("C:\\SRC\\IMPRIM"));
    // The difficult names are made beforehand so that they fail as duplicates; a\b must stay
    // absent to fail for its own reason.
    if (textesDifficiles().contains(nom))
        lecteurs_->creeRepertoire(QStringLiteral("C:\\SRC\\") + nom);
    ouvreConfiguration({{"Répertoire destination C", "C:\\SRC"}});
    QVERIFY(ouvreDialogue(QStringLiteral("cmdNouveauRepDestC")));
    tape(texte(QStringLiteral("txtNouveauSousRep")), nom);
    // Checks the typing first, so that a character lost on the way in is not taken for a fault in
    // the message.
    QCOMPARE(texte(QStringLiteral("txtNouveauSousRep"))->text(), nom);
    QTest::mouseClick(bouton(QStringLiteral("AniPushButtonOK")), Qt::LeftButton);

    QCOMPARE(rapporteur_->messages.size(), std::size_t(1));
    QCOMPARE(rapporteur_->messages[0].icone, Icone::Critique);
    QCOMPARE(rapporteur_->messages[0].titre, QStringLiteral("Erreur en création de répertoire"));
    // The expected text is joined with +, not arg(), so a name holding %1 is compared literally.
    QCOMPARE(rapporteur_->messages[0].texte, QStringLiteral("Impossible de créer le répertoire ") + nom);
    QVERIFY(dialogue() && dialogue()->isVisible());
    // A refused name is cleared, and the empty field disables OK again; the dialog stays open for
    // another try.
    QCOMPARE(texte(QStringLiteral("txtNouveauSousRep"))->text(), QString());
    QVERIFY(!bouton(QStringLiteral("AniPushButtonOK"))->isEnabled());
    QCOMPARE(configuration_->texteSelecteur(frmConfiguration::numeroCopie(TypeSource::C)),
             QStringLiteral("C:\\SRC"));
}

// A second button brings back the same dialog without reloading it: the directory shown stays
// C:\SRC, but the target becomes the copy selector for PAS. So neuf is made under C:\SRC, not
// D:\COPIE, and its path goes to PAS while the source selector for C keeps its own.
void TestNouveauRepertoire::secondBouton_ramenerSansRechargerEtViserLeDernier() {
    lecteurs_->creeRepertoire(QStringLiteral("C:\\SRC"));
    lecteurs_->creeRepertoire(QStringLiteral("D:\\COPIE"));
    ouvreConfiguration({{"Répertoire sources C", "C:\\SRC"}, {"Répertoire destination PAS", "D:\\COPIE"}});
    frmNouveauRepertoire* premier = ouvreDialogue(QStringLiteral("cmdNouveauRepSourceC"));
    QVERIFY(premier);
    QCOMPARE(ouvreDialogue(QStringLiteral("cmdNouveauRepDestPAS")), premier);
    QCOMPARE(configuration_->findChildren<frmNouveauRepertoire*>().size(), 1);
    QCOMPARE(texte(QStringLiteral("txtRépertoireEnCours"))->text(), QStringLiteral("C:\\SRC"));

    QTest::keyClicks(texte(QStringLiteral("txtNouveauSousRep")), "neuf");
    QTest::mouseClick(bouton(QStringLiteral("AniPushButtonOK")), Qt::LeftButton);
    QVERIFY(lecteurs_->existe(QStringLiteral("C:\\SRC\\neuf")));
    QCOMPARE(configuration_->texteSelecteur(frmConfiguration::numeroCopie(TypeSource::PAS)),
             QStringLiteral("C:\\SRC\\neuf"));
    QCOMPARE(configuration_->texteSelecteur(frmConfiguration::numeroSource(TypeSource::C)),
             QStringLiteral("C:\\SRC"));
}

void TestNouveauRepertoire::annuler_neCreeRien() {
    // With no keys written, the copy selector for C stands at c:\, the value it must still have
    // after the cancel.
    ouvreConfiguration();
    QVERIFY(ouvreDialogue(QStringLiteral("cmdNouveauRepDestC")));
    QTest::keyClicks(texte(QStringLiteral("txtNouveauSousRep")), "imprim");
    QTest::mouseClick(bouton(QStringLiteral("AniPushButtonCancel")), Qt::LeftButton);
    QTRY_VERIFY(!dialogue());
    QVERIFY(!lecteurs_->existe(QStringLiteral("C:\\imprim")));
    QCOMPARE(configuration_->texteSelecteur(frmConfiguration::numeroCopie(TypeSource::C)),
             QStringLiteral("c:\\"));
}

void TestNouveauRepertoire::fermetureConfiguration_fermeLeDialogue() {
    ouvreConfiguration();
    // A QPointer, because dialogue() also gives null once the configuration window is gone and
    // could not show that the dialog itself was deleted.
    QPointer<frmNouveauRepertoire> ouvert = ouvreDialogue(QStringLiteral("cmdNouveauRepSourceASM"));
    QVERIFY(ouvert);
    QTest::keyClick(configuration_, Qt::Key_Escape);
    QTRY_VERIFY(!ouvert);
    QTRY_VERIFY(!configuration_);
}

// The name is typed at once; Return creates it as OK does, and does nothing while no name is typed; Escape
// closes without creating anything.
void TestNouveauRepertoire::clavier_focusSurLeNomEntreeCreeEchapFerme() {
    lecteurs_->creeRepertoire(QStringLiteral("C:\\SRC"));
    ouvreConfiguration({{"Répertoire sources C", "C:\\SRC"}});
    QApplication::setActiveWindow(configuration_);
    QPointer<frmNouveauRepertoire> fenetre = ouvreDialogue(QStringLiteral("cmdNouveauRepSourceC"));
    QVERIFY(fenetre);
    auto* nom = texte(QStringLiteral("txtNouveauSousRep"));
    // The window's own focusWidget() tells which child would get the keys even before the window
    // is active; QApplication::focusWidget() below needs an active window.
    QCOMPARE(fenetre->focusWidget(), nom);
    // The offscreen platform activates no window by itself: the window manager's part is played here.
    QApplication::setActiveWindow(fenetre);
    QCOMPARE(QApplication::focusWidget(), nom);

    QTest::keyClick(nom, Qt::Key_Return);
    QVERIFY(fenetre && fenetre->isVisible());
    QTest::keyClicks(nom, QStringLiteral("imprim"));
    QTest::keyClick(nom, Qt::Key_Return);
    // Accepts a dialog either hidden or already deleted; the null test comes first so that a dead
    // pointer is not followed.
    QTRY_VERIFY(!fenetre || !fenetre->isVisible());
    QVERIFY(lecteurs_->existe(QStringLiteral("C:\\SRC\\imprim")));
    QCOMPARE(configuration_->texteSelecteur(frmConfiguration::numeroSource(TypeSource::C)),
             QStringLiteral("C:\\SRC\\imprim"));

    fenetre = ouvreDialogue(QStringLiteral("cmdNouveauRepSourceC"));
    QVERIFY(fenetre && fenetre->isVisible());
    QTest::keyClicks(texte(QStringLiteral("txtNouveauSousRep")), QStringLiteral("autre"));
    QTest::keyClick(texte(QStringLiteral("txtNouveauSousRep")), Qt::Key_Escape);
    QTRY_VERIFY(!fenetre || !fenetre->isVisible());
    // The selector moved to C:\SRC\imprim with the first creation, so the second dialog would have
    // made autre there.
    QVERIFY(!lecteurs_->existe(QStringLiteral("C:\\SRC\\imprim\\autre")));
    QVERIFY(rapporteur_->messages.empty());
}

void TestNouveauRepertoire::seul_rendLeCheminEtSeFermeSaufRefus_data() {
    QTest::addColumn<bool>("refuse");
    QTest::newRow("accepté") << false;
    QTest::newRow("refusé par la fenêtre qui l'a ouvert") << true;
}

// The dialog knows nothing of its opener: it hands the path made to whoever listens, who may refuse it.
void TestNouveauRepertoire::seul_rendLeCheminEtSeFermeSaufRefus() {
    QFETCH(bool, refuse);
    lecteurs_->creeRepertoire(QStringLiteral("C:\\SRC"));
    // On the stack and without a parent, so the dialog must survive its own closing: its state is
    // read after the click.
    frmNouveauRepertoire fenetre(QStringLiteral("C:\\SRC"), *rapporteur_);
    QStringList rendus;
    // The slot runs inside the click, on the same thread, so refuse() reaches the dialog before
    // the click returns.
    connect(&fenetre, &frmNouveauRepertoire::repertoireCree, &fenetre, [&](const QString& chemin) {
        rendus.append(chemin);
        if (refuse)
            fenetre.refuse();
    });
    fenetre.show();
    QVERIFY(QTest::qWaitForWindowExposed(&fenetre));
    QCOMPARE(fenetre.findChild<QLineEdit*>(QStringLiteral("txtRépertoireEnCours"))->text(),
             QStringLiteral("C:\\SRC"));
    auto* nom = fenetre.findChild<QLineEdit*>(QStringLiteral("txtNouveauSousRep"));
    QTest::keyClicks(nom, "neuf");
    QTest::mouseClick(fenetre.findChild<QToolButton*>(QStringLiteral("AniPushButtonOK")), Qt::LeftButton);

    // Comparing the whole list also proves that the signal came exactly once.
    QCOMPARE(rendus, QStringList{QStringLiteral("C:\\SRC\\neuf")});
    // Holds in both rows: the directory stays on the drive even when the listener refuses it.
    QVERIFY(lecteurs_->existe(QStringLiteral("C:\\SRC\\neuf")));
    QCOMPARE(fenetre.isVisible(), refuse);
    // Refusal follows the path of a failed creation, with the name cleared and one critical
    // message; acceptance closes the dialog and leaves the name in the field.
    QCOMPARE(nom->text(), refuse ? QString() : QStringLiteral("neuf"));
    QCOMPARE(rapporteur_->messages.size(), std::size_t(refuse ? 1 : 0));
    if (refuse) {
        QCOMPARE(rapporteur_->messages[0].icone, Icone::Critique);
        QCOMPARE(rapporteur_->messages[0].texte, QStringLiteral("Impossible de créer le répertoire neuf"));
    }
}

// The moc output is included after it because a class with Q_OBJECT is declared in a .cpp.
QTEST_MAIN(TestNouveauRepertoire)
#include "test_frmnouveaurepertoire.moc"
