#include "terminal/lignedecommande.h"

#include "settings/dateplancher.h"
#include "systeme/nomsnatifs.h"
#include "terminal/typographie.h"

#include <QStringDecoder>

#include <algorithm>

namespace brivelle {

namespace {

// What each command accepts beyond --help and --version.
struct Options {
    bool type = false;
    bool depuis = false;
    bool impression = false; // --pdf, --imprimante
    bool imprime = false;
    bool changements = false;
    bool reglages = false; // --source, --copie, --extensions-liste, --extensions-copie
};

Options optionsDe(Commande commande) {
    switch (commande) {
    case Commande::Liste:
        return {true, false, false, false};
    case Commande::Copie:
        return {true, true, true, true};
    case Commande::Imprime:
        return {true, false, true, false, true};
    case Commande::Config:
        return {true, false, false, false, false, true};
    case Commande::Aide:
    case Commande::Version:
        break;
    }
    return {};
}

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

// A value kept as it was typed: bytes that are not UTF-8 stay apart from text (see nomsnatifs.h), so that
// whoever stores it can tell, rather than becoming U+FFFD.
QString texteExact(const QByteArray& octets) {
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString lu = utf8(octets);
    return utf8.hasError() ? depuisNatif(octets) : lu;
}

// A usage error typed with plain spaces, written in French typography; the values, as the user typed them,
// are put in after.
template <typename... Valeurs> ErreurUtilisation erreur(const QString& texte, const Valeurs&... valeurs) {
    if constexpr (sizeof...(valeurs) == 0)
        return ErreurUtilisation{typographie(texte)};
    else
        return ErreurUtilisation{typographie(texte).arg(valeurs...)};
}

// A printer takes several copies, but not without bound: a slip of the keyboard must not print a thousand.
constexpr int CopiesMaximum = 999;

// The print options that switch one of the [Impression] options on or off for the run.
struct Bascule {
    QLatin1String oui;
    QLatin1String non;
    std::optional<bool> OptionsDuLancement::*option;
};

constexpr Bascule Bascules[] = {
    {QLatin1String("--deux-pages"), QLatin1String("--une-page"), &OptionsDuLancement::deuxPagesParFeuille},
    {QLatin1String("--pages-modifiees"), QLatin1String("--toutes-les-pages"),
     &OptionsDuLancement::pagesModifieesSeulement},
    {QLatin1String("--table-des-matieres"), QLatin1String("--sans-table"),
     &OptionsDuLancement::tableDesMatieres},
    {QLatin1String("--marques"), QLatin1String("--sans-marques"), &OptionsDuLancement::marquerChangements},
};

const Bascule* basculeDe(const QString& option) {
    for (const Bascule& bascule : Bascules) {
        if (option == bascule.oui || option == bascule.non)
            return &bascule;
    }
    return nullptr;
}

// What only a print uses: on "copie", only with --imprime.
bool sertAImprimer(const QString& option) {
    return basculeDe(option) || option == QLatin1String("--pdf") || option == QLatin1String("--imprimante") ||
           option == QLatin1String("--copies") || option == QLatin1String("--recto-verso");
}

std::optional<ReglagesEnvoi::RectoVerso> rectoVersoDe(const QString& bord) {
    if (bord == QLatin1String("long"))
        return ReglagesEnvoi::RectoVerso::BordLong;
    if (bord == QLatin1String("court"))
        return ReglagesEnvoi::RectoVerso::BordCourt;
    return std::nullopt;
}

// A floor date as the copy window writes it (dd/mm/yy hh:mm), or as a script does: yyyy-mm-dd, with hh:mm
// or not (midnight). Nothing when it is neither, or when the window's two-digit year could not hold it.
std::optional<QDateTime> datePlancherDe(const QString& valeur) {
    if (const std::optional<QDateTime> date = LitDatePlancher(valeur))
        return date;
    for (const QString& format : {QStringLiteral("yyyy-MM-dd HH:mm"), QStringLiteral("yyyy-MM-dd")}) {
        const QDateTime date = QDateTime::fromString(valeur, format);
        if (!date.isValid())
            continue;
        return AnneeDePlancher(date) ? std::optional(date) : std::nullopt;
    }
    return std::nullopt;
}

} // namespace

std::optional<TypeSource> typeDeNom(const QString& nom) {
    for (const TypeSource type : TousLesTypes) {
        if (nom.compare(description(type).etiquette, Qt::CaseInsensitive) == 0)
            return type;
    }
    return std::nullopt;
}

std::variant<LigneDeCommande, ErreurUtilisation> LitLigneDeCommande(const QList<QByteArray>& arguments) {
    // --help and --version win wherever they stand, so that "brivelle copie --help" helps.
    for (const QByteArray& argument : arguments) {
        if (argument == "--")
            break;
        if (argument == "--help" || argument == "-h" || argument == "--version" || argument == "-V") {
            LigneDeCommande ligne;
            ligne.commande = argument == "--help" || argument == "-h" ? Commande::Aide : Commande::Version;
            return ligne;
        }
    }
    // An unset variable gives an empty argument: it names nothing, least of all the working directory.
    if (arguments.contains(QByteArray()))
        return erreur("Un argument est vide (une variable non définie ?) : il ne désigne rien.");
    if (arguments.isEmpty())
        return erreur("Il manque la commande : liste, copie, imprime ou config.");

    LigneDeCommande ligne;
    const QByteArray& nom = arguments.first();
    if (nom == "liste")
        ligne.commande = Commande::Liste;
    else if (nom == "copie")
        ligne.commande = Commande::Copie;
    else if (nom == "imprime")
        ligne.commande = Commande::Imprime;
    else if (nom == "config")
        ligne.commande = Commande::Config;
    else if (nom.startsWith('-'))
        return erreur("Il manque la commande (liste, copie, imprime ou config) avant « %1 ».", texte(nom));
    else
        return erreur("Commande inconnue : « %1 ». Les commandes sont liste, copie, imprime et config.",
                      texte(nom));
    const QString commande = nomDe(ligne.commande);
    const Options permises = optionsDe(ligne.commande);

    QList<QString> donnees; // each option once
    bool finOptions = false;
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        QByteArray argument = arguments.at(i);
        // "-t pas" and "-tpas" are "--type pas"; a name that begins with "-" follows "--".
        if (!finOptions && argument.startsWith("-t") && !argument.startsWith("--"))
            argument = argument.size() > 2 ? "--type=" + argument.mid(2) : QByteArray("--type");
        if (!finOptions && argument == "-n")
            argument = "--essai";
        if (!finOptions && argument == "-q") {
            ligne.silencieux = true;
            continue;
        }
        // Brivelle reads no list of names from its standard input: "-" would be taken for a file.
        if (!finOptions && argument == "-") {
            return erreur("« - » (l'entrée standard) ne sert pas ici : nommez les fichiers sur la ligne de "
                          "commande (par exemple avec xargs), et un fichier nommé « - » par « ./- ».");
        }
        if (finOptions || !argument.startsWith("-")) {
            ligne.chemins.append(argument);
            continue;
        }
        if (!argument.startsWith("--"))
            return erreur("Option inconnue pour « %1 » : « %2 ».", commande, texte(argument));
        if (argument == "--") {
            finOptions = true;
            continue;
        }
        const qsizetype egal = argument.indexOf('=');
        const QString option = texte(egal < 0 ? argument : argument.left(egal));
        const Bascule* bascule = permises.impression ? basculeDe(option) : nullptr;
        const bool rectoVerso = option == QLatin1String("--recto-verso") && permises.impression;
        const bool attendValeur =
            (option == QLatin1String("--type") && permises.type) ||
            (option == QLatin1String("--depuis") && permises.depuis) ||
            ((option == QLatin1String("--pdf") || option == QLatin1String("--imprimante") ||
              option == QLatin1String("--copies")) &&
             permises.impression) ||
            ((option == QLatin1String("--source") || option == QLatin1String("--copie") ||
              option == QLatin1String("--extensions-liste") ||
              option == QLatin1String("--extensions-copie")) &&
             permises.reglages);
        const bool essai = option == QLatin1String("--essai") &&
                           (ligne.commande == Commande::Liste || ligne.commande == Commande::Copie);
        const bool drapeau = (option == QLatin1String("--imprime") && permises.imprime) ||
                             (option == QLatin1String("--changements") && permises.changements) || essai ||
                             bascule;
        // Said as typed: "-n" stands for "--essai", which the user did not write.
        if (!attendValeur && !drapeau && !rectoVerso) {
            return erreur("Option inconnue pour « %1 » : « %2 ».", commande,
                          argument == arguments.at(i) ? option : texte(arguments.at(i)));
        }
        if (donnees.contains(option))
            return erreur("L'option « %1 » est donnée deux fois.", option);
        donnees.append(option);
        if (drapeau) {
            if (egal >= 0)
                return erreur("L'option « %1 » ne prend pas de valeur.", option);
            if (bascule) {
                std::optional<bool>& choix = ligne.impression.*(bascule->option);
                if (choix)
                    return erreur("« %1 » et « %2 » ne vont pas ensemble.", bascule->oui, bascule->non);
                choix = option == bascule->oui;
            } else if (essai) {
                ligne.essai = true;
            } else if (option == QLatin1String("--imprime")) {
                ligne.imprime = true;
            } else {
                ligne.changements = true;
            }
            continue;
        }
        // Its value is optional, so it is only ever joined by "=": "--recto-verso court" would take the
        // name "court" for a file.
        if (rectoVerso) {
            const std::optional<ReglagesEnvoi::RectoVerso> bord =
                egal < 0 ? ReglagesEnvoi::RectoVerso::BordLong : rectoVersoDe(texte(argument.mid(egal + 1)));
            if (!bord) {
                return erreur(
                    "Le bord de « --recto-verso » n'est pas valide : « %1 ». Il vaut long (la reliure sur le "
                    "bord long, par défaut) ou court, après « = » : « --recto-verso=court ».",
                    texte(argument.mid(egal + 1)));
            }
            ligne.impression.rectoVerso = *bord;
            continue;
        }
        QByteArray valeur;
        if (egal >= 0) {
            valeur = argument.mid(egal + 1);
        } else if (i + 1 < arguments.size()) {
            valeur = arguments.at(++i);
        } else {
            return erreur("L'option « %1 » attend une valeur.", option);
        }
        if (valeur.isEmpty())
            return erreur("L'option « %1 » attend une valeur.", option);

        if (option == QLatin1String("--type")) {
            ligne.type = typeDeNom(texte(valeur));
            if (!ligne.type)
                return erreur("Type inconnu : « %1 ». Les types sont c, pas, asm et bas.", texte(valeur));
        } else if (option == QLatin1String("--depuis")) {
            const std::optional<QDateTime> date = datePlancherDe(texte(valeur));
            if (!date) {
                return erreur("La date de « --depuis » n'est pas valide : « %1 ». Elle s'écrit JJ/MM/AA "
                              "HH:MM, par exemple \"02/06/96 12:45\".",
                              texte(valeur));
            }
            ligne.depuis = date;
        } else if (option == QLatin1String("--copies")) {
            // Digits only: "+2", " 2" or "2x" are a slip, not a count.
            const bool chiffres =
                std::all_of(valeur.begin(), valeur.end(), [](char c) { return c >= '0' && c <= '9'; });
            const int copies = chiffres && valeur.size() <= 4 ? valeur.toInt() : 0;
            if (copies < 1 || copies > CopiesMaximum) {
                return erreur("Le nombre de « --copies » n'est pas valide : « %1 ». C'est un nombre entier "
                              "de 1 à %2.",
                              texte(valeur), QString::number(CopiesMaximum));
            }
            ligne.impression.copies = copies;
        } else if (option == QLatin1String("--source")) {
            ligne.source = valeur;
        } else if (option == QLatin1String("--copie")) {
            ligne.copie = valeur;
        } else if (option == QLatin1String("--extensions-liste")) {
            ligne.extensionsListe = texteExact(valeur);
        } else if (option == QLatin1String("--extensions-copie")) {
            ligne.extensionsCopie = texteExact(valeur);
        } else if (option == QLatin1String("--pdf")) {
            ligne.destination.sorte = DestinationImpression::Sorte::Pdf;
            ligne.destination.pdf = valeur;
        } else {
            ligne.destination.sorte = DestinationImpression::Sorte::Imprimante;
            ligne.destination.imprimante = texte(valeur);
        }
    }

