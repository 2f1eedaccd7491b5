#pragma once

#include <QByteArrayView>
#include <QString>

namespace brivelle {

// Bytes of a text made on Windows, read as Windows-1252 (the five unassigned bytes keep their Latin-1 value).
QString depuisWindows1252(QByteArrayView octets);

} // namespace brivelle
