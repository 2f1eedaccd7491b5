#pragma once

#include <QRect>
#include <QWidget>

namespace brivelle {

// Window sizes and places are designed in twips, 15 to the pixel at 96 dpi; Qt scales for other densities.
constexpr int pixels(int twips) {
    return (twips + 7) / 15;
}

// A secondary window: fixed dialog border, no minimize or maximize button, kept out of the task bar, opening
// at its designed place and size, grown where the content needs more. A height of 0 leaves it to the layout.
// Called once the window's content is built. The window stays on its screen (see gardeSurEcran).
void prepareFenetreFixe(QWidget* fenetre, int gauche, int haut, int largeur, int hauteur);

// Where a window's outer rectangle (frame included) goes on the free area of its screen: where it was wanted
// when the whole of it fits there, else moved in; one larger than the area keeps its top-left corner, title
// bar included, on the area's top-left corner.
QRect placeDansZone(const QRect& voulue, const QRect& zone);

// Where the window goes when it is shown.
enum class PlaceFenetre {
    Voulue,   // its designed place, as moved
    Centree,  // the middle of the screen's free area
    SurParent // the middle of the window it was opened from
};

// Keeps a window on the free area of its screen (without panels and task bars), now and each time it is
// shown: at most as large as the area, at least as large as its content needs (a text is never clipped),
// and where the area is smaller than that, as large as the area with its content scrolling inside, every
// button within reach of the scroll bars and of the keyboard. `taille` is the size it would like; a fixed
// window keeps the size it gets.
void gardeSurEcran(QWidget* fenetre, PlaceFenetre place, QSize taille, bool tailleFixe);

} // namespace brivelle
