#include "terminal/commandeimprime.h"

#include "commandes/nonimprimes.h"
#include "impression/travail/messageimpression.h"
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

Refus verifie(const LigneDeCommande& ligne, const OptionsDonnees& donnees) {
    if (const Refus refus = destinationUnique(donnees))
        return refus;
    if (const Refus refus = surImprimanteSeulement(ligne, donnees))
        return refus;
    if (ligne.chemins.isEmpty() && !ligne.changements)
        return erreur("« imprime » attend au moins un fichier à imprimer.");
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
    const Valeur<QStringList> noms =
        FichiersNonImprimes(type, repertoireCopie, configuration().extensionsCopie[type]);
    if (!noms) {
        rapporteur.message(Icone::Critique, noms.raison());
        return Issue::Echec;
    }
    if (noms->isEmpty()) {
        rapporteur.message(Icone::Information, RienAImprimer);
        rapporteur.signale(Issue::RienAFaire);
        return rapporteur.issue();
    }
    ImprimeDepuisTerminal(type, repertoireCopie, *noms, ligne.destination, ligne.impression, repertoireCopie,
                          rapporteur, progression);
    return rapporteur.issue();
}

} // namespace

const DefinitionCommande& DefinitionImprime() {
    static constexpr DefinitionCommande definition{Commande::Imprime, Options, true, verifie};
    return definition;
}

Issue LanceImprime(const LigneDeCommande& ligne, TypeSource type, RapporteurTerminal& rapporteur,
                   LigneProgression& progression) {
    if (ligne.changements)
        return imprimeChangements(ligne, type, rapporteur, progression);
    // One job from the deepest directory that holds every file; the names below it keep their folders.
    QList<QStringList> parties;
    for (const QByteArray& argument : ligne.chemins)
        parties.append(cheminDeLaLigne(argument).split(QLatin1Char('\\')));
    QStringList commun = parties.first().mid(0, parties.first().size() - 1);
    for (const QStringList& chemin : std::as_const(parties)) {
        qsizetype n = 0;
        while (n < commun.size() && n < chemin.size() - 1 && chemin.at(n) == commun.at(n))
            ++n;
        commun = commun.mid(0, n);
    }
    if (commun.isEmpty()) {
        rapporteur.message(Icone::Critique,
                           QStringLiteral("Les fichiers à imprimer ne sont pas sur un même lecteur."));
        return Issue::Echec;
    }
    QStringList noms;
    for (const QStringList& chemin : std::as_const(parties))
        noms.append(chemin.mid(commun.size()).join(QLatin1Char('\\')));
    // "C:" alone is the drive's current directory: the root is "C:\".
    const QString repertoire =
        commun.size() == 1 ? commun.first() + QLatin1Char('\\') : commun.join(QLatin1Char('\\'));

    const QString repertoireCopie = NettoieTexte(configuration().repertoireDestination[type]);
    ImprimeDepuisTerminal(type, repertoire, noms, ligne.destination, ligne.impression, repertoireCopie,
                          rapporteur, progression);
    return rapporteur.issue();
}

} // namespace brivelle
