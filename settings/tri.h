#pragma once

#include <QStringList>

namespace brivelle {

// Ascending by the upper-cased name, character by character; names equal once upper-cased (main.c and
// MAIN.C can live side by side on Linux) by their bytes, so that the order never depends on chance.
// O(n log n) with a bounded stack: a directory that arrives already sorted is the common case.
void TriRapide(QStringList& noms);

} // namespace brivelle
