#include "moteur/preparations.h"

#include "systeme/temporaires.h"

namespace brivelle {

Preparations::Preparations(LotDeCopie& lot) : lot_(lot) {
    // Read now, on one thread: where /proc cannot tell it, reading it sets the mask to nothing for a moment.
    masqueCreation();
    lot_.quandPlaceLibre([this] {
        const std::lock_guard verrou(mutex_);
        signal_.notify_all();
    });
    const unsigned aides = std::thread::hardware_concurrency();
    for (unsigned i = 0; i < aides; ++i)
        aides_.emplace_back([this] { aide(); });
}

void Preparations::ajoute(const QString& nom) {
    {
        const std::lock_guard verrou(mutex_);
        noms_.append(nom);
        copies_.emplace_back();
    }
    signal_.notify_all();
}

void Preparations::termineListe() {
    {
        const std::lock_guard verrou(mutex_);
        listeComplete_ = true;
    }
    signal_.notify_all();
}

void Preparations::arrete() {
    std::unique_lock verrou(mutex_);
    arreteAide(verrou);
    lot_.quandPlaceLibre(nullptr);
    for (std::size_t i = std::size_t(remis_); i < copies_.size(); ++i) {
        if (copies_[i] && copies_[i]->reussi())
            lot_.oublie(**copies_[i]);
        copies_[i].reset();
    }
}

void Preparations::arreteAide(std::unique_lock<std::mutex>& verrou) {
    arret_ = true;
    signal_.notify_all();
    if (!aides_.empty()) {
        verrou.unlock();
        for (std::thread& aide : aides_)
            aide.join();
        aides_.clear();
        verrou.lock();
    }
}

void Preparations::aide() {
    while (prendEtPrepare(true)) {
    }
}

bool Preparations::prendEtPrepare(bool attendre) {
    qsizetype i = 0;
    QString nom;
    {
        std::unique_lock verrou(mutex_);
        // A full lot holds the next names back until its placement starts, which it says.
        if (attendre) {
            signal_.wait(verrou, [this] {
                return arret_ || (prochain_ < noms_.size() ? !lot_.plein() : listeComplete_);
            });
        }
        if (arret_ || prochain_ >= noms_.size() || lot_.plein())
            return false;
        i = prochain_++;
        nom = noms_.at(i);
    }
    Valeur<LotDeCopie::Preparee> copie = lot_.ecrit(nom, nom);
    {
        const std::lock_guard verrou(mutex_);
        // Nothing after a failure is taken any more; what is already being copied ends, and goes.
        if (!copie)
            arret_ = true;
        copies_[std::size_t(i)] = std::move(copie);
    }
    signal_.notify_all();
    return true;
}

Preparations::Etat Preparations::avance() {
    const bool pris = prendEtPrepare(false);
    std::unique_lock verrou(mutex_);
    // With nothing left to take, the next copy in order is a helper's: wait for it, but no longer.
    if (!pris) {
        signal_.wait(verrou, [this] {
            return remis_ >= noms_.size() || copies_[std::size_t(remis_)].has_value() || prochain_ <= remis_;
        });
    }
    while (remis_ < noms_.size() && copies_[std::size_t(remis_)]) {
        std::optional<Valeur<LotDeCopie::Preparee>>& copie = copies_[std::size_t(remis_)];
        if (!copie->reussi()) {
            echec_ = Resultat::echec(copie->raison());
            arreteAide(verrou);
            return Etat::Echec;
        }
        lot_.ajoute(**std::move(copie));
        copie.reset();
        ++remis_;
    }
    return listeComplete_ && remis_ >= noms_.size() ? Etat::Fini : Etat::EnCours;
}

} // namespace brivelle
