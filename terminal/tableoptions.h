#pragma once

#include "terminal/lignelue.h"
#include "terminal/typographie.h"

#include <QLatin1String>
#include <QList>

#include <optional>
#include <span>
#include <variant>

namespace brivelle {

// Why what was typed is refused, or nothing.
using Refus = std::optional<ErreurUtilisation>;

// How an option takes its value.
enum class ValeurOption {
    Aucune,      // a flag
    Requise,     // "--pdf FICHIER" or "--pdf=FICHIER"
    Facultative, // joined by "=" only: "--recto-verso", "--recto-verso=court"
};

// One row of a command's option table.
struct OptionDeCommande {
    QLatin1String nom;
    // Its short form ("-t"), which may be bundled with others ("-nq"); 0 when it has none.
    char courte = 0;
    ValeurOption valeur = ValeurOption::Aucune;
    // Said twice, it is said once: "-q" may come from a script's defaults and from its caller.
    bool repetable = false;
    // Puts it in the line: its value, or nullptr for a flag and for an optional value not given.
    Refus (*lit)(LigneDeCommande& ligne, const QByteArray* valeur) = nullptr;
};

// The options given, each once, in the order typed.
using OptionsDonnees = QList<const OptionDeCommande*>;

// What a command accepts beyond --help and --version, and what it refuses of the options given together.
struct DefinitionCommande {
    Commande commande;
    std::span<const OptionDeCommande> options;
    // It also takes the print options (OptionsDImpression).
    bool impression = false;
    Refus (*verifie)(const LigneDeCommande& ligne, const OptionsDonnees& donnees) = nullptr;
};

// The name of the command, as typed.
QString nomDe(Commande commande);

QString texte(const QByteArray& octets);

// A usage error typed with plain spaces, written in French typography; the values, as the user typed them,
// are put in after.
template <typename... Valeurs> ErreurUtilisation erreur(const QString& texte, const Valeurs&... valeurs) {
    if constexpr (sizeof...(valeurs) == 0)
        return ErreurUtilisation{typographie(texte)};
    else
        return ErreurUtilisation{typographie(texte).arg(valeurs...)};
}

// The options every command has.
Refus litType(LigneDeCommande& ligne, const QByteArray* valeur);
Refus litSilence(LigneDeCommande& ligne, const QByteArray* valeur);
// liste, copie: say what would be done.
Refus litEssai(LigneDeCommande& ligne, const QByteArray* valeur);
constexpr OptionDeCommande OptionType{QLatin1String("--type"), 't', ValeurOption::Requise, false, litType};
constexpr OptionDeCommande OptionSilence{QLatin1String("--quiet"), 'q', ValeurOption::Aucune, true,
                                         litSilence};
constexpr OptionDeCommande OptionEssai{QLatin1String("--essai"), 'n', ValeurOption::Aucune, false, litEssai};

// The destination and the options of a print, shared by "copie --imprime" and "imprime".
std::span<const OptionDeCommande> OptionsDImpression();
bool sertAImprimer(const OptionDeCommande* option);
// A print goes to a PDF or to a printer, not both.
Refus destinationUnique(const OptionsDonnees& donnees);
// What a printer alone does, refused for a PDF rather than dropped.
Refus surImprimanteSeulement(const LigneDeCommande& ligne, const OptionsDonnees& donnees);

// The arguments after the command's name, read with its options.
std::variant<LigneDeCommande, ErreurUtilisation> LitOptions(const DefinitionCommande& definition,
                                                            const QList<QByteArray>& arguments);

// The kind named by c, pas, asm or bas, in any case.
std::optional<TypeSource> typeDeNom(const QString& nom);

} // namespace brivelle
