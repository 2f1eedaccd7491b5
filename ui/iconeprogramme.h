#pragma once

class QWidget;

namespace brivelle {

// Gives the program its icon once `fenetre` has been painted for the first time. Drawing the icon from
// its SVG at every size that the window system asks for costs about a tenth of the start-up; the window is
// on screen sooner, and its icon follows within the same second.
void poseIconeApresPremierePeinture(QWidget& fenetre);

} // namespace brivelle
