#pragma once

#include "terminal/lignelue.h"
#include "terminal/rapporteurterminal.h"
#include "terminal/tableoptions.h"

namespace brivelle {

// « brivelle liste » : the listing of a directory into the kind's copy directory, as the Liste button.
const DefinitionCommande& DefinitionListe();
Issue LanceListe(const LigneDeCommande& ligne, TypeSource type, RapporteurTerminal& rapporteur);

} // namespace brivelle
