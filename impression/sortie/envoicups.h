#pragma once

#include <QByteArray>
#include <QDeadlineTimer>
#include <QList>
#include <QPair>
#include <QString>
#include <QtGlobal>

#include <functional>

namespace brivelle {

// The upload goes by pieces of this size, so that a cancellation is heard while a long job is sent.
constexpr qint64 TailleMorceauEnvoi = 64 * 1024;

struct ReglagesEnvoi {
    enum class RectoVerso { Non, BordLong, BordCourt };

    int copies = 1;
    RectoVerso rectoVerso = RectoVerso::Non;
    // Several copies come out whole one after the other, rather than each page N times.
    bool assembler = true;
    // The last page first, for a printer that stacks them face up, or to print the backs by hand.
    bool inverse = false;
    // The job's name in CUPS; the PDF's file name when empty.
    QString titre = {};
    // What else the queue is told, by name and value (pages per sheet, hold, priority, the printer's own
    // choices), beneath the settings above.
    QList<QPair<QByteArray, QByteArray>> autres = {};
};

struct ResultatEnvoi {
    // CUPS's job number, 0 when no job was made.
    int travail = 0;
    // The server that was given the job (see ServeurCups).
    QString serveur;
    bool annule = false;
    // Why nothing will print, in French, naming the printer; empty when the job was taken or cancelled.
    QString raison;
    // What to tell the user in every case: the job taken, the cancellation, or the reason.
    QString message;
};

// Hands a whole PDF (native path) to the CUPS queue `file` ("name" or "name/instance", whose lpoptions
// settings apply beneath the ones given; empty for the user's default printer, then named in the messages).
// `annuler` is asked before the job is made, before each piece of the upload and before the end: when it says
// yes, the job is cancelled in CUPS and the document is never completed, so nothing prints. Blocks until CUPS
// has taken or refused the job (not until it is printed).
ResultatEnvoi EnvoieACups(const QString& file, const QString& cheminPdf, const ReglagesEnvoi& reglages,
                          const std::function<bool()>& annuler = {});

// Where a job taken by CUPS stands.
enum class IssueTravail {
    Imprime,  // completed: its pages came out
    Perdu,    // cancelled or aborted: nothing more will print
    EnAttente // still waiting, printing or stopped, or CUPS cannot say
};

struct SuiviTravail {
    IssueTravail issue = IssueTravail::EnAttente;
    // Why it will not print, in French, for a job lost.
    QString raison;
    // The server gave no answer in time: nothing is known of the job.
    bool muet = false;
    // The server answered that it does not know the job (never had it, or forgot it since): it may have
    // printed or not, nobody will ever say.
    bool inconnu = false;
};

// The CUPS server that the user's settings name now, as "host:port" or the path of a local socket: the
// questions about a job go to the server that took it.
QString ServeurCups();

// Asks the server `serveur` (as ServeurCups says it; empty: the one configured now) once how job `travail` of
// `file` stands, waiting no later than `limite` and no longer than `arreter` lets it (asked while the server
// is silent).
SuiviTravail EtatTravailCups(const QString& serveur, const QString& file, int travail,
                             const QDeadlineTimer& limite, const std::function<bool()>& arreter = {});
// Follows the job until it completes or is lost, asking its server every so often; `arreter`, asked between
// two questions and while the server is silent, stops the waiting (the job stays as it is).
SuiviTravail SuitTravailCups(const QString& serveur, const QString& file, int travail,
                             const std::function<bool()>& arreter);

} // namespace brivelle
