#include "choixfichier.h"
#include "essaifenetres.h"
#include "frmaide.h"
#include "frmconfiguration.h"
#include "frmcopie.h"
#include "frmmain.h"
#include "toutesfenetres.h"

#include "systeme/horloge.h"

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QImage>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>

#include <memory>

using namespace brivelle;

namespace {

const QDateTime Maintenant(QDate(2024, 3, 5), QTime(10, 20, 30));

// Answers the file dialog at once with nothing, and counts that it was asked.
class ChoixFichierCompte : public ChoixFichier {
public:
    QString choisit(QWidget*, const QString&, const QString&) override {
        ++appels;
        return QString();
    }
    int appels = 0;
};

// A mark one can see: enough pixels that change from light to dark or back, not a shade of the selection.
constexpr int MarqueMinimale = 40;
int pixelsMarques(const QImage& sans, const QImage& avec) {
    if (sans.size() != avec.size())
        return sans.width() * sans.height();
    int marques = 0;
    for (int y = 0; y < sans.height(); ++y)
        for (int x = 0; x < sans.width(); ++x)
            marques += qAbs(qGray(sans.pixel(x, y)) - qGray(avec.pixel(x, y))) > 80 ? 1 : 0;
    return marques;
}

// Keys as the system delivers them, to the window in front, so that shortcuts and accelerators are seen.
void tape(QWidget* fenetre, Qt::Key touche, Qt::KeyboardModifiers modificateurs = Qt::NoModifier) {
    fenetre->activateWindow();
    QApplication::setActiveWindow(fenetre);
    QTest::keyClick(fenetre->windowHandle(), touche, modificateurs);
}

} // namespace

// Everything by keyboard: every command has its key, F1 opens the help from every window, Enter presses the
// window's default button, and a list or tree shows where the keyboard is.
class tst_Clavier : public QObject {
    Q_OBJECT

private slots:
    void init() {
        lecteurs_ = std::make_unique<LecteursTemporaires>();
        rapporteur_ = RapporteurEssai();
        definitHorloge([] { return Maintenant; });
        lecteurs_->creeRepertoire(QStringLiteral("C:\\SRC\\sous"));
        lecteurs_->creeRepertoire(QStringLiteral("D:\\COPIE"));
        lecteurs_->ecrit(QStringLiteral("C:\\SRC\\a.c"), "int a;\n",
                         QDateTime(QDate(2020, 1, 2), QTime(8, 0)));
        ecritConfiguration(*lecteurs_,
                           {{"Répertoire sources C", "C:\\SRC"}, {"Répertoire destination C", "D:\\COPIE"}});
        principale_ = std::make_unique<frmMain>(rapporteur_);
        QVERIFY(principale_->demarre());
        principale_->show();
        QVERIFY(QTest::qWaitForWindowExposed(principale_.get()));
    }
    void cleanup() {
        principale_.reset();
        lecteurs_.reset();
    }

    // F1 opens the help, from the main window as from the windows opened from it.
    void f1OuvreLAide_data() {
        QTest::addColumn<QString>("bouton");
        QTest::newRow("principale") << QString();
        QTest::newRow("copie") << QStringLiteral("AniPushButtonCopie");
        QTest::newRow("configuration") << QStringLiteral("AniPushButtonConfig");
    }
    void f1OuvreLAide() {
        QFETCH(QString, bouton);
        QWidget* fenetre = principale_.get();
        if (!bouton.isEmpty()) {
            QTest::mouseClick(principale_->findChild<QToolButton*>(bouton), Qt::LeftButton);
            fenetre = QApplication::activeWindow();
            for (QWidget* ouverte : QApplication::topLevelWidgets())
                if (ouverte->isVisible() && ouverte != principale_.get())
                    fenetre = ouverte;
            QVERIFY(fenetre != principale_.get());
            QVERIFY(QTest::qWaitForWindowExposed(fenetre));
        }
        QVERIFY(!principale_->findChild<frmAide*>());
        tape(fenetre, Qt::Key_F1);
        QTRY_VERIFY(principale_->findChild<frmAide*>() && principale_->findChild<frmAide*>()->isVisible());
    }

    // « Imprimer un fichier… » and the catch-up have their keys in the main window, wherever the focus is.
    void lesImpressionsOntLeurTouche() {
        ChoixFichierCompte fichier;
        principale_->definitChoixFichier(&fichier);
        principale_->findChild<QTreeWidget*>(QStringLiteral("dirFichierSource"))->setFocus();
        tape(principale_.get(), Qt::Key_P, Qt::ControlModifier | Qt::ShiftModifier);
        QCOMPARE(fichier.appels, 1);
        const auto* action = principale_->findChild<QAction*>(QStringLiteral("actImprimeFichier"));
        QVERIFY(action && principale_->actions().contains(action));
        principale_->definitChoixFichier(nullptr);
    }

