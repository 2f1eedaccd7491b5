#include "couleuralerte.h"

#include <QEvent>
#include <QWidget>

#include <cmath>

namespace brivelle {

namespace {

// A red that reads as a warning on a light background and is light enough to be drawn toward a dark one.
const QColor RougeDeBase(0xd0, 0x10, 0x10);

double luminance(const QColor& couleur) {
    const auto lineaire = [](double canal) {
        return canal <= 0.04045 ? canal / 12.92 : std::pow((canal + 0.055) / 1.055, 2.4);
    };
    const QColor rgb = couleur.toRgb();
    return 0.2126 * lineaire(rgb.redF()) + 0.7152 * lineaire(rgb.greenF()) + 0.0722 * lineaire(rgb.blueF());
}

QColor melange(const QColor& depart, const QColor& arrivee, double part) {
    const auto canal = [part](int a, int b) { return int(std::lround(a + (b - a) * part)); };
    return QColor(canal(depart.red(), arrivee.red()), canal(depart.green(), arrivee.green()),
                  canal(depart.blue(), arrivee.blue()));
}

// Follows the palette of the control's window: recoloured each time it changes.
class SuitPalette : public QObject {
public:
    explicit SuitPalette(QWidget* controle) : QObject(controle), controle_(controle) {
        controle->installEventFilter(this);
        colorie();
    }

protected:
    bool eventFilter(QObject* objet, QEvent* evenement) override {
        if (objet == controle_ && evenement->type() == QEvent::PaletteChange)
            colorie();
        return false;
    }

private:
    void colorie() {
        // The window's own colours, not the red this control was given.
        const QWidget* source = controle_->parentWidget() ? controle_->parentWidget() : controle_;
        const QPalette autour = source->palette();
        // Only the text's colour is the control's own: every other role goes on following the window.
        QPalette rouges;
        bool change = false;
        for (const QPalette::ColorGroup groupe : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
            QPalette duGroupe = autour;
            duGroupe.setCurrentColorGroup(groupe);
            const QColor rouge = rougeAlerte(duGroupe);
            rouges.setColor(groupe, QPalette::WindowText, rouge);
            change = change || controle_->palette().color(groupe, QPalette::WindowText) != rouge;
        }
        // Setting the palette sends another change, which finds nothing left to do.
        if (change)
            controle_->setPalette(rouges);
    }

    QWidget* controle_;
};

} // namespace

double contraste(const QColor& premiere, const QColor& seconde) {
    const double a = luminance(premiere);
    const double b = luminance(seconde);
    return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05);
}

QColor rougeAlerte(const QPalette& palette) {
    const QColor fond = palette.color(QPalette::Window);
    QColor texte = palette.color(QPalette::WindowText);
    // A palette whose own text cannot be read gives black or white, whichever stands out.
    if (contraste(texte, fond) < ContrasteAlerte)
        texte =
            contraste(Qt::black, fond) >= contraste(Qt::white, fond) ? QColor(Qt::black) : QColor(Qt::white);
    constexpr int Pas = 40;
    for (int pas = 0; pas < Pas; ++pas) {
        const QColor essai = melange(RougeDeBase, texte, double(pas) / Pas);
        if (contraste(essai, fond) >= ContrasteAlerte)
            return essai;
    }
    return texte;
}

void colorieAlerte(QWidget* controle) {
    for (const QObject* enfant : controle->children()) {
        if (dynamic_cast<const SuitPalette*>(enfant))
            return;
    }
    new SuitPalette(controle);
}

} // namespace brivelle
