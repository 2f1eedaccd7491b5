#pragma once

#include <QString>

namespace brivelle {

// What the user chooses in the print dialog, remembered in brivelle.ini under [Impression].
struct OptionsImpression {
    int taillePolice = 9; // points, DejaVu Sans Mono
    bool numerosLignes = true;
    bool deuxPagesParFeuille = false; // landscape, side by side

    bool operator==(const OptionsImpression&) const = default;
};

inline const QString SectionImpression = QStringLiteral("Impression");
constexpr int TaillePoliceMinimale = 5;
constexpr int TaillePoliceMaximale = 20;

// The options kept in the settings file; missing or unreadable keys give the defaults.
OptionsImpression LitOptionsImpression(const QString& fichierConfiguration);
// Writes only the keys of [Impression]; every other byte of the file stays as it is.
bool SauveOptionsImpression(const QString& fichierConfiguration, const OptionsImpression& options);

} // namespace brivelle
