#include "fenetrefixe.h"

#include <QLayout>

namespace brivelle {

void prepareFenetreFixe(QWidget* fenetre, int gauche, int haut, int largeur, int hauteur) {
    // A dialog with an owner stays out of the task bar; the tool hint does it for one without.
    Qt::WindowFlags drapeaux = Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                               Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint |
                               Qt::MSWindowsFixedSizeDialogHint;
    if (!fenetre->parentWidget())
        drapeaux |= Qt::Tool;
    fenetre->setWindowFlags(drapeaux);
    const int l = pixels(largeur);
    const int h = hauteur > 0 ? pixels(hauteur) : fenetre->sizeHint().height();
    if (fenetre->layout())
        fenetre->layout()->setSizeConstraint(QLayout::SetDefaultConstraint);
    fenetre->setFixedSize(l, h);
    fenetre->move(pixels(gauche), pixels(haut));
}

} // namespace brivelle
