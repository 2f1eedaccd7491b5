#include "moteur/ecritureanticipee.h"

#include "systeme/temporaires.h"

#include <chrono>
#include <fcntl.h>
#include <unistd.h>

namespace brivelle {

namespace {

// Often enough that the disk hardly waits, seldom enough that each call finds a good deal to write.
constexpr auto Periode = std::chrono::milliseconds(20);

} // namespace

EcritureAnticipee::EcritureAnticipee(int dossier) {
    // A description of its own: syncfs reports a write error once per description.
    const int propre = ::openat(dossier, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (propre >= 0)
        fil_ = std::thread([this, propre] { travaille(propre); });
}

void EcritureAnticipee::arrete() {
    {
        const std::lock_guard verrou(mutex_);
        arret_ = true;
    }
    signal_.notify_all();
    if (fil_.joinable())
        fil_.join();
}

void EcritureAnticipee::travaille(int dossier) {
    const Descripteur fd(dossier);
    std::unique_lock verrou(mutex_);
    while (!signal_.wait_for(verrou, Periode, [this] { return arret_; })) {
        verrou.unlock();
        const bool ecrit = ::syncfs(fd.get()) == 0;
        verrou.lock();
        if (!ecrit)
            return; // missing, or failing: the flush itself will say why
    }
}

} // namespace brivelle
