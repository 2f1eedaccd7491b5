#pragma once

#include "systeme/lotcopie.h"
#include "systeme/resultat.h"

#include <QStringList>

#include <condition_variable>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

namespace brivelle {

// Prepares the copies of a list of names on two threads, the caller's and a helper, each taking the next
// name not yet taken, and hands them to the lot in the list's order. Creating files in one directory hardly
// goes faster on two threads, but opening, copying and dating them does, and the helper goes on while the
// caller flushes and places a batch.
//
// It stops at the first name, in the list's order, whose copy failed: every copy before it is handed to the
// lot, and none after it; those already made after it are removed.
class Preparations {
public:
    Preparations(LotDeCopie& lot, const QStringList& noms);
    ~Preparations() { arrete(); }
    Preparations(const Preparations&) = delete;
    Preparations& operator=(const Preparations&) = delete;

    enum class Etat { EnCours, Fini, Echec };
    // Prepares one more name on this thread, if one is left, then hands to the lot the copies that are
    // next in order. When none is left to take, waits for the helper's next copy instead.
    Etat avance();
    // Why the copy of the name after the last handed one failed, once `avance` said Echec.
    Resultat echec() const { return echec_; }
    // Stops the helper and removes the copies made but not handed: nothing more is prepared.
    void arrete();

private:
    void aide();
    // Takes the next name, if any and if nothing failed: false once there is nothing to take.
    bool prendEtPrepare();
    // Under the lock: stops taking names and waits for the helper.
    void arreteAide(std::unique_lock<std::mutex>& verrou);

    LotDeCopie& lot_;
    const QStringList& noms_;
    std::mutex mutex_;
    std::condition_variable pret_;
    std::vector<std::optional<Valeur<LotDeCopie::Preparee>>> copies_;
    qsizetype prochain_ = 0; // the next name to take
    qsizetype remis_ = 0;    // the copies handed to the lot
    bool arret_ = false;     // a copy failed, or the run ends: no more names are taken
    Resultat echec_ = Resultat::succes();
    std::thread aide_;
};

} // namespace brivelle
