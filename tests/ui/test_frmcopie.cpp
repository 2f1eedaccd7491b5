/*
 * Drives the copy window and its floor-date dialog the way a user would, with simulated clicks and
 * keystrokes that start from a real main window, then checks labels, list entries and the files
 * left on temporary drives. Before each test a fixed clock, fresh directories and a configuration
 * are set up and the main window is started on them. Tests open the windows through small helpers
 * that click the real buttons and look the new window up among its parent's children. A shared
 * reporter records messages and offers hooks that run in the middle of a copy, which is how the
 * state during a run is observed.
 */
#include "essaifenetres.h"
#include "frmchangedate.h"
#include "frmcopie.h"
#include "frmmain.h"

#include "systeme/horloge.h"

#include <QAccessible>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QRadioButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <memory>

using namespace brivelle;

namespace {

// The 30 seconds matter: the date file stores them while the window shows 10:20 only, so a test
// can tell which of the two values serves as the floor.
const QDateTime Maintenant(QDate(2024, 3, 5), QTime(10, 20, 30));

QStringList entrees(const QListWidget* liste) {
    QStringList textes;
    for (int i = 0; i < liste->count(); ++i)
        textes.append(liste->item(i)->text());
    return textes;
}

} // namespace

// Qt Test runs each private slot as a test, with init() before and cleanup() after it, and again
// for each row of a matching _data slot. No state therefore passes from one row to the next.
class tst_frmCopie : public QObject {
    Q_OBJECT

private slots:
    void init() {
        lecteurs_ = std::make_unique<LecteursTemporaires>();
        // Drops the messages and hooks of the previous test. The hooks capture that test's local
        // variables by reference, so they must not fire in the next one.
        rapporteur_ = RapporteurEssai();
        definitHorloge([] { return Maintenant; });
        lecteurs_->creeRepertoire(QStringLiteral("C:\\SRC"));
        lecteurs_->creeRepertoire(QStringLiteral("C:\\PAS"));
        lecteurs_->creeRepertoire(QStringLiteral("D:\\COPIE"));
        // C has a source and a destination, PAS only a source. The PAS path lets a later test see
        // which kind of source a newly opened copy window captured.
        ecritConfiguration(*lecteurs_, {{"Répertoire sources C", "C:\\SRC"},
                                        {"Répertoire destination C", "D:\\COPIE"},
                                        {"Répertoire sources PAS", "C:\\PAS"}});
        principale_ = std::make_unique<frmMain>(rapporteur_);
        QVERIFY(principale_->demarre());
        principale_->show();
        QVERIFY(QTest::qWaitForWindowExposed(principale_.get()));
    }
    // The window goes before the drives it works on, the reverse of the order in init().
    void cleanup() {
        principale_.reset();
        lecteurs_.reset();
    }

    // Without a date file the floor is 01/01/1980 00:00, and the absence is not reported as an
    // error. The floor is shown to the minute, the clock to the second.
    void ouvertureSansFichierDeDate() {
        frmCopie* copie = ouvreCopie();
        QVERIFY(copie);
        QCOMPARE(copie->pos(), QPoint(99, 98));
        QCOMPARE(texte<QLabel>(copie, "lblCopieDesFichiers"),
                 QStringLiteral("Copie des fichiers C du répertoire"));
        QCOMPARE(texte<QLineEdit>(copie, "txtRépertoireSource"), QStringLiteral("C:\\SRC"));
        QCOMPARE(texte<QLineEdit>(copie, "txtRépertoireCopie"), QStringLiteral("D:\\COPIE"));
        QCOMPARE(texte<QLabel>(copie, "lblDateMAJ"), QStringLiteral("01/01/80 00:00"));
        QCOMPARE(texte<QLabel>(copie, "lblDateSystème"), QStringLiteral("05/03/2024 10:20:30"));
        QVERIFY(rapporteur_.messages.empty());
    }

