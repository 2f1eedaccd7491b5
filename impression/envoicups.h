#pragma once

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
    // The job's name in CUPS; the PDF's file name when empty.
    QString titre = {};
};

struct ResultatEnvoi {
    // CUPS's job number, 0 when no job was made.
    int travail = 0;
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

// Whether CUPS knows a destination of that name ("name" or "name/instance"; empty: a default printer).
bool FileCupsConnue(const QString& file);

} // namespace brivelle
