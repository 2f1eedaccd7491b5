#pragma once

#include <QSize>
#include <QString>

#include <optional>

namespace brivelle {

// The size the print preview had when the user last closed it, kept in brivelle.ini under [Impression] as
// "Taille de l'aperçu", in pixels at 96 dpi ("1000x760"). Nothing, or a value that does not read as a size,
// gives nothing: the preview's own size then.
std::optional<QSize> LitTailleApercu(const QString& fichierConfiguration);
// Writes only that key of [Impression]; every other byte of the file stays as it is.
bool SauveTailleApercu(const QString& fichierConfiguration, QSize taille);

} // namespace brivelle
