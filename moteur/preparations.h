#pragma once

#include "moteur/lotcopie.h"
#include "systeme/resultat.h"

#include <QDeadlineTimer>
#include <QStringList>

#include <condition_variable>
#include <deque>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

namespace brivelle {

// Prepares the copies of a list of names on a few writing threads, each taking the next name not yet taken,
// and hands them to the lot in the list's order, on the caller's thread, which places them meanwhile.
// Creating files in one directory hardly goes faster on several threads, but opening, copying and dating
// them does; past a few threads they only wait on one another (see LotDeCopie::ecrivainsConseilles). The
// writers start on the first names while the caller is still choosing the others, and go on while the caller
// flushes and places the copies already made.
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
    // Waits until `limite`, or until every copy is made or one failed, then hands to the lot the copies that
    // are next in order. Fini once the list is complete and every copy of it handed.
    Etat avance(QDeadlineTimer limite);
    // Why the copy of the name after the last handed one failed, once `avance` said Echec.
    Resultat echec() const { return echec_; }
    // Stops the writers and removes the copies made but not handed: nothing more is prepared.
    void arrete();

private:
    void ecrivain(int numero);
    // Under the lock: stops taking names and waits for the writers.
    void arreteEcrivains(std::unique_lock<std::mutex>& verrou);
    // Under the lock: the caller has something to do before its time is up (every copy made, or the next
    // one in order failed, or nothing more will be made).
    bool aFaire() const;

    LotDeCopie& lot_;
    std::mutex mutex_;
    std::condition_variable nomsPrets_;    // the writers wait on it
    std::condition_variable copiesPretes_; // the caller waits on it
    QStringList noms_;
    std::deque<std::optional<Valeur<LotDeCopie::Preparee>>> copies_; // one per name, once prepared
    qsizetype prochain_ = 0;                                         // the next name to take
    qsizetype faites_ = 0;                                           // the copies made, or failed
    qsizetype remis_ = 0;                                            // the copies handed to the lot
    bool listeComplete_ = false;
    bool arret_ = false; // a copy failed, or the run ends: no more names are taken
    Resultat echec_ = Resultat::succes();
    std::vector<std::thread> ecrivains_;
};

} // namespace brivelle
