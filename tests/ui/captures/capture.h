#pragma once

#include <QApplication>
#include <QString>
#include <QWidget>

#include <optional>

namespace brivelle {

class frmMain;

// The opening of each capture program: the theme (with BRIVELLE_CAPTURES_SOMBRE set, the Fusion style on a
// dark palette, to look at the windows as a user of a dark theme sees them), Qt's own texts in French, and
// the folder named on the command line, made absolute; nothing, after the usage line, when none is named.
std::optional<QString> ouvreCapture(QApplication& application, int argc, char* argv[], const char* programme);

// The main window started, shown and on the screen; false when it could not be.
bool montrePrincipale(frmMain& principale);

// Saves a picture of the window into the folder once it has settled, and says so on the console.
bool enregistre(QWidget* fenetre, const QString& dossier, const QString& nom);

// Clicks the image button of that name, as the user would.
void clique(QWidget* fenetre, const char* bouton);

} // namespace brivelle
