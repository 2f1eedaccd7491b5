#pragma once

#include "systeme/resultat.h"

#include <QByteArray>

#include <utility>
#include <vector>

namespace brivelle {

class Decodeur;
class FichierLu;

// One difference between two versions: the lines from `ancienDebut` (from 0) of the old version, `anciennes`
// of them, became the lines from `nouveauDebut` of the new one, `nouvelles` of them. Either count may be 0;
// the start is then where the lines would be.
struct BlocChangement {
    int ancienDebut = 0;
    int anciennes = 0;
    int nouveauDebut = 0;
    int nouvelles = 0;
    bool operator==(const BlocChangement&) const = default;
};

// What changed in a file since the version last printed, by its lines as they print now: the lines added or
// changed, and the places where lines were removed.
struct MarquesChangement {
    std::vector<BlocChangement> blocs;         // in order
    std::vector<std::pair<int, int>> changees; // first and last line (from 1), in order
    std::vector<std::pair<int, int>>
        retraits; // lines removed right after line k (0: before the first), in order
    int lignesChangees = 0;
    int lignesRetirees = 0;

    bool ligneChangee(int ligne) const;
    // Lines removed right after this line (0: before the first line).
    int retraitApres(int ligne) const;
    bool vide() const { return changees.empty() && retraits.empty(); }
};

// The lines of a file as the pages print them (LecteurImprime), each ended by LF in UTF-8, so that two
// versions compare as the reader sees them: CR LF and LF are the same, a form feed is not "^L".
Valeur<QByteArray> LignesImprimees(const FichierLu& fichier, const Decodeur& decodeur);

// Compares two such texts with libgit2's diff.
MarquesChangement CompareVersions(const QByteArray& ancien, const QByteArray& nouveau);

// Compares two listings by the files they name: a file new or whose line changed (size, date) carries a bar,
// a file gone a removal mark where it stood, whatever else moved; the other lines (heading, total) are
// compared as lines. The places of the changes (`blocs`) are those of the lines.
MarquesChangement CompareListes(const QByteArray& ancien, const QByteArray& nouveau);

} // namespace brivelle