    // The date file's message comes before the copy window appears.
    void leMessageDuFichierDeDateVientAvantLaFenetre() {
        lecteurs_->ecrit(QStringLiteral("C:\\SRC\\@maj_c.dat"), "trop court");
        frmCopie* copie = ouvreCopie();
        QCOMPARE(rapporteur_.messages.size(), std::size_t(1));
        QCOMPARE(rapporteur_.messages[0].icone, Icone::Exclamation);
        // The reporter keeps one list of visible windows per message. A single list holding only
        // frmMain proves both that one message was told and that the copy window was not yet on
        // screen.
        QCOMPARE(rapporteur_.fenetresVisibles, std::vector<QStringList>{QStringList{"frmMain"}});
        QVERIFY(copie->isVisible());
        QCOMPARE(texte<QLabel>(copie, "lblDateMAJ"), QStringLiteral("01/01/80 00:00"));
    }

    void deuxCopiesSuccessives() {
        lecteurs_->ecrit(QStringLiteral("C:\\SRC\\ancien.c"), "int a;\n",
                         QDateTime(QDate(2020, 1, 2), QTime(8, 0)));
        // Same date as ancien.c, so only the extension can explain why this file is left out.
        lecteurs_->ecrit(QStringLiteral("C:\\SRC\\notes.txt"), "?",
                         QDateTime(QDate(2020, 1, 2), QTime(8, 0)));
        frmCopie* copie = ouvreCopie();
        auto* liste = copie->findChild<QListWidget*>(QStringLiteral("lstControleCopie"));

        QTest::mouseClick(copie->findChild<QToolButton*>(QStringLiteral("AniPushButtonOK")), Qt::LeftButton);

        QCOMPARE(entrees(liste), QStringList{"N° 1 : ancien.c"});
        QCOMPARE(lecteurs_->lit(QStringLiteral("D:\\COPIE\\ancien.c")), QByteArray("int a;\n"));
        QVERIFY(!lecteurs_->existe(QStringLiteral("D:\\COPIE\\notes.txt")));
        // The run writes the time of the clock, seconds included, between # signs and with a CRLF
        // ending. The label checked next shows the same moment without its seconds.
        QCOMPARE(lecteurs_->lit(QStringLiteral("C:\\SRC\\@maj_c.dat")),
                 QByteArray("#2024-03-05 10:20:30#\r\n"));
        QCOMPARE(texte<QLabel>(copie, "lblDateMAJ"), QStringLiteral("05/03/24 10:20"));

        // The new floor is 10:20 as shown, not 10:20:30 as stored: a file of 10:20:10 is copied.
        lecteurs_->ecrit(QStringLiteral("C:\\SRC\\recent.c"), "int r;\n",
                         QDateTime(QDate(2024, 3, 5), QTime(10, 20, 10)));
        QTest::mouseClick(copie->findChild<QToolButton*>(QStringLiteral("AniPushButtonOK")), Qt::LeftButton);

        // The second run adds to the list instead of clearing it, and its numbering starts again
        // at 1. ancien.c, dated 2020, is now older than the floor and is not copied twice.
        QCOMPARE(entrees(liste), (QStringList{"N° 1 : ancien.c", "N° 1 : recent.c"}));
        QVERIFY(rapporteur_.messages.empty());
    }

