#pragma once

#include <QString>

class QLineEdit;
class QWidget;

namespace brivelle {

// Read-only texts and lists are grey like the window, so that only what may be typed looks white.
void grise(QWidget* controle);

// A read-only path box shows the end of a long path, where the directory's own name is, and the whole path
// in its tooltip.
void afficheChemin(QLineEdit* texte, const QString& chemin);

} // namespace brivelle
