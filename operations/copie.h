#pragma once

#include "settings/configuration.h"
#include "systeme/rapporteur.h"

#include <QString>

namespace brivelle {

// What the copy window captured when it opened, and the floor date it shows.
struct EtatCopie {
    QString repertoireSource;
    QString repertoireCible; // the kind's copy directory, cleaned
    ListeExtensions extensionsCopieCourantes;
    QString cheminFichierDate;
    QString dateMAJ; // "Dernière mise à jour", dd/mm/yy hh:mm; refreshed by a run that copied files
};

// Copies the selected files, one check-list entry per file through the reporter, then records the date.
void CopieFichiers(EtatCopie& etat, Rapporteur& rapporteur);

} // namespace brivelle
