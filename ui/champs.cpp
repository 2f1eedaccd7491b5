/*
 * Sets the look of read-only fields: the window's colour as background, and long paths scrolled to
 * their end by the cursor position.
 */
#include "champs.h"

#include <QLineEdit>
#include <QPalette>
#include <QWidget>

namespace brivelle {

void grise(QWidget* controle) {
    QPalette palette = controle->palette();
    palette.setColor(QPalette::Base, palette.color(QPalette::Window));
    controle->setPalette(palette);
}

void afficheChemin(QLineEdit* texte, const QString& chemin) {
    texte->setText(chemin);
    texte->setCursorPosition(int(chemin.size()));
    texte->setToolTip(chemin);
}

} // namespace brivelle
