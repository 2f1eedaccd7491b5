#include "terminal/lignedecommande.h"

#include "terminal/commandeconfig.h"
#include "terminal/commandecopie.h"
#include "terminal/commandeimprime.h"
#include "terminal/commandeliste.h"
#include "terminal/tableoptions.h"

namespace brivelle {

namespace {

// Whether the argument asks for the help (or the version), alone ("-h") or among short options ("-qh"); the
// rest of a bundle after "t" is the kind, not options.
std::optional<Commande> aideOuVersion(const QByteArray& argument) {
    if (argument == "--help")
        return Commande::Aide;
    if (argument == "--version")
        return Commande::Version;
    if (argument.size() < 2 || argument.at(0) != '-' || argument.at(1) == '-')
        return std::nullopt;
    for (qsizetype i = 1; i < argument.size() && argument.at(i) != 't'; ++i) {
        if (argument.at(i) == 'h')
            return Commande::Aide;
        if (argument.at(i) == 'V')
            return Commande::Version;
    }
    return std::nullopt;
}

const DefinitionCommande* definitionDe(const QByteArray& nom) {
    for (const DefinitionCommande* definition :
         {&DefinitionListe(), &DefinitionCopie(), &DefinitionImprime(), &DefinitionConfig()}) {
        if (nom == nomDe(definition->commande).toLatin1())
            return definition;
    }
    return nullptr;
}

} // namespace

std::variant<LigneDeCommande, ErreurUtilisation> LitLigneDeCommande(const QList<QByteArray>& arguments) {
    // --help and --version win wherever they stand, so that "brivelle copie --help" helps.
    for (const QByteArray& argument : arguments) {
        if (argument == "--")
            break;
        if (const std::optional<Commande> commande = aideOuVersion(argument)) {
            LigneDeCommande ligne;
            ligne.commande = *commande;
            return ligne;
        }
    }
    // An unset variable gives an empty argument: it names nothing, least of all the working directory.
    if (arguments.contains(QByteArray()))
        return erreur("Un argument est vide (une variable non définie ?) : il ne désigne rien.");
    if (arguments.isEmpty())
        return erreur("Il manque la commande : liste, copie, imprime ou config.");

    const QByteArray& nom = arguments.first();
    if (const DefinitionCommande* definition = definitionDe(nom))
        return LitOptions(*definition, arguments.mid(1));
    if (nom.startsWith('-'))
        return erreur("Il manque la commande (liste, copie, imprime ou config) avant « %1 ».", texte(nom));
    return erreur("Commande inconnue : « %1 ». Les commandes sont liste, copie, imprime et config.",
                  texte(nom));
}

} // namespace brivelle
