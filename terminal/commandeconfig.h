#pragma once

#include "terminal/lignelue.h"
#include "terminal/rapporteurterminal.h"
#include "terminal/tableoptions.h"

namespace brivelle {

// « brivelle config » : the settings of every kind, or those given set for one kind and written as the Config
// window writes them: the same file, whole or not at all. A directory must exist, as the window's pickers
// only offer those.
const DefinitionCommande& DefinitionConfig();
Issue LanceConfig(const LigneDeCommande& ligne, TypeSource type, RapporteurTerminal& rapporteur);
// Whether the line sets a value, rather than showing the settings.
bool reglagesChanges(const LigneDeCommande& ligne);

} // namespace brivelle
