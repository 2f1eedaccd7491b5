#pragma once

#include "terminal/lignelue.h"
#include "terminal/progression.h"
#include "terminal/rapporteurterminal.h"
#include "terminal/tableoptions.h"

namespace brivelle {

// « brivelle copie » : the files changed since the floor, into the kind's copy directory, as the copy
// window's OK; with --imprime, then printed as its Imprimer.
const DefinitionCommande& DefinitionCopie();
Issue LanceCopie(const LigneDeCommande& ligne, TypeSource type, RapporteurTerminal& rapporteur,
                 LigneProgression& progression);

} // namespace brivelle
