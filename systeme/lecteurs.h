#pragma once

#include "systeme/resultat.h"

#include <QByteArray>
#include <QChar>
#include <QList>
#include <QMap>
#include <QString>

#include <optional>

namespace brivelle {

// Brivelle speaks drive-form paths ("C:\SRC\prog") everywhere; this layer alone maps them to the native
// file system through a drive map (on Linux "C:" is "/" by default) and keeps, like the system the
// program was born on, a current drive and one current directory per drive.

// Letters (any case) to native absolute roots. Replacing the map resets the current directories.
void definitCarteLecteurs(const QMap<QChar, QString>& racines);
// Default map, current drive C, every current directory at its root, program directory from the executable.
void reinitialiseLecteurs();

QList<QChar> lecteurs(); // upper-case letters, in order
bool lecteurPret(QChar lettre);

QChar lecteurCourant();
Resultat changeLecteur(QChar lettre);
// The directory last made current on that drive, or its root.
QString repertoireCourant(QChar lettre);
QString repertoireCourant();
// Makes the directory current on its own drive; the current drive does not change.
Resultat changeRepertoire(const QString& chemin);

QString repertoireProgramme();
void definitRepertoireProgramme(const QString& chemin);
// The listing and the copy end by this: the program's drive, then its directory.
void retourneAuRepertoireProgramme();

// "C:\A\B" from any drive-form path, relative ones resolved against the current directories; "." and
// ".." are folded. Empty when the drive is unknown, or when the path is not possible (below).
std::optional<QString> cheminAbsolu(const QString& chemin);
std::optional<QByteArray> cheminNatif(const QString& chemin);
// The drive-form path of a native absolute path, through the drive whose root holds it.
std::optional<QString> cheminDepuisNatif(const QByteArray& natif);

// False for a path that holds a NUL, which no name may hold: such a path is not found, never cut short.
bool cheminPossible(const QString& chemin);

// Joins with exactly one backslash: none is added after a directory that already ends with one.
QString joint(const QString& repertoire, const QString& nom);
// The drive letter of a path, its first character.
QChar lecteurDe(const QString& chemin);

} // namespace brivelle
