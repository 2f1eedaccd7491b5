#include "moteur/preparations.h"

#include "systeme/temporaires.h"

namespace brivelle {

Preparations::Preparations(LotDeCopie& lot) : lot_(lot) {
    // Read now, on one thread: where /proc cannot tell it, reading it sets the mask to nothing for a moment.
    masqueCreation();
    lot_.quandPlaceLibre([this] {
        const std::lock_guard verrou(mutex_);
        nomsPrets_.notify_all();
    });
    const int nombre = lot_.ecrivainsConseilles();
    lot_.prevoitEcrivains(nombre);
    for (int i = 0; i < nombre; ++i)
        ecrivains_.emplace_back([this, i] { ecrivain(i); });
}

void Preparations::ajoute(const QString& nom) {
    {
        const std::lock_guard verrou(mutex_);
        noms_.append(nom);
        copies_.emplace_back();
    }
    // One name, one writer.
    nomsPrets_.notify_one();
}

void Preparations::termineListe() {
    {
        const std::lock_guard verrou(mutex_);
        listeComplete_ = true;
    }
    nomsPrets_.notify_all();
    copiesPretes_.notify_one();
}

void Preparations::arrete() {
    std::unique_lock verrou(mutex_);
    arreteEcrivains(verrou);
    lot_.quandPlaceLibre(nullptr);
    for (std::size_t i = std::size_t(remis_); i < copies_.size(); ++i) {
        if (copies_[i] && copies_[i]->reussi())
            lot_.oublie(**copies_[i]);
        copies_[i].reset();
    }
}

void Preparations::arreteEcrivains(std::unique_lock<std::mutex>& verrou) {
    arret_ = true;
    nomsPrets_.notify_all();
    if (!ecrivains_.empty()) {
        verrou.unlock();
        for (std::thread& ecrivain : ecrivains_)
            ecrivain.join();
        ecrivains_.clear();
        verrou.lock();
    }
}

void Preparations::ecrivain(int numero) {
    std::unique_lock verrou(mutex_);
    for (;;) {
        // A full lot holds the next names back until its placement starts, which it says.
        nomsPrets_.wait(
            verrou, [this] { return arret_ || (prochain_ < noms_.size() ? !lot_.plein() : listeComplete_); });
        if (arret_ || prochain_ >= noms_.size())
            return;
        const qsizetype i = prochain_++;
        const QString nom = noms_.at(i);
        verrou.unlock();
        Valeur<LotDeCopie::Preparee> copie = lot_.ecrit(nom, nom, numero);
        verrou.lock();
        // Nothing after a failure is taken any more; what is already being copied ends, and goes.
        const bool echoue = !copie;
        copies_[std::size_t(i)] = std::move(copie);
        ++faites_;
        if (echoue)
            arret_ = true;
        // The caller is woken only when it has something to do before its time is up.
        if (aFaire())
            copiesPretes_.notify_one();
        if (echoue)
            nomsPrets_.notify_all();
    }
}

bool Preparations::aFaire() const {
    if (listeComplete_ && faites_ >= noms_.size())
        return true;
    if (!arret_)
        return false;
    const std::optional<Valeur<LotDeCopie::Preparee>>* suivante =
        remis_ < noms_.size() ? &copies_[std::size_t(remis_)] : nullptr;
    return faites_ >= prochain_ || (suivante && *suivante && !(*suivante)->reussi());
}

Preparations::Etat Preparations::avance(QDeadlineTimer limite) {
    std::unique_lock verrou(mutex_);
    if (!aFaire()) {
        if (limite.isForever())
            copiesPretes_.wait(verrou, [this] { return aFaire(); });
        else
            copiesPretes_.wait_for(verrou, std::chrono::nanoseconds(limite.remainingTimeNSecs()),
                                   [this] { return aFaire(); });
    }
    while (remis_ < noms_.size() && copies_[std::size_t(remis_)]) {
        std::optional<Valeur<LotDeCopie::Preparee>>& copie = copies_[std::size_t(remis_)];
        if (!copie->reussi()) {
            echec_ = Resultat::echec(copie->raison());
            arreteEcrivains(verrou);
            return Etat::Echec;
        }
        lot_.ajoute(**std::move(copie));
        copie.reset();
        ++remis_;
    }
    return listeComplete_ && remis_ >= noms_.size() ? Etat::Fini : Etat::EnCours;
}

} // namespace brivelle
