/*
 * Shows the settings or changes those of one type. While the line is parsed, the lit functions
 * store raw values in LigneDeCommande and verifie rejects stray paths. LanceConfig then either
 * prints the settings of all types or checks the given values, copies them into the shared
 * configuration and saves it. All checks come before the first assignment, so a refused value
 * leaves the configuration as it was.
 */
#include "terminal/commandeconfig.h"

#include "settings/configuration.h"
#include "settings/fichierconfiguration.h"
#include "settings/texte.h"
#include "systeme/fichiers.h"
#include "systeme/lecteurs.h"
#include "systeme/nomsnatifs.h"
#include "systeme/profil.h"
#include "systeme/raisonsysteme.h"
#include "terminal/chemins.h"
#include "terminal/typographie.h"

#include <QStringDecoder>

#include <cerrno>

namespace brivelle {

namespace {

// A value kept as it was typed: bytes that are not UTF-8 stay apart from text (see nomsnatifs.h), so that
// whoever stores it can tell, rather than becoming U+FFFD.
QString texteExact(const QByteArray& octets) {
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    // The decoder returns a lazy object, and storing it in a QString is what runs the decoding;
    // hasError() has nothing to tell before that, so this must not become auto.
    QString lu = utf8(octets);
    return utf8.hasError() ? depuisNatif(octets) : lu;
}

// The pointer is read without a null test, which relies on ValeurOption::Requise in this option's
// entry of Options; the three functions below count on the same. The bytes are kept raw because
// LanceConfig resolves and checks the directory later.
Refus litSource(LigneDeCommande& ligne, const QByteArray* valeur) {
    ligne.source = *valeur;
    return std::nullopt;
}

Refus litCopie(LigneDeCommande& ligne, const QByteArray* valeur) {
    ligne.copie = *valeur;
    return std::nullopt;
}

// Only decoded here; the split at commas waits until LanceConfig has accepted the whole value.
Refus litExtensionsListe(LigneDeCommande& ligne, const QByteArray* valeur) {
    ligne.extensionsListe = texteExact(*valeur);
    return std::nullopt;
}

Refus litExtensionsCopie(LigneDeCommande& ligne, const QByteArray* valeur) {
    ligne.extensionsCopie = texteExact(*valeur);
    return std::nullopt;
}

constexpr OptionDeCommande Options[] = {
    OptionType,
    OptionSilence,
    {QLatin1String("--source"), 0, ValeurOption::Requise, false, litSource},
    {QLatin1String("--copie"), 0, ValeurOption::Requise, false, litCopie},
    {QLatin1String("--extensions-liste"), 0, ValeurOption::Requise, false, litExtensionsListe},
    {QLatin1String("--extensions-copie"), 0, ValeurOption::Requise, false, litExtensionsCopie},
};

Refus verifie(const LigneDeCommande& ligne, const OptionsDonnees&) {
    if (!ligne.chemins.isEmpty())
        return erreur("« config » ne prend que des options.");
    return std::nullopt;
}

} // namespace

const DefinitionCommande& DefinitionConfig() {
    static constexpr DefinitionCommande definition{Commande::Config, Options, false, verifie};
    return definition;
}

// Tests whether an option was given, not what it holds, so an empty value still counts as a
// change. --type does not count: « config --type pas » alone shows the settings of every type.
bool reglagesChanges(const LigneDeCommande& ligne) {
    return ligne.source || ligne.copie || ligne.extensionsListe || ligne.extensionsCopie;
}

Issue LanceConfig(const LigneDeCommande& ligne, TypeSource type, RapporteurTerminal& rapporteur) {
    Configuration& config = configuration();
    if (!reglagesChanges(ligne)) {
        // The native path is shown when the stored one has an equivalent, otherwise the stored
        // text itself.
        const std::optional<QByteArray> fichier = cheminNatif(config.cheminConfiguration);
        rapporteur.ecritSortie(typographie(QStringLiteral("Réglages : %1"))
                                   .arg(fichier ? depuisNatif(*fichier) : config.cheminConfiguration));
        rapporteur.ecritSortie(typographie(QStringLiteral("Type par défaut : %1"))
                                   .arg(description(config.typeParDefaut).etiquette));
        for (const TypeSource t : TousLesTypes) {
            // A single arg() call fills the five markers in one pass, so a directory whose name
            // contains "%3" is shown as it is; chained calls would replace it.
            rapporteur.ecritSortie(
                typographie(QStringLiteral("%1 : source %2 ; copie %3 ; extensions de liste "
                                           "%4 ; extensions de copie %5"))
                    .arg(description(t).etiquette, NettoieTexte(config.repertoireSource[t]),
                         NettoieTexte(config.repertoireDestination[t]),
                         Assemble(config.extensionsListe[t], QLatin1Char(',')),
                         Assemble(config.extensionsCopie[t], QLatin1Char(','))));
        }
        return Issue::Fait;
    }
    // Resolves a typed directory and checks it, returning its absolute drive-form path where there
    // is one. On failure it has already shown the message, so the caller only has to stop.
    const auto repertoire = [&](const QByteArray& argument) -> std::optional<QString> {
        const QString chemin = cheminDeLaLigne(argument);
        const int erreur = erreurRepertoire(chemin);
        if (erreur == 0)
            return chemin;
        // These two codes mean that the path, or a part of it, is missing or is not a directory,
        // so the message can say outright that the directory does not exist.
        if (erreur == ENOENT || erreur == ENOTDIR) {
            rapporteur.message(
                Icone::Critique,
                typographie(QStringLiteral("Le répertoire %1 n'existe pas ; les réglages n'ont pas changé."))
                    .arg(chemin));
        } else {
            // Whether it exists cannot be told (a name too long, a folder that may not be entered): say why.
            rapporteur.message(
                Icone::Critique,
                typographie(QStringLiteral("Le répertoire %1 ne peut pas être choisi : %2 ; les "
                                           "réglages n'ont pas changé."))
                    .arg(chemin, raisonSysteme(erreur)));
        }
        return std::nullopt;
    };
    const auto gardable = [&](const QString& valeur, bool estRepertoire) {
        const std::optional<QString> refus = RefusDeReglage(valeur, estRepertoire);
        if (refus)
            rapporteur.message(Icone::Critique, typographie(*refus));
        return !refus;
    };
    // Held in locals until everything is checked: a good --source followed by a bad --copie must
    // change neither.
    std::optional<QString> source;
    std::optional<QString> copie;
    // The order of the tests matters: source is assigned first, and gardable dereferences it only
    // if repertoire returned a value. The first refusal ends the command, so a single message is
    // shown even when several values are wrong.
    if (ligne.source && (!(source = repertoire(*ligne.source)) || !gardable(*source, true)))
        return Issue::Echec;
    if (ligne.copie && (!(copie = repertoire(*ligne.copie)) || !gardable(*copie, true)))
        return Issue::Echec;
    // Pointers to the two optionals avoid copying them, hence the double dereference to reach the
    // text.
    for (const std::optional<QString>* extensions : {&ligne.extensionsListe, &ligne.extensionsCopie}) {
        if (*extensions && !gardable(**extensions, false))
            return Issue::Echec;
    }
    // Nothing is refused from here on. Only the options given are assigned, and only for this
    // type; the others keep their values.
    if (source)
        config.repertoireSource[type] = *source;
    if (copie)
        config.repertoireDestination[type] = *copie;
    if (ligne.extensionsListe)
        config.extensionsListe[type] = Decoupe(*ligne.extensionsListe, QLatin1Char(','));
    if (ligne.extensionsCopie)
        config.extensionsCopie[type] = Decoupe(*ligne.extensionsCopie, QLatin1Char(','));
    // SauveConfiguration takes no argument, so the new values must already be in the shared
    // configuration when it is called.
    if (const Resultat ecrit = SauveConfiguration(); !ecrit) {
        rapporteur.message(Icone::Critique,
                           QStringLiteral("Les réglages n'ont pas été écrits.\n%1").arg(ecrit.raison()));
        return Issue::Echec;
    }
    return Issue::Fait;
}

} // namespace brivelle
