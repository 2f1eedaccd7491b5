#pragma once

#include "operations/copie.h"

namespace brivelle {

// The copy run of the copy window's OK and of `copie`: CopieFichiers, then the copy directory's store notes
// where each file placed came from (see RetientOriginesCopie), so that any later print of it compares with
// the binder of its own source directory. A note that cannot be written is said; the copies stand.
BilanCopie CopieEtNoteOrigines(EtatCopie& etat, Rapporteur& rapporteur);

} // namespace brivelle
