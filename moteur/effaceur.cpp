#include "moteur/effaceur.h"

#include "systeme/temporaires.h"

#include <fcntl.h>
#include <unistd.h>

namespace brivelle {

Effaceur::Effaceur(int dossier, std::shared_ptr<Effaceur> precedent)
    : dossier_(::fcntl(dossier, F_DUPFD_CLOEXEC, 0)), precedent_(std::move(precedent)) {
    // An earlier Effaceur that is done has nothing left to wait for: the chain stays short.
    if (precedent_ && precedent_->restants() == 0)
        precedent_.reset();
}

Effaceur::~Effaceur() {
    {
        std::unique_lock verrou(mutex_);
        commence_ = true;
        reveille();
        fini_.wait(verrou, [&] { return !actif_ && noms_.empty(); });
    }
    if (fil_.joinable())
        fil_.join();
    gardes_.clear();
    if (dossier_ >= 0)
        ::close(dossier_);
}

void Effaceur::travaille() {
    std::unique_lock verrou(mutex_);
    while (!noms_.empty()) {
        const QByteArray nom = std::move(noms_.front());
        noms_.pop_front();
        verrou.unlock();
        ::unlinkat(dossier_, nom.constData(), 0);
        verrou.lock();
        --restants_;
    }
    // Every temporary of these writers is gone: their lock files can go too.
    gardes_.clear();
    actif_ = false;
    fini_.notify_all();
}

void Effaceur::reveille() {
    if (!commence_ || actif_ || noms_.empty())
        return;
    actif_ = true;
    // The thread that removed the earlier names has ended, or is about to: it holds no lock any more.
    if (fil_.joinable())
        fil_.join();
    fil_ = std::thread([this] { travaille(); });
}

void Effaceur::efface(QByteArray nom) {
    const std::lock_guard verrou(mutex_);
    noms_.push_back(std::move(nom));
    ++restants_;
    reveille();
}

void Effaceur::garde(std::shared_ptr<Proprietaire> proprietaire) {
    const std::lock_guard verrou(mutex_);
    gardes_.push_back(std::move(proprietaire));
}

void Effaceur::commence() {
    if (precedent_)
        precedent_->commence();
    const std::lock_guard verrou(mutex_);
    commence_ = true;
    reveille();
    // Nothing to remove: the writers' lock files go at once.
    if (!actif_)
        gardes_.clear();
}

void Effaceur::attends() {
    commence();
    if (precedent_)
        precedent_->attends();
    std::unique_lock verrou(mutex_);
    fini_.wait(verrou, [&] { return !actif_ && noms_.empty(); });
}

bool Effaceur::attendsJusqua(QDeadlineTimer limite) {
    if (precedent_ && !precedent_->attendsJusqua(limite))
        return false;
    std::unique_lock verrou(mutex_);
    const auto fait = [&] { return restants_ == 0; };
    if (limite.isForever()) {
        fini_.wait(verrou, fait);
        return true;
    }
    return fini_.wait_for(verrou, std::chrono::milliseconds(limite.remainingTime()), fait);
}

qsizetype Effaceur::restants() const {
    const qsizetype avant = precedent_ ? precedent_->restants() : 0;
    const std::lock_guard verrou(mutex_);
    return avant + restants_;
}

} // namespace brivelle
