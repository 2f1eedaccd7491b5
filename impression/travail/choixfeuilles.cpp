/*
 * Settles which sheets of a job come out and in what order. The count and the walk both rest on
 * the same membership test, which takes sheets from 1, while the walk hands them over from 0.
 */
#include "impression/travail/choixfeuilles.h"

#include <algorithm>

namespace brivelle {

bool ChoixFeuilles::contient(int feuille) const {
    if ((parite == Parite::Impaires && feuille % 2 == 0) || (parite == Parite::Paires && feuille % 2 == 1))
        return false;
    if (intervalles.isEmpty())
        return true;
    // Overlapping ranges still choose a sheet once; a range whose `de` is above `a` chooses none.
    return std::any_of(intervalles.begin(), intervalles.end(),
                       [feuille](const Intervalle& i) { return feuille >= i.de && feuille <= i.a; });
}

qint64 ChoixFeuilles::nombre(int total) const {
    qint64 choisies = 0;
    for (int feuille = 1; feuille <= total; ++feuille)
        choisies += contient(feuille) ? 1 : 0;
    return choisies * std::max(1, copies);
}

bool ChoixFeuilles::parcourt(int total, const std::function<bool(int feuille)>& feuille) const {
    const int exemplaires = std::max(1, copies);
    // Reversed with 5 sheets, i = 0 gives 4: tested as sheet 5, handed over as 4.
    const auto rang = [&](int i) { return inverse ? total - 1 - i : i; };
    if (assemblees || exemplaires == 1) {
        for (int copie = 0; copie < exemplaires; ++copie)
            for (int i = 0; i < total; ++i)
                if (contient(rang(i) + 1) && !feuille(rang(i)))
                    return false;
        return true;
    }
    // Two copies of two sheets come out 0, 0, 1, 1 here, against 0, 1, 0, 1 above.
    for (int i = 0; i < total; ++i)
        if (contient(rang(i) + 1))
            for (int copie = 0; copie < exemplaires; ++copie)
                if (!feuille(rang(i)))
                    return false;
    return true;
}

} // namespace brivelle
