#pragma once

#include "impression/travail/travailimpression.h"
#include "systeme/resultat.h"

#include <QString>

namespace brivelle {

// The sheets a user typed, such as « 1-3, 5, 8 », among the `feuilles` sheets of a job numbered from 1 as
// their footers number them; why not, in French, when the text is no such list or names a sheet that the job
// does not have.
Valeur<QList<ChoixFeuilles::Intervalle>> LitListeFeuilles(const QString& texte, int feuilles);

} // namespace brivelle
