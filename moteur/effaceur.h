#pragma once

#include <QByteArray>
#include <QDeadlineTimer>

#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace brivelle {

// Removes files of one directory on threads of its own. Freeing the blocks of a file that a copy replaced
// is the slow part of replacing it (as slow as the copy itself over an earlier copy, and slower on a file
// system mounted with discard), and the copy does not wait for it: the copies are in place and durable
// before their old files are handed over. The time goes in waiting for the disk, not in work, so several
// removals go at once.
//
// The removals end before the Effaceur does: whoever holds the last reference to it waits for them when
// dropping it, so that a program that ends leaves no old copy behind (the windows keep theirs until the
// program quits, and say so when it takes time). A process killed meanwhile leaves the rest under hidden
// names whose lock it no longer holds: the next run in that directory removes them.
class Effaceur {
public:
    // Works in `dossier`, a descriptor of its own being taken. An Effaceur of an earlier run in the same
    // place may be kept as `precedent`: its removals are counted and waited for with these.
    explicit Effaceur(int dossier, std::shared_ptr<Effaceur> precedent = nullptr);
    ~Effaceur();
    Effaceur(const Effaceur&) = delete;
    Effaceur& operator=(const Effaceur&) = delete;

    // Puts a name aside; nothing is removed before `commence`.
    void efface(QByteArray nom);
    // Keeps what the names need until they are all removed: the lock of the writer whose temporaries they
    // are, the hidden directories they are in (see DossiersEcrivains).
    void garde(std::shared_ptr<void> proprietaire);
    // Starts removing what was put aside, and what will be.
    void commence();
    // Returns once every name given is removed (or failed to be), the earlier Effaceur's too.
    void attends();
    // The same, for at most the time given: true when everything is removed. Starts nothing.
    bool attendsJusqua(QDeadlineTimer limite);
    // Names given and not yet removed, the earlier Effaceur's included.
    qsizetype restants() const;

private:
    void travaille();
    // Under the lock: threads start, up to a few, if there is work.
    void reveille();

    int dossier_;
    std::shared_ptr<Effaceur> precedent_;
    mutable std::mutex mutex_;
    std::condition_variable fini_;
    std::condition_variable travail_;
    std::deque<QByteArray> noms_;
    std::vector<std::shared_ptr<void>> gardes_;
    qsizetype restants_ = 0; // given and not yet removed
    bool commence_ = false;
    bool arret_ = false; // the threads end once nothing is left
    std::vector<std::thread> fils_;
};

} // namespace brivelle
