/*
 * Carries the capture programs from the command line to the saved pictures: theme and translation
 * first, then a project on temporary drives, the main window shown, clicks and grabs. Failure
 * comes back as an empty optional or false, for the callers to turn into exit codes. Theme and
 * clock hold for the whole process, so they are set before a window is built.
 */
#include "capture.h"
#include "essaifenetres.h"
#include "frmmain.h"
#include "traductionqt.h"

#include "systeme/horloge.h"

#include <QApplication>
#include <QDir>
#include <QPalette>
#include <QStyleFactory>
#include <QTest>
#include <QToolButton>

#include <cstdio>

namespace brivelle {

namespace {

void choisitTheme() {
    if (qEnvironmentVariableIsEmpty("BRIVELLE_CAPTURES_SOMBRE"))
        return;
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    const struct {
        QPalette::ColorRole role;
        QRgb couleur;
    } roles[] = {
        {QPalette::Window, 0x2b2b2b},
        {QPalette::WindowText, 0xe6e6e6},
        {QPalette::Base, 0x1e1e1e},
        {QPalette::AlternateBase, 0x333333},
        {QPalette::Text, 0xe6e6e6},
        {QPalette::Button, 0x3a3a3a},
        {QPalette::ButtonText, 0xe6e6e6},
        {QPalette::Light, 0x555555},
        {QPalette::Midlight, 0x484848},
        {QPalette::Mid, 0x303030},
        {QPalette::Dark, 0x202020},
        {QPalette::Shadow, 0x101010},
        {QPalette::Highlight, 0x3d6eb4},
        {QPalette::HighlightedText, 0xffffff},
        {QPalette::ToolTipBase, 0x3a3a3a},
        {QPalette::ToolTipText, 0xe6e6e6},
        // As dark themes give links: Qt's own blue is unreadable on this grey.
        {QPalette::Link, 0x7ab4f5},
        {QPalette::LinkVisited, 0xb48ef0},
    };
    QPalette sombre;
    // QColor ignores the alpha of a QRgb and makes these colours opaque. With no group named,
    // setColor fills the active, inactive and disabled groups alike.
    for (const auto& [role, couleur] : roles)
        sombre.setColor(role, QColor(couleur));
    // Must follow the loop above, which gave disabled text the colour of enabled text.
    for (const QPalette::ColorRole role : {QPalette::Text, QPalette::WindowText, QPalette::ButtonText})
        sombre.setColor(QPalette::Disabled, role, QColor(0x808080));
    QApplication::setPalette(sombre);
}

} // namespace

std::optional<QString> ouvreCapture(QApplication& application, int argc, char* argv[],
                                    const char* programme) {
    choisitTheme();
    if (argc < 2) {
        std::fprintf(stderr, "usage : %s <dossier>\n", programme);
        return std::nullopt;
    }
    installeTraductionQt(application);
    // A relative name is resolved against the current directory. The folder is not created here,
    // and saving into it fails if it does not exist.
    return QDir(QString::fromLocal8Bit(argv[1])).absolutePath();
}

void prepareProjet(LecteursTemporaires& lecteurs) {
    definitHorloge([] { return QDateTime(QDate(2024, 5, 14), QTime(16, 42, 7)); });
    lecteurs.creeRepertoire(SourceCapture);
    lecteurs.creeRepertoire(QStringLiteral("D:\\IMPRIM"));
    lecteurs.ecrit(SourceCapture + QStringLiteral("\\@maj_c.dat"), "#2024-05-02 09:15:00#\r\n");
    ecritConfiguration(lecteurs,
                       {{"Répertoire sources C", SourceCapture}, {"Répertoire destination C", "D:\\IMPRIM"}});
}

bool montrePrincipale(frmMain& principale) {
    if (!principale.demarre())
        return false;
    principale.show();
    return QTest::qWaitForWindowExposed(&principale);
}

bool enregistre(QWidget* fenetre, const QString& dossier, const QString& nom) {
    // Runs the event loop for 300 ms, so that pending layout and paint events are handled before
    // grab() draws the window.
    QTest::qWait(300);
    const bool reussi = fenetre->grab().save(QDir(dossier).filePath(nom));
    std::printf("%s %s\n", reussi ? "écrit" : "ÉCHEC", qPrintable(nom));
    return reussi;
}

void clique(QWidget* fenetre, const char* bouton) {
    // findChild searches all descendants by type and object name: bouton must name a QToolButton
    // below fenetre, not a QPushButton.
    QTest::mouseClick(fenetre->findChild<QToolButton*>(QString::fromLatin1(bouton)), Qt::LeftButton);
}

} // namespace brivelle
