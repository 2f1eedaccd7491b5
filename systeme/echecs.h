#pragma once

#include "systeme/resultat.h"

#include <QString>

namespace brivelle {

// The few forms in which the platform layer says what failed: the action, the path in drive form, and
// the system's reason.
Resultat echecChemin(const QString& chemin); // a drive that the map does not know, or a name no file can have
Resultat echecLecture(const QString& chemin, int erreur);
Resultat echecEcriture(const QString& chemin, int erreur);
Resultat echecAttributs(const QString& chemin, int erreur);
Resultat echecOuvertureRepertoire(const QString& chemin, int erreur);
Resultat echecLectureRepertoire(const QString& chemin, int erreur);
Resultat echecCreationRepertoire(const QString& chemin, int erreur);
Resultat pasUnFichier(const QString& chemin);

} // namespace brivelle
