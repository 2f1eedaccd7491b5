#pragma once

#include <QString>
#include <QWidget>

namespace brivelle {

// Saves a picture of the window into the folder once it has settled, and says so on the console.
bool enregistre(QWidget* fenetre, const QString& dossier, const QString& nom);

// Clicks the image button of that name, as the user would.
void clique(QWidget* fenetre, const char* bouton);

} // namespace brivelle
