/*
 * Reads the arguments into a LigneDeCommande or gives the French reason for refusing them,
 * stopping at the first fault. Help and version are looked for first, then the command is named,
 * and one loop sorts what follows into paths, flags and options with a value, using the table of
 * what that command accepts. Rules that tie several options together wait until the loop is over,
 * so the order of typing does not matter. Nothing here opens a file or reads the settings.
 */
#include "terminal/lignedecommande.h"

#include "settings/dateplancher.h"

namespace brivelle {

namespace {

// What each command accepts beyond --help and --version.
struct Options {
    // optionsDe fills these by position, so a new field goes at the end, or each of its lists must
    // be changed. Fields left out of a list stay false.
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

// Bytes that are not UTF-8 become replacement characters here, which does for messages and names
// of options but would lose a file's name; paths are therefore stored without passing through it.
QString texte(const QByteArray& octets) {
    return QString::fromUtf8(octets);
}

ErreurUtilisation erreur(const QString& texte) {
    return ErreurUtilisation{texte};
}

// A floor date as the copy window writes it (dd/mm/yy hh:mm), or as a script does: yyyy-mm-dd, with hh:mm
// or not (midnight). Empty when it is neither, or when the window's two-digit year could not hold it.
QString datePlancherDe(const QString& valeur) {
    if (LitDatePlancher(valeur))
        return valeur;
    // The longer form is tried first, but either must match the whole text, so "1996-06-02" fails
    // the first and is read by the second as midnight.
    for (const QString& format : {QStringLiteral("yyyy-MM-dd HH:mm"), QStringLiteral("yyyy-MM-dd")}) {
        const QDateTime date = QDateTime::fromString(valeur, format);
        if (!date.isValid())
            continue;
        const QString texte = FormateDatePlancher(date);
        // The date is written with two year digits and read back. 1896 and 1996 both give 96, so
        // at most one of them can come back equal; the other is refused rather than moved by a
        // century.
        return LitDatePlancher(texte) == date ? texte : QString();
    }
    return {};
}

} // namespace

// Compares with the label of each kind, so "PAS" and "pas" give the same one.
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
        // After "--" a word is a path, so "imprime -- --help" prints a file of that name. Before
        // it, the scan does not know which words are values: "--pdf --help" gives the help.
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
        return erreur(
            QStringLiteral("Un argument est vide (une variable non définie ?) : il ne désigne rien."));
    // Tested before first() below, which needs a list that is not empty.
    if (arguments.isEmpty())
        return erreur(QStringLiteral("Il manque la commande : liste, copie ou imprime."));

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
        return erreur(
            QStringLiteral("Il manque la commande (liste, copie ou imprime) avant « %1 ».").arg(texte(nom)));
    else
        return erreur(
            QStringLiteral("Commande inconnue : « %1 ». Les commandes sont liste, copie, imprime et config.")
                .arg(texte(nom)));
    const QString commande = nomDe(ligne.commande);
    const Options permises = optionsDe(ligne.commande);

    QList<QString> donnees; // each option once
    bool finOptions = false;
    // Starts at 1, since argument 0 is the command; an option typed before it has already been
    // refused.
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        // A copy, because the short forms are rewritten into it and then follow the path of the
        // long ones: "-tpas" becomes "--type=pas", and an error quotes the long name.
        QByteArray argument = arguments.at(i);
        // "-t pas" and "-tpas" are "--type pas"; a name that begins with "-" follows "--".
        if (!finOptions && argument.startsWith("-t") && !argument.startsWith("--"))
            argument = argument.size() > 2 ? "--type=" + argument.mid(2) : QByteArray("--type");
        if (!finOptions && argument == "-n")
            argument = "--essai";
        // Every command takes it, and since it skips the list of options already given, it may be
        // repeated.
        if (!finOptions && argument == "-q") {
            ligne.silencieux = true;
            continue;
        }
        // A lone "-" is a path like any other word. This test comes before the one for "--", so a
        // second "--" is a path too.
        if (finOptions || !argument.startsWith("-") || argument == "-") {
            ligne.chemins.append(argument);
            continue;
        }
        if (!argument.startsWith("--"))
            return erreur(
                QStringLiteral("Option inconnue pour « %1 » : « %2 ».").arg(commande, texte(argument)));
        if (argument == "--") {
            finOptions = true;
            continue;
        }
        // Cut at the first "=" only: "--pdf=a=b.pdf" gives the option "--pdf" and the value
        // "a=b.pdf".
        const qsizetype egal = argument.indexOf('=');
        const QString option = texte(egal < 0 ? argument : argument.left(egal));
        // An option that exists but not for this command leaves this false, and is then refused as
        // unknown for that command.
        const bool attendValeur =
            (option == QLatin1String("--type") && permises.type) ||
            (option == QLatin1String("--depuis") && permises.depuis) ||
            ((option == QLatin1String("--pdf") || option == QLatin1String("--imprimante")) &&
             permises.impression) ||
            ((option == QLatin1String("--source") || option == QLatin1String("--copie") ||
              option == QLatin1String("--extensions-liste") ||
              option == QLatin1String("--extensions-copie")) &&
             permises.reglages);
        // Allowed by the command itself rather than by the Options table.
        const bool essai = option == QLatin1String("--essai") &&
                           (ligne.commande == Commande::Liste || ligne.commande == Commande::Copie);
        const bool drapeau = (option == QLatin1String("--imprime") && permises.imprime) ||
                             (option == QLatin1String("--changements") && permises.changements) || essai;
        if (!attendValeur && !drapeau)
            return erreur(QStringLiteral("Option inconnue pour « %1 » : « %2 ».").arg(commande, option));
        // Names are compared after the short forms are rewritten, so "-tc --type=pas" counts as
        // twice.
        if (donnees.contains(option))
            return erreur(QStringLiteral("L'option « %1 » est donnée deux fois.").arg(option));
        donnees.append(option);
        if (drapeau) {
            if (egal >= 0)
                return erreur(QStringLiteral("L'option « %1 » ne prend pas de valeur.").arg(option));
            (essai                                  ? ligne.essai
             : option == QLatin1String("--imprime") ? ligne.imprime
                                                    : ligne.changements) = true;
            continue;
        }
        QByteArray valeur;
        if (egal >= 0) {
            valeur = argument.mid(egal + 1);
        } else if (i + 1 < arguments.size()) {
            // The next argument is the value whatever it looks like, so "--pdf -q" names a file
            // "-q". Moving i on keeps it from being read again as an option.
            valeur = arguments.at(++i);
        } else {
            return erreur(QStringLiteral("L'option « %1 » attend une valeur.").arg(option));
        }
        // Catches "--pdf=", whose value is empty although the argument is not.
        if (valeur.isEmpty())
            return erreur(QStringLiteral("L'option « %1 » attend une valeur.").arg(option));

