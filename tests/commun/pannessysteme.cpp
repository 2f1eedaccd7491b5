/*
 * Defines fsync and syncfs for the whole test program, so that calls are counted, made to fail
 * with a chosen errno, or passed to the kernel. A PanneSysteme sets its fault in the one shared
 * Etat and notes the counters at its start; both C functions consult that state through repond
 * before the system call. Directory flushes are also logged, and `suite` is told of those that
 * succeed.
 */
#include "pannessysteme.h"

#include <atomic>
#include <cerrno>
#include <functional>
#include <mutex>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace brivelle {

namespace {

struct Etat {
    // Both arrays are indexed by the value of Appel; a fault of 0 means none.
    std::atomic<int> pannes[3] = {0, 0, 0};
    std::atomic<int> appels[3] = {0, 0, 0};
    std::mutex mutex;
    std::vector<std::pair<dev_t, ino_t>> repertoires; // every directory flushed, in order
    std::mutex mutexSuite;                            // held while `suite` runs
    std::function<void(dev_t, ino_t)> suite;
};

// The calls below are the process's, so is what they go by.
Etat& etat() {
    static Etat e;
    return e;
}

int rang(PanneSysteme::Appel appel) {
    return int(appel);
}

int repond(PanneSysteme::Appel appel) {
    etat().appels[rang(appel)]++;
    if (const int erreur = etat().pannes[rang(appel)]; erreur != 0) {
        errno = erreur;
        return -1;
    }
    return 0;
}

} // namespace

PanneSysteme::PanneSysteme(Appel appel, int erreur) : appel_(appel) {
    etat().pannes[rang(appel)] = erreur;
    // The counters are never reset: 7 at the start and 9 now make appels return 2.
    for (int i = 0; i < 3; ++i)
        depart_[i] = etat().appels[i];
}

PanneSysteme::~PanneSysteme() {
    etat().pannes[rang(appel_)] = 0;
    if (suit_) {
        // Waits for a callback still running, so what it captured may go afterwards.
        const std::lock_guard verrou(etat().mutexSuite);
        etat().suite = nullptr;
    }
}

// The callback runs under mutexSuite, which is not recursive: it must not itself flush a directory
// or call syncfs.
void PanneSysteme::suitLesVidages(std::function<void(dev_t, ino_t)> suite) {
    const std::lock_guard verrou(etat().mutexSuite);
    etat().suite = std::move(suite);
    suit_ = true;
}

int PanneSysteme::appels(Appel appel) const {
    return etat().appels[rang(appel)] - depart_[rang(appel)];
}

int PanneSysteme::fsyncsDuRepertoire(dev_t peripherique, ino_t inode) const {
    const std::lock_guard verrou(etat().mutex);
    int n = 0;
    const std::size_t total = etat().repertoires.size();
    // Only the newest entries belong to this object: with 5 logged and 2 calls since its start,
    // counting begins at index 3.
    const std::size_t depuis =
        total - std::min<std::size_t>(total, std::size_t(appels(Appel::FsyncRepertoire)));
    for (std::size_t i = depuis; i < total; ++i)
        n += etat().repertoires[i] == std::make_pair(peripherique, inode);
    return n;
}

} // namespace brivelle

using brivelle::PanneSysteme;

extern "C" int fsync(int fd) {
    struct stat s;
    const bool repertoire = ::fstat(fd, &s) == 0 && S_ISDIR(s.st_mode);
    if (repertoire) {
        // Logged before the fault applies, so refused flushes are found too.
        const std::lock_guard verrou(brivelle::etat().mutex);
        brivelle::etat().repertoires.emplace_back(s.st_dev, s.st_ino);
    }
    if (brivelle::repond(repertoire ? PanneSysteme::Appel::FsyncRepertoire
                                    : PanneSysteme::Appel::FsyncFichier) != 0)
        return -1;
    // Calling fsync by name would come back into this function.
    const int resultat = int(::syscall(SYS_fsync, fd));
    if (resultat == 0 && repertoire) {
        const std::lock_guard verrou(brivelle::etat().mutexSuite);
        if (brivelle::etat().suite)
            brivelle::etat().suite(s.st_dev, s.st_ino);
    }
    return resultat;
}

extern "C" int syncfs(int fd) {
    if (brivelle::repond(PanneSysteme::Appel::Syncfs) != 0)
        return -1;
    const int resultat = int(::syscall(SYS_syncfs, fd));
    struct stat s;
    // Every directory of the file system: told as its device, inode 0.
    if (resultat == 0 && ::fstat(fd, &s) == 0) {
        const std::lock_guard verrou(brivelle::etat().mutexSuite);
        if (brivelle::etat().suite)
            brivelle::etat().suite(s.st_dev, 0);
    }
    return resultat;
}
