#pragma once

#include <QByteArray>

#include <atomic>
#include <memory>
#include <sys/types.h>
#include <vector>

namespace brivelle {

class Proprietaire;

// The hidden directories of one writer (see Proprietaire), one per writing thread, in which that thread
// makes its temporaries: "<lock file>-_<n>". A thread that creates files there does not wait on the copy
// directory, which the placements hold, nor on the other threads. A copy leaves its directory when it takes
// its name, and an earlier copy that it swaps out comes in. The sweep of a killed run's leftovers removes
// them, contents and all, as it removes the temporaries (see retireRestes); they go with what is left in them
// when the last holder drops them: the lot, and the Effaceur that removes the earlier copies swapped in.
class DossiersEcrivains {
public:
    explicit DossiersEcrivains(std::shared_ptr<Proprietaire> proprietaire);
    // Removes the directories and whatever they hold, then lets the writer's lock go.
    ~DossiersEcrivains();
    DossiersEcrivains(const DossiersEcrivains&) = delete;
    DossiersEcrivains& operator=(const DossiersEcrivains&) = delete;

    // A directory for each of `nombre` writing threads, before they start; a thread whose directory could
    // not be made writes in the copy directory itself.
    void cree(int nombre);
    // A new temporary of the thread `ecrivain`, its name relative to the copy directory in `nom` (see
    // Proprietaire::creeTemporaire).
    int creeTemporaire(int ecrivain, mode_t mode, QByteArray& nom);
    // Makes the names of each directory durable, those the copies left included: 0, or the errno. Without it,
    // a file system with no journal could bring back, after a power cut, the hidden name of a copy placed
    // since, which the sweep would then remove from under the copy's own name.
    int rendDurables() const;
    // The name of a directory of these writers that `nom` is in (relative to the copy directory), or empty
    // for one of the copy directory itself.
    static QByteArray dossierDe(const QByteArray& nom);

private:
    std::shared_ptr<Proprietaire> proprietaire_;
    std::vector<QByteArray> dossiers_; // relative to the copy directory; empty where none could be made
    std::atomic<quint64> suivant_ = 0;
};

} // namespace brivelle
