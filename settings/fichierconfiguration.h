#pragma once

#include "settings/configuration.h"
#include "systeme/rapporteur.h"
#include "systeme/resultat.h"

#include <QString>

namespace brivelle {

inline const QString SectionConfiguration = QStringLiteral("Initialisations");
inline const QString NomFichierConfiguration = QStringLiteral("brivelle.ini");

// The 17 keys in the order in which they are written.
QString cleTypeSources();
QString cleRepertoireSource(TypeSource type);
QString cleRepertoireDestination(TypeSource type);
QString cleExtensionsListe(TypeSource type);
QString cleExtensionsCopie(TypeSource type);

ListeExtensions extensionsListeParDefaut(TypeSource type);
ListeExtensions extensionsCopieParDefaut(TypeSource type);

// Fills the record from brivelle.ini or the defaults; on a first run says so once and writes the file.
void ChargeConfiguration(Rapporteur& rapporteur);
// Writes the 17 keys. The program never reports a failure here; the result is for the tests.
Resultat SauveConfiguration();
bool FichierExiste(const QString& chemin);

} // namespace brivelle
