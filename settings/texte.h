#pragma once

#include "settings/configuration.h"

#include <QChar>
#include <QString>

namespace brivelle {

// Leading and trailing spaces removed, then one final NUL if the text now ends with one.
QString NettoieTexte(const QString& texte);
ListeExtensions Decoupe(const QString& texte, QChar separateur);
QString Assemble(const ListeExtensions& liste, QChar separateur);
// A name as one line of text: a line feed, a carriage return or another control character (below U+0020,
// and U+007F) would break or garble the line, and shows as "?"; the file itself keeps its name. For the
// listing, and for any page that shows a name, such as a print's page headers.
QString sansControles(const QString& texte);
// The digits of a count written in decimal, 0 being one digit: the width of a line number.
int nombreDeChiffres(qint64 nombre);

} // namespace brivelle
