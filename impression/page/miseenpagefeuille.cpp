#include "impression/page/miseenpagefeuille.h"

#include <QPageSize>

namespace brivelle {

QPageLayout MiseEnPageParDefaut() {
    return QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(15, 12, 12, 12),
                       QPageLayout::Millimeter);
}

QPageLayout MiseEnPageFeuille(QPageLayout miseEnPage, bool deuxPagesParFeuille) {
    // Two pages side by side need a landscape sheet; one page takes the orientation the user chose.
    if (deuxPagesParFeuille)
        miseEnPage.setOrientation(QPageLayout::Landscape);
    return miseEnPage;
}

} // namespace brivelle
