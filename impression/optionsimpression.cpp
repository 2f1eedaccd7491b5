/*
 * Loads the print options from the settings file and writes them back as text, under the section
 * named by SectionImpression. Reading starts from the struct's own defaults and replaces a field
 * only when its key holds an acceptable value, so a bad entry costs that entry alone.
 */
#include "optionsimpression.h"

#include "systeme/profil.h"

namespace brivelle {

namespace {

const QString CleTaille = QStringLiteral("Taille police");
const QString CleNumeros = QStringLiteral("Numéros de ligne");
const QString CleDeuxPages = QStringLiteral("Deux pages par feuille");

// The value is lower-cased first, so "Oui" counts as yes. Other text, such as "1" or an empty
// string, gives back the caller's default.
bool litOuiNon(const QString& fichier, const QString& cle, bool defaut) {
    const QString valeur = litCleProfil(fichier, SectionImpression, cle, QString()).toLower();
    if (valeur == QLatin1String("oui"))
        return true;
    if (valeur == QLatin1String("non"))
        return false;
    return defaut;
}

QString ouiNon(bool valeur) {
    return valeur ? QStringLiteral("oui") : QStringLiteral("non");
}

} // namespace

OptionsImpression LitOptionsImpression(const QString& fichierConfiguration) {
    OptionsImpression options;
    bool nombre = false;
    const int taille =
        litCleProfil(fichierConfiguration, SectionImpression, CleTaille, QString()).toInt(&nombre);
    // A size out of range is dropped, not clamped: 25 leaves the default of 9, as does text that
    // is not a number.
    if (nombre && taille >= TaillePoliceMinimale && taille <= TaillePoliceMaximale)
        options.taillePolice = taille;
    options.numerosLignes = litOuiNon(fichierConfiguration, CleNumeros, options.numerosLignes);
    options.deuxPagesParFeuille = litOuiNon(fichierConfiguration, CleDeuxPages, options.deuxPagesParFeuille);
    return options;
}

bool SauveOptionsImpression(const QString& fichierConfiguration, const OptionsImpression& options) {
    return ecritClesProfil(fichierConfiguration, SectionImpression,
                           {{CleTaille, QString::number(options.taillePolice)},
                            {CleNumeros, ouiNon(options.numerosLignes)},
                            {CleDeuxPages, ouiNon(options.deuxPagesParFeuille)}})
        .reussi();
}

} // namespace brivelle