    // The floor date read back after a run is on screen while the write error is told, not after.
    void laDateRelueEstAfficheeAvantLeMessageDEchec() {
        // Gives the run something to copy. A run that finds no file tells a different message, and
        // the write error would not be the one observed.
        lecteurs_->ecrit(QStringLiteral("C:\\SRC\\a.c"), "a", QDateTime(QDate(2020, 1, 2), QTime(8, 0)));
        lecteurs_->creeRepertoire(QStringLiteral("C:\\SRC\\@maj_c.dat")); // cannot be written as a file
        frmCopie* copie = ouvreCopie();
        // A floor other than the 1980 default: the label can only return to 01/01/80 if the date
        // is read again after the failed write. Were it left alone, 31/12/95 would still be shown.
        copie->definitPlancher(QDateTime(QDate(1995, 12, 31), QTime(23, 59)));
        QStringList dateAffichee;
        // Called while the message is being told, so it records what the user sees behind it.
        // Reading the label after the click alone would not show the order of the two steps.
        rapporteur_.pendantMessage = [&] { dateAffichee.append(texte<QLabel>(copie, "lblDateMAJ")); };

        QTest::mouseClick(copie->findChild<QToolButton*>(QStringLiteral("AniPushButtonOK")), Qt::LeftButton);

        QCOMPARE(rapporteur_.messages.size(), std::size_t(1));
        QCOMPARE(rapporteur_.messages[0].texte,
                 QStringLiteral("Erreur avec l'écriture du fichier de date de mise à jour"));
        QCOMPARE(dateAffichee, QStringList{"01/01/80 00:00"});
        QCOMPARE(texte<QLabel>(copie, "lblDateMAJ"), QStringLiteral("01/01/80 00:00"));
    }

    // A screen reader reads the clock and the floor date themselves; their titles are their labels.
    void lesValeursDatesSontLuesParLeursPropresTextes() {
        frmCopie* copie = ouvreCopie();
        const struct {
            const char* valeur;
            const char* titre;
        } paires[] = {{"lblDateSystème", "Label3"}, {"lblDateMAJ", "Label4"}};
        for (const auto& [valeur, titre] : paires) {
            auto* label = copie->findChild<QLabel*>(QString::fromUtf8(valeur));
            auto* etiquette = copie->findChild<QLabel*>(QString::fromUtf8(titre));
            QVERIFY(label && etiquette);
            QAccessibleInterface* interface = QAccessible::queryAccessibleInterface(label);
            QVERIFY(interface);
            QVERIFY(!label->text().isEmpty());
            // The accessible name must be the value itself. If the title took its place, the
            // reader would announce the caption and never the date.
            QCOMPARE(interface->text(QAccessible::Name), label->text());
            bool etiquetee = false;
            // Several objects may label the same value, so the title is searched for among all the
            // relations rather than expected first.
            for (const auto& [autre, relation] : interface->relations(QAccessible::Label))
                etiquetee = etiquetee || autre->object() == etiquette;
            QVERIFY2(etiquetee, valeur);
        }
    }

    // The copy window opens ready for OK; Return takes a complete date in the floor-date dialog and only
    // then, and Escape closes the dialog.
    void clavier() {
        frmCopie* copie = ouvreCopie();
        auto* ok = copie->findChild<QToolButton*>(QStringLiteral("AniPushButtonOK"));
        // The window's own focusWidget() answers even while the window is inactive;
        // QApplication::focusWidget() needs an active window, hence the activation before the
        // second check.
        QCOMPARE(copie->focusWidget(), ok);
        // The offscreen platform activates no window by itself: the window manager's part is played here.
        QApplication::setActiveWindow(copie);
        QCOMPARE(QApplication::focusWidget(), ok);

        QPointer<frmChangeDate> dialogue = ouvreChangeDate(copie);
        auto* masque = dialogue->findChild<QLineEdit*>(QStringLiteral("mskDateNouvelle"));
        QApplication::setActiveWindow(dialogue);
        QCOMPARE(QApplication::focusWidget(), masque);
        // Eight of the ten digits: the mask reads 31/12/95 23:__, and Return must leave the dialog
        // open. The 59 typed next continues at the cursor and completes the date.
        QTest::keyClicks(masque, QStringLiteral("31129523"));
        QTest::keyClick(masque, Qt::Key_Return);
        QVERIFY(dialogue->isVisible());
        QTest::keyClicks(masque, QStringLiteral("59"));
        QTest::keyClick(masque, Qt::Key_Return);
        // The dialog may be hidden or already destroyed once closed. The QPointer turns null in
        // the second case, so both outcomes are accepted without touching a dead object.
        QTRY_VERIFY(!dialogue || !dialogue->isVisible());
        QCOMPARE(texte<QLabel>(copie, "lblDateMAJ"), QStringLiteral("31/12/95 23:59"));

        dialogue = ouvreChangeDate(copie);
        QVERIFY(dialogue && dialogue->isVisible());
        QTest::keyClick(dialogue->findChild<QLineEdit*>(QStringLiteral("mskDateNouvelle")), Qt::Key_Escape);
        QTRY_VERIFY(!dialogue || !dialogue->isVisible());
        QCOMPARE(texte<QLabel>(copie, "lblDateMAJ"), QStringLiteral("31/12/95 23:59"));
    }

