#pragma once

#include "impression/travail/travailimpression.h"

#include <QPageLayout>
#include <QString>
#include <QStringList>

namespace brivelle {

// The files to print after copies: the kind's listing if it is in the copy directory, then each copied name
// once, in name order as in the listing.
QStringList FichiersAImprimer(TypeSource type, const QString& repertoireCopie, const QStringList& copies);

// A4 with room for the holes of a binder and for a printer's own unprintable edge: the layout proposed to the
// user, and the one the benchmark measures.
QPageLayout MiseEnPageParDefaut();

// The sheet as the options want it: two pages per sheet turn it to landscape; one page per sheet keeps the
// orientation of `miseEnPage`.
QPageLayout MiseEnPageFeuille(QPageLayout miseEnPage, bool deuxPagesParFeuille);

// The job ready to plan, on sheets of that layout; `origine` is the copy run that brought the files, if one
// did; `etat` settles the jobs left waiting at a printer (see TravailImpression).
std::unique_ptr<TravailImpression> PrepareTravail(const QString& repertoire, const QStringList& noms,
                                                  TypeSource type, const OptionsImpression& options,
                                                  const QPageLayout& miseEnPage, const QDateTime& instant,
                                                  const OrigineCopie& origine = {}, EtatTravail etat = {});

// Prints the chosen sheets of the job into a PDF file (native path), in the order and with the copies chosen,
// written whole or not at all: the pages go to a temporary file beside it, renamed over it only when the
// print ends well and printed something.
BilanImpression ImprimeEnPdf(TravailImpression& travail, const QString& cheminPdf,
                             const QPageLayout& miseEnPage, const QString& titre,
                             const ChoixFeuilles& choix = {}, SuiviImpression* suivi = nullptr,
                             bool rectoVerso = false);

} // namespace brivelle
