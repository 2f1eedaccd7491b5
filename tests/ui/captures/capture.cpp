#include "capture.h"

#include <QApplication>
#include <QDir>
#include <QPalette>
#include <QStyleFactory>
#include <QTest>
#include <QToolButton>

#include <cstdio>

namespace brivelle {

void choisitTheme() {
    if (qEnvironmentVariableIsEmpty("BRIVELLE_CAPTURES_SOMBRE"))
        return;
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    QPalette sombre;
    sombre.setColor(QPalette::Window, QColor(0x2b, 0x2b, 0x2b));
    sombre.setColor(QPalette::WindowText, QColor(0xe6, 0xe6, 0xe6));
    sombre.setColor(QPalette::Base, QColor(0x1e, 0x1e, 0x1e));
    sombre.setColor(QPalette::AlternateBase, QColor(0x33, 0x33, 0x33));
    sombre.setColor(QPalette::Text, QColor(0xe6, 0xe6, 0xe6));
    sombre.setColor(QPalette::Button, QColor(0x3a, 0x3a, 0x3a));
    sombre.setColor(QPalette::ButtonText, QColor(0xe6, 0xe6, 0xe6));
    sombre.setColor(QPalette::Light, QColor(0x55, 0x55, 0x55));
    sombre.setColor(QPalette::Midlight, QColor(0x48, 0x48, 0x48));
    sombre.setColor(QPalette::Mid, QColor(0x30, 0x30, 0x30));
    sombre.setColor(QPalette::Dark, QColor(0x20, 0x20, 0x20));
    sombre.setColor(QPalette::Shadow, QColor(0x10, 0x10, 0x10));
    sombre.setColor(QPalette::Highlight, QColor(0x3d, 0x6e, 0xb4));
    sombre.setColor(QPalette::HighlightedText, Qt::white);
    sombre.setColor(QPalette::ToolTipBase, QColor(0x3a, 0x3a, 0x3a));
    sombre.setColor(QPalette::ToolTipText, QColor(0xe6, 0xe6, 0xe6));
    sombre.setColor(QPalette::Disabled, QPalette::Text, QColor(0x80, 0x80, 0x80));
    sombre.setColor(QPalette::Disabled, QPalette::WindowText, QColor(0x80, 0x80, 0x80));
    sombre.setColor(QPalette::Disabled, QPalette::ButtonText, QColor(0x80, 0x80, 0x80));
    QApplication::setPalette(sombre);
}

bool enregistre(QWidget* fenetre, const QString& dossier, const QString& nom) {
    QTest::qWait(300);
    const bool reussi = fenetre->grab().save(QDir(dossier).filePath(nom));
    std::printf("%s %s\n", reussi ? "écrit" : "ÉCHEC", qPrintable(nom));
    return reussi;
}

void clique(QWidget* fenetre, const char* bouton) {
    QTest::mouseClick(fenetre->findChild<QToolButton*>(QString::fromLatin1(bouton)), Qt::LeftButton);
}

} // namespace brivelle
