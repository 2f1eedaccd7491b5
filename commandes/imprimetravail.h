#pragma once

#include "impression/sortie/envoicups.h"
#include "impression/travail/travailimpression.h"
#include "systeme/rapporteur.h"

#include <QPageLayout>
#include <QString>

namespace brivelle {

// A job that brings at least this many sheets out of a printer (copies included) goes only once the user says
// yes: a slip in the print dialog (a whole tree, a hundred copies) would otherwise empty the paper trays. A
// PDF costs no paper and is never asked about.
constexpr qint64 FeuillesSansQuestion = 2000;

// Where a planned job goes, as a front end chose it.
struct DestinationTravail {
    bool versPdf = true;
    QString cheminPdf;  // of the PDF, as the system names it
    QString imprimante; // the CUPS queue, when not to a PDF
    QPageLayout miseEnPage;
    QString titre;
    // The sheets, their order and copies: drawn so into a PDF; for a printer only the sheets are drawn, and
    // the queue is told the order and the copies.
    ChoixFeuilles feuilles;
    ReglagesEnvoi reglages; // what else the queue is told (sides); its title is `titre`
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

// How a print ended, as one value: the front ends read it rather than the counts.
enum class FinImpression {
    Imprimee,      // every file asked for printed (or waits at the printer, which took it)
    RienAImprimer, // only the changed pages were asked for, and none changed
    Annulee,       // stopped by the user after some sheets
    Incomplete,    // some files were left out, each said with its reason
    RienImprime,   // no sheet came out, and none was asked for in vain
    Echec,         // the destination refused or failed, or the printer lost the job
};
FinImpression FinDe(const BilanImpression& bilan);

struct ResultatImpression {
    BilanImpression bilan;
    FinImpression fin = FinImpression::Imprimee;
};

// Prints the job: into a PDF written whole or not at all, or drawn whole into a temporary PDF that CUPS gets
// only then, the job followed until its pages are out. A job of FeuillesSansQuestion sheets or more asks the
// rapporteur first whether it goes to the printer; Non sends nothing. The versions printed are kept only when
// it ended well. The pointer is busy meanwhile; one message tells how it went.
ResultatImpression ImprimeTravail(TravailImpression& travail, const DestinationTravail& destination,
                                  SuiviEnvoi& suivi, Rapporteur& rapporteur);

} // namespace brivelle
