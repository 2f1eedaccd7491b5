/*
 * Exercises a SelecteurRepertoire that keeps a drive box, a directory tree and a path field in
 * step. Each test lays out directories on temporary drives, moves the picker by a direct call, a
 * key, a click or an emitted signal, then compares the widgets with the path expected. Failed
 * moves are tested as closely as successful ones: the picker must give a reason, through its
 * Resultat or its echec signal, and stay where it was. The drives must exist before the picker is
 * built and outlive it, which init and cleanup see to.
 */
#include "essaifenetres.h"
#include "lecteurstemporaires.h"
#include "nomsdifficiles.h"
#include "selecteurrepertoire.h"

#include "systeme/lecteurs.h"
#include "systeme/nomsnatifs.h"

#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QSignalSpy>
#include <QStyle>
#include <QTest>
#include <QTreeWidget>

#include <memory>

using namespace brivelle;

namespace {

// The directory list's entries top to bottom, as shown.
QStringList entrees(QTreeWidget* liste) {
    QStringList textes;
    // The iterator goes depth first, each parent before its children, and also visits items under
    // collapsed parents. The path's own chain therefore comes out first, from the root down,
    // followed by the subdirectories.
    for (QTreeWidgetItemIterator it(liste); *it; ++it)
        textes.append((*it)->text(0));
    return textes;
}

} // namespace

class tst_SelecteurRepertoire : public QObject {
    Q_OBJECT

private slots:
    // The three widgets are children of fenetre_, which deletes them, so the raw pointers are
    // valid only until cleanup resets it. Each test starts with a picker that has been given no
    // path yet.
    void init() {
        lecteurs_ = std::make_unique<LecteursTemporaires>();
        fenetre_ = std::make_unique<QWidget>();
        drv_ = new QComboBox(fenetre_.get());
        dir_ = new QTreeWidget(fenetre_.get());
        txt_ = new QLineEdit(fenetre_.get());
        selecteur_ = new SelecteurRepertoire(drv_, dir_, txt_, fenetre_.get());
    }
    void cleanup() {
        // The window goes first, so that the picker and its widgets never outlive the drives they
        // show.
        fenetre_.reset();
        lecteurs_.reset();
    }

    void montreLeCheminPuisLesSousRepertoiresTries() {
        for (const char* nom : {"b", "A", "c", ".cache"})
            lecteurs_->creeRepertoire(QStringLiteral("C:\\SRC\\prog\\") + QLatin1String(nom));
        lecteurs_->ecrit(QStringLiteral("C:\\SRC\\prog\\fichier.c"), "x");
        QSignalSpy change(selecteur_, &SelecteurRepertoire::cheminChange);

        QVERIFY(selecteur_->definitChemin(QStringLiteral("C:\\SRC\\prog")).reussi());

        // The subdirectories were created as b, A, c and come back sorted; the dotted directory
        // and the plain file are left out. The whole move, drive included, emits cheminChange
        // once.
        QCOMPARE(entrees(dir_), (QStringList{"C:\\", "SRC", "prog", "A", "b", "c"}));
        QCOMPARE(dir_->currentItem()->text(0), QStringLiteral("prog"));
        QCOMPARE(txt_->text(), QStringLiteral("C:\\SRC\\prog"));
        QCOMPARE(drv_->currentText(), QStringLiteral("c:"));
        QCOMPARE(change.count(), 1);
        QCOMPARE(change.at(0).at(0).toString(), QStringLiteral("C:\\SRC\\prog"));
    }