    if (donnees.contains(QStringLiteral("--pdf")) && donnees.contains(QStringLiteral("--imprimante"))) {
        return erreur("« --pdf » et « --imprimante » ne vont pas ensemble : l'impression va dans un fichier "
                      "PDF ou sur une imprimante.");
    }
    if (ligne.commande == Commande::Copie && !ligne.imprime) {
        for (const QString& option : std::as_const(donnees)) {
            if (sertAImprimer(option))
                return erreur("« %1 » ne sert qu'avec « --imprime ».", option);
        }
    }
    // A PDF is written once, and has no sides: what a printer alone does is refused rather than dropped.
    if (ligne.destination.sorte != DestinationImpression::Sorte::Imprimante) {
        for (const QString& option : std::as_const(donnees)) {
            if ((option == QLatin1String("--copies") && ligne.impression.copies > 1) ||
                option == QLatin1String("--recto-verso")) {
                return erreur("« %1 » ne sert que sur une imprimante (« --imprimante NOM ») : ici, "
                              "l'impression va dans un PDF.",
                              option);
            }
        }
    }
    if (ligne.essai && ligne.imprime)
        return erreur("« --essai » n'écrit rien, « --imprime » écrirait : ils ne vont pas ensemble.");
    if (ligne.commande == Commande::Imprime && ligne.chemins.isEmpty() && !ligne.changements)
        return erreur("« imprime » attend au moins un fichier à imprimer.");
    if (ligne.changements && ligne.chemins.size() > 1)
        return erreur("« imprime --changements » prend au plus un répertoire de copie.");
    if (ligne.commande == Commande::Config && !ligne.chemins.isEmpty())
        return erreur("« config » ne prend que des options.");
    if (ligne.commande != Commande::Imprime && ligne.chemins.size() > 1)
        return erreur("« %1 » prend au plus un répertoire.", commande);
    return ligne;
}

} // namespace brivelle