    // Each row gives the keys typed, the text the mask then shows and whether OK is enabled. A
    // full mask is not enough: 3102961000 fills it as 31/02/96 10:00, yet that day does not exist.
    // 29 February is refused for 1997 and accepted for the leap year 1996.
    void changementDeDate_data() {
        QTest::addColumn<QString>("frappe");
        QTest::addColumn<QString>("affiche");
        QTest::addColumn<bool>("accepte");
        QTest::newRow("incomplète") << "31"
                                    << "31/__/__ __:__" << false;
        QTest::newRow("31 février") << "3102961000"
                                    << "31/02/96 10:00" << false;
        QTest::newRow("29 février 1997") << "2902970000"
                                         << "29/02/97 00:00" << false;
        QTest::newRow("29 février 1996") << "2902960000"
                                         << "29/02/96 00:00" << true;
        QTest::newRow("heure 24") << "0101962400"
                                  << "01/01/96 24:00" << false;
        // Letters are skipped without using up a position: 1a2b leaves 1 and 2, which fill the day
        // as 12.
        QTest::newRow("lettres refusées") << "1a2b"
                                          << "12/__/__ __:__" << false;
        QTest::newRow("séparateurs tapés") << "31/12/95 23:59"
                                           << "31/12/95 23:59" << true;
        QTest::newRow("31 décembre 1995") << "3112952359"
                                          << "31/12/95 23:59" << true;
    }
    void changementDeDate() {
        QFETCH(QString, frappe);
        QFETCH(QString, affiche);
        QFETCH(bool, accepte);
        frmChangeDate* dialogue = ouvreChangeDate(ouvreCopie());
        QVERIFY(dialogue);
        auto* masque = dialogue->findChild<QLineEdit*>(QStringLiteral("mskDateNouvelle"));
        auto* ok = dialogue->findChild<QToolButton*>(QStringLiteral("AniOK"));
        QVERIFY(!ok->isEnabled());

        masque->setFocus();
        QTest::keyClicks(masque, frappe);

        // displayText() keeps the mask's blanks, which text() removes, so the unfilled positions
        // can be compared as underscores.
        QCOMPARE(masque->displayText(), affiche);
        QCOMPARE(ok->isEnabled(), accepte);
    }

