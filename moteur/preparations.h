#pragma once

#include "moteur/lotcopie.h"
#include "systeme/resultat.h"

#include <QStringList>

#include <condition_variable>
#include <deque>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

namespace brivelle {

// Prepares the copies of a list of names on the caller's thread and on helpers, one per processor, each
// taking the next name not yet taken, and hands them to the lot in the list's order. Creating files in one
// directory hardly goes faster on several threads, but opening, copying and dating them does; the helpers
// start on the first names while the caller is still choosing the others, and go on while the caller
// flushes and places a batch.
//
// It stops at the first name, in the list's order, whose copy failed: every copy before it is handed to the
// lot, and none after it; those already made after it are removed.
class Preparations {
public:
    explicit Preparations(LotDeCopie& lot);
    ~Preparations() { arrete(); }
    Preparations(const Preparations&) = delete;
    Preparations& operator=(const Preparations&) = delete;

    // One more name at the end of the list.
    void ajoute(const QString& nom);
    // The list is complete.
    void termineListe();

    enum class Etat { EnCours, Fini, Echec };
    // Prepares one more name on this thread, if one is left and the lot is not full, then hands to the lot
    // the copies that are next in order. When none is left to take, waits for a helper's next copy
    // instead, if one is being made. Fini once the list is complete and every copy of it handed.
    Etat avance();
    // Why the copy of the name after the last handed one failed, once `avance` said Echec.
    Resultat echec() const { return echec_; }
    // Stops the helpers and removes the copies made but not handed: nothing more is prepared.
    void arrete();

private:
    void aide();
    // Takes the next name, if any and if nothing failed, and prepares it: false if there was none to take.
    bool prendEtPrepare(bool attendre);
    // Under the lock: stops taking names and waits for the helpers.
    void arreteAide(std::unique_lock<std::mutex>& verrou);

    LotDeCopie& lot_;
    std::mutex mutex_;
    std::condition_variable signal_;
    QStringList noms_;
    std::deque<std::optional<Valeur<LotDeCopie::Preparee>>> copies_; // one per name, once prepared
    qsizetype prochain_ = 0;                                         // the next name to take
    qsizetype remis_ = 0;                                            // the copies handed to the lot
    bool listeComplete_ = false;
    bool arret_ = false; // a copy failed, or the run ends: no more names are taken
    Resultat echec_ = Resultat::succes();
    std::vector<std::thread> aides_;
};

} // namespace brivelle
