#pragma once

#include "impression/travail/travailimpression.h"

#include <QPageLayout>
#include <QString>

namespace brivelle {

// Prints the chosen sheets of the job into a PDF file (native path), in the order and with the copies chosen,
// written whole or not at all: the pages go to a temporary file beside it, renamed over it only when the
// print ends well and printed something.
BilanImpression ImprimeEnPdf(TravailImpression& travail, const QString& cheminPdf,
                             const QPageLayout& miseEnPage, const QString& titre,
                             const ChoixFeuilles& choix = {}, SuiviImpression* suivi = nullptr,
                             bool rectoVerso = false);

} // namespace brivelle
