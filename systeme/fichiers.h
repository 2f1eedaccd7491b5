#pragma once

#include "systeme/dossier.h"
#include "systeme/raisonsysteme.h"
#include "systeme/resultat.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>

namespace brivelle {

// Every path below is in drive form, absolute or relative to the current directories. Each opens what it
// needs and leaves it closed; a Dossier holds a directory open for many names.

// Ordinary files of the current directory of the current drive (see Dossier::fichiersOrdinaires).
Valeur<QStringList> fichiersOrdinaires();
Valeur<InfoFichier> infoFichier(const QString& chemin);
// True when the file can be opened for reading; a directory cannot.
bool fichierLisible(const QString& chemin);
bool repertoireExiste(const QString& chemin);
// 0 when the path names a directory (through links), otherwise why not: ENOTDIR for another kind of entry,
// ENOENT for a missing one or a drive that does not exist, or what the system said (ENAMETOOLONG, EACCES...).
int erreurRepertoire(const QString& chemin);
// True when the name is taken by an entry of any kind, a link included even when it leads nowhere.
bool entreeExiste(const QString& chemin);
// Subdirectory names of a directory (hidden ones left out), in the file system's order.
Valeur<QStringList> sousRepertoires(const QString& repertoire);

// The directory and the name of a drive-form path, relative ones resolved; empty on an unknown drive.
struct Emplacement {
    QString repertoire;
    QString nom;
};
std::optional<Emplacement> emplacement(const QString& chemin);
// The same of an absolute drive-form path, as it is written ("C:\a.c": "C:\" and "a.c").
Emplacement emplacementDe(const QString& absolu);

Valeur<QByteArray> litFichier(const QString& chemin);
// Replaces the file whole or not at all (see Dossier::ecrit).
Resultat ecritFichier(const QString& chemin, const QByteArray& contenu);
Resultat creeRepertoire(const QString& chemin);

} // namespace brivelle