        if (option == QLatin1String("--type")) {
            ligne.type = typeDeNom(texte(valeur));
            if (!ligne.type) {
                return erreur(QStringLiteral("Type inconnu : « %1 ». Les types sont c, pas, asm et bas.")
                                  .arg(texte(valeur)));
            }
        } else if (option == QLatin1String("--depuis")) {
            // Stored in the copy window's form whichever form was typed, so later code has one
            // form to read.
            const QString date = datePlancherDe(texte(valeur));
            if (date.isEmpty()) {
                return erreur(
                    QStringLiteral("La date de « --depuis » n'est pas valide : « %1 ». Elle s'écrit "
                                   "JJ/MM/AA HH:MM, par exemple \"02/06/96 12:45\".")
                        .arg(texte(valeur)));
            }
            ligne.depuis = date;
        } else if (option == QLatin1String("--source")) {
            ligne.source = valeur;
        } else if (option == QLatin1String("--copie")) {
            ligne.copie = valeur;
        } else if (option == QLatin1String("--extensions-liste")) {
            ligne.extensionsListe = texte(valeur);
        } else if (option == QLatin1String("--extensions-copie")) {
            ligne.extensionsCopie = texte(valeur);
        } else if (option == QLatin1String("--pdf")) {
            ligne.destination.sorte = DestinationImpression::Sorte::Pdf;
            ligne.destination.pdf = valeur;
        } else {
            // Reached by "--imprimante" alone, as the last option that takes a value. A new one
            // needs its own branch above, or its value would become a printer's name.
            ligne.destination.sorte = DestinationImpression::Sorte::Imprimante;
            ligne.destination.imprimante = texte(valeur);
        }
    }

    // The names are checked because destination keeps only the option typed last and could not
    // show that both were there.
    if (donnees.contains(QStringLiteral("--pdf")) && donnees.contains(QStringLiteral("--imprimante"))) {
        return erreur(QStringLiteral("« --pdf » et « --imprimante » ne vont pas ensemble : l'impression va "
                                     "dans un fichier PDF ou sur une imprimante."));
    }
    // Waits for the end of the loop so that "--pdf x.pdf --imprime" is as good as the reverse.
    if (ligne.commande == Commande::Copie && !ligne.imprime) {
        for (const QString& option : {QStringLiteral("--pdf"), QStringLiteral("--imprimante")}) {
            if (donnees.contains(option))
                return erreur(QStringLiteral("« %1 » ne sert qu'avec « --imprime ».").arg(option));
        }
    }
    // Only "copie" accepts both of these options.
    if (ligne.essai && ligne.imprime)
        return erreur(QStringLiteral("« --essai » n'écrit rien, « --imprime » écrirait : ils ne vont pas "
                                     "ensemble."));
    // With --changements no path is needed, and the next test allows one at most.
    if (ligne.commande == Commande::Imprime && ligne.chemins.isEmpty() && !ligne.changements)
        return erreur(QStringLiteral("« imprime » attend au moins un fichier à imprimer."));
    if (ligne.changements && ligne.chemins.size() > 1)
        return erreur(QStringLiteral("« imprime --changements » prend au plus un répertoire de copie."));
    // Comes before the general limit below, which would let one path through.
    if (ligne.commande == Commande::Config && !ligne.chemins.isEmpty())
        return erreur(QStringLiteral("« config » ne prend que des options."));
    if (ligne.commande != Commande::Imprime && ligne.chemins.size() > 1)
        return erreur(QStringLiteral("« %1 » prend au plus un répertoire.").arg(commande));
    return ligne;
}

} // namespace brivelle
