#pragma once

#include "impression/page/optionsimpression.h"

#include <QFont>
#include <QRectF>
#include <QSizeF>
#include <QString>

namespace brivelle {

// The geometry of a printed sheet, in points from the top-left corner of its printable area, the same for the
// preview and for the paper: the character grid never depends on the device's resolution.
struct Gabarit {
    QSizeF feuille;
    bool deuxPages = false;
    qreal taillePolice = 9;
    qreal largeurCaractere = 0;
    qreal hauteurLigne = 0;
    qreal ascendante = 0;
    qreal hauteurEntete = 0; // name, date and page, then a rule
    qreal hauteurPied = 0;   // a rule, then the print date and the sheet
    qreal intervalle = 0;    // between the two pages of a sheet
    qreal reliure = 0;       // the binding margin, on the left of a sheet or on the right of its back

    // The logical page `cote` (0, or 1 for the right-hand page of a sheet of two), without the sheet's
    // footer; the binding margin on the right when the sheet is the back of a leaf.
    QRectF zone(int cote, bool reliureADroite = false) const;
    // The sheet's width less the binding margin, from its left.
    QRectF bande(bool reliureADroite = false) const;
    // Characters across a page, gutter included, and rows down a page.
    int colonnes() const;
    int rangees() const;
    QFont police() const;
};

// Two pages per sheet turn the sheet and make the font smaller where needed, so that 80 columns of code and
// their line numbers fit in each half, but never below 6 points.
Gabarit CalculeGabarit(const QSizeF& zoneImprimable, const OptionsImpression& options);

// Everything that decides where a file's pages break, but the gutter's width, which a binder's map keeps on
// its own: a map's pages slot in only beside pages laid out with the same fingerprint.
QString EmpreinteMiseEnPage(const Gabarit& gabarit, int rangeesDeCode, bool numeros, bool marques,
                            PageCode pageCode, int margeReliure);

// The same font at any size, without hinting, so that glyphs keep to the grid at every resolution.
QFont PoliceSource(qreal taille);

} // namespace brivelle
