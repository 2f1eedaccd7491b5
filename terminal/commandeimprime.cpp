/*
 * Defines « imprime »: its options, its checks and its run. LanceImprime takes the paths as files
 * to print or, with --changements, lets imprimeChangements ask ChoisitRattrapage for the names.
 * Both routes hand a directory and names below it to ImprimeDepuisTerminal, then return the issue
 * gathered by the rapporteur, which is how a failed print reaches the caller.
 */
#include "terminal/commandeimprime.h"

#include "commandes/fichiersaimprimer.h"
#include "commandes/nonimprimes.h"
#include "settings/configuration.h"
#include "settings/texte.h"
#include "terminal/chemins.h"
#include "terminal/impressionterminal.h"

namespace brivelle {

namespace {

Refus litChangements(LigneDeCommande& ligne, const QByteArray*) {
    ligne.changements = true;
    return std::nullopt;
}

constexpr OptionDeCommande Options[] = {
    OptionType,
    OptionSilence,
    {QLatin1String("--changements"), 0, ValeurOption::Aucune, false, litChangements},
};

// The first refusal met is returned, so the order of the tests picks the message when several
// apply.
Refus verifie(const LigneDeCommande& ligne, const OptionsDonnees& donnees) {
    if (const Refus refus = destinationUnique(donnees))
        return refus;
    if (const Refus refus = surImprimanteSeulement(ligne, donnees))
        return refus;
    if (ligne.chemins.isEmpty() && !ligne.changements)
        return erreur("« imprime » attend au moins un fichier à imprimer.");
    // Two paths are two files without --changements, but refused with it: imprimeChangements reads
    // only the first.
    if (ligne.changements && ligne.chemins.size() > 1)
        return erreur("« imprime --changements » prend au plus un répertoire de copie.");
    return std::nullopt;
}

// What is not on paper in the copy directory: the files whose bytes differ from their version last printed.
Issue imprimeChangements(const LigneDeCommande& ligne, TypeSource type, RapporteurTerminal& rapporteur,
                         LigneProgression& progression) {
    const QString repertoireCopie = ligne.chemins.isEmpty()
                                        ? NettoieTexte(configuration().repertoireDestination[type])
                                        : cheminDeLaLigne(ligne.chemins.first());
    rapporteur.etape(
        QStringLiteral("Recherche de ce qui n'est pas encore sur papier dans %1…").arg(repertoireCopie));
    const Rattrapage rattrapage = ChoisitRattrapage(type, repertoireCopie, rapporteur);
    // An empty fin differs from Echec and passes both tests, on to the print. Echec is tested
    // first because the next test takes any end that is set as nothing to do.
    if (rattrapage.fin == FinImpression::Echec)
        return Issue::Echec;
    if (rattrapage.fin) {
        rapporteur.signale(Issue::RienAFaire);
        return rapporteur.issue();
    }
    ImprimeDepuisTerminal(type, repertoireCopie, rattrapage.noms, ligne.destination, ligne.impression,
                          repertoireCopie, rapporteur, progression);
    return rapporteur.issue();
}

} // namespace

const DefinitionCommande& DefinitionImprime() {
    // Static, because the reference returned must outlive the call.
    static constexpr DefinitionCommande definition{Commande::Imprime, Options, true, verifie};
    return definition;
}

Issue LanceImprime(const LigneDeCommande& ligne, TypeSource type, RapporteurTerminal& rapporteur,
                   LigneProgression& progression) {
    if (ligne.changements)
        return imprimeChangements(ligne, type, rapporteur, progression);
    // One job from the deepest directory that holds every file; the names below it keep their folders.
    QStringList chemins;
    for (const QByteArray& argument : ligne.chemins)
        chemins.append(cheminDeLaLigne(argument));
    const Valeur<FichiersImpression> fichiers = FichiersDesChemins(chemins);
    if (!fichiers) {
        // Critique also signals Echec in the rapporteur, so its issue agrees with the one
        // returned.
        rapporteur.message(Icone::Critique, fichiers.raison());
        return Issue::Echec;
    }
    // Only a PDF with no destination given goes here; the files themselves may come from
    // elsewhere.
    const QString repertoireCopie = NettoieTexte(configuration().repertoireDestination[type]);
    ImprimeDepuisTerminal(type, fichiers->repertoire, fichiers->noms, ligne.destination, ligne.impression,
                          repertoireCopie, rapporteur, progression);
    return rapporteur.issue();
}

} // namespace brivelle