    // With C:\SRC\lib open, the list reads C:\, SRC, lib, doc, prog. Choosing an entry below lib
    // extends the path, while choosing one above it cuts the path back, so SRC gives C:\SRC.
    void unRepertoireActiveDevientLeChemin_data() {
        QTest::addColumn<QString>("cible");
        QTest::addColumn<bool>("clavier");
        QTest::addColumn<QString>("attendu");
        QTest::newRow("sous-répertoire, double-clic") << "prog" << false << "C:\\SRC\\lib\\prog";
        QTest::newRow("sous-répertoire, Entrée") << "prog" << true << "C:\\SRC\\lib\\prog";
        QTest::newRow("racine, double-clic") << "C:\\" << false << "C:\\";
        QTest::newRow("parent, Entrée") << "SRC" << true << "C:\\SRC";
    }
    void unRepertoireActiveDevientLeChemin() {
        QFETCH(QString, cible);
        QFETCH(bool, clavier);
        QFETCH(QString, attendu);
        lecteurs_->creeRepertoire(QStringLiteral("C:\\SRC\\lib\\prog"));
        lecteurs_->creeRepertoire(QStringLiteral("C:\\SRC\\lib\\doc"));
        QVERIFY(selecteur_->definitChemin(QStringLiteral("C:\\SRC\\lib")).reussi());
        fenetre_->show();
        // The item's rectangle and the keyboard focus are only dependable once the window is
        // really on screen.
        QVERIFY(QTest::qWaitForWindowExposed(fenetre_.get()));

        QTreeWidgetItem* element = entree(dir_, cible);
        QVERIFY(element);
        if (clavier) {
            dir_->setFocus();
            // Return activates the current item, which after definitChemin is the open directory
            // and not the target, so it has to be moved first.
            dir_->setCurrentItem(element);
            QTest::keyClick(dir_, Qt::Key_Return);
        } else {
            // A double-click reaches the list as a click, then the double-click itself.
            const QPoint centre = dir_->visualItemRect(element).center();
            QTest::mouseClick(dir_->viewport(), Qt::LeftButton, {}, centre);
            QTest::mouseDClick(dir_->viewport(), Qt::LeftButton, {}, centre);
        }

        QCOMPARE(selecteur_->chemin(), attendu);
        QCOMPARE(txt_->text(), attendu);
    }

    // A single click only selects, as in any directory list: the path does not move.
    void unSimpleClicNeDeplacePas() {
        lecteurs_->creeRepertoire(QStringLiteral("C:\\SRC\\prog"));
        QVERIFY(selecteur_->definitChemin(QStringLiteral("C:\\SRC")).reussi());
        fenetre_->show();
        QVERIFY(QTest::qWaitForWindowExposed(fenetre_.get()));
        // Under a style that activates on one click, the click below would rightly move the path,
        // and the test would prove nothing.
        if (dir_->style()->styleHint(QStyle::SH_ItemView_ActivateItemOnSingleClick, nullptr, dir_))
            QSKIP("ce style active les éléments d'un seul clic");
        QTest::mouseClick(dir_->viewport(), Qt::LeftButton, {},
                          dir_->visualItemRect(entree(dir_, "prog")).center());
        QCOMPARE(txt_->text(), QStringLiteral("C:\\SRC"));
    }

    // Each drive has its own current directory. D's is set to D:\DOCS while the picker stands in
    // C:\BRIVELLE, so choosing d: must lead to D:\DOCS and not to D:\. The count of two drives
    // ensures that a single Down key goes from c: to d:.
    void unLecteurChoisiVaASonRepertoireCourant() {
        lecteurs_->creeRepertoire(QStringLiteral("D:\\DOCS\\2024"));
        QVERIFY(changeRepertoire(QStringLiteral("D:\\DOCS")).reussi());
        QVERIFY(selecteur_->definitChemin(QStringLiteral("C:\\BRIVELLE")).reussi());
        QCOMPARE(drv_->count(), 2);

        drv_->setFocus();
        QTest::keyClick(drv_, Qt::Key_Down); // c: to d:, as the user would

        QCOMPARE(drv_->currentText(), QStringLiteral("d:"));
        QCOMPARE(txt_->text(), QStringLiteral("D:\\DOCS"));
        QCOMPARE(entrees(dir_), (QStringList{"D:\\", "DOCS", "2024"}));
    }

    void unLecteurPasPretLaisseLeSelecteurEnPlace() {
        QVERIFY(selecteur_->definitChemin(QStringLiteral("C:\\BRIVELLE")).reussi());
        // Removing the directory that stands for D: is what makes the drive not ready. The Down
        // key has by then already moved the box to d:, so the picker must put it back on c: as
        // well as keep the path. The direct call to definitLecteur afterwards must fail without
        // moving anything either.
        QVERIFY(QDir(lecteurs_->natif(QStringLiteral("D:\\"))).removeRecursively());
        QSignalSpy echec(selecteur_, &SelecteurRepertoire::echec);

        drv_->setFocus();
        QTest::keyClick(drv_, Qt::Key_Down);

        QCOMPARE(echec.count(), 1);
        QCOMPARE(echec.at(0).at(0).toString(), QStringLiteral("Le lecteur d: n'est pas prêt."));
        QCOMPARE(drv_->currentText(), QStringLiteral("c:"));
        QCOMPARE(txt_->text(), QStringLiteral("C:\\BRIVELLE"));
        QVERIFY(!selecteur_->definitLecteur(QLatin1Char('d')).reussi());
        QCOMPARE(txt_->text(), QStringLiteral("C:\\BRIVELLE"));
    }

