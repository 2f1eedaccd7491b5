#pragma once

#include "lecteurstemporaires.h"

#include <QApplication>
#include <QDateTime>
#include <QString>
#include <QWidget>

#include <optional>

namespace brivelle {

class frmMain;

// The opening of each capture program: the theme (with BRIVELLE_CAPTURES_SOMBRE set, the Fusion style on a
// dark palette, to look at the windows as a user of a dark theme sees them), Qt's own texts in French, and
// the folder named on the command line, made absolute; nothing, after the usage line, when none is named.
std::optional<QString> ouvreCapture(QApplication& application, int argc, char* argv[], const char* programme);

// The made-up project of the main and copy windows' pictures, at 14 May 2024 16:42:07 on the clock: its C
// sources in SourceCapture, last copied on 2 May 2024 at 9:15, to D:\IMPRIM. Each program writes its files.
inline const QString SourceCapture = QStringLiteral("C:\\PROJETS\\imprimante\\src");
// When the files to copy were saved.
inline const QDateTime ModifiesCapture = QDateTime(QDate(2024, 5, 13), QTime(17, 30));
void prepareProjet(LecteursTemporaires& lecteurs);

// The main window started, shown and on the screen; false when it could not be.
bool montrePrincipale(frmMain& principale);

// Saves a picture of the window into the folder once it has settled, and says so on the console.
bool enregistre(QWidget* fenetre, const QString& dossier, const QString& nom);

// Clicks the image button of that name, as the user would.
void clique(QWidget* fenetre, const char* bouton);

} // namespace brivelle
