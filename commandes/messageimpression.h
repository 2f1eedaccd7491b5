#pragma once

#include "impression/travail/travailimpression.h"

#include "systeme/rapporteur.h"

#include <QString>

namespace brivelle {

// Only the changed pages, or what is not on paper, were asked for, and nothing changed since it was printed.
inline const QString RienAImprimer =
    QStringLiteral("Rien à imprimer : aucun fichier n'a changé depuis sa dernière impression.");

// Asked before `feuilles` sheets (`copies` copies of the sheets chosen) go to the CUPS queue `imprimante`.
QString QuestionLongTravail(qint64 feuilles, int copies, const QString& imprimante);

struct MessageImpression {
    Icone icone;
    QString texte;
};

// The one message that tells how a print ended, worded alike whether it was started from the copy window or
// from a terminal. `cheminPdf` is the PDF written when `versPdf` (native path, named as the program shows
// paths, with its drive); otherwise the job went to the CUPS queue
// `imprimante` as job number `travail`. `versions` is why the printed versions could not be kept, if they
// could not.
MessageImpression MessageFinImpression(const BilanImpression& bilan, bool versPdf, const QString& cheminPdf,
                                       const QString& imprimante, int travail, const QString& versions = {});

} // namespace brivelle
