#pragma once

#include <QList>

#include <functional>

namespace brivelle {

// The sheets of a job to print, counted from 1 over the whole job as their footers number them, and the order
// they come out in.
struct ChoixFeuilles {
    enum class Parite { Toutes, Impaires, Paires };
    struct Intervalle {
        int de = 1;
        int a = 1;
        friend bool operator==(const Intervalle&, const Intervalle&) = default;
    };

    // The sheets chosen, each range inclusive; none for every sheet.
    QList<Intervalle> intervalles;
    // Of those, only the odd or the even sheets of the job (to print both sides by hand).
    Parite parite = Parite::Toutes;
    bool inverse = false; // the last sheet first
    int copies = 1;
    // Each copy comes out whole before the next, rather than each sheet `copies` times in a row.
    bool assemblees = true;

    static ChoixFeuilles plage(int de, int a) { return {{{de, a}}}; }
    bool contient(int feuille) const;
    // The sheets that come out of a job of `total` sheets, copies included.
    qint64 nombre(int total) const;
    // Gives each sheet (from 0) of a job of `total` sheets in the order it comes out, copies included;
    // stops, and returns false, as soon as `feuille` does.
    bool parcourt(int total, const std::function<bool(int feuille)>& feuille) const;
    // Each sheet once, in the job's order: the print can read every file once, from start to end.
    bool dansLOrdre() const { return !inverse && copies <= 1; }
    friend bool operator==(const ChoixFeuilles&, const ChoixFeuilles&) = default;
};

} // namespace brivelle