    // Two files on either side of the typed floor, 31/12/95 23:59: one dated exactly 23:59:00, the
    // other 30 seconds later. Only the later one is copied, so a file must be strictly newer than
    // the floor.
    void laDateTapeeDevientLePlancher() {
        lecteurs_->ecrit(QStringLiteral("C:\\SRC\\pile.c"), "p",
                         QDateTime(QDate(1995, 12, 31), QTime(23, 59, 0)));
        lecteurs_->ecrit(QStringLiteral("C:\\SRC\\apres.c"), "a",
                         QDateTime(QDate(1995, 12, 31), QTime(23, 59, 30)));
        frmCopie* copie = ouvreCopie();
        frmChangeDate* dialogue = ouvreChangeDate(copie);
        QCOMPARE(texte<QLineEdit>(dialogue, "txtDateTempsMAJ"), QStringLiteral("mardi 1 janvier 1980 00:00"));
        QCOMPARE(dialogue->pos(), QPoint(136, 106));

        auto* masque = dialogue->findChild<QLineEdit*>(QStringLiteral("mskDateNouvelle"));
        masque->setFocus();
        QTest::keyClicks(masque, QStringLiteral("3112952359"));
        QTest::mouseClick(dialogue->findChild<QToolButton*>(QStringLiteral("AniOK")), Qt::LeftButton);

        QVERIFY(!dialogue->isVisible());
        QCOMPARE(texte<QLabel>(copie, "lblDateMAJ"), QStringLiteral("31/12/95 23:59"));
        // Accepting a date changes the floor held by the copy window but writes no date file.
        QVERIFY(!lecteurs_->existe(QStringLiteral("C:\\SRC\\@maj_c.dat")));

        QTest::mouseClick(copie->findChild<QToolButton*>(QStringLiteral("AniPushButtonOK")), Qt::LeftButton);
        QCOMPARE(entrees(copie->findChild<QListWidget*>(QStringLiteral("lstControleCopie"))),
                 QStringList{"N° 1 : apres.c"});
    }

    void annulerGardeLaDate() {
        frmCopie* copie = ouvreCopie();
        frmChangeDate* dialogue = ouvreChangeDate(copie);
        auto* masque = dialogue->findChild<QLineEdit*>(QStringLiteral("mskDateNouvelle"));
        masque->setFocus();
        // The date is complete and valid, so only Annuler can explain that the floor stays as it
        // was.
        QTest::keyClicks(masque, QStringLiteral("3112952359"));
        QTest::mouseClick(dialogue->findChild<QToolButton*>(QStringLiteral("AniCancel")), Qt::LeftButton);
        QCOMPARE(texte<QLabel>(copie, "lblDateMAJ"), QStringLiteral("01/01/80 00:00"));
    }

    // A second Copie brings the open window to the front, with what it captured; once closed, however it was
    // closed, a new one captures again.
    void laFenetreDeCopieNOuvreQuUneFois_data() {
        QTest::addColumn<bool>("parEchap");
        QTest::newRow("Annuler") << false;
        QTest::newRow("Échap") << true;
    }
    void laFenetreDeCopieNOuvreQuUneFois() {
        QFETCH(bool, parEchap);
        frmCopie* premiere = ouvreCopie();
        auto* pascal = principale_->findChild<QRadioButton*>(QStringLiteral("optTypesourcePAS"));
        // Clicks near the left edge, on the round indicator. The centre of a wide radio button can
        // fall beyond its text, where a click does not select it.
        QTest::mouseClick(pascal, Qt::LeftButton, {}, QPoint(pascal->height() / 2, pascal->height() / 2));
        QVERIFY(pascal->isChecked());
        QCOMPARE(ouvreCopie(), premiere);
        // findChild() would return one window even if two existed, so the count is what proves
        // that no second one was made.
        QCOMPARE(principale_->findChildren<frmCopie*>().size(), 1);
        QCOMPARE(texte<QLabel>(premiere, "lblCopieDesFichiers"),
                 QStringLiteral("Copie des fichiers C du répertoire"));

        QPointer<frmCopie> garde(premiere);
        if (parEchap)
            QTest::keyClick(premiere, Qt::Key_Escape);
        else
            QTest::mouseClick(premiere->findChild<QToolButton*>(QStringLiteral("AniPushButtonAnnuler")),
                              Qt::LeftButton);
        // Waits for destruction, not just for hiding: ouvreCopie() looks among the main window's
        // children and could otherwise return the old window.
        QTRY_VERIFY(!garde);
        frmCopie* seconde = ouvreCopie();
        QCOMPARE(texte<QLabel>(seconde, "lblCopieDesFichiers"),
                 QStringLiteral("Copie des fichiers PAS du répertoire"));
        QCOMPARE(texte<QLineEdit>(seconde, "txtRépertoireSource"), QStringLiteral("C:\\PAS"));
    }

