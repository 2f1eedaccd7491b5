/*
 * Lays the filing instructions out as one flat list of rows, from which each page is then a slice.
 * `prepare` walks the plans once, cuts each text to the layout's columns and sets the rows per
 * page that `lignes` slices by, so it has to run first.
 */
#include "impression/travail/feuilleconsignes.h"

#include <algorithm>

namespace brivelle {

namespace {

// A text cut at spaces into rows of `colonnes` characters, the rows after the first set in by `retrait`; a
// word longer than a row is cut, never lost.
QStringList coupeEnRangees(const QString& texte, int colonnes, const QString& debut, int retrait) {
    QStringList rangees;
    QString rangee = debut;
    // At least 8 characters stay free after the indent, or a long word could never advance; on a
    // very narrow layout rows may thus exceed `colonnes`.
    const int largeur = std::max(colonnes, retrait + 8);
    const QString marge(retrait, QLatin1Char(' '));
    for (QString mot : texte.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        for (;;) {
            // A row holding only its prefix or margin counts as empty: its first word takes no
            // space before it.
            const bool vide = rangee.size() <= (rangees.isEmpty() ? debut.size() : retrait);
            const qsizetype besoin = rangee.size() + (vide ? 0 : 1) + mot.size();
            if (besoin <= largeur) {
                rangee += (vide ? QString() : QStringLiteral(" ")) + mot;
                break;
            }
            // A word is cut only on an empty row; otherwise the row is closed first and the word
            // tried again on the next. With a width of 10 and an indent of 2, a word of 20
            // characters gives pieces of 8, 8 and 4.
            if (vide) {
                const qsizetype place = largeur - rangee.size();
                rangee += mot.left(place);
                mot = mot.mid(place);
            }
            rangees.append(rangee);
            rangee = marge;
        }
    }
    // Even an empty text gives one row, holding `debut`.
    rangees.append(rangee);
    return rangees;
}

} // namespace

void FeuilleConsignes::prepare(const std::vector<std::unique_ptr<PlanFichier>>& plans,
                               const Gabarit& gabarit) {
    // Set before the early return, so it tells that the preparation ran, not that there are pages.
    prete_ = true;
    lignes_.clear();
    pages_ = 0;
    const int colonnes = gabarit.colonnes();
    const bool enPartie = std::any_of(plans.begin(), plans.end(), [](const auto& plan) {
        return plan->raison().isEmpty() && plan->complet() && !plan->consigne().vide() &&
               !plan->consigne().reedition;
    });
    if (!enPartie)
        return;
    for (const auto& plan : plans) {
        if (!plan->raison().isEmpty() || !plan->complet() || plan->consigne().vide())
            continue;
        // Still empty only at the first file listed, so the introduction comes once.
        if (lignes_.isEmpty()) {
            for (const QString& rangee : coupeEnRangees(
                     QStringLiteral(
                         "Pour chaque fichier, dans l'ordre : retirez les feuilles nommées, mettez "
                         "chaque feuille imprimée à sa place (son étiquette est en haut à droite, "
                         "« Page 7a / 30 »), puis corrigez au crayon les numéros de ligne des "
                         "feuilles gardées."),
                     colonnes, QString(), 0))
                lignes_.append(LigneConsigne{rangee});
        }
        lignes_.append(LigneConsigne{});
        const int feuilles = plan->feuillesDansClasseur();
        const QString titre = plan->nom() + QStringLiteral(" — ") + QString::number(feuilles) +
                              (feuilles > 1 ? QStringLiteral(" feuilles") : QStringLiteral(" feuille")) +
                              QStringLiteral(" dans le classeur une fois classé");
        for (const QString& rangee : coupeEnRangees(titre, colonnes, QString(), 2))
            lignes_.append(LigneConsigne{rangee, true});
        // The indent of 4 is the length of the dash prefix, which lines up the rows that follow.
        for (const QString& ligne : plan->consigne().lignes(plan->nom()))
            for (const QString& rangee : coupeEnRangees(ligne, colonnes, QStringLiteral("  – "), 4))
                lignes_.append(LigneConsigne{rangee});
    }
    // At least 1, since the next line divides by it, rounding up: 45 rows at 20 a page make 3
    // pages.
    rangees_ = std::max(1, gabarit.rangees());
    pages_ = lignes_.isEmpty() ? 0 : int((lignes_.size() + rangees_ - 1) / rangees_);
}

// The last page may be short, and a page past the end gives an empty list.
QList<LigneConsigne> FeuilleConsignes::lignes(int page) const {
    return lignes_.mid(qsizetype(page) * rangees_, rangees_);
}

} // namespace brivelle
