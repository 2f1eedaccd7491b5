#include "boutonimage.h"
#include "frmmain.h"
#include "rapporteurfenetres.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

int main(int argc, char* argv[]) {
    QApplication application(argc, argv);
    application.setApplicationName(QStringLiteral("Brivelle"));

    // Qt's own texts (standard buttons, context menus) in French as well.
    QTranslator traductionQt;
    if (traductionQt.load(QLocale(QLocale::French), QStringLiteral("qtbase"), QStringLiteral("_"),
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        application.installTranslator(&traductionQt);
    application.setWindowIcon(brivelle::image(QStringLiteral("brivelle")));

    brivelle::RapporteurFenetres rapporteur;
    brivelle::frmMain fenetre(rapporteur);
    if (!fenetre.demarre())
        return 1;
    fenetre.show();
    return application.exec();
}
