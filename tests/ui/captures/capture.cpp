/*
 * Grabs a window into an image file and clicks tool buttons found by object name.
 */
#include "capture.h"

#include <QDir>
#include <QTest>
#include <QToolButton>

#include <cstdio>

namespace brivelle {

bool enregistre(QWidget* fenetre, const QString& dossier, const QString& nom) {
    // Events keep running for 300 ms, so pending paints land before the grab.
    QTest::qWait(300);
    const bool reussi = fenetre->grab().save(QDir(dossier).filePath(nom));
    std::printf("%s %s\n", reussi ? "écrit" : "ÉCHEC", qPrintable(nom));
    return reussi;
}

void clique(QWidget* fenetre, const char* bouton) {
    QTest::mouseClick(fenetre->findChild<QToolButton*>(QString::fromLatin1(bouton)), Qt::LeftButton);
}

} // namespace brivelle
