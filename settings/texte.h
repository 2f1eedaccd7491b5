#pragma once

#include "settings/configuration.h"

#include <QChar>
#include <QString>

namespace brivelle {

// Leading and trailing spaces removed, then one final NUL if the text now ends with one.
QString NettoieTexte(const QString& texte);
ListeExtensions Decoupe(const QString& texte, QChar separateur);
QString Assemble(const ListeExtensions& liste, QChar separateur);

} // namespace brivelle