    void unRepertoireDisparuEstSignaleEtRetireDeLaListe() {
        lecteurs_->creeRepertoire(QStringLiteral("C:\\SRC\\vieux"));
        lecteurs_->creeRepertoire(QStringLiteral("C:\\SRC\\neuf"));
        QVERIFY(selecteur_->definitChemin(QStringLiteral("C:\\SRC")).reussi());
        QTreeWidgetItem* vieux = entree(dir_, "vieux");
        QVERIFY(vieux);
        // The directory is removed after the list was filled, so the entry is stale when it is
        // activated. The failure must also refresh the list, so vieux must not be used after the
        // activation: its item may be gone.
        QVERIFY(QDir(lecteurs_->natif(QStringLiteral("C:\\SRC\\vieux"))).removeRecursively());
        QSignalSpy echec(selecteur_, &SelecteurRepertoire::echec);

        // Emitting the signal directly stands in for a double-click or Return, and spares the test
        // from showing the window.
        emit dir_->itemActivated(vieux, 0);

        QCOMPARE(echec.count(), 1);
        QVERIFY(echec.at(0).at(0).toString().contains(QStringLiteral("C:\\SRC\\vieux")));
        QCOMPARE(txt_->text(), QStringLiteral("C:\\SRC"));
        QCOMPARE(entrees(dir_), (QStringList{"C:\\", "SRC", "neuf"}));
    }

    // The directory last made current on drive C is gone (its parent was removed after "Nouveau répertoire"
    // made it current): the drive step fails, the directory step is made all the same, and picking the
    // drive already shown changes nothing.
    void unRepertoireCourantDisparuNEmpechePasDePositionner() {
        lecteurs_->creeRepertoire(QStringLiteral("C:\\SRC\\PAS"));
        lecteurs_->creeRepertoire(QStringLiteral("C:\\TEMP\\NOUVEAU"));
        QVERIFY(changeRepertoire(QStringLiteral("C:\\TEMP\\NOUVEAU")).reussi());
        QVERIFY(QDir(lecteurs_->natif(QStringLiteral("C:\\TEMP"))).removeRecursively());
        QVERIFY(!selecteur_->definitLecteur(QLatin1Char('c')).reussi()); // a fresh picker has no drive yet

        QVERIFY(selecteur_->positionne(QStringLiteral("C:\\SRC\\PAS")).reussi());
        QCOMPARE(txt_->text(), QStringLiteral("C:\\SRC\\PAS"));
        // The same call failed above, when no drive was shown. It succeeds now because C is
        // already the picker's drive, so the missing C:\TEMP\NOUVEAU is not gone to.
        QVERIFY(selecteur_->definitLecteur(QLatin1Char('c')).reussi());
        QCOMPARE(txt_->text(), QStringLiteral("C:\\SRC\\PAS"));
        // The drive letter is accepted in lower case and shown in upper case.
        QVERIFY(selecteur_->positionne(QStringLiteral("c:\\SRC")).reussi());
        QCOMPARE(txt_->text(), QStringLiteral("C:\\SRC"));
    }

    // A folder whose name holds a backslash is entered like any other, never its look-alike a\b.
    void unDossierAvecBarreInverseSEntreCommeUnAutre() {
        const QString src = lecteurs_->natif(QStringLiteral("C:\\SRC"));
        // On disk these are two different places: one directory named a\b, and a directory b
        // inside a. Their contents differ, so the list tells which was entered: dedans is right,
        // ailleurs would mean the backslash was taken for a separator.
        QVERIFY(QDir().mkpath(src + QStringLiteral("/a\\b/dedans")));
        QVERIFY(QDir().mkpath(src + QStringLiteral("/a/b/ailleurs")));
        QVERIFY(selecteur_->definitChemin(QStringLiteral("C:\\SRC")).reussi());
        const QString nom = depuisNatif("a\\b");
        QTreeWidgetItem* element = entree(dir_, nom);
        QVERIFY(element);

        emit dir_->itemActivated(element, 0);

        QCOMPARE(txt_->text(), QStringLiteral("C:\\SRC\\") + nom);
        QCOMPARE(entrees(dir_), (QStringList{"C:\\", "SRC", nom, "dedans"}));
        // The text shown in the field must lead back to the same directory when given as a path,
        // or a saved or retyped path would go astray.
        QVERIFY(selecteur_->positionne(txt_->text()).reussi());
        QCOMPARE(entrees(dir_), (QStringList{"C:\\", "SRC", nom, "dedans"}));
    }

