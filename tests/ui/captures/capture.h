#pragma once

#include <QString>
#include <QWidget>

namespace brivelle {

// With BRIVELLE_CAPTURES_SOMBRE set, the windows are drawn in the Fusion style on a dark palette, to look at
// them as a user of a dark theme sees them.
void choisitTheme();

// Saves a picture of the window into the folder once it has settled, and says so on the console.
bool enregistre(QWidget* fenetre, const QString& dossier, const QString& nom);

// Clicks the image button of that name, as the user would.
void clique(QWidget* fenetre, const char* bouton);

} // namespace brivelle
