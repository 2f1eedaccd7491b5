#pragma once

#include "impression/sortie/envoicups.h"
#include "impression/travail/travail.h"
#include "systeme/rapporteur.h"

#include <QPageLayout>
#include <QString>

namespace brivelle {

// Where a planned job goes, as a front end chose it.
struct DestinationTravail {
    bool versPdf = true;
    QString cheminPdf;  // of the PDF, as the system names it
    QString imprimante; // the CUPS queue, when not to a PDF
    QPageLayout miseEnPage;
    QString titre;
    PlageFeuilles plage;
    ReglagesEnvoi reglages; // what the queue is told besides the title
    // Why the destination cannot be written, found while it was chosen: nothing prints, the message says it.
    QString refus;
};

// What a front end shows while a job prints, and how the user stops it.
class SuiviEnvoi : public SuiviImpression {
public:
    // The job is drawn and goes to the printer: false when the user stops it.
    virtual bool envoiContinue() = 0;
    // The printer took job `travail`; its pages are waited for.
    virtual void attendFin(int travail) = 0;
    // Asked while they are: false stops the waiting, the job prints on.
    virtual bool attenteContinue() = 0;
    // The print is over: the progress goes before the end is told.
    virtual void termine() = 0;
};

// Prints the job: into a PDF written whole or not at all, or drawn whole into a temporary PDF that CUPS gets
// only then, the job followed until its pages are out. The versions printed are kept only when it ended well.
// The pointer is busy meanwhile; one message tells how it went.
BilanImpression ImprimeTravail(TravailImpression& travail, const DestinationTravail& destination,
                               SuiviEnvoi& suivi, Rapporteur& rapporteur);

} // namespace brivelle
