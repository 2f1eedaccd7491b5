#pragma once

#include <QColor>
#include <QPalette>

class QWidget;

namespace brivelle {

// Contrast of two colours as WCAG 2 measures it: from 1 (the same) to 21 (black on white).
double contraste(const QColor& premiere, const QColor& seconde);

// The contrast a line that warns must have against the window's background, light or dark palette alike.
constexpr double ContrasteAlerte = 4.5;

// The red of a warning on this palette: a plain red, drawn toward the palette's text colour just as far as
// it takes to be read on the window's background.
QColor rougeAlerte(const QPalette& palette);

// The control's text takes that red, and takes it again whenever the palette changes (a dark theme chosen
// while the program runs).
void colorieAlerte(QWidget* controle);

} // namespace brivelle
