#pragma once

#include "impression/memoire/classeur.h"
#include "impression/page/pagination.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <vector>

namespace brivelle {

// A page printed in the binder's place of a page of the earlier print: where it starts, where it must end,
// how many rows it may hold, its label.
struct PageClasseurImprimee {
    PositionPagination debut;
    RepereLigne limite;
    int rangees = 0;
    QString etiquette;
    bool premiere = false; // the file's first page in the binder, under the summary
    QString note;          // where the sheet goes in the binder
};

// The print of a file's changed pages for a binder that holds an earlier print of it: the binder's pages as
// they stand, where each falls in the file now, the pages that print in their place under the labels they
// take, and what the user does with the binder.
class ReimpressionClasseur {
public:
    ReimpressionClasseur(PlanClasseur ancien, std::vector<PlaceClasseur> places)
        : ancien_(std::move(ancien)), places_(std::move(places)) {}

    // One step through the binder's leaves, `pagination` standing where the step starts: a leaf kept is
    // passed over and kept in `classeur`; a stretch of changed leaves, up to the next leaf kept, is laid out
    // again in one piece of pages of `rangees` rows, so that only its last page may be short, and its pages
    // join `classeur`. `faites` counts the pages planned. False once the file's leaves are all planned, or
    // the file could not be read (the pagination says why).
    bool planifie(Pagination& pagination, int rangees, int lignesFichier, PlanClasseur& classeur,
                  int& faites);

    // The pages that print, in order.
    int pages() const { return int(imprimees_.size()); }
    const PageClasseurImprimee& page(int page) const { return imprimees_[size_t(page)]; }
    // The last page that prints ends the file.
    bool finDeFichier(int page) const {
        return imprimees_[size_t(page)].limite == FinFichier && page == pages() - 1;
    }
    // Lays out page `page` (from 0) on a pagination of the file.
    void metEnPage(int page, Pagination& pagination, QList<Rangee>& rangees) const;
    // The labels of the pages that print ("6, 6a").
    QString etiquettes() const;
    const ConsigneClasseur& consigne() const { return consigne_; }

private:
    PlanClasseur ancien_;
    std::vector<PlaceClasseur> places_;
    size_t place_ = 0; // the first leaf not yet planned
    std::vector<PageClasseurImprimee> imprimees_;
    ConsigneClasseur consigne_;
};

} // namespace brivelle
