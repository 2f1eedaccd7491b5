#pragma once

class QAbstractButton;
class QAbstractItemView;
class QWidget;

namespace brivelle {

// Enter and Return in the window press its default button, as in a dialog of push buttons: Brivelle's image
// buttons cannot be a dialog's default. On a focused button they press that button; a control that uses
// Enter itself (a directory list that moves, a text that adds what was typed) is marked with
// GardeEntree() and keeps it.
void BoutonParDefaut(QWidget* fenetre, QAbstractButton* bouton);
void GardeEntree(QWidget* controle);

// The current entry of a list or a tree is outlined while the list has the keyboard focus, whatever the
// style: the default one marks it only after a Tab, and a selected entry looks the same with or without it.
void MarqueFocus(QAbstractItemView* vue);

} // namespace brivelle
