/*
 * Copies a single file through the same steps as a lot of many: prepare, place, finish, then wait
 * for the removal of what was replaced. copieFichier splits both paths and opens their
 * directories, then hands over to copieEntre, which runs these steps and returns at the first
 * failure.
 */
#include "copiefichier.h"

#include "moteur/effaceur.h"
#include "moteur/lotcopie.h"
#include "systeme/dossier.h"
#include "systeme/echecs.h"
#include "systeme/fichiers.h"

namespace brivelle {

Resultat copieEntre(const Dossier& source, const QString& nom, const Dossier& cible,
                    const QString& nomCible) {
    // Declared before the lot that is given it, so it is destroyed after the lot.
    Effaceur remplace(cible.fd());
    LotDeCopie lot(source, cible, remplace);
    if (const Resultat prepare = lot.prepare(nom, nomCible); !prepare)
        return prepare;
    if (const Resultat place = lot.place({}); !place)
        return place;
    // The result is kept while the removals are waited for, even when finishing failed.
    const Resultat fait = lot.termine();
    remplace.attends();
    return fait;
}

Resultat copieFichier(const QString& source, const QString& destination) {
    const std::optional<Emplacement> depart = emplacement(source);
    const std::optional<Emplacement> arrivee = emplacement(destination);
    if (!depart)
        return echecChemin(source);
    if (!arrivee)
        return echecChemin(destination);
    // The source is opened first: when both directories are missing, the message is about reading
    // the source.
    int erreur = 0;
    const std::optional<Dossier> dossierSource = Dossier::ouvre(depart->repertoire, erreur);
    if (!dossierSource)
        return echecLecture(source, erreur);
    const std::optional<Dossier> dossierCible = Dossier::ouvre(arrivee->repertoire, erreur);
    if (!dossierCible)
        return echecEcriture(destination, erreur);
    return copieEntre(*dossierSource, depart->nom, *dossierCible, arrivee->nom);
}

} // namespace brivelle
