/*
 * Turns a printable area and the print options into a character grid measured in points, and
 * describes that grid as text. CalculeGabarit measures the font and, for two pages, may shrink it;
 * the zones, columns and rows are then derived on demand from the stored sizes. Those sizes start
 * at zero, so colonnes and rangees mean something only after CalculeGabarit.
 */
#include "impression/page/gabarit.h"

#include <QFontMetricsF>
#include <QImage>

#include <algorithm>
#include <cmath>

namespace brivelle {

namespace {

constexpr int ColonnesDeCode = 80;
constexpr int GouttiereEstimee = 6; // five digits and a space
constexpr qreal TailleMinimaleDeuxPages = 6;
// Fonts are measured at a printer's resolution, where advances no longer depend on hinting.
constexpr int ResolutionReference = 1200;

struct Mesures {
    qreal largeur;
    qreal interligne;
    qreal ascendante;
};

// The one-pixel image only lends its resolution to the metrics; at 1200 dots per inch, a dot is
// 0.06 point.
Mesures mesure(qreal taille) {
    QImage reference(1, 1, QImage::Format_Mono);
    const int pointsParMetre = int(std::lround(ResolutionReference / 0.0254));
    reference.setDotsPerMeterX(pointsParMetre);
    reference.setDotsPerMeterY(pointsParMetre);
    const QFontMetricsF mesures(PoliceSource(taille), &reference);
    const qreal versPoints = 72.0 / ResolutionReference;
    return {mesures.horizontalAdvance(QLatin1Char('0')) * versPoints, mesures.lineSpacing() * versPoints,
            mesures.ascent() * versPoints};
}

} // namespace

QFont PoliceSource(qreal taille) {
    QFont police(QStringLiteral("DejaVu Sans Mono"));
    police.setStyleHint(QFont::Monospace);
    police.setFixedPitch(true);
    police.setPointSizeF(taille);
    police.setHintingPreference(QFont::PreferNoHinting);
    police.setKerning(false);
    return police;
}

// The area is taken as given: for two pages it must already be turned.
Gabarit CalculeGabarit(const QSizeF& zoneImprimable, const OptionsImpression& options) {
    Gabarit g;
    g.feuille = zoneImprimable;
    g.deuxPages = options.deuxPagesParFeuille;
    g.taillePolice = options.taillePolice;
    g.reliure = std::clamp(options.margeReliure, 0, MargeReliureMaximale) * 72.0 / 25.4;
    Mesures m = mesure(g.taillePolice);
    if (g.deuxPages) {
        const qreal marge = 4 * m.largeur;
        const qreal demiLargeur = (zoneImprimable.width() - g.reliure - marge) / 2;
        const qreal besoin = (ColonnesDeCode + GouttiereEstimee) * m.largeur;
        if (besoin > demiLargeur) {
            // Width grows with size, so a rule of three finds the size, rounded down to a tenth to
            // stay within the half. With 800 points, no binding and 5.4-point cells at size 9, a
            // half has 389.2 for 464.4 needed: 7.54 gives 7.5.
            g.taillePolice = std::max(TailleMinimaleDeuxPages,
                                      std::floor(g.taillePolice * demiLargeur / besoin * 10) / 10);
            m = mesure(g.taillePolice);
        }
    }
    g.largeurCaractere = m.largeur;
    g.hauteurLigne = m.interligne;
    g.ascendante = m.ascendante;
    g.hauteurEntete = 2 * m.interligne;
    // peintPied puts its rule at half a line and its text from 0.75 to 1.75.
    g.hauteurPied = 1.75 * m.interligne;
    g.intervalle = g.deuxPages ? 4 * m.largeur : 0;
    return g;
}

QRectF Gabarit::bande(bool reliureADroite) const {
    return QRectF(reliureADroite ? 0 : reliure, 0, std::max<qreal>(1, feuille.width() - reliure),
                  feuille.height());
}

// Both sides of a leaf have equal widths, so colonnes can measure the front alone.
QRectF Gabarit::zone(int cote, bool reliureADroite) const {
    const QRectF utile = bande(reliureADroite);
    const qreal hauteur = feuille.height() - hauteurPied;
    if (!deuxPages)
        return QRectF(utile.left(), 0, utile.width(), hauteur);
    const qreal largeur = (utile.width() - intervalle) / 2;
    return QRectF(utile.left() + (cote == 1 ? largeur + intervalle : 0), 0, largeur, hauteur);
}

int Gabarit::colonnes() const {
    return std::max(1, int(std::floor(zone(0).width() / largeurCaractere)));
}

// Counts any note row too, hence the separate rangeesDeCode in the fingerprint.
int Gabarit::rangees() const {
    return std::max(1, int(std::floor((zone(0).height() - hauteurEntete) / hauteurLigne)));
}

QFont Gabarit::police() const {
    return PoliceSource(taillePolice);
}

QString EmpreinteMiseEnPage(const Gabarit& gabarit, int rangeesDeCode, bool numeros, bool marques,
                            PageCode pageCode, int margeReliure) {
    // Compared as text, so changing even the wording makes earlier fingerprints differ.
    return QStringLiteral("police %1 ; feuille %2 x %3 ; %4 colonnes ; %5 rangées dont %6 de code ; "
                          "numéros %7 ; barres %8 ; page de code %9 ; reliure %10 mm")
        .arg(gabarit.taillePolice)
        .arg(gabarit.feuille.width())
        .arg(gabarit.feuille.height())
        .arg(gabarit.colonnes())
        .arg(gabarit.rangees())
        .arg(rangeesDeCode)
        .arg(numeros ? 1 : 0)
        .arg(marques ? 1 : 0)
        .arg(int(pageCode))
        .arg(margeReliure);
}

} // namespace brivelle
