#pragma once

#include "operations/bilan.h"
#include "settings/typesource.h"
#include "systeme/rapporteur.h"

#include <QString>

namespace brivelle {

// Writes the listing of the kind's list extensions of repertoireSource into repertoireCopie, and says how it
// went through the reporter. As a trial, it reads all it would write and says how many files the listing
// would hold and where, writing nothing.
BilanListe EcritListe(TypeSource type, const QString& repertoireSource, const QString& repertoireCopie,
                      Rapporteur& rapporteur, bool essai = false);

} // namespace brivelle
