#pragma once

#include <QIcon>
#include <QString>

class QToolButton;
class QWidget;

namespace brivelle {

// Brivelle's pictures are compiled into the program; any window may need them before the main one exists.
void chargeRessources();

// An image push button: its picture over a short caption (with its accelerator), the command it runs as
// accessible name, and a tooltip that says what it does. It takes the keyboard focus like any button.
QToolButton* creeBoutonImage(const QString& nomObjet, const QString& image, const QString& legende,
                             const QString& commande, const QString& bulle, QWidget* parent);
// A picture of the program's resources (":/images/<nom>.svg").
QIcon image(const QString& nom);
// The OK pair: picture "1001" while enabled, "2001" while disabled.
QIcon iconeOK();

} // namespace brivelle
