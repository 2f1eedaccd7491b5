#pragma once

#include <QByteArray>

namespace brivelle {

// Writes all the bytes to the descriptor, through short writes and interruptions; a closed pipe loses them.
void ecritTout(int descripteur, const QByteArray& octets);

} // namespace brivelle
