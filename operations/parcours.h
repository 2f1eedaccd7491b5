#pragma once

#include "settings/configuration.h"
#include "systeme/resultat.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace brivelle {

class Dossier;

// Names of the ordinary files of the current directory, in the file system's order.
Valeur<QStringList> ParcourtRepertoire();
// The same, of a directory already open (the copy run opens its source once).
Valeur<QStringList> ParcourtRepertoire(const Dossier& dossier);
QString ExtensionDe(const QString& nom);
// The names whose extension stands in the list, once per matching item; with a floor, only the files of
// the current directory modified strictly after it (to the second).
QStringList SelectionneFichiers(const QStringList& noms, const ListeExtensions& extensions,
                                std::optional<QDateTime> plancher = std::nullopt);
// The same, with the dates read from the directory the names come from.
QStringList SelectionneFichiers(const Dossier& dossier, const QStringList& noms,
                                const ListeExtensions& extensions, std::optional<QDateTime> plancher);
// The same, each name given to `retenu` as soon as it is chosen, so that its copy can start.
void SelectionneFichiers(const Dossier& dossier, const QStringList& noms, const ListeExtensions& extensions,
                         std::optional<QDateTime> plancher,
                         const std::function<void(const QString&)>& retenu);

// Makes a directory current the way the listing and the copy do: its drive (the first character), then the
// directory. The reason names the directory.
Resultat rendCourant(const QString& repertoire);

} // namespace brivelle
