#pragma once

#include <QString>

namespace brivelle {

// The system's reason for an errno value, in French, as it follows a colon in a message.
QString raisonSysteme(int erreur);

} // namespace brivelle