    void leDialogueDeDateSeFermeAvecLaCopie() {
        frmCopie* copie = ouvreCopie();
        QPointer<frmChangeDate> dialogue = ouvreChangeDate(copie);
        QVERIFY(dialogue && dialogue->isVisible());
        copie->close();
        QTRY_VERIFY(!dialogue || !dialogue->isVisible());
    }

    // Neither OK nor closing can interrupt a run; the entries show up while it works.
    void uneCopieEnCoursNePeutEtreNiRelanceeNiFermee() {
        for (int i = 1; i <= 3; ++i)
            lecteurs_->ecrit(QStringLiteral("C:\\SRC\\f%1.c").arg(i), "x",
                             QDateTime(QDate(2020, 1, 1), QTime(0, 0)));
        frmCopie* copie = ouvreCopie();
        auto* liste = copie->findChild<QListWidget*>(QStringLiteral("lstControleCopie"));
        auto* ok = copie->findChild<QToolButton*>(QStringLiteral("AniPushButtonOK"));
        QList<bool> fermetures;
        QList<bool> okActif;
        QList<int> lignesVisibles;
        // Runs inside the copy, once per entry, and tries both to close the window and to start
        // again. close() returns false when the window refuses, and the final count of 3 shows
        // that the nested click started nothing.
        rapporteur_.pendantEntree = [&](const QString&) {
            lignesVisibles.append(liste->count());
            okActif.append(ok->isEnabled());
            fermetures.append(copie->close());
            ok->click();
        };

        QTest::mouseClick(ok, Qt::LeftButton);

        QCOMPARE(lignesVisibles, (QList<int>{1, 2, 3}));
        QCOMPARE(okActif, (QList<bool>{false, false, false}));
        QCOMPARE(fermetures, (QList<bool>{false, false, false}));
        QCOMPARE(liste->count(), 3);
        QVERIFY(copie->isVisible());
        QVERIFY(ok->isEnabled());
        // The refusal lasts only as long as the run: the same call now succeeds.
        QVERIFY(copie->close());
    }

    // Imprimer does nothing while a run works, so it is greyed from the start of each run to its end, even
    // when the list already holds entries; after a run it is enabled once the list holds a copied file.
    void imprimerGriseePendantLaCopie() {
        frmCopie* copie = ouvreCopie();
        auto* ok = copie->findChild<QToolButton*>(QStringLiteral("AniPushButtonOK"));
        auto* imprimer = copie->findChild<QToolButton*>(QStringLiteral("AniPushButtonImprimer"));
        QList<bool> pendantLesEntrees;
        QList<bool> pendantLesMessages;
        rapporteur_.pendantEntree = [&](const QString&) { pendantLesEntrees.append(imprimer->isEnabled()); };
        rapporteur_.pendantMessage = [&] { pendantLesMessages.append(imprimer->isEnabled()); };
        QVERIFY(!imprimer->isEnabled());

        // Nothing to copy: nothing to print either.
        QTest::mouseClick(ok, Qt::LeftButton);
        QCOMPARE(pendantLesMessages, QList<bool>{false});
        QVERIFY(!imprimer->isEnabled());

        const QDateTime ancienne(QDate(2020, 1, 2), QTime(8, 0));
        lecteurs_->ecrit(QStringLiteral("C:\\SRC\\f1.c"), "1", ancienne);
        lecteurs_->ecrit(QStringLiteral("C:\\SRC\\f2.c"), "2", ancienne);
        QTest::mouseClick(ok, Qt::LeftButton);
        QCOMPARE(pendantLesEntrees, (QList<bool>{false, false}));
        QVERIFY(imprimer->isEnabled());

        // A later run with files of its own: greyed again while it works.
        lecteurs_->ecrit(QStringLiteral("C:\\SRC\\f3.c"), "3",
                         QDateTime(QDate(2024, 3, 5), QTime(10, 20, 10)));
        // Keeps only the third run's entries. The floor is by then 10:20, so f3.c at 10:20:10 is
        // copied while f1.c and f2.c, dated 2020, are not: one entry.
        pendantLesEntrees.clear();
        QTest::mouseClick(ok, Qt::LeftButton);
        QCOMPARE(pendantLesEntrees, QList<bool>{false});
        QVERIFY(imprimer->isEnabled());

        // A run that copies nothing after one that did: the earlier files can still be printed.
        QVERIFY(QFile::remove(lecteurs_->natif(QStringLiteral("C:\\SRC\\f3.c"))));
        pendantLesMessages.clear();
        QTest::mouseClick(ok, Qt::LeftButton);
        QCOMPARE(pendantLesMessages, QList<bool>{false});
        QCOMPARE(rapporteur_.messages.back().texte,
                 QStringLiteral("Pas de fichier à traiter avec les extensions de copie !"));
        QVERIFY(imprimer->isEnabled());
        const QStringList liste = entrees(copie->findChild<QListWidget*>(QStringLiteral("lstControleCopie")));
        QCOMPARE(liste.size(), 3);
        QCOMPARE(liste.last(), QStringLiteral("N° 1 : f3.c"));
    }

