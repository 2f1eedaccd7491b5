/*
 * Checks that Qt's print dialog and its printer properties window show only French once the
 * translators are installed. Two nets catch what is left: a translator that records each text the
 * catalogues could not answer, and a scan of the widgets for known English strings. The setup
 * installs the recorder before the catalogues, and the test empties it just before it builds the
 * dialog, so the final checks concern that dialog alone.
 */
#include "traductionqt.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QPrintDialog>
#include <QPrinter>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTranslator>

using namespace brivelle;

namespace {

// Installed before every catalogue, it is asked last: it hears only of the texts that none of them
// translates.
class TemoinNonTraduits : public QTranslator {
public:
    // Keeps the request as "context : source (precision)" and returns a null string, which Qt
    // takes as no translation, so the widget shows the source text.
    QString translate(const char* contexte, const char* source, const char* precision, int) const override {
        QString texte = QString::fromUtf8(contexte) + QStringLiteral(" : ") + QString::fromUtf8(source);
        if (precision && *precision)
            texte += QStringLiteral(" (") + QString::fromUtf8(precision) + QLatin1Char(')');
        // Qt may ask for the same text several times; the failure message lists it once.
        if (!nonTraduits.contains(texte))
            nonTraduits.append(texte);
        return {};
    }
    // With no catalogue loaded the base class would answer true, and installTranslator would then
    // report failure and send no language change event.
    bool isEmpty() const override { return false; }

    // Mutable because translate() is const in QTranslator and still has to record.
    mutable QStringList nonTraduits;
};

// Every text that a window and its children show: captions, titles, tabs, list items, tips.
QStringList textes(const QWidget* fenetre) {
    QStringList tous{fenetre->windowTitle()};
    // The search is recursive and takes hidden widgets too, so panes and tabs that are not in
    // front are read as well.
    for (const QWidget* enfant : fenetre->findChildren<QWidget*>()) {
        tous.append(enfant->toolTip());
        if (const auto* bouton = qobject_cast<const QAbstractButton*>(enfant))
            tous.append(bouton->text());
        if (const auto* etiquette = qobject_cast<const QLabel*>(enfant))
            tous.append(etiquette->text());
        if (const auto* groupe = qobject_cast<const QGroupBox*>(enfant))
            tous.append(groupe->title());
        if (const auto* onglets = qobject_cast<const QTabWidget*>(enfant)) {
            for (int i = 0; i < onglets->count(); ++i)
                tous.append(onglets->tabText(i));
        }
        if (const auto* liste = qobject_cast<const QComboBox*>(enfant)) {
            for (int i = 0; i < liste->count(); ++i)
                tous.append(liste->itemText(i));
        }
    }
    // Qt holds null and empty strings equal, so this drops both, such as the tips of widgets that
    // have none.
    tous.removeAll(QString());
    return tous;
}

// Texts of Qt 6's print dialog that Debian's French catalogue, made for an older dialog, leaves in English.
const QStringList Anglais = {
    QStringLiteral("Double Sided Printing"),
    QStringLiteral("Off"),
    QStringLiteral("Long side binding"),
    QStringLiteral("Short side binding"),
    QStringLiteral("Printer Properties"),
    QStringLiteral("Advanced"),
    QStringLiteral("There are conflicts in some options. Please fix them."),
    QStringLiteral(
        "Specify pages or ranges separated by commas. Ranges are specified by two numbers separated by "
        "a hyphen. E.g: 3,5-7,9 prints pages 3, 5, 6, 7 and 9."),
};

} // namespace

