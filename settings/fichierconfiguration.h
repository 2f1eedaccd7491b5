#pragma once

#include "settings/configuration.h"
#include "systeme/rapporteur.h"
#include "systeme/resultat.h"

#include <QString>

#include <optional>

namespace brivelle {

inline const QString SectionConfiguration = QStringLiteral("Initialisations");

// The 17 keys in the order in which they are written.
QString cleTypeSources();
QString cleRepertoireSource(TypeSource type);
QString cleRepertoireDestination(TypeSource type);
QString cleExtensionsListe(TypeSource type);
QString cleExtensionsCopie(TypeSource type);

ListeExtensions extensionsListeParDefaut(TypeSource type);
ListeExtensions extensionsCopieParDefaut(TypeSource type);

// What loading the settings found, for each front end to say in its own words.
struct ChargementConfiguration {
    enum class Fichier { Lu, Absent, Illisible };
    Fichier fichier = Fichier::Lu;
    QString raison; // why a file that is there could not be read
};

// Fills the record from brivelle.ini or the defaults; says nothing. On a first run (Absent) the caller says
// so, then writes the defaults with SauveConfiguration. A file that is there but cannot be read is never
// written.
ChargementConfiguration LitConfiguration();
// The same, and says what the windows say on a first run (then writes the file) or of a file that cannot be
// read.
void ChargeConfiguration(Rapporteur& rapporteur);
QString MessageConfigurationIllisible(const QString& chemin, const QString& raison);
// Writes the 17 keys. The program never reports a failure here; the result is for the tests.
Resultat SauveConfiguration();
bool FichierExiste(const QString& chemin);
// The settings file keeps a value as one line of UTF-8 text: a directory or a list of extensions it could
// not give back as it was typed is refused, rather than stored as another directory or as another key. The
// words of the refusal, or nothing.
std::optional<QString> RefusDeReglage(const QString& valeur, bool estRepertoire);

} // namespace brivelle
