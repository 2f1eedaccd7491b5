/*
 * Converts the print options to and from text entries in one section of a settings file. Reading
 * starts from the defaults of the given source type and replaces a field only when its entry holds
 * an acceptable value, so one bad entry never spoils the others. Saving writes the same keys with
 * the same two words for booleans, so any change to a key or a word has to serve both directions.
 */
#include "impression/page/optionsimpression.h"

#include "systeme/profil.h"

#include <algorithm>

namespace brivelle {

namespace {

// These strings are the format on disk: after a rename, values already saved are no longer found
// and the defaults come back.
const QString CleTaille = QStringLiteral("Taille police");
const QString CleNumeros = QStringLiteral("Numéros de ligne");
const QString CleDeuxPages = QStringLiteral("Deux pages par feuille");
const QString CleColoration = QStringLiteral("Coloration syntaxique");
const QString CleCouleur = QStringLiteral("Couleur");
const QString ClePageCode = QStringLiteral("Page de code");
const QString CleMarquer = QStringLiteral("Marquer les changements");
const QString CleModifiees = QStringLiteral("Pages modifiées seulement");
const QString CleTable = QStringLiteral("Table des matières");
const QString CleReliure = QStringLiteral("Marge de reliure");
const QString ClePasNumeros = QStringLiteral("Espacement des numéros");

// Appends the type's label after a space, so each type has an entry of its own; changing a label
// loses touch with the entries saved under it.
QString cleDuType(const QString& cle, TypeSource type) {
    return cle + QLatin1Char(' ') + description(type).etiquette;
}

QString lit(const QString& fichier, const QString& cle) {
    return litCleProfil(fichier, SectionImpression, cle, QString());
}

// Case and surrounding blanks do not count, so " Oui " is true; anything else, "1" or "true"
// included, gives `defaut`.
bool litOuiNon(const QString& fichier, const QString& cle, bool defaut) {
    const QString valeur = lit(fichier, cle).trimmed().toLower();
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

OptionsImpression OptionsParDefaut(TypeSource type) {
    OptionsImpression options;
    options.numerosLignes = type != TypeSource::BAS;
    return options;
}

OptionsImpression LitOptionsImpression(const QString& fichierConfiguration, TypeSource type) {
    OptionsImpression options = OptionsParDefaut(type);
    // Shared by the three numeric entries: each toInt overwrites it, so it must be tested before
    // the next conversion.
    bool nombre = false;
    const int taille = lit(fichierConfiguration, CleTaille).toInt(&nombre);
    // A value out of range is dropped, not clamped: "21" or "9,5" leaves the default size of 9.
    if (nombre && taille >= TaillePoliceMinimale && taille <= TaillePoliceMaximale)
        options.taillePolice = taille;
    // Before the line numbers were kept per kind, one key held them for all; Basic keeps its own default.
    if (type != TypeSource::BAS)
        options.numerosLignes = litOuiNon(fichierConfiguration, CleNumeros, options.numerosLignes);
    // The result so far serves as the default here, so the type's own entry wins: a shared "non"
    // gives false, unless this entry says "oui".
    options.numerosLignes =
        litOuiNon(fichierConfiguration, cleDuType(CleNumeros, type), options.numerosLignes);
    options.deuxPagesParFeuille = litOuiNon(fichierConfiguration, CleDeuxPages, options.deuxPagesParFeuille);
    options.coloration = litOuiNon(fichierConfiguration, CleColoration, options.coloration);
    options.couleur = litOuiNon(fichierConfiguration, CleCouleur, options.couleur);
    options.marquerChangements = litOuiNon(fichierConfiguration, CleMarquer, options.marquerChangements);
    options.pagesModifieesSeulement =
        litOuiNon(fichierConfiguration, CleModifiees, options.pagesModifieesSeulement);
    options.tableDesMatieres = litOuiNon(fichierConfiguration, CleTable, options.tableDesMatieres);
    const int reliure = lit(fichierConfiguration, CleReliure).toInt(&nombre);
    // A failed toInt also returns 0, a valid margin; `nombre` tells the two apart.
    if (nombre && reliure >= 0 && reliure <= MargeReliureMaximale)
        options.margeReliure = reliure;
    const int pas = lit(fichierConfiguration, cleDuType(ClePasNumeros, type)).toInt(&nombre);
    // Only the listed steps pass: "3" or "0" leaves the step at 1.
    if (nombre && std::ranges::find(PasNumerosPossibles, pas) != PasNumerosPossibles.end())
        options.pasNumeros = pas;
    if (const std::optional<PageCode> page =
            pageCodeDepuis(lit(fichierConfiguration, cleDuType(ClePageCode, type))))
        options.pageCode = *page;
    return options;
}

// The shared line-number key is left out on purpose of the list: types without an entry of their
// own still read it. Numbers are written as given, since the ranges are checked on reading.
bool SauveOptionsImpression(const QString& fichierConfiguration, TypeSource type,
                            const OptionsImpression& options) {
    return ecritClesProfil(fichierConfiguration, SectionImpression,
                           {{CleTaille, QString::number(options.taillePolice)},
                            {CleDeuxPages, ouiNon(options.deuxPagesParFeuille)},
                            {CleColoration, ouiNon(options.coloration)},
                            {CleCouleur, ouiNon(options.couleur)},
                            {CleMarquer, ouiNon(options.marquerChangements)},
                            {CleModifiees, ouiNon(options.pagesModifieesSeulement)},
                            {CleTable, ouiNon(options.tableDesMatieres)},
                            {CleReliure, QString::number(options.margeReliure)},
                            {cleDuType(CleNumeros, type), ouiNon(options.numerosLignes)},
                            {cleDuType(ClePasNumeros, type), QString::number(options.pasNumeros)},
                            {cleDuType(ClePageCode, type), valeurPageCode(options.pageCode)}})
        .reussi();
}

} // namespace brivelle
