#pragma once

#include "systeme/resultat.h"

#include <QString>

namespace brivelle {

class Dossier;

// For the tests: one file copied as a copy run copies it (see LotDeCopie), durable when this returns. A file
// copied onto itself is left as it is and counts as copied.
Resultat copieFichier(const QString& source, const QString& destination);
// The same between two directories held open.
Resultat copieEntre(const Dossier& source, const QString& nom, const Dossier& cible, const QString& nomCible);

} // namespace brivelle
