#pragma once

#include "operations/copie.h"
#include "operations/liste.h"

namespace brivelle {

// The copy run of the copy window's OK and of `copie`: CopieFichiers, then the copy directory's store notes
// where each file placed came from (see RetientOriginesCopie), so that any later print of it compares with
// the binder of its own source directory. A note that cannot be written is said; the copies stand.
BilanCopie CopieEtNoteOrigines(EtatCopie& etat, Rapporteur& rapporteur);

// The listing of the main window's Liste and of `liste`: EcritListe, then the copy directory's store notes
// the source directory as the listing's origin, as a copy run does for its files; a trial notes nothing.
BilanListe EcritListeEtNoteOrigine(TypeSource type, const QString& repertoireSource,
                                   const QString& repertoireCopie, Rapporteur& rapporteur,
                                   bool essai = false);

} // namespace brivelle
