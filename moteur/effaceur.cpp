#include "moteur/effaceur.h"

#include <condition_variable>
#include <deque>
#include <fcntl.h>
#include <mutex>
#include <thread>
#include <unistd.h>

namespace brivelle {

// Shared by the owner and the thread, so that the thread can outlive the owner.
struct Effaceur::Partage {
    explicit Partage(int fd) : dossier(fd) {}
    ~Partage() {
        if (dossier >= 0)
            ::close(dossier);
    }

    // Runs on the thread until nothing is left to remove.
    void travaille() {
        std::unique_lock verrou(mutex);
        while (!noms.empty()) {
            const QByteArray nom = std::move(noms.front());
            noms.pop_front();
            verrou.unlock();
            ::unlinkat(dossier, nom.constData(), 0);
            verrou.lock();
        }
        actif = false;
        fini.notify_all();
    }

    // Under the lock: a thread starts if there is work and none is doing it.
    static void reveille(const std::shared_ptr<Partage>& partage) {
        if (!partage->commence || partage->actif || partage->noms.empty())
            return;
        partage->actif = true;
        std::thread([partage] { partage->travaille(); }).detach();
    }

    const int dossier;
    std::mutex mutex;
    std::condition_variable fini;
    std::deque<QByteArray> noms;
    bool commence = false;
    bool actif = false; // a thread is removing
};

Effaceur::Effaceur(int dossier) : partage_(std::make_shared<Partage>(::fcntl(dossier, F_DUPFD_CLOEXEC, 0))) {}

Effaceur::~Effaceur() {
    // What was put aside goes too, even if nobody said to start.
    commence();
}

void Effaceur::efface(QByteArray nom) {
    const std::lock_guard verrou(partage_->mutex);
    partage_->noms.push_back(std::move(nom));
    Partage::reveille(partage_);
}

void Effaceur::commence() {
    const std::lock_guard verrou(partage_->mutex);
    partage_->commence = true;
    Partage::reveille(partage_);
}

void Effaceur::attends() {
    commence();
    std::unique_lock verrou(partage_->mutex);
    partage_->fini.wait(verrou, [&] { return !partage_->actif && partage_->noms.empty(); });
}

} // namespace brivelle