    // Qt ends the program with its last primary window: the copy window must keep it running.
    void fermerLaPrincipaleLaisseLaCopieOuverte() {
        frmCopie* copie = ouvreCopie();
        QVERIFY(copie->isVisible());
        bool copieEncoreOuverte = false;
        // The zero delay puts the closing inside the event loop started by exec() below, where Qt
        // decides whether to quit. The inner timer then leaves 100 ms for a wrong exit to happen;
        // in that case it does not fire and the flag stays false.
        QTimer::singleShot(0, principale_.get(), [&] {
            principale_->close();
            QTimer::singleShot(100, copie, [&] {
                copieEncoreOuverte = copie->isVisible();
                copie->close();
            });
        });
        // If nothing ends the program, the test does, with another code.
        QTimer::singleShot(5000, qApp, [] { QCoreApplication::exit(2); });

        const int code = QApplication::exec();

        QVERIFY(copieEncoreOuverte);
        // 0 is the normal end after the last window closes; 2 would mean that the five-second
        // timer had to stop the loop.
        QCOMPARE(code, 0);
    }

private:
    // Returns the window already open when there is one, since the lookup takes whatever copy
    // window is a child of the main window, or null if there is none.
    frmCopie* ouvreCopie() {
        QTest::mouseClick(principale_->findChild<QToolButton*>(QStringLiteral("AniPushButtonCopie")),
                          Qt::LeftButton);
        return principale_->findChild<frmCopie*>();
    }
    frmChangeDate* ouvreChangeDate(frmCopie* copie) {
        QTest::mouseClick(copie->findChild<QToolButton*>(QStringLiteral("AniPushButtonChangeDate")),
                          Qt::LeftButton);
        return copie->findChild<frmChangeDate*>();
    }
    // Aborts on an unknown name, because QVERIFY returns without a value and cannot be used in a
    // function that returns a string. Names go through fromUtf8() as some hold accents.
    template <typename T> static QString texte(const QWidget* fenetre, const char* nom) {
        const T* controle = fenetre->findChild<T*>(QString::fromUtf8(nom));
        if (!controle)
            qFatal("contrôle introuvable : %s", nom);
        return controle->text();
    }

    // Members are destroyed in reverse order, so the main window goes before the reporter it was
    // given and the drives.
    std::unique_ptr<LecteursTemporaires> lecteurs_;
    RapporteurEssai rapporteur_;
    std::unique_ptr<frmMain> principale_;
};

// Supplies main() with a QApplication. The moc output is included after it because the Q_OBJECT
// class is defined in this source file and not in a header.
QTEST_MAIN(tst_frmCopie)
#include "test_frmcopie.moc"
