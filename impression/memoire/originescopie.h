#pragma once

#include "systeme/resultat.h"

#include <QString>
#include <QStringList>

namespace brivelle {

// The name of the note of origins in a copy directory's store (see NoteOrigines).
inline const QByteArray NomOrigines = ".origines";

// A copy run placed `noms` in `repertoireCopie` from `source`: the store of the copy directory says so from
// now on, each name's earlier origin replaced; the names no longer in the directory are forgotten. The note
// is replaced whole and durable, for the store's owner alone. A failure is said in French; the copies stand.
Resultat RetientOriginesCopie(const QString& repertoireCopie, const QString& source, const QStringList& noms);

} // namespace brivelle
