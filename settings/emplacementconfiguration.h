#pragma once

#include <QString>

namespace brivelle {

inline const QString NomFichierConfiguration = QStringLiteral("brivelle.ini");

// Where brivelle.ini is, chosen the same way at every start while the program stays where it is.
//
// A program installed for everyone, in a system folder (see repertoireDuSysteme), never writes beside itself,
// even when root runs it: each user has a file of their own, ~/.config/brivelle/brivelle.ini. Elsewhere the
// file is beside the program when Brivelle may write there, as always, and the user's own file otherwise.
// Once a program's folder has taken the user's file, it keeps it, even when that folder may be written
// later: the folders that did are listed beside the user's file (NomListeProgrammes). A user's file is made
// only where none exists, its folder created and, when a brivelle.ini stands beside the program, as a copy of
// it: a user's file that exists, even one that cannot be read, is never replaced. When the user's folder
// cannot be had, the file beside the program is read all the same, as before.
QString choisitCheminConfiguration();

// The list of the program folders (native paths, one per line) that use the user's file, in its folder.
inline const QString NomListeProgrammes = QStringLiteral("dossiers-du-programme");

} // namespace brivelle
