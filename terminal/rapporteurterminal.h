#pragma once

#include "systeme/rapporteur.h"
#include "terminal/interruption.h"
#include "terminal/progression.h"

#include <QString>

#include <functional>

namespace brivelle {

enum class Aboutissement;

// How a command ended: its exit status.
enum class Issue : int { Fait = 0, RienAFaire = 1, Echec = 2 };
// A command line that could not be understood (as sysexits.h's EX_USAGE).
constexpr int StatutUtilisation = 64;

// The windows' reporter for a terminal: each message the windows would show in a box goes, with the same
// text, to the standard error; the copy's check list goes to the standard output, one entry a line. A name
// that is not UTF-8 is written as its own bytes, as the system gave it. Nothing here waits for an answer. A
// critical message is a failure whatever the command's outcome says; the notices (first run, an old or
// unreadable date file) change nothing.
class RapporteurTerminal : public Rapporteur {
public:
    RapporteurTerminal(int sortie, int erreurs, LigneProgression& progression);

    using Rapporteur::message;
    void message(Icone icone, const QString& titre, const QString& texte) override;
    void pointeurOccupe(bool) override {}
    // On the progress line, which a terminal alone shows.
    void etape(const QString& texte) override;
    void selectionCopie(qsizetype fichiers) override;
    void fichierCopie(qsizetype rang, const QString& nom, qint64 octets) override;
    bool arretDemande() override { return interruption && interruption->signal() != 0; }
    // Nobody is there to answer: the command line is the order, and the run goes on.
    bool question(const QString&, const QString&) override { return true; }

    // A line of the standard output that is not a check-list entry (the PDF written).
    void ecritSortie(const QString& ligne);
    // How a command ended, as its outcome says; the worst told wins.
    void signale(Issue issue);
    // As a listing or a copy run ended.
    void signale(Aboutissement fin);

    Issue issue() const { return issue_; }
    // Why a line of the standard output could not be written, or 0.
    int erreurSortie() const { return erreurSortie_; }
    // Told, to follow the copy, of the count of files it chose, then of each file's bytes once in place.
    std::function<void(qsizetype fichiers)> apresSelection;
    std::function<void(qint64 octets)> apresFichier;
    // Of the messages, only the failures are written (-q).
    bool silencieux = false;
    // What asks a copy to stop, where the signals are watched.
    const Interruption* interruption = nullptr;

private:
    int sortie_;
    int erreurs_;
    bool sortieTerminal_;
    LigneProgression& progression_;
    Issue issue_ = Issue::Fait;
    int erreurSortie_ = 0;
};

} // namespace brivelle
