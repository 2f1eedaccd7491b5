/*
 * Hands over to the terminal mode when there is any argument; otherwise opens the main window and
 * runs the Qt event loop, whose exit code becomes the program's.
 */
#include "boutonimage.h"
#include "frmmain.h"
#include "iconeprogramme.h"
#include "rapporteurfenetres.h"
#include "terminal/terminal.h"
#include "traductionqt.h"

#include <QApplication>

int main(int argc, char* argv[]) {
    if (argc > 1)
        return brivelle::LanceTerminal(argc, argv);
    // Tested before QApplication is built, since that ends the process when it finds no display.
    if (const std::optional<int> statut = brivelle::SansSessionGraphique())
        return *statut;

    QApplication application(argc, argv);
    application.setApplicationName(QStringLiteral("Brivelle"));

    brivelle::installeTraductionQt(application);

    brivelle::RapporteurFenetres rapporteur;
    brivelle::frmMain fenetre(rapporteur);
    if (!fenetre.demarre())
        return 1;
    brivelle::poseIconeApresPremierePeinture(fenetre);
    fenetre.show();
    return application.exec();
}
