#include "terminal/commandeliste.h"

#include "operations/liste.h"
#include "settings/configuration.h"
#include "terminal/chemins.h"

namespace brivelle {

namespace {

constexpr OptionDeCommande Options[] = {OptionType, OptionEssai, OptionSilence};

Refus verifie(const LigneDeCommande& ligne, const OptionsDonnees&) {
    if (ligne.chemins.size() > 1)
        return erreur("« liste » prend au plus un répertoire.");
    return std::nullopt;
}

} // namespace

const DefinitionCommande& DefinitionListe() {
    static constexpr DefinitionCommande definition{Commande::Liste, Options, false, verifie};
    return definition;
}

Issue LanceListe(const LigneDeCommande& ligne, TypeSource type, RapporteurTerminal& rapporteur) {
    // As the Liste button: the copy directory as the settings hold it, shown as such in the main window.
    const BilanListe bilan = EcritListe(type, repertoireDe(ligne.chemins, type),
                                        configuration().repertoireDestination[type], rapporteur, ligne.essai);
    rapporteur.signale(bilan.fin);
    return rapporteur.issue();
}

} // namespace brivelle
