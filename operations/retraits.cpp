/*
 * Holds the removals of replaced copies as shared references in one list, so that they are
 * started, counted and awaited together. Both waits start every entry before waiting on the first.
 * TermineRetraits does the same for a single run, with a list of its own.
 */
#include "operations/retraits.h"

#include "moteur/effaceur.h"

#include <algorithm>

namespace brivelle {

void RetraitsEnAttente::garde(const EtatCopie& etat) {
    garde(etat.remplaces);
}

void RetraitsEnAttente::garde(std::shared_ptr<Effaceur> effaceur) {
    // Finished entries go first, so the list does not grow from run to run; an effaceur given
    // twice is kept once.
    std::erase_if(effaceurs_, [](const std::shared_ptr<Effaceur>& e) { return e->restants() == 0; });
    if (effaceur && effaceur->restants() > 0 &&
        std::find(effaceurs_.begin(), effaceurs_.end(), effaceur) == effaceurs_.end())
        effaceurs_.push_back(std::move(effaceur));
}

qsizetype RetraitsEnAttente::restants() const {
    qsizetype total = 0;
    for (const std::shared_ptr<Effaceur>& effaceur : effaceurs_)
        total += effaceur->restants();
    return total;
}

void RetraitsEnAttente::commence() {
    for (const std::shared_ptr<Effaceur>& effaceur : effaceurs_)
        effaceur->commence();
}

void RetraitsEnAttente::attends() {
    commence();
    for (const std::shared_ptr<Effaceur>& effaceur : effaceurs_)
        effaceur->attends();
}

bool RetraitsEnAttente::attendsJusqua(QDeadlineTimer limite) {
    commence();
    // One deadline serves the whole list: with 100 ms and three entries, the wait is 100 ms in
    // all, not 300.
    for (const std::shared_ptr<Effaceur>& effaceur : effaceurs_)
        if (!effaceur->attendsJusqua(limite))
            return false;
    return true;
}

void RetraitsEnAttente::oublie() {
    effaceurs_.clear();
}

void TermineRetraits(const EtatCopie& etat, const std::function<void(qsizetype restants)>& pendant) {
    RetraitsEnAttente retraits;
    retraits.garde(etat);
    // Told at once when some are left, then every tenth of a second.
    if (pendant)
        for (QDeadlineTimer limite(0); !retraits.attendsJusqua(limite); limite = QDeadlineTimer(100))
            pendant(retraits.restants());
    retraits.attends();
}

} // namespace brivelle
