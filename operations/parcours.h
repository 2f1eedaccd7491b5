#pragma once

#include "settings/configuration.h"
#include "systeme/resultat.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <optional>

namespace brivelle {

// Names of the ordinary files of the current directory, in the file system's order.
Valeur<QStringList> ParcourtRepertoire();
QString ExtensionDe(const QString& nom);
// The names whose extension stands in the list, once per matching item; with a floor, only the files of
// the current directory modified strictly after it (to the second).
QStringList SelectionneFichiers(const QStringList& noms, const ListeExtensions& extensions,
                                std::optional<QDateTime> plancher = std::nullopt);

// Makes a directory current the way the listing and the copy do: its drive (the first character), then the
// directory. The reason names the directory.
Resultat rendCourant(const QString& repertoire);

} // namespace brivelle
