#include "moteur/effaceur.h"

#include "systeme/temporaires.h"

#include <algorithm>
#include <fcntl.h>
#include <unistd.h>

namespace brivelle {

namespace {

// Removals waiting on the disk at once; more hardly helps.
constexpr std::size_t FilsMaximum = 8;

} // namespace

Effaceur::Effaceur(int dossier, std::shared_ptr<Effaceur> precedent)
    : dossier_(::fcntl(dossier, F_DUPFD_CLOEXEC, 0)), precedent_(std::move(precedent)) {
    // An earlier Effaceur that is done has nothing left to wait for: the chain stays short.
    if (precedent_ && precedent_->restants() == 0)
        precedent_.reset();
}

Effaceur::~Effaceur() {
    {
        // Setting commence_ too means that names still queued are deleted, not dropped: a thread
        // leaves only once the queue is empty.
        const std::lock_guard verrou(mutex_);
        commence_ = true;
        arret_ = true;
        reveille();
        travail_.notify_all();
    }
    for (std::thread& fil : fils_)
        fil.join();
    gardes_.clear();
    if (dossier_ >= 0)
        ::close(dossier_);
}

void Effaceur::travaille() {
    std::unique_lock verrou(mutex_);
    for (;;) {
        travail_.wait(verrou, [&] { return arret_ || (commence_ && !noms_.empty()); });
        // The wait lets a thread through with an empty queue only when arret_ is set, so this is
        // the way out.
        if (noms_.empty())
            return;
        const QByteArray nom = std::move(noms_.front());
        noms_.pop_front();
        verrou.unlock();
        ::unlinkat(dossier_, nom.constData(), 0);
        verrou.lock();
        if (--restants_ == 0) {
            // Every temporary of these writers is gone: their lock files can go too.
            gardes_.clear();
            fini_.notify_all();
        }
    }
}

void Effaceur::reveille() {
    if (!commence_ || noms_.empty())
        return;
    travail_.notify_all();
    // Three names left start at most three threads, twenty start eight. The mutex must be held
    // here.
    while (fils_.size() < std::min(FilsMaximum, std::size_t(restants_)))
        fils_.emplace_back([this] { travaille(); });
}

void Effaceur::efface(QByteArray nom) {
    const std::lock_guard verrou(mutex_);
    noms_.push_back(std::move(nom));
    ++restants_;
    reveille();
}

void Effaceur::garde(std::shared_ptr<void> proprietaire) {
    const std::lock_guard verrou(mutex_);
    // Started and with nothing left to remove: nothing to keep it for.
    if (commence_ && restants_ == 0)
        return;
    gardes_.push_back(std::move(proprietaire));
}

void Effaceur::commence() {
    if (precedent_)
        precedent_->commence();
    const std::lock_guard verrou(mutex_);
    commence_ = true;
    reveille();
    // Nothing to remove: the writers' lock files go at once.
    if (restants_ == 0)
        gardes_.clear();
}

void Effaceur::attends() {
    // Called before taking the mutex, which commence locks itself and which is not recursive.
    commence();
    if (precedent_)
        precedent_->attends();
    std::unique_lock verrou(mutex_);
    fini_.wait(verrou, [&] { return restants_ == 0; });
}

bool Effaceur::attendsJusqua(QDeadlineTimer limite) {
    if (precedent_ && !precedent_->attendsJusqua(limite))
        return false;
    std::unique_lock verrou(mutex_);
    const auto fait = [&] { return restants_ == 0; };
    // A deadline that never expires has a remaining time of -1, which wait_for would take as
    // already past.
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
