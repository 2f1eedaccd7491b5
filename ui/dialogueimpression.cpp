#include "dialogueimpression.h"

#include "listefeuilles.h"

#include <QComboBox>
#include <QLineEdit>
#include <QMessageBox>
#include <QPageRanges>
#include <QPrintEngine>
#include <QPrinter>
#include <QRadioButton>

namespace brivelle {

namespace {

// The object names of Qt's own form (qprintsettingsoutput.ui), the same in every Qt 6.
const QString ChoixListe = QStringLiteral("pagesRadioButton");
const QString ChampListe = QStringLiteral("pagesLineEdit");
const QString ChoixParite = QStringLiteral("pageSetCombo");
const QString ChoixImprimante = QStringLiteral("printers");
const QString ChoixCouleur = QStringLiteral("colorMode");

// Where Qt's print dialog leaves its CUPS options on the printer, as name, value, name, value.
constexpr auto ProprieteOptionsCups = QPrintEngine::PrintEnginePropertyKey(0xfe00);

// The options Brivelle sets from its own reading of the sheets (ranges, odd or even, order, copies, sides):
// given again from the dialog they would apply twice.
bool optionDeBrivelle(const QByteArray& nom) {
    static const QList<QByteArray> noms = {"page-ranges",
                                           "page-set",
                                           "copies",
                                           "collate",
                                           "Collate",
                                           "outputorder",
                                           "sides",
                                           "multiple-document-handling",
                                           "orientation-requested",
                                           "landscape"};
    return noms.contains(nom);
}

QPageRanges plagesDe(const QList<ChoixFeuilles::Intervalle>& intervalles) {
    QPageRanges plages;
    for (const ChoixFeuilles::Intervalle& intervalle : intervalles)
        plages.addRange(intervalle.de, intervalle.a);
    return plages;
}

} // namespace

DialogueImpression::DialogueImpression(QPrinter& imprimante, int feuilles, QWidget* parent)
    : QPrintDialog(&imprimante, parent), imprimante_(imprimante), feuilles_(feuilles) {
    // Qt's own slot, connected first, closes the choices for a PDF; this one opens them again after it.
    if (auto* imprimantes = findChild<QComboBox*>(ChoixImprimante))
        connect(imprimantes, &QComboBox::currentIndexChanged, this, &DialogueImpression::ouvreLesChoix);
}

void DialogueImpression::setVisible(bool visible) {
    QPrintDialog::setVisible(visible);
    if (visible)
        ouvreLesChoix();
}

// Qt leaves the list and the odd or even sheets to CUPS, and so closes them for a PDF; Brivelle draws those
// sheets itself, for either.
void DialogueImpression::ouvreLesChoix() {
    auto* liste = findChild<QRadioButton*>(ChoixListe);
    auto* champ = findChild<QLineEdit*>(ChampListe);
    if (liste && champ) {
        liste->setEnabled(true);
        champ->setEnabled(liste->isChecked());
    }
    if (auto* parite = findChild<QComboBox*>(ChoixParite))
        parite->setEnabled(true);
    if (auto* couleur = findChild<QWidget*>(ChoixCouleur))
        couleur->setVisible(false);
}

void DialogueImpression::accept() {
    const auto* liste = findChild<QRadioButton*>(ChoixListe);
    const auto* champ = findChild<QLineEdit*>(ChampListe);
    std::optional<QList<ChoixFeuilles::Intervalle>> intervalles;
    if (liste && champ && liste->isChecked()) {
        const Valeur<QList<ChoixFeuilles::Intervalle>> lues = LitListeFeuilles(champ->text(), feuilles_);
        if (!lues) {
            QMessageBox::warning(this, QStringLiteral("Imprimer"), lues.raison());
            return;
        }
        intervalles = *lues;
        // Qt 6.4 checks the printer's ranges before it reads the field (and refuses every list otherwise);
        // later versions check the field itself, which is now known good.
        imprimante_.setPrintRange(QPrinter::PageRange);
        imprimante_.setPageRanges(plagesDe(*intervalles));
    }
    ChoixFeuilles::Parite parite = ChoixFeuilles::Parite::Toutes;
    if (const auto* choix = findChild<QComboBox*>(ChoixParite);
        choix && choix->isEnabled() && choix->count() == 3)
        parite = choix->currentIndex() == 1   ? ChoixFeuilles::Parite::Impaires
                 : choix->currentIndex() == 2 ? ChoixFeuilles::Parite::Paires
                                              : ChoixFeuilles::Parite::Toutes;
    QPrintDialog::accept();
    if (intervalles) {
        // What Qt made of the field again may differ (it refuses overlapping ranges): Brivelle's reading
        // holds.
        imprimante_.setPrintRange(QPrinter::PageRange);
        imprimante_.setPageRanges(plagesDe(*intervalles));
    }
    choisies_ = FeuillesDe(imprimante_, parite);
}

QList<QPair<QByteArray, QByteArray>> OptionsCupsDe(const QPrinter& imprimante) {
    QList<QPair<QByteArray, QByteArray>> options;
    // The sheets are drawn on the page as it is turned; the queue is told, so that it does not turn them
    // back to fit the paper it has.
    if (imprimante.pageLayout().orientation() == QPageLayout::Landscape)
        options.append(qMakePair(QByteArray("orientation-requested"), QByteArray("4")));
    if (!imprimante.printEngine())
        return options;
    const QStringList dialogue = imprimante.printEngine()->property(ProprieteOptionsCups).toStringList();
    for (qsizetype i = 0; i + 1 < dialogue.size(); i += 2) {
        const QByteArray nom = dialogue[i].toUtf8();
        if (!nom.isEmpty() && !optionDeBrivelle(nom))
            options.append(qMakePair(nom, dialogue[i + 1].toUtf8()));
    }
    return options;
}

ChoixFeuilles FeuillesDe(const QPrinter& imprimante, ChoixFeuilles::Parite parite) {
    ChoixFeuilles choix;
    if (imprimante.printRange() == QPrinter::PageRange) {
        for (const QPageRanges::Range& plage : imprimante.pageRanges().toRangeList())
            if (plage.from > 0)
                choix.intervalles.append({plage.from, std::max(plage.from, plage.to)});
    }
    choix.parite = parite;
    choix.inverse = imprimante.pageOrder() == QPrinter::LastPageFirst;
    choix.copies = std::max(1, imprimante.copyCount());
    choix.assemblees = imprimante.collateCopies();
    return choix;
}

} // namespace brivelle
