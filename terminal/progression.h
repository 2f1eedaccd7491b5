#pragma once

#include <QElapsedTimer>
#include <QString>

#include <functional>
#include <mutex>

namespace brivelle {

// The one line that shows how a long job goes, rewritten in place, only when it goes to a terminal: a pipe
// or a file (a Makefile's log, cron's mail) gets nothing of it, and a dumb terminal no escape sequence.
class LigneProgression {
public:
    explicit LigneProgression(int descripteur);
    // For the tests: the same on a descriptor that is taken to be a terminal or not.
    LigneProgression(int descripteur, bool terminal);
    ~LigneProgression();
    LigneProgression(const LigneProgression&) = delete;
    LigneProgression& operator=(const LigneProgression&) = delete;

    bool active() const { return active_; }
    // Rewrites the line, at most ten times a second: the text is only made when it is shown.
    void montre(const std::function<QString()>& texte);
    // A new step: its line is shown at once, whatever was shown just before; the first progress of the step
    // may follow it at once.
    void etape(const QString& texte);
    // Takes the line away, before anything else is written to the terminal.
    void efface();
    // Leaves the line as it stands, ended: what is written next goes below it.
    void termine();
    // Shows this text now, from any thread, and keeps it: montre changes the line no more.
    void fige(const QString& texte);

private:
    void ecritLigne(const QString& texte);

    int descripteur_;
    bool active_;
    // A terminal that knows no escape sequence (TERM=dumb, or none named): the line is rubbed out with
    // spaces.
    bool echappements_;
    qsizetype largeurEcrite_ = 0;
    bool montree_ = false;
    bool figee_ = false;
    QElapsedTimer depuis_;
    // The line is written by the thread that runs the command, and once by the one that hears a signal.
    std::mutex mutex_;
};

// "3,4 Mio/s": bytes per second in the French way, one decimal.
QString debitEnMio(qint64 octets, qint64 millisecondes);

} // namespace brivelle
