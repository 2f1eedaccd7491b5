/*
 * Turns the arguments after a command's name into one LigneDeCommande, or into the first error
 * met. LitOptions walks them once from left to right, finds each option in the command's table or
 * in the shared print table, then calls the function its row points to, which stores the value in
 * the line. Options already given are remembered by the address of their row, so rows must stay in
 * place during the reading. Rules between options come last, in the command's own verifie.
 */
#include "terminal/tableoptions.h"

#include <algorithm>

namespace brivelle {

namespace {

// A printer takes several copies, but not without bound: a slip of the keyboard must not print a thousand.
constexpr int CopiesMaximum = 999;

// The value is used unchecked: the row says Requise, so LitOptions calls this with a non-null,
// non-empty value or not at all.
Refus litPdf(LigneDeCommande& ligne, const QByteArray* valeur) {
    ligne.destination.sorte = DestinationImpression::Sorte::Pdf;
    ligne.destination.pdf = *valeur;
    return std::nullopt;
}

Refus litImprimante(LigneDeCommande& ligne, const QByteArray* valeur) {
    ligne.destination.sorte = DestinationImpression::Sorte::Imprimante;
    ligne.destination.imprimante = texte(*valeur);
    return std::nullopt;
}

Refus litCopies(LigneDeCommande& ligne, const QByteArray* valeur) {
    // Digits only: "+2", " 2" or "2x" are a slip, not a count.
    const bool chiffres =
        std::all_of(valeur->begin(), valeur->end(), [](char c) { return c >= '0' && c <= '9'; });
    // At most four digits reach toInt, so it cannot overflow: "0012" gives 12, "1000" is refused
    // by the bound, and "00012", five digits long, becomes 0 and is refused too.
    const int copies = chiffres && valeur->size() <= 4 ? valeur->toInt() : 0;
    if (copies < 1 || copies > CopiesMaximum) {
        return erreur(
            "Le nombre de « --copies » n'est pas valide : « %1 ». C'est un nombre entier de 1 à %2.",
            texte(*valeur), QString::number(CopiesMaximum));
    }
    ligne.impression.copies = copies;
    return std::nullopt;
}

// Its value is optional, so it is only ever joined by "=": "--recto-verso court" would take the name "court"
// for a file.
Refus litRectoVerso(LigneDeCommande& ligne, const QByteArray* valeur) {
    // nullptr differs from an empty value: "--recto-verso=" arrives as an empty array and falls
    // through to the refusal, as "Long" does, since case counts.
    if (!valeur) {
        ligne.impression.rectoVerso = RectoVerso::BordLong;
    } else if (*valeur == "long") {
        ligne.impression.rectoVerso = RectoVerso::BordLong;
    } else if (*valeur == "court") {
        ligne.impression.rectoVerso = RectoVerso::BordCourt;
    } else {
        return erreur(
            "Le bord de « --recto-verso » n'est pas valide : « %1 ». Il vaut long (la reliure sur le "
            "bord long, par défaut) ou court, après « = » : « --recto-verso=court ».",
            texte(*valeur));
    }
    return std::nullopt;
}

// The print options that switch one of the [Impression] options on or off for the run, in pairs.
struct Bascule {
    QLatin1String oui;
    QLatin1String non;
    std::optional<bool> OptionsDuLancement::*option;
};

// A pair is known by its index here, which the rows of Impression repeat: basculeOui<2>() is
// "--table-des-matieres". A new pair is not accepted until both of its rows are added there.
constexpr Bascule Bascules[] = {
    {QLatin1String("--deux-pages"), QLatin1String("--une-page"), &OptionsDuLancement::deuxPagesParFeuille},
    {QLatin1String("--pages-modifiees"), QLatin1String("--toutes-les-pages"),
     &OptionsDuLancement::pagesModifieesSeulement},
    {QLatin1String("--table-des-matieres"), QLatin1String("--sans-table"),
     &OptionsDuLancement::tableDesMatieres},
    {QLatin1String("--marques"), QLatin1String("--sans-marques"), &OptionsDuLancement::marquerChangements},
};

// A row holds a plain function pointer, with no room for data, so the pair and the side are
// template arguments: one function for each word.
template <int Rang, bool Oui> Refus litBascule(LigneDeCommande& ligne, const QByteArray*) {
    const Bascule& bascule = Bascules[Rang];
    std::optional<bool>& choix = ligne.impression.*(bascule.option);
    // The choice has three states, and nothing means that neither word was typed. LitOptions has
    // already refused the same word twice, so a choice set here comes from the other one:
    // "--marques --sans-marques" stores true, then stops.
    if (choix)
        return erreur("« %1 » et « %2 » ne vont pas ensemble.", bascule.oui, bascule.non);
    choix = Oui;
    return std::nullopt;
}

template <int Rang> constexpr OptionDeCommande basculeOui() {
    return {Bascules[Rang].oui, 0, ValeurOption::Aucune, false, litBascule<Rang, true>};
}
template <int Rang> constexpr OptionDeCommande basculeNon() {
    return {Bascules[Rang].non, 0, ValeurOption::Aucune, false, litBascule<Rang, false>};
}

// sertAImprimer tells a print option by its address within this array, so a row kept elsewhere
// would not count as one.
constexpr OptionDeCommande Impression[] = {
    {QLatin1String("--pdf"), 0, ValeurOption::Requise, false, litPdf},
    {QLatin1String("--imprimante"), 0, ValeurOption::Requise, false, litImprimante},
    basculeOui<0>(),
    basculeNon<0>(),
    basculeOui<1>(),
    basculeNon<1>(),
    basculeOui<2>(),
    basculeNon<2>(),
    basculeOui<3>(),
    basculeNon<3>(),
    {QLatin1String("--copies"), 0, ValeurOption::Requise, false, litCopies},
    {QLatin1String("--recto-verso"), 0, ValeurOption::Facultative, false, litRectoVerso},
};

// The command's own options come first and would win over a print option of the same name. The
// match is exact, with no abbreviation. The spans are copied but not the rows, so the address
// returned is the table's.
const OptionDeCommande* optionNommee(const DefinitionCommande& definition, const QString& nom) {
    for (const auto options :
         {definition.options,
          definition.impression ? OptionsDImpression() : std::span<const OptionDeCommande>()}) {
        for (const OptionDeCommande& option : options) {
            if (nom == option.nom)
                return &option;
        }
    }
    return nullptr;
}

const OptionDeCommande* optionCourte(const DefinitionCommande& definition, char lettre) {
    for (const OptionDeCommande& option : definition.options) {
        if (option.courte != 0 && option.courte == lettre)
            return &option;
    }
    return nullptr;
}

bool donnee(const OptionsDonnees& donnees, QLatin1String nom) {
    return std::any_of(donnees.begin(), donnees.end(),
                       [nom](const OptionDeCommande* o) { return o->nom == nom; });
}

// The character at `debut` of a bundle of short options, whole when it is not ASCII.
QString lettreDe(const QByteArray& argument, qsizetype debut) {
    // Decoded from this byte on, not the byte alone: in "-né" the two bytes of "é" must be read
    // together. A character beyond U+FFFF takes two QChars, a surrogate pair, and is kept whole.
    const QString reste = QString::fromUtf8(argument.mid(debut));
    return reste.left(reste.isEmpty() || !reste.at(0).isHighSurrogate() ? 1 : 2);
}

} // namespace

QString nomDe(Commande commande) {
    switch (commande) {
    case Commande::Liste:
        return QStringLiteral("liste");
    case Commande::Copie:
        return QStringLiteral("copie");
    case Commande::Imprime:
        return QStringLiteral("imprime");
    case Commande::Config:
        return QStringLiteral("config");
    case Commande::Aide:
        return QStringLiteral("--help");
    case Commande::Version:
        return QStringLiteral("--version");
    }
    return {};
}

QString texte(const QByteArray& octets) {
    return QString::fromUtf8(octets);
}

std::optional<TypeSource> typeDeNom(const QString& nom) {
    for (const TypeSource type : TousLesTypes) {
        if (nom.compare(description(type).etiquette, Qt::CaseInsensitive) == 0)
            return type;
    }
    return std::nullopt;
}

// Left out, the option leaves ligne.type empty, and the run takes the default type of the
// settings.
Refus litType(LigneDeCommande& ligne, const QByteArray* valeur) {
    ligne.type = typeDeNom(texte(*valeur));
    if (!ligne.type)
        return erreur("Type inconnu : « %1 ». Les types sont c, pas, asm et bas.", texte(*valeur));
    return std::nullopt;
}

// May run several times for one line, as "-q" is repeatable, so it must give the same result each
// time.
Refus litSilence(LigneDeCommande& ligne, const QByteArray*) {
    ligne.silencieux = true;
    return std::nullopt;
}

Refus litEssai(LigneDeCommande& ligne, const QByteArray*) {
    ligne.essai = true;
    return std::nullopt;
}

std::span<const OptionDeCommande> OptionsDImpression() {
    return Impression;
}

bool sertAImprimer(const OptionDeCommande* option) {
    return option >= std::begin(Impression) && option < std::end(Impression);
}

// Asks what was typed rather than ligne.destination, which holds only the last of the two read.
Refus destinationUnique(const OptionsDonnees& donnees) {
    if (donnee(donnees, QLatin1String("--pdf")) && donnee(donnees, QLatin1String("--imprimante"))) {
        return erreur("« --pdf » et « --imprimante » ne vont pas ensemble : l'impression va dans un fichier "
                      "PDF ou sur une imprimante.");
    }
    return std::nullopt;
}

// The default PDF counts as a PDF here: "--copies 2" with no "--imprimante" is refused, while
// "--copies 1" passes, as it asks for nothing more. The first offending option in the order typed
// is the one named.
Refus surImprimanteSeulement(const LigneDeCommande& ligne, const OptionsDonnees& donnees) {
    // A PDF is written once, and has no sides.
    if (ligne.destination.sorte == DestinationImpression::Sorte::Imprimante)
        return std::nullopt;
    for (const OptionDeCommande* option : donnees) {
        if ((option->nom == QLatin1String("--copies") && ligne.impression.copies > 1) ||
            option->nom == QLatin1String("--recto-verso")) {
            return erreur(
                "« %1 » ne sert que sur une imprimante (« --imprimante NOM ») : ici, l'impression va "
                "dans un PDF.",
                option->nom);
        }
    }
    return std::nullopt;
}

std::variant<LigneDeCommande, ErreurUtilisation> LitOptions(const DefinitionCommande& definition,
                                                            const QList<QByteArray>& arguments) {
    LigneDeCommande ligne;
    ligne.commande = definition.commande;
    const QString commande = nomDe(definition.commande);
    OptionsDonnees donnees;
    qsizetype i = 0;
    // One option, with the value joined to it ("--pdf=x.pdf", "-tpas") or nothing; a value it requires and
    // that is not joined is the next argument.
    const auto prend = [&](const OptionDeCommande& option, const std::optional<QByteArray>& jointe) -> Refus {
        // A repeatable option is not recorded, so verifie can learn of it only from the line.
        if (!option.repetable) {
            if (donnees.contains(&option))
                return erreur("L'option « %1 » est donnée deux fois.", option.nom);
            donnees.append(&option);
        }
        switch (option.valeur) {
        case ValeurOption::Aucune:
            if (jointe)
                return erreur("L'option « %1 » ne prend pas de valeur.", option.nom);
            return option.lit(ligne, nullptr);
        case ValeurOption::Facultative:
            return option.lit(ligne, jointe ? &*jointe : nullptr);
        case ValeurOption::Requise:
            break;
        }
        QByteArray valeur;
        if (jointe)
            valeur = *jointe;
        else if (i + 1 < arguments.size())
            valeur = arguments.at(++i);
        // Refuses "--pdf" as the last argument, and "--pdf=", which does not go on to the next
        // argument. A next argument is taken even when it begins with "-": "--pdf -x" names the
        // file "-x".
        if (valeur.isEmpty())
            return erreur("L'option « %1 » attend une valeur.", option.nom);
        return option.lit(ligne, &valeur);
    };

    bool finOptions = false;
    for (; i < arguments.size(); ++i) {
        const QByteArray& argument = arguments.at(i);
        // Files and options may be mixed, as in "a.c -n b.c". After "--", even "-n" is a path.
        if (finOptions || !argument.startsWith('-')) {
            ligne.chemins.append(argument);
            continue;
        }
        // Brivelle reads no list of names from its standard input: "-" would be taken for a file.
        if (argument == "-") {
            return erreur("« - » (l'entrée standard) ne sert pas ici : nommez les fichiers sur la ligne de "
                          "commande (par exemple avec xargs), et un fichier nommé « - » par « ./- ».");
        }
        if (argument == "--") {
            finOptions = true;
            continue;
        }
        if (argument.startsWith("--")) {
            // Cut at the first "=" only: "--pdf=a=b.pdf" gives the value "a=b.pdf".
            const qsizetype egal = argument.indexOf('=');
            const QString nom = texte(egal < 0 ? argument : argument.left(egal));
            const OptionDeCommande* option = optionNommee(definition, nom);
            if (!option)
                return erreur("Option inconnue pour « %1 » : « %2 ».", commande, nom);
            if (const Refus refus =
                    prend(*option, egal < 0 ? std::nullopt : std::optional(argument.mid(egal + 1))))
                return *refus;
            continue;
        }
        // Short options, bundled or not: "-nq" is "-n -q"; "-t" takes the rest as its value ("-tpas"), or the
        // next argument. An unknown one is named as typed, not as what it stands for elsewhere.
        for (qsizetype j = 1; j < argument.size(); ++j) {
            const OptionDeCommande* option = optionCourte(definition, argument.at(j));
            if (!option) {
                const QString lettre = QLatin1Char('-') + lettreDe(argument, j);
                // The whole argument is quoted only when it says more: "-x" alone is named once, a
                // bundle "-nx" gives "-x" and itself.
                if (lettre == texte(argument))
                    return erreur("Option inconnue pour « %1 » : « %2 ».", commande, lettre);
                return erreur("Option inconnue pour « %1 » : « %2 » (dans « %3 »).", commande, lettre,
                              texte(argument));
            }
            // In "-ntpas", "n" is read, then "t" takes "pas"; in "-nt pas", nothing follows "t",
            // so prend reads the next argument.
            const bool valeurJointe = option->valeur == ValeurOption::Requise && j + 1 < argument.size();
            if (const Refus refus =
                    prend(*option, valeurJointe ? std::optional(argument.mid(j + 1)) : std::nullopt))
                return *refus;
            // The rest was the value: going on would read the "p" of "-tpas" as an option.
            if (option->valeur == ValeurOption::Requise)
                break;
        }
    }
    // Run after the loop, so that the rules do not depend on the order typed and see the paths as
    // well.
    if (definition.verifie) {
        if (const Refus refus = definition.verifie(ligne, donnees))
            return *refus;
    }
    return ligne;
}

} // namespace brivelle
