#pragma once

#include <QByteArray>
#include <QString>

namespace brivelle {

// File names are bytes on Linux and need not be valid UTF-8. A byte that does not decode is kept as a
// lone surrogate U+DC80..U+DCFF, so that every name survives the round trip to QString and back exactly.
// A backslash is a legal byte of a name but the separator of drive-form paths: it is kept the same way, as
// U+DC5C, so that "a\b" stays one name in "C:\SRC\a\b" and comes back as its byte.
QString depuisNatif(const QByteArray& octets);
QByteArray versNatif(const QString& texte);

} // namespace brivelle