    // Enter in the copy window copies, as its OK does; on a focused button it presses that one.
    void entreeDansLaCopieCopie() {
        QTest::mouseClick(principale_->findChild<QToolButton*>(QStringLiteral("AniPushButtonCopie")),
                          Qt::LeftButton);
        // Closed, the window goes: a guarded pointer sees it go.
        QPointer<frmCopie> copie = principale_->findChild<frmCopie*>();
        QVERIFY(copie);
        QVERIFY(QTest::qWaitForWindowExposed(copie));
        auto* liste = copie->findChild<QListWidget*>(QStringLiteral("lstControleCopie"));
        liste->setFocus();
        tape(copie, Qt::Key_Return);
        QTRY_VERIFY(QFile::exists(lecteurs_->natif(QStringLiteral("D:\\COPIE\\a.c"))));
        copie->findChild<QToolButton*>(QStringLiteral("AniPushButtonAnnuler"))->setFocus();
        tape(copie, Qt::Key_Enter, Qt::KeypadModifier);
        QTRY_VERIFY(!copie || !copie->isVisible());
    }

    // Enter in the configuration accepts it, as Oui does; in an extension's box it adds what was typed, and
    // on a directory list it moves into the directory: neither closes the window.
    void entreeDansLaConfiguration() {
        QTest::mouseClick(principale_->findChild<QToolButton*>(QStringLiteral("AniPushButtonConfig")),
                          Qt::LeftButton);
        QPointer<frmConfiguration> fenetre = principale_->findChild<frmConfiguration*>();
        QVERIFY(fenetre);
        QVERIFY(QTest::qWaitForWindowExposed(fenetre));
        auto* onglets = fenetre->findChild<QTabWidget*>(QStringLiteral("SSTab1"));
        onglets->setCurrentIndex(1);
        auto* texte = fenetre->findChild<QLineEdit*>(QStringLiteral("txtExtListeC"));
        texte->setFocus();
        QTest::keyClicks(texte, QStringLiteral("txt"));
        tape(fenetre, Qt::Key_Return);
        QVERIFY(fenetre->isVisible());
        QVERIFY(!fenetre->findChild<QListWidget*>(QStringLiteral("lstExtListeC"))
                     ->findItems(QStringLiteral("txt"), Qt::MatchExactly)
                     .isEmpty());

        auto* arbre = fenetre->findChild<QTreeWidget*>(QStringLiteral("dirSourceDéfautC"));
        arbre->setFocus();
        arbre->setCurrentItem(entree(arbre, QStringLiteral("sous")));
        tape(fenetre, Qt::Key_Return);
        QVERIFY(fenetre->isVisible());
        QCOMPARE(fenetre->findChild<QLineEdit*>(QStringLiteral("txtRépertoireSourceDéfautC"))->text(),
                 QStringLiteral("C:\\SRC\\sous"));

        onglets->setFocus();
        tape(fenetre, Qt::Key_Return);
        QTRY_VERIFY(!fenetre || !fenetre->isVisible());
        QVERIFY(lecteurs_->lit(QStringLiteral("C:\\BRIVELLE\\brivelle.ini")).contains("C:\\SRC\\sous"));
    }

    // In every window, each list and tree shows its current entry differently once it has the focus.
    void leFocusSeVoitDansChaqueListe() {
        ToutesLesFenetres toutes;
        QVERIFY2(toutes.ouvre(), qPrintable(toutes.raison));
        QStringList sansMarque;
        int vues = 0;
        for (const auto& [nom, fenetre] : toutes.fenetres()) {
            for (QAbstractItemView* vue : fenetre->findChildren<QAbstractItemView*>()) {
                if (vue->window() != fenetre || !vue->model() || vue->model()->rowCount() == 0)
                    continue;
                // The drop-down of a drive list is a view of its own, seen only when open.
                if (!vue->isVisibleTo(fenetre) && !vue->parentWidget()->inherits("QStackedWidget"))
                    continue;
                if (!vue->currentIndex().isValid())
                    vue->setCurrentIndex(vue->model()->index(0, 0));
                fenetre->activateWindow();
                QApplication::setActiveWindow(fenetre);
                vue->clearFocus();
                const QImage sans = vue->viewport()->grab().toImage();
                // A click gives the focus as a mouse user gives it: no Tab has shown the focus rectangles.
                vue->setFocus(Qt::MouseFocusReason);
                const QImage avec = vue->viewport()->grab().toImage();
                ++vues;
                if (pixelsMarques(sans, avec) < MarqueMinimale)
                    sansMarque.append(QLatin1String(nom) + QStringLiteral(" : ") + vue->objectName());
            }
        }
        QVERIFY2(sansMarque.isEmpty(), qPrintable(sansMarque.join(QLatin1Char('\n'))));
        // The main window's tree, the configuration's two trees and two lists, the preview's none.
        QVERIFY(vues >= 5);
    }

private:
    std::unique_ptr<LecteursTemporaires> lecteurs_;
    RapporteurEssai rapporteur_;
    std::unique_ptr<frmMain> principale_;
};

QTEST_MAIN(tst_Clavier)
#include "test_clavier.moc"
