#include "settings/emplacementconfiguration.h"

#include "settings/fichierconfiguration.h"
#include "systeme/dossiers.h"
#include "systeme/fichiers.h"
#include "systeme/lecteurs.h"

namespace brivelle {

QString choisitCheminConfiguration() {
    const QString programme = repertoireProgramme();
    const QString aCote = joint(programme, NomFichierConfiguration);
    // The file is always replaced through a new file of its folder: a writable brivelle.ini in a folder that
    // is not could not be saved either.
    if (repertoireModifiable(programme))
        return aCote;
    const std::optional<QString> dossier = repertoireReglagesUtilisateur();
    if (!dossier)
        return aCote;
    const QString personnel = joint(*dossier, NomFichierConfiguration);
    if (fichierLisible(personnel))
        return personnel;
    if (!creeRepertoiresPrives(*dossier))
        return aCote;
    if (fichierLisible(aCote)) {
        const Valeur<QByteArray> modele = litFichier(aCote);
        if (!modele || !ecritFichier(personnel, *modele))
            return aCote;
    }
    return personnel;
}

} // namespace brivelle
