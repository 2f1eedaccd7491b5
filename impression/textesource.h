#pragma once

#include <QByteArray>
#include <QString>
#include <QStringView>

#include <optional>

namespace brivelle {

// A source as it is printed: valid UTF-8 is read as UTF-8, anything else as Windows-1252 (sources of the
// program's Windows era). Nothing when the file is binary: a NUL byte in its first 8 KiB.
std::optional<QString> DecodeSource(const QByteArray& octets);

// One line (form feeds already taken out) as it is printed: tabs expanded to the next multiple of 8 columns
// and every other control character shown as ^A ... ^_ (DEL as ^?), so that nothing invisible moves the text.
QString LigneVisible(QStringView ligne);

} // namespace brivelle
