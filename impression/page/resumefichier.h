#pragma once

#include <QDateTime>
#include <QString>

namespace brivelle {

// What the row under a file's first header says about the file against its version last printed, as a value:
// the words are chosen only where the header is drawn.
struct ResumeFichier {
    enum class Sorte {
        Aucun,                // nothing is said (changes not marked)
        PremiereImpression,   // no version printed yet
        PremiereDepuisSource, // the version printed came from another source directory
        TropGrand,            // too large to compare
        Compare,              // compared with the version printed on `impression`
    };
    Sorte sorte = Sorte::Aucun;
    QString autreSource; // PremiereDepuisSource: where the version printed came from
    QDateTime impression;
    bool inchange = false;
    int lignesChangees = 0;
    int lignesRetirees = 0;
    // Compare: why the file prints whole although only the changed pages were asked for, when it does.
    QString enEntier;
    // The kind's listing, written before the copy run that brought its files: its date and the run's.
    QDateTime listeDu;
    QDateTime copieDu;

    bool vide() const { return sorte == Sorte::Aucun && !listeDu.isValid(); }
    // In French, as the header's note row shows it; empty when nothing is said.
    QString texte() const;
};

} // namespace brivelle