    // The rows fail at different points: C:\ABSENT and the file are on a drive that exists,
    // whereas E: is no drive at all. Starting from D:\X shows up a half-made move, since a picker
    // that changed drive before finding the directory missing would be left on c:.
    void positionneEchoueSansRienDeplacer_data() {
        QTest::addColumn<QString>("chemin");
        QTest::newRow("répertoire absent") << "C:\\ABSENT";
        QTest::newRow("lecteur inconnu") << "E:\\SRC";
        QTest::newRow("un fichier") << "C:\\SRC\\a.c";
    }
    void positionneEchoueSansRienDeplacer() {
        QFETCH(QString, chemin);
        lecteurs_->creeRepertoire(QStringLiteral("D:\\X"));
        lecteurs_->ecrit(QStringLiteral("C:\\SRC\\a.c"), "x");
        QVERIFY(selecteur_->positionne(QStringLiteral("D:\\X")).reussi());

        const Resultat resultat = selecteur_->positionne(chemin);

        QVERIFY(!resultat.reussi());
        QVERIFY(!resultat.raison().isEmpty());
        QCOMPARE(selecteur_->chemin(), QStringLiteral("D:\\X"));
        QCOMPARE(txt_->text(), QStringLiteral("D:\\X"));
        QCOMPARE(drv_->currentText(), QStringLiteral("d:"));
    }

    // Each reason names the path asked for exactly as it was given, whatever its last name holds.
    void lesEchecsNommentLeCheminTelQuel_data() {
        QTest::addColumn<QString>("nom");
        // The name goes through "%s" because addRow takes a printf format, and a % inside a name
        // would otherwise be read as a conversion.
        for (const QString& nom : nomsDifficiles())
            QTest::addRow("%s", nom.toUtf8().constData()) << nom;
    }
    void lesEchecsNommentLeCheminTelQuel() {
        QFETCH(QString, nom);
        lecteurs_->creeRepertoire(QStringLiteral("C:\\SRC"));
        const QString chemin = QStringLiteral("C:\\SRC\\") + nom;
        // Three ways to fail with the same name: a directory missing from a drive that exists, a
        // drive that does not exist, and a path ending in a null character. A QString carries its
        // own length, so that null counts in the comparison and must appear in the reason too.
        const struct {
            QString demande;
            QString raison;
        } cas[] = {
            {chemin, QStringLiteral("Impossible de lire le répertoire ") + chemin +
                         QStringLiteral(" : fichier ou répertoire introuvable")},
            {QStringLiteral("Q:\\") + nom,
             QStringLiteral("Le lecteur du répertoire Q:\\") + nom + QStringLiteral(" n'existe pas.")},
            {chemin + QChar(0),
             QStringLiteral("Le répertoire ") + chemin + QChar(0) + QStringLiteral(" est introuvable.")},
        };
        for (const auto& c : cas)
            QCOMPARE(selecteur_->definitChemin(c.demande).raison(), c.raison);
        // The picker began without a path, and none of the three failures may give it one.
        QCOMPARE(selecteur_->chemin(), QString());
    }

private:
    // Declared before fenetre_, so member destruction, which runs in reverse, also takes the
    // window down before the drives.
    std::unique_ptr<LecteursTemporaires> lecteurs_;
    std::unique_ptr<QWidget> fenetre_;
    QComboBox* drv_ = nullptr;
    QTreeWidget* dir_ = nullptr;
    QLineEdit* txt_ = nullptr;
    SelecteurRepertoire* selecteur_ = nullptr;
};

QTEST_MAIN(tst_SelecteurRepertoire)
#include "test_selecteurrepertoire.moc"
