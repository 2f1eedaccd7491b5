// The red lines that warn (the main window's status line, the configuration's warning) take their colour
// from the palette: read at 4.5:1 at least on a light and on a dark window, and after a change of palette.

#include "couleuralerte.h"
#include "essaifenetres.h"
#include "frmconfiguration.h"
#include "frmmain.h"

#include <QApplication>
#include <QLabel>
#include <QStyle>
#include <QTest>

#include <memory>

using namespace brivelle;

Q_DECLARE_METATYPE(QPalette)

namespace {

QPalette palette(QColor fond, QColor texte) {
    QPalette p(texte, fond);
    p.setColor(QPalette::Window, fond);
    p.setColor(QPalette::WindowText, texte);
    return p;
}

// A dark theme as desktops ship it.
QPalette sombre() {
    QPalette p = palette(QColor(0x35, 0x35, 0x35), QColor(0xee, 0xee, 0xee));
    p.setColor(QPalette::Base, QColor(0x23, 0x23, 0x23));
    p.setColor(QPalette::Text, QColor(0xee, 0xee, 0xee));
    p.setColor(QPalette::Button, QColor(0x35, 0x35, 0x35));
    p.setColor(QPalette::ButtonText, QColor(0xee, 0xee, 0xee));
    return p;
}

void ajouteLesPalettes() {
    QTest::addColumn<QPalette>("palette");
    QTest::newRow("claire (Fusion)") << QApplication::style()->standardPalette();
    QTest::newRow("sombre") << sombre();
    QTest::newRow("noire") << palette(Qt::black, Qt::white);
    QTest::newRow("sombre bleutée") << palette(QColor(0x1e, 0x1e, 0x2e), QColor(0xcd, 0xd6, 0xf4));
    // Its own grey text is under 4.5:1 on its cream.
    QTest::newRow("crème, texte pâle") << palette(QColor(0xfd, 0xf6, 0xe3), QColor(0x83, 0x94, 0x96));
}

QString decrit(const QColor& texte, const QColor& fond) {
    return QStringLiteral("%1 sur %2 : %3")
        .arg(texte.name(), fond.name(), QString::number(contraste(texte, fond)));
}

// Red, not the text's own colour grown red by a shade.
bool estRouge(const QColor& couleur) {
    const QColor hsv = couleur.toHsv();
    return (hsv.hue() <= 15 || hsv.hue() >= 345) && hsv.saturationF() >= 0.3;
}

} // namespace

class tst_CouleurAlerte : public QObject {
    Q_OBJECT

private slots:
    void init() {
        lecteurs_ = std::make_unique<LecteursTemporaires>();
        palette_ = QApplication::palette();
    }
    void cleanup() {
        QApplication::setPalette(palette_);
        lecteurs_.reset();
    }

    // The measure itself, on the values WCAG gives.
    void leContrasteEstCeluiDuWcag() {
        QCOMPARE(contraste(Qt::black, Qt::white), 21.0);
        QCOMPARE(contraste(Qt::white, Qt::black), 21.0);
        QCOMPARE(contraste(QColor(0x35, 0x35, 0x35), QColor(0x35, 0x35, 0x35)), 1.0);
        // #767676 is the lightest grey that reads at 4.5:1 on white.
        QVERIFY(contraste(QColor(0x76, 0x76, 0x76), Qt::white) >= 4.5);
        QVERIFY(contraste(QColor(0x77, 0x77, 0x77), Qt::white) < 4.5);
    }

    void leRougeSeLitSurChaquePalette_data() { ajouteLesPalettes(); }
    void leRougeSeLitSurChaquePalette() {
        QFETCH(QPalette, palette);
        QApplication::setPalette(palette);
        RapporteurEssai rapporteur;
        frmMain principale(rapporteur);
        frmConfiguration reglages(rapporteur);
        for (const QLabel* ligne : {principale.findChild<QLabel*>(QStringLiteral("lblEtat")),
                                    reglages.findChild<QLabel*>(QStringLiteral("lblAvertissement"))}) {
            QVERIFY(ligne);
            const QColor texte = ligne->palette().color(QPalette::WindowText);
            const QColor fond = ligne->palette().color(QPalette::Window);
            QCOMPARE(fond, palette.color(QPalette::Window));
            QVERIFY2(contraste(texte, fond) >= ContrasteAlerte, qPrintable(decrit(texte, fond)));
            QVERIFY2(estRouge(texte), qPrintable(texte.name()));
        }
    }

    // A palette chosen while the windows are open (a dark theme at dusk) recolours them.
    void leRougeSuitUnChangementDePalette() {
        QApplication::setPalette(QApplication::style()->standardPalette());
        RapporteurEssai rapporteur;
        frmMain principale(rapporteur);
        frmConfiguration reglages(rapporteur);
        const QLabel* etat = principale.findChild<QLabel*>(QStringLiteral("lblEtat"));
        const QLabel* avertissement = reglages.findChild<QLabel*>(QStringLiteral("lblAvertissement"));
        const QColor clair = etat->palette().color(QPalette::WindowText);

        QApplication::setPalette(sombre());
        QApplication::processEvents();
        for (const QLabel* ligne : {etat, avertissement}) {
            const QColor texte = ligne->palette().color(QPalette::WindowText);
            const QColor fond = ligne->palette().color(QPalette::Window);
            QCOMPARE(fond, sombre().color(QPalette::Window));
            QVERIFY2(contraste(texte, fond) >= ContrasteAlerte, qPrintable(decrit(texte, fond)));
            QVERIFY(estRouge(texte));
        }
        QVERIFY(etat->palette().color(QPalette::WindowText) != clair);
    }

private:
    std::unique_ptr<LecteursTemporaires> lecteurs_;
    QPalette palette_;
};

QTEST_MAIN(tst_CouleurAlerte)
#include "test_couleuralerte.moc"
