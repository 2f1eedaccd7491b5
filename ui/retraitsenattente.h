#pragma once

#include <QString>

#include <functional>
#include <memory>
#include <vector>

class QWidget;

namespace brivelle {

class Effaceur;

// The removals of the old copies that the copy runs replaced, kept while the program runs (they go on by
// themselves) and finished before it ends, so that no old copy stays hidden in a copy directory.
class RetraitsEnAttente {
public:
    // Keeps a run's removals; those already done are let go.
    void garde(std::shared_ptr<Effaceur> effaceur);
    // Finishes every removal kept: quietly for half a second, then with a window that shows how many are
    // left.
    void termine(QWidget* parent);
    // Names not yet removed.
    qsizetype restants() const;

private:
    std::vector<std::shared_ptr<Effaceur>> effaceurs_;
};

// Waits until `restants` says 0, the window showing after `delaiMs` only: the text says how many of the
// first count are removed. The events are handled meanwhile.
void attendsLesRetraits(const std::function<qsizetype()>& restants, QWidget* parent, int delaiMs = 500);

// The window's text.
QString texteRetraits(qsizetype faits, qsizetype total);

} // namespace brivelle
