#pragma once

// The plan of each file of a print job, shared by the files that build TravailImpression.

#include "impression/travail/travail.h"

#include "impression/memoire/marques.h"
#include "impression/page/pagination.h"

#include "systeme/fichierlu.h"

#include <QSet>

#include <memory>
#include <optional>
#include <vector>

namespace brivelle {

// Beyond this size a file and its printed version are not compared: both must be held to compare them.
constexpr qint64 TailleComparee = 32 * 1024 * 1024;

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

struct TravailImpression::Plan {
    QString nom;
    bool liste = false;
    bool ouvert = false;
    QString raison; // why it is skipped, when it is
    QString source; // the source directory it came from, when known: its binder is that directory's
    InfoFichier info;
    IdentiteFichier identite; // of the bytes planned; the print reads these or skips the file
    Gouttiere gouttiere;
    int colonnes = 1;
    int rangees = 0; // of code on each page, under the header and the note row
    int pages = 0;   // the pages that print
    bool complet = false;
    // Where every EcartReperes-th page starts, counted over all pages: few enough for a file of gigabytes.
    std::vector<PositionPagination> reperes;
    // Against the version last printed, when there is one.
    std::optional<MarquesChangement> marques;
    int lignesAvant = 0; // of the version last printed
    int lignesMaintenant = 0;
    bool inchange = false; // only the changed pages print, and none changed
    QString resume;
    // The binder's pages as they will stand once this print is done.
    PlanClasseur classeur;
    // When only the changed pages print: the binder's pages as they stand, where each falls now, and the
    // pages that print in their place.
    std::optional<PlanClasseur> ancien;
    QString refusClasseur; // why the map kept with the version last printed is not used, when it is not
    std::vector<PlaceClasseur> places;
    size_t place = 0;
    int pagesDeLaPlace = 0;
    std::vector<PageClasseurImprimee> imprimees;
    int pagesNeuves = 0; // of a fresh print of the file, for a file in the binder
    ConsigneClasseur consigne;
    int lignes = 0;
    // While the file is being planned.
    std::optional<FichierLu> fichier;
    std::unique_ptr<Pagination> pagination;
};

} // namespace brivelle