class tst_TraductionQt : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        // Qt asks the latest installed translator first. Installed after the catalogues, the
        // recorder would hear every text, even those they translate.
        QCoreApplication::installTranslator(&temoin_);
        installeTraductionQt(*qApp);
    }

    // The print dialog, with its options pane and its printer properties, reads in French throughout.
    void leDialogueDImpressionEstToutEnFrancais() {
        QTemporaryDir dossier;
        QVERIFY(dossier.isValid());
        QPrinter imprimante(QPrinter::HighResolution);
        // The .pdf suffix makes QPrinter write PDF, so no real printer is needed.
        imprimante.setOutputFileName(dossier.filePath(QStringLiteral("essai.pdf")));
        // The dialog asks for its texts while it is being built, so the list is emptied before
        // that and not after.
        temoin_.nonTraduits.clear();
        QPrintDialog dialogue(&imprimante);
        dialogue.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialogue));
        // The PDF file, which every machine has, whatever its printers.
        auto* imprimantes = dialogue.findChild<QComboBox*>(QStringLiteral("printers"));
        QVERIFY(imprimantes);
        imprimantes->setCurrentIndex(imprimantes->count() - 1);

        // Buttons are found by the object names of Qt's own form, which stay the same in every
        // language, unlike their captions.
        const struct {
            const char* nom;
            QString texte;
        } rectoVerso[] = {
            {"noDuplex", QStringLiteral("Non")},
            {"duplexLong", QStringLiteral("Reliure côté long")},
            {"duplexShort", QStringLiteral("Reliure côté court")},
        };
        auto* groupe = dialogue.findChild<QGroupBox*>(QStringLiteral("duplex"));
        QVERIFY(groupe);
        QCOMPARE(groupe->title(), QStringLiteral("Impression recto verso"));
        for (const auto& option : rectoVerso) {
            auto* bouton = dialogue.findChild<QAbstractButton*>(QString::fromLatin1(option.nom));
            // The name goes into the message, so that a failure tells which of the buttons is
            // absent.
            QVERIFY2(bouton, option.nom);
            QCOMPARE(bouton->text(), option.texte);
        }

        // Taken before the properties window opens; that window's texts are added to the same list
        // from the timer.
        QStringList vus = textes(&dialogue);
        // The printer properties open modal from the dialog: they are read, then closed, from inside.
        auto* proprietes = dialogue.findChild<QAbstractButton*>(QStringLiteral("properties"));
        QVERIFY(proprietes && proprietes->isEnabled());
        QString titreProprietes;
        // click() does not return while the modal window is open, so the reading is queued
        // beforehand and runs in that window's own event loop. The test on &dialogue keeps it from
        // reading and closing the print dialog itself. If no other modal window is active, the
        // title stays empty and the comparison below fails.
        QTimer::singleShot(0, this, [&] {
            if (QWidget* fenetre = QApplication::activeModalWidget(); fenetre && fenetre != &dialogue) {
                titreProprietes = fenetre->windowTitle();
                vus += textes(fenetre);
                fenetre->close();
            }
        });
        proprietes->click();
        QCOMPARE(titreProprietes, QStringLiteral("Propriétés de l'imprimante"));

        QStringList restesAnglais;
        // as_const keeps the loop from detaching the shared list.
        for (const QString& texte : std::as_const(vus)) {
            if (Anglais.contains(texte))
                restesAnglais.append(texte);
        }
        // Whole texts are compared, case included: "Off" is found only where a widget shows
        // exactly "Off".
        QVERIFY2(restesAnglais.isEmpty(), qPrintable(restesAnglais.join(QStringLiteral(" | "))));
        // This net is wider than the list of known strings: it also reports texts that nobody
        // listed, and those that textes() does not collect.
        QVERIFY2(temoin_.nonTraduits.isEmpty(), qPrintable(temoin_.nonTraduits.join(QStringLiteral("\n"))));
        dialogue.close();
    }

private:
    // Qt keeps just a pointer to an installed translator, so it belongs to the test object and
    // outlives each test function.
    TemoinNonTraduits temoin_;
};

// Provides a main() with the QApplication that widgets and qApp need.
QTEST_MAIN(tst_TraductionQt)
#include "test_traductionqt.moc"
