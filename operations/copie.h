#pragma once

#include "moteur/accelerations.h"
#include "moteur/effaceur.h"
#include "operations/bilan.h"
#include "settings/configuration.h"
#include "settings/typesource.h"
#include "systeme/rapporteur.h"

#include <QDateTime>
#include <QString>

#include <memory>

namespace brivelle {

// What the copy window captured when it opened, and the floor date it shows.
struct EtatCopie {
    QString repertoireSource;
    QString repertoireCible; // the kind's copy directory, cleaned
    ListeExtensions extensionsCopieCourantes;
    QString cheminFichierDate;
    // The floor of the next run, to the minute ("Dernière mise à jour"): read from the update-date file or
    // typed by the user; refreshed by a run that copied files.
    QDateTime plancher;
    // The files that the runs replaced, removed after each on a thread of their own; the last reference to go
    // waits for what is left (see Effaceur).
    std::shared_ptr<Effaceur> remplaces = nullptr;
    AccelerationsCopie accelerations = {};
};

// The state of the copy runs of a kind from a source directory, as the copy window captures it when it
// opens: the kind's settings, the update-date file of the directory and the floor date read from it (what
// that file has to say is said here, through the reporter).
EtatCopie PrepareCopie(TypeSource type, const QString& repertoireSource, Rapporteur& rapporteur);

// Copies the selected files, one check-list entry per file through the reporter, then records as the new
// floor the time at which the files were chosen. The pointer is busy while it works. What killed runs left in
// the copy directory goes first; the earlier copies this run replaces are removed after it returns (see
// `EtatCopie::remplaces`).
BilanCopie CopieFichiers(EtatCopie& etat, Rapporteur& rapporteur);

// What CopieFichiers would copy, writing nothing and leaving the date: the files it would choose, one
// check-list entry each, then one message with their count and size. `copies` stays empty.
BilanCopie EssaieCopie(const EtatCopie& etat, Rapporteur& rapporteur);

} // namespace brivelle
