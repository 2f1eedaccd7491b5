#pragma once

#include "impression/page/gabarit.h"
#include "impression/page/miseenpage.h"
#include "impression/travail/planfichier.h"

#include <QList>

#include <memory>
#include <vector>

namespace brivelle {

// The filing instructions that open a print of changed pages: every file whose leaves are replaced, inserted
// or taken out, in the job's order, with its count of leaves once filed, cut in rows of the body's size, as
// many pages as they take. Files printed whole are named too, but alone they need no page: their first page
// says it.
class FeuilleConsignes {
public:
    // Once every file is planned.
    void prepare(const std::vector<std::unique_ptr<PlanFichier>>& plans, const Gabarit& gabarit);
    bool prete() const { return prete_; }
    int pages() const { return pages_; }
    // The rows of page `page` (from 0).
    QList<LigneConsigne> lignes(int page) const;

private:
    QList<LigneConsigne> lignes_;
    int pages_ = 0;
    int rangees_ = 1;
    bool prete_ = false;
};

} // namespace brivelle
