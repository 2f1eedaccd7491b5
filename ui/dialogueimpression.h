#pragma once

#include "impression/sortie/envoicups.h"
#include "impression/travail/travailimpression.h"

#include <QPrintDialog>

namespace brivelle {

// Qt's print dialog, with the choices that Brivelle carries out itself rather than the printer: the free list
// of sheets is read here and checked against the job's sheets, in French, and the list and the odd or even
// sheets are offered for a PDF too. The colour choice for a PDF is hidden: the preview's « En couleur » is
// the one that counts.
class DialogueImpression : public QPrintDialog {
    Q_OBJECT
public:
    DialogueImpression(QPrinter& imprimante, int feuilles, QWidget* parent = nullptr);

    // Once accepted: the sheets, their order and copies as the dialog left them.
    const ChoixFeuilles& feuillesChoisies() const { return choisies_; }

    void setVisible(bool visible) override;
    void accept() override;

private:
    void ouvreLesChoix();

    QPrinter& imprimante_;
    int feuilles_;
    ChoixFeuilles choisies_;
};

// The sheets as a print dialog leaves them on the printer: range or list, order, copies. The odd or even
// sheets, which QPrinter does not hold, are given apart.
ChoixFeuilles FeuillesDe(const QPrinter& imprimante,
                         ChoixFeuilles::Parite parite = ChoixFeuilles::Parite::Toutes);

// What else the dialog and its « Propriétés » chose for a CUPS queue: the orientation, the pages per sheet,
// the hold or the hour, the priority, the banners and the printer's own choices. The sheets, their order,
// the copies and the sides are left out: Brivelle gives those itself.
QList<QPair<QByteArray, QByteArray>> OptionsCupsDe(const QPrinter& imprimante);

} // namespace brivelle
