#pragma once

#include <QByteArray>
#include <QString>

namespace brivelle {

// File names are bytes on Linux and need not be valid UTF-8. A byte that does not decode is kept as a
// lone surrogate U+DC80..U+DCFF, so that every name survives the round trip to QString and back exactly.
QString depuisNatif(const QByteArray& octets);
QByteArray versNatif(const QString& texte);

} // namespace brivelle
