// The print preview opens at the size the user last gave it, kept in brivelle.ini under [Impression], cut to
// the screen's free area; the rest of the file stays byte for byte as it was.

#include "choiximpression.h"
#include "dialogueapercu.h"
#include "essaifenetres.h"

#include "commandes/preparationimpression.h"
#include "impression/page/miseenpagefeuille.h"
#include "settings/configuration.h"

#include <QPrinter>
#include <QScreen>
#include <QTest>
#include <QTimer>

#include <functional>
#include <memory>

using namespace brivelle;

namespace {

const QString Reglages = QStringLiteral("C:\\BRIVELLE\\brivelle.ini");
const QByteArray Debut = "; réglages de Brivelle\r\n[Initialisations]\r\nType sources=C   \r\n\r\n"
                         "[Impression]\r\nTaille police=11\r\n";
const QByteArray Fin = "\r\n[Ailleurs]\r\nclé=valeur\r\n";

} // namespace

class tst_TailleApercu : public QObject {
    Q_OBJECT

private slots:
    void init() {
        lecteurs_ = std::make_unique<LecteursTemporaires>();
        lecteurs_->creeRepertoire(QStringLiteral("D:\\COPIE"));
        lecteurs_->ecrit(QStringLiteral("D:\\COPIE\\a.c"), "int a;\n");
        configuration().cheminConfiguration = Reglages;
    }
    void cleanup() { lecteurs_.reset(); }

    void laTailleDonneeEstRetenueEtRendue() {
        lecteurs_->ecrit(Reglages, Debut + Fin);
        // Sizes between the preview's narrowest and the 800 × 600 screen of the offscreen platform.
        const QSize premiere = ouvre([](QDialog* apercu) { apercu->resize(780, 520); });
        QVERIFY(premiere.width() <= 1000 && premiere.height() <= 760);
        // The key goes at the end of its section; nothing else moves.
        QCOMPARE(lecteurs_->lit(Reglages), Debut + "Taille de l'aperçu=780x520\r\n" + Fin);

        QCOMPARE(ouvre([](QDialog* apercu) { apercu->resize(760, 480); }), QSize(780, 520));
        QCOMPARE(lecteurs_->lit(Reglages), Debut + "Taille de l'aperçu=760x480\r\n" + Fin);

        // Opened and closed as it came, it writes nothing.
        QCOMPARE(ouvre({}), QSize(760, 480));
        QCOMPARE(lecteurs_->lit(Reglages), Debut + "Taille de l'aperçu=760x480\r\n" + Fin);
    }

    // Larger than this screen: the screen's free area, and the setting stays for a larger screen.
    void uneTailleTropGrandeEstCoupeeALEcran() {
        const QByteArray fichier = Debut + "Taille de l'aperçu=5000x4000\r\n" + Fin;
        lecteurs_->ecrit(Reglages, fichier);
        QRect zone;
        QRect cadre;
        const QSize taille = ouvre([&](QDialog* apercu) {
            zone = apercu->screen()->availableGeometry();
            cadre = apercu->frameGeometry();
        });
        QVERIFY2(zone.contains(cadre),
                 qPrintable(QStringLiteral("%1×%2").arg(cadre.width()).arg(cadre.height())));
        QVERIFY(taille.width() > 1000 || taille.width() >= zone.width() - 10);
        QCOMPARE(lecteurs_->lit(Reglages), fichier);
    }

    // A value that is not a size, or an absurd one, leaves the preview at its own size.
    void uneValeurIllisibleLaissee_data() {
        QTest::addColumn<QByteArray>("valeur");
        QTest::newRow("mot") << QByteArray("grande");
        QTest::newRow("un seul nombre") << QByteArray("800");
        QTest::newRow("trop petite") << QByteArray("20x10");
        QTest::newRow("négative") << QByteArray("-700x500");
    }
    void uneValeurIllisibleLaissee() {
        QFETCH(QByteArray, valeur);
        lecteurs_->ecrit(Reglages, Debut + Fin);
        const QSize habituelle = ouvre({});
        lecteurs_->ecrit(Reglages, Debut + "Taille de l'aperçu=" + valeur + "\r\n" + Fin);
        QCOMPARE(ouvre({}), habituelle);
    }

private:
    // Opens the preview as the print does, lets `pendant` act on it as the user would, then closes it;
    // returns the size it opened at.
    QSize ouvre(const std::function<void(QDialog*)>& pendant) {
        QPrinter imprimante(QPrinter::HighResolution);
        imprimante.setPageLayout(MiseEnPageParDefaut());
        const auto prepare = [](const OptionsImpression& options, const QPageLayout& miseEnPage) {
            return PrepareTravail(QStringLiteral("D:\\COPIE"), {QStringLiteral("a.c")}, TypeSource::C,
                                  options, miseEnPage, QDateTime(QDate(2024, 3, 5), QTime(10, 20)));
        };
        QSize ouverte;
        QTimer::singleShot(0, this, [&] {
            QTRY_VERIFY(qobject_cast<DialogueApercu*>(QApplication::activeModalWidget()));
            auto* apercu = qobject_cast<DialogueApercu*>(QApplication::activeModalWidget());
            QVERIFY(QTest::qWaitForWindowExposed(apercu));
            QTest::qWait(20);
            ouverte = apercu->size();
            if (pendant)
                pendant(apercu);
            apercu->reject();
        });
        OptionsImpression options;
        ChoixFeuilles feuilles;
        ChoixImpressionDialogues dialogues;
        dialogues.choisit(nullptr, imprimante, options, ApercuImpression{prepare}, feuilles);
        return ouverte;
    }

    std::unique_ptr<LecteursTemporaires> lecteurs_;
};

QTEST_MAIN(tst_TailleApercu)
#include "test_tailleapercu.moc"
