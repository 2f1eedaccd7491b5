#pragma once

#include <QPageLayout>

namespace brivelle {

// A4 with room for the holes of a binder and for a printer's own unprintable edge: the layout proposed to the
// user, and the one the benchmark measures.
QPageLayout MiseEnPageParDefaut();

// The sheet as the options want it: two pages per sheet turn it to landscape; one page per sheet keeps the
// orientation of `miseEnPage`.
QPageLayout MiseEnPageFeuille(QPageLayout miseEnPage, bool deuxPagesParFeuille);

} // namespace brivelle
