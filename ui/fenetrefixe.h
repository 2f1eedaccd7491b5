#pragma once

#include <QWidget>

namespace brivelle {

// Window sizes and places are designed in twips, 15 to the pixel at 96 dpi; Qt scales for other densities.
constexpr int pixels(int twips) {
    return (twips + 7) / 15;
}

// A secondary window: fixed dialog border, no minimize or maximize button, kept out of the task bar, opening
// at its designed place and size, grown where the content needs more. A height of 0 leaves it to the layout.
// Called once the window's content is built.
void prepareFenetreFixe(QWidget* fenetre, int gauche, int haut, int largeur, int hauteur);

} // namespace brivelle
