#include "traductionqt.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace brivelle {

void installeTraductionQt(QCoreApplication& application) {
    auto* traduction = new QTranslator(&application);
    if (traduction->load(QLocale(QLocale::French), QStringLiteral("qtbase"), QStringLiteral("_"),
                         QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QCoreApplication::installTranslator(traduction);
    // Debian's catalogue was made for an older print dialog; what it lacks comes from Brivelle's own, which
    // holds nothing else. Installed last, it is asked first.
    auto* complements = new QTranslator(&application);
    if (complements->load(QStringLiteral(":/traductions/complements_qt_fr.qm")))
        QCoreApplication::installTranslator(complements);
}

} // namespace brivelle
