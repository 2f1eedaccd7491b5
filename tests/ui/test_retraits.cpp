/*
 * Tests the wait for pending removals at three levels: the waiting function with a simulated
 * countdown, real deletions in a temporary directory, and the main window after a copy over
 * existing files. The tests share only the temporary drives, which init() makes anew and cleanup()
 * drops. The first test cannot look at the screen itself while the wait blocks it, so a timer does
 * so through fenetreRetraits(). The other two check both the remaining count and the directory
 * listing.
 */
#include "essaifenetres.h"
#include "frmcopie.h"
#include "frmmain.h"
#include "retraitsenattente.h"

#include "moteur/effaceur.h"
#include "systeme/horloge.h"

#include <QDir>
#include <QFile>
#include <QProgressDialog>
#include <QTest>
#include <QTimer>

#include <fcntl.h>
#include <memory>
#include <unistd.h>

using namespace brivelle;

namespace {

// The window of a wait in progress, if one is on screen.
QProgressDialog* fenetreRetraits() {
    for (QWidget* fenetre : QApplication::topLevelWidgets()) {
        // The visibility check matters after a wait: a window that is hidden but not yet destroyed
        // must count as absent.
        if (fenetre->objectName() == QStringLiteral("frmRetraits") && fenetre->isVisible())
            return qobject_cast<QProgressDialog*>(fenetre);
    }
    return nullptr;
}

} // namespace

// Quitting right after a copy over an earlier one finishes the removal of the old copies, with a window when
// that takes more than half a second.
class tst_Retraits : public QObject {
    Q_OBJECT

private slots:
    void init() { lecteurs_ = std::make_unique<LecteursTemporaires>(); }
    void cleanup() { lecteurs_.reset(); }

    void uneFenetreDitLaProgressionAuDelaDUneDemiSeconde_data() {
        QTest::addColumn<int>("dureeMs");
        QTest::addColumn<bool>("fenetre");
        QTest::newRow("retraits courts, rien ne se montre") << 150 << false;
        QTest::newRow("retraits longs, une fenêtre") << 1200 << true;
    }
    void uneFenetreDitLaProgressionAuDelaDUneDemiSeconde() {
        QFETCH(int, dureeMs);
        QFETCH(bool, fenetre);
        // Twelve removals that end within the time given, one after another.
        QElapsedTimer depuis;
        depuis.start();
        // The count follows the clock alone. With dureeMs at 1200 one removal ends every 100 ms:
        // at 550 ms, 550 * 12 / 1200 gives 5, so 7 are left. It reaches 0 exactly when dureeMs has
        // passed, and max() keeps it there afterwards.
        const auto restants = [&] {
            return qsizetype(std::max<qint64>(0, 12 - depuis.elapsed() * 12 / dureeMs));
        };
        QStringList vus;
        QTimer regard;
        // Runs from the event loop while attendsLesRetraits() is still waiting, and records the
        // label at each look that finds a window. An empty list therefore means that no look saw
        // one.
        connect(&regard, &QTimer::timeout, [&] {
            if (const QProgressDialog* progression = fenetreRetraits())
                vus.append(progression->labelText());
        });
        regard.start(100);
        attendsLesRetraits(restants, nullptr);
        QCOMPARE(restants(), 0);
        QCOMPARE(!vus.isEmpty(), fenetre);
        if (fenetre) {
            QVERIFY(depuis.elapsed() >= dureeMs);
            QVERIFY2(vus.first().startsWith(QStringLiteral("Retrait des anciennes copies remplacées : ")),
                     qPrintable(vus.first()));
            // The total has to be the count at the start of the wait, since the 1200 ms countdown
            // stands at 12 only during its first 100 ms.
            QVERIFY(vus.first().endsWith(QStringLiteral(" sur 12")));
        }
        QVERIFY(!fenetreRetraits());
    }

    // Removals that nobody started are started and finished: nothing they were given is left.
    void terminerFinitCeQuiResteARetirer() {
        lecteurs_->creeRepertoire(QStringLiteral("D:\\COPIE"));
        const QString dossier = lecteurs_->natif(QStringLiteral("D:\\COPIE"));
        for (int i = 0; i < 50; ++i)
            lecteurs_->ecrit(QStringLiteral("D:\\COPIE\\.~vieille%1").arg(i), QByteArray(4096, 'v'));
        const int fd = ::open(QFile::encodeName(dossier).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        QVERIFY(fd >= 0);
        // The descriptor is closed before any name is handed over, so the deletions below cannot
        // depend on this one staying open.
        auto effaceur = std::make_shared<Effaceur>(fd);
        ::close(fd);
        for (int i = 0; i < 50; ++i)
            effaceur->efface(QStringLiteral(".~vieille%1").arg(i).toLatin1());
        RetraitsEnAttente retraits;
        retraits.garde(effaceur);
        // The test gives up its own reference, so the 50 counted next are reached through retraits
        // alone.
        effaceur.reset();
        QCOMPARE(retraits.restants(), 50);
        finitRetraits(retraits, nullptr);
        QCOMPARE(retraits.restants(), 0);
        // Names starting with a dot are hidden on Unix; without QDir::Hidden the list would be
        // empty even if nothing had been deleted.
        QCOMPARE(QDir(dossier).entryList(QDir::Files | QDir::Hidden), QStringList());
    }

    // The main window, at the end of the program, finishes what its copy windows left, closed or not.
    void laFenetrePrincipaleFinitLesRetraitsDeSesCopies() {
        RapporteurEssai rapporteur;
        definitHorloge([] { return QDateTime(QDate(2024, 3, 5), QTime(10, 20, 30)); });
        lecteurs_->creeRepertoire(QStringLiteral("D:\\COPIE"));
        // The same 200 names exist on both sides, so the copy has earlier files to replace.
        for (int i = 0; i < 200; ++i) {
            const QString nom = QStringLiteral("f%1.c").arg(i);
            lecteurs_->ecrit(QStringLiteral("C:\\SRC\\") + nom, "source",
                             QDateTime(QDate(2001, 1, 1), QTime()));
            lecteurs_->ecrit(QStringLiteral("D:\\COPIE\\") + nom, QByteArray(8192, 'a'));
        }
        ecritConfiguration(*lecteurs_,
                           {{"Répertoire sources C", "C:\\SRC"}, {"Répertoire destination C", "D:\\COPIE"}});
        frmMain principale(rapporteur);
        QVERIFY(principale.demarre());
        auto* copie =
            new frmCopie(QStringLiteral("C:\\SRC"), QStringLiteral("D:\\COPIE"), rapporteur, &principale);
        copie->CopieFichiers();
        QVERIFY(copie->etatCopie().remplaces);
        // The pointer is used again below, so the window object must outlive its closing.
        copie->close();

        principale.termineRetraits();
        QCOMPARE(copie->etatCopie().remplaces->restants(), 0);
        QCOMPARE(QDir(lecteurs_->natif(QStringLiteral("D:\\COPIE")))
                     .entryList({QStringLiteral(".~*")}, QDir::Files | QDir::Hidden),
                 QStringList());
        QCOMPARE(lecteurs_->lit(QStringLiteral("D:\\COPIE\\f7.c")), QByteArray("source"));
    }

private:
    std::unique_ptr<LecteursTemporaires> lecteurs_;
};

QTEST_MAIN(tst_Retraits)
#include "test_retraits.moc"
