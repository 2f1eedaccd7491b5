#pragma once

#include "impression/travail/travailimpression.h"
#include "settings/typesource.h"
#include "terminal/lignelue.h"
#include "terminal/progression.h"
#include "terminal/rapporteurterminal.h"

#include <QString>
#include <QStringList>

namespace brivelle {

// Prints the files `noms` of `repertoire` (names below it) as the copy window's Imprimer does: the kind's
// options kept in brivelle.ini, the proposed page layout, the job drawn whole into a PDF before it goes
// anywhere. `origine`, when the files come from a copy run, is that run: the printed
// versions remember its source directory. With no destination on the command line the PDF goes to
// `repertoireCopie` under a free name. The end is told as the window tells it; the PDF written is named on
// the standard output. `lancement` changes the options for this print only, and tells a printer the copies
// and the sides.
void ImprimeDepuisTerminal(TypeSource type, const QString& repertoire, const QStringList& noms,
                           const DestinationImpression& destination, const OptionsDuLancement& lancement,
                           const QString& repertoireCopie, RapporteurTerminal& rapporteur,
                           LigneProgression& progression, const OrigineCopie& origine = {});

} // namespace brivelle
