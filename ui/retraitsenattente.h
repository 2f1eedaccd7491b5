#pragma once

#include "operations/retraits.h"

#include <QString>

#include <functional>

class QWidget;

namespace brivelle {

// Finishes every removal kept: quietly for half a second, then with a window that shows how many are left.
void finitRetraits(RetraitsEnAttente& retraits, QWidget* parent);

// Waits until `restants` says 0, the window showing after `delaiMs` only: the text says how many of the
// first count are removed. The events are handled meanwhile.
void attendsLesRetraits(const std::function<qsizetype()>& restants, QWidget* parent, int delaiMs = 500);

// The window's text.
QString texteRetraits(qsizetype faits, qsizetype total);

} // namespace brivelle
