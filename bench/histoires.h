#pragma once

#include <QString>

namespace brivelle {

// Replays real edit histories (a folder of series <kind>/<file>/NNN.ext) through the binder and prints the
// paper it takes against reprinting whole, the binder's size, its longest label and the time of a reprint of
// the changed pages against a whole print. Returns the program's status.
int MesureHistoires(const QString& dossier, int executions, const QString& racine);

} // namespace brivelle
