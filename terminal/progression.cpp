/*
 * Keeps one status line up to date on a descriptor, and words a transfer rate. montre, etape and
 * fige go through ecritLigne, which takes no lock itself and relies on its callers holding mutex_.
 * montree_ records that a line stands, so efface and termine write nothing when there is none, or
 * when called twice.
 */
#include "terminal/progression.h"

#include "systeme/temporaires.h"

#include <QLocale>

#include <sys/ioctl.h>
#include <unistd.h>

namespace brivelle {

namespace {

constexpr qint64 IntervalleMs = 100;

// What the terminal says it understands: "dumb" (an editor's shell buffer) or nothing named, no escapes.
bool terminalAEchappements() {
    const QByteArray nom = qgetenv("TERM");
    return !nom.isEmpty() && nom != "dumb";
}

int largeurTerminal(int descripteur) {
    winsize taille{};
    if (::ioctl(descripteur, TIOCGWINSZ, &taille) == 0 && taille.ws_col > 0)
        return taille.ws_col;
    return 80;
}

} // namespace

LigneProgression::LigneProgression(int descripteur)
    : LigneProgression(descripteur, ::isatty(descripteur) == 1) {}

LigneProgression::LigneProgression(int descripteur, bool terminal)
    : descripteur_(descripteur), active_(terminal), echappements_(terminalAEchappements()) {}

LigneProgression::~LigneProgression() {
    efface();
}

// A call 40 ms after the last one shown is dropped, not queued. texte runs with mutex_ held, so it
// must not call back into this object.
void LigneProgression::montre(const std::function<QString()>& texte) {
    const std::lock_guard<std::mutex> garde(mutex_);
    if (!active_ || figee_ || (depuis_.isValid() && depuis_.elapsed() < IntervalleMs))
        return;
    depuis_.start();
    ecritLigne(texte());
}

void LigneProgression::fige(const QString& texte) {
    const std::lock_guard<std::mutex> garde(mutex_);
    if (!active_)
        return;
    // Nothing resets this, so etape is silenced too; efface can still take the frozen line away.
    figee_ = true;
    ecritLigne(texte);
}

void LigneProgression::etape(const QString& texte) {
    const std::lock_guard<std::mutex> garde(mutex_);
    if (active_ && !figee_)
        ecritLigne(texte);
}

void LigneProgression::ecritLigne(const QString& texte) {
    // Cut to the width: a line that wrapped could no longer be rewritten in place.
    const QString ligne = texte.left(largeurTerminal(descripteur_) - 1);
    if (echappements_) {
        ecritTout(descripteur_, "\r" + ligne.toUtf8() + "\033[K");
    } else {
        // Spaces cover what is left of a longer line: 22 characters after 30 need 8, and a longer
        // text needs none.
        const QByteArray blancs(std::max<qsizetype>(0, largeurEcrite_ - ligne.size()), ' ');
        ecritTout(descripteur_, "\r" + ligne.toUtf8() + blancs);
        largeurEcrite_ = ligne.size();
    }
    montree_ = true;
}

void LigneProgression::efface() {
    const std::lock_guard<std::mutex> garde(mutex_);
    if (!montree_)
        return;
    if (echappements_)
        ecritTout(descripteur_, "\r\033[K");
    else
        ecritTout(descripteur_, "\r" + QByteArray(largeurEcrite_, ' ') + "\r");
    largeurEcrite_ = 0;
    montree_ = false;
}

void LigneProgression::termine() {
    const std::lock_guard<std::mutex> garde(mutex_);
    if (!montree_)
        return;
    ecritTout(descripteur_, "\n");
    largeurEcrite_ = 0;
    montree_ = false;
}

QString debitEnMio(qint64 octets, qint64 millisecondes) {
    const double mio = double(octets) / (1024.0 * 1024.0);
    // Zero elapsed counts as 1 ms, to avoid dividing by zero. 5242880 bytes in 2000 ms give "2,5
    // Mio/s".
    const double secondes = double(std::max<qint64>(millisecondes, 1)) / 1000.0;
    return QLocale(QLocale::French).toString(mio / secondes, 'f', 1) + QStringLiteral(" Mio/s");
}

} // namespace brivelle
