#pragma once

#include "terminal/lignelue.h"
#include "terminal/progression.h"
#include "terminal/rapporteurterminal.h"
#include "terminal/tableoptions.h"

namespace brivelle {

// « brivelle imprime » : the files given, in the order given, with the kind's page layout; with
// --changements, what the copy directory holds that is not on paper.
const DefinitionCommande& DefinitionImprime();
Issue LanceImprime(const LigneDeCommande& ligne, TypeSource type, RapporteurTerminal& rapporteur,
                   LigneProgression& progression);

} // namespace brivelle
