#include "commandes/copienotee.h"

#include "impression/memoire/originescopie.h"

namespace brivelle {

BilanCopie CopieEtNoteOrigines(EtatCopie& etat, Rapporteur& rapporteur) {
    const BilanCopie bilan = CopieFichiers(etat, rapporteur);
    // Also after a failure: the files it placed are the source directory's from now on.
    if (!bilan.copies.isEmpty()) {
        if (const Resultat note =
                RetientOriginesCopie(etat.repertoireCible, etat.repertoireSource, bilan.copies);
            !note)
            rapporteur.message(Icone::Exclamation, note.raison());
    }
    return bilan;
}

} // namespace brivelle
