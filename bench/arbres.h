#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QStringList>

#include <cstdint>

namespace brivelle::mesure {

// The floor date of every generated tree: half the files are older, half newer.
QDateTime datePlancher();

// A source directory like a programmer's: a mix of extensions, a quarter of the names in upper case, a few
// with several dots or none, some longer than thirty characters, 0 to 16 KiB each.
void genereArbreSources(const QByteArray& repertoire, int nombre, std::uint32_t graine);
// Large sources, all newer than the floor, of 1 to 8 MiB.
void genereGrosFichiers(const QByteArray& repertoire, int nombre, std::uint32_t graine);

// readdir and one stat per entry: what any listing must at least do.
qint64 parcoursPlancher(const QByteArray& repertoire);
// Sets the modification time of the names of a directory (an earlier copy that is older than its source).
void vieillit(const QByteArray& repertoire, const QList<QByteArray>& noms, const QDateTime& date);
void videRepertoire(const QByteArray& repertoire);
// Reads the files again, so that a timed run finds them in the page cache whatever the host dropped.
void relit(const QByteArray& repertoire, const QList<QByteArray>& noms);
// Ends the bench unless the copy directory holds exactly the names, each with its source's bytes and
// modification time (to the second), and nothing else: no temporary file left.
void verifieCopies(const QByteArray& source, const QByteArray& cible, const QList<QByteArray>& noms);
// Writes the bytes of the files `noms` of `repertoire`, one after the other, to a new file at `chemin` in one
// stream, in the kernel (the way a copy goes, but never shared with the sources), then flushes it once.
// Their size.
qint64 ecritEnUnFlux(const QByteArray& repertoire, const QList<QByteArray>& noms, const QByteArray& chemin);
int nombreDeFichiers(const QByteArray& repertoire);

} // namespace brivelle::mesure
