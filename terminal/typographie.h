#pragma once

#include <QString>

namespace brivelle {

// The terminal's own texts (help, usage errors, its notes) are typed with ordinary spaces, which read well in
// the source; they are written with French typography: a no-break space before « : ; ! ? », and inside « ».
// Applied to a text before its values are put in, so that a name or a path given by the user stays as typed.
// The messages the windows also show never go through here: they stay as the windows word them.
QString typographie(const QString& texte);

} // namespace brivelle
