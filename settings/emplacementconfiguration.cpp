#include "settings/emplacementconfiguration.h"

#include "systeme/dossiers.h"
#include "systeme/fichiers.h"
#include "systeme/lecteurs.h"

namespace brivelle {

namespace {

// Whether the program's folder has taken the user's file at an earlier start; if not and `inscrire`, it is
// noted now. A name that a line cannot hold is never noted: that folder chooses afresh at each start.
bool programmeInscrit(const QString& liste, const QString& programme, bool inscrire) {
    const std::optional<QByteArray> natif = cheminNatif(programme);
    if (!natif || natif->contains('\n'))
        return false;
    const Valeur<QByteArray> lu = litFichier(liste);
    const QByteArray lignes = lu ? *lu : QByteArray();
    if (lignes.split('\n').contains(*natif))
        return true;
    if (inscrire)
        ecritFichier(liste, lignes + *natif + '\n');
    return false;
}

} // namespace

QString choisitCheminConfiguration() {
    const QString programme = repertoireProgramme();
    const QString aCote = joint(programme, NomFichierConfiguration);
    const std::optional<QString> dossier = repertoireReglagesUtilisateur();
    if (!dossier)
        return aCote;
    const QString personnel = joint(*dossier, NomFichierConfiguration);
    const QString liste = joint(*dossier, NomListeProgrammes);
    const bool systeme = repertoireDuSysteme(programme);

    // The user's file, once there, is kept by a program installed for everyone and by a folder that took it.
    if (entreeExiste(personnel)) {
        if (systeme)
            return personnel;
        if (programmeInscrit(liste, programme, false))
            return personnel;
    }
    // The file is always replaced through a new file of its folder: a writable brivelle.ini in a folder that
    // is not could not be saved either.
    if (!systeme && repertoireModifiable(programme))
        return aCote;
    if (!entreeExiste(personnel)) {
        if (!creeRepertoiresPrives(*dossier))
            return systeme ? personnel : aCote;
        if (fichierLisible(aCote)) {
            const Valeur<QByteArray> modele = litFichier(aCote);
            if (!modele || !ecritFichier(personnel, *modele))
                return systeme ? personnel : aCote;
        }
    }
    if (!systeme)
        programmeInscrit(liste, programme, true);
    return personnel;
}

} // namespace brivelle
