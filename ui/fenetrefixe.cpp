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
    if (fenetre->layout())
        fenetre->layout()->setSizeConstraint(QLayout::SetDefaultConstraint);
    // The designed size, grown where the content needs more: a text is never clipped.
    const QSize voulue(pixels(largeur), hauteur > 0 ? pixels(hauteur) : fenetre->sizeHint().height());
    fenetre->setFixedSize(voulue.expandedTo(fenetre->minimumSizeHint()));
    fenetre->move(pixels(gauche), pixels(haut));
}

} // namespace brivelle
