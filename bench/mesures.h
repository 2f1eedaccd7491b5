#pragma once

#include <QList>

namespace brivelle::mesure {

// The median of the figures; of the two middle ones for an even count.
double mediane(QList<double> valeurs);

// The high-water mark of this process's own memory in KiB (-1 if unknown): unlike ru_maxrss, it does not
// inherit the parent's.
long picMemoireKio();

} // namespace brivelle::mesure
