/*
 * Delegates the reset to drives, then clock; keeps no state here.
 */
#include "systeme/systeme.h"

#include "systeme/horloge.h"
#include "systeme/lecteurs.h"

namespace brivelle {

void reinitialiseSysteme() {
    reinitialiseLecteurs();
    reinitialiseHorloge();
}

} // namespace brivelle
