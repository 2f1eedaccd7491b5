#pragma once

#include "systeme/rapporteur.h"
#include "terminal/interruption.h"
#include "terminal/progression.h"

#include <QString>
#include <QStringList>

#include <functional>

namespace brivelle {

// How a command ended: its exit status.
enum class Issue : int { Fait = 0, RienAFaire = 1, Echec = 2 };
// A command line that could not be understood (as sysexits.h's EX_USAGE).
constexpr int StatutUtilisation = 64;

// The windows' reporter for a terminal: each message the windows would show in a box goes, with the same
// text, to the standard error; the copy's check list goes to the standard output, one entry a line. A name
// that is not UTF-8 is written as its own bytes, as the system gave it. Nothing here waits for an answer. The
// messages also decide the exit status: a critical one is a failure, "Pas de fichier à traiter…" is nothing
// to do; the notices (first run, an old or unreadable date file) change nothing.
class RapporteurTerminal : public Rapporteur {
public:
    RapporteurTerminal(int sortie, int erreurs, LigneProgression& progression);

    using Rapporteur::message;
    void message(Icone icone, const QString& titre, const QString& texte) override;
    void pointeurOccupe(bool) override {}
    void entreeControle(const QString& entree) override;
    bool arretDemande() override { return interruption && interruption->signal() != 0; }

    // A line of the standard output that is not a check-list entry (the PDF written).
    void ecritSortie(const QString& ligne);
    // A failure that its message does not tell by its icon (a print that left files out).
    void signale(Issue issue);

    Issue issue() const { return issue_; }
    const QStringList& entrees() const { return entrees_; }
    // Told after each check-list entry, to follow the copy.
    std::function<void(const QString&)> apresEntree;
    // What asks a copy to stop, where the signals are watched.
    const Interruption* interruption = nullptr;

private:
    int sortie_;
    int erreurs_;
    bool sortieTerminal_;
    LigneProgression& progression_;
    Issue issue_ = Issue::Fait;
    QStringList entrees_;
};

} // namespace brivelle
