#pragma once

#include "operations/copie.h"

#include <QDeadlineTimer>
#include <QtGlobal>

#include <functional>

#include <memory>
#include <vector>

namespace brivelle {

class Effaceur;

// The removals of the old copies that the copy runs replaced (see Effaceur), kept while the program runs
// (they go on by themselves) and finished before it ends, so that no old copy stays hidden in a copy
// directory. The windows keep those of every copy window and show the wait; the terminal waits for its run's.
class RetraitsEnAttente {
public:
    // Keeps the removals of the runs made with `etat`; those already done are let go.
    void garde(const EtatCopie& etat);
    void garde(std::shared_ptr<Effaceur> effaceur);
    // Names not yet removed.
    qsizetype restants() const;
    // Starts every removal kept, rather than when the last reference goes.
    void commence();
    // Starts them and returns once every one is done.
    void attends();
    // Starts them and returns once every one is done or the deadline has passed: true when all are done.
    bool attendsJusqua(QDeadlineTimer limite);
    // Lets go of what is kept, once it is done.
    void oublie();

private:
    std::vector<std::shared_ptr<Effaceur>> effaceurs_;
};

// The removals that the runs made with `etat` left going, finished before returning: a command of the
// terminal ends with no old copy left under a temporary name.
// While it waits, `pendant` (when given) is told at once, then every tenth of a second, how many are left.
void TermineRetraits(const EtatCopie& etat, const std::function<void(qsizetype restants)>& pendant = {});

} // namespace brivelle
