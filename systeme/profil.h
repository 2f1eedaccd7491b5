#pragma once

#include "systeme/resultat.h"

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

#include <optional>

namespace brivelle {

// Profile (INI) files as the program has always relied on them: section and key names match ignoring
// case, blanks around a value are not part of it, a missing key gives the caller's default and an empty
// one the empty text. A write touches one line (or appends one) and keeps every other byte of the file.

QString litCleProfil(const QString& fichier, const QString& section, const QString& cle,
                     const QString& defaut);

// What keeps a value from coming back from its line exactly as it was written: a line break would end the
// line, and a byte that is not UTF-8 text or a backslash inside a name (both kept as lone surrogates, see
// nomsnatifs.h) would come back as other characters.
enum class ValeurImpossible { SautDeLigne, PasDuTexte, BarreObliqueDansUnNom };
std::optional<ValeurImpossible> valeurImpossible(const QString& valeur);

using ClesProfil = QList<QPair<QString, QString>>;
// The bytes are those of one write per key, in order, but the file is replaced once and atomically. A value
// that the file cannot hold exactly (see valeurImpossible) is refused: nothing is written.
Resultat ecritClesProfil(const QString& fichier, const QString& section, const ClesProfil& cles);
Resultat ecritCleProfil(const QString& fichier, const QString& section, const QString& cle,
                        const QString& valeur);

// Several keys of one section in one reading of the bytes, as litCleProfil would give each: the value of
// each key in the order asked, or nothing where the key is missing. A file of any size is read once.
QList<std::optional<QString>> litClesProfilTexte(const QByteArray& contenu, const QString& section,
                                                 const QStringList& cles);

// The same on bytes in memory, for the tests and the fuzzer; the values are taken as they are.
QString litCleProfilTexte(const QByteArray& contenu, const QString& section, const QString& cle,
                          const QString& defaut);
QByteArray ecritClesProfilTexte(const QByteArray& contenu, const QString& section, const ClesProfil& cles);

} // namespace brivelle
