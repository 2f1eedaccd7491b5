#pragma once

#include <QByteArray>

#include <map>
#include <optional>

namespace brivelle {

// What a file of the copy directory carries beside its bytes and its mode, and what a file the kernel creates
// there is given without being asked: an earlier copy is written over as a new one only where it would end
// up the same as a file made new.

// A file's extended attributes: name, value.
using Attributs = std::map<QByteArray, QByteArray>;

// Every extended attribute of an open file; nothing when they cannot all be read.
std::optional<Attributs> litAttributs(int fd);

// Whether a file whose attributes are `fichier` can be written over to become a new copy, where a file made
// new in the same directory gets `neuf`. Only the security attributes that every new file is given there (a
// security label, say) may stay: they are what the new file would have had. Anything else (an access list,
// a user's note, a label of its own) belongs to the earlier copy and would pass to the new one.
bool attributsDeNeuf(const Attributs& fichier, const Attributs& neuf);

// Whether the directory gives its new files a default access list: their permissions then come from that
// list and not from the creation mask. True also when it cannot be told.
bool listeDAccesParDefaut(int dossier);

} // namespace brivelle
