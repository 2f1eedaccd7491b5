#pragma once

#include "impression/texte/pagecode.h"
#include "settings/typesource.h"

#include <QString>

#include <array>

namespace brivelle {

// What the user chooses in the preview, remembered in brivelle.ini under [Impression]: the line numbers and
// the code page for each kind of source, the rest for all.
struct OptionsImpression {
    int taillePolice = 9; // points, DejaVu Sans Mono; two pages per sheet may print smaller
    bool numerosLignes = true;
    bool deuxPagesParFeuille = false; // landscape, side by side
    bool coloration = true;           // keywords bold, comments italic…
    bool couleur = false;             // …and in colour
    PageCode pageCode = PageCode::Utf8;
    bool marquerChangements = true;       // bars and removal marks against the version last printed
    bool pagesModifieesSeulement = false; // of a file printed before, only the pages that hold a mark
    bool tableDesMatieres = false;        // a sheet first that lists the files for the binder
    int margeReliure = 0; // millimetres more on the binding side: the left, or the right of a sheet's back
    int pasNumeros = 1;   // the line numbers on every line, or on every 5th or 10th

    bool operator==(const OptionsImpression&) const = default;
};

inline const QString SectionImpression = QStringLiteral("Impression");
constexpr int TaillePoliceMinimale = 5;
constexpr int TaillePoliceMaximale = 20;
constexpr int MargeReliureMaximale = 30;
inline constexpr std::array<int, 3> PasNumerosPossibles = {1, 5, 10};

// The defaults of a kind: Basic lines carry their own numbers.
OptionsImpression OptionsParDefaut(TypeSource type);
// The options of a kind kept in the settings file; missing or unreadable keys give the defaults.
OptionsImpression LitOptionsImpression(const QString& fichierConfiguration, TypeSource type);
// Writes only the keys of [Impression]; every other byte of the file stays as it is.
bool SauveOptionsImpression(const QString& fichierConfiguration, TypeSource type,
                            const OptionsImpression& options);

} // namespace brivelle
