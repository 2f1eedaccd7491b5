#include "impression/memoire/classeur.h"
#include "impression/memoire/marques.h"
#include "verifie.h"

#include <cstddef>
#include <cstdint>

using namespace brivelle;

// A page map read from the store, then judged against a version's lines (what follows the first NUL): a map
// read is written back the same, and one that fits its version is placed in a new one without fault.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* donnees, size_t taille) {
    const QByteArray entree(reinterpret_cast<const char*>(donnees), qsizetype(taille));
    const qsizetype nul = entree.indexOf('\0');
    const QByteArray texte = nul < 0 ? entree : entree.left(nul);
    QByteArray lignes = nul < 0 ? QByteArray() : entree.sliced(nul + 1);
    if (!lignes.isEmpty() && !lignes.endsWith('\n'))
        lignes += '\n';
    const std::optional<PlanClasseur> plan = PlanClasseur::lit(texte);
    if (!plan)
        return 0;
    // Labels and names go through text once; from then on, a map reads back as it was written.
    const std::optional<PlanClasseur> relu = PlanClasseur::lit(plan->enTexte());
    VERIFIE(relu);
    VERIFIE(PlanClasseur::lit(relu->enTexte()) == relu);
    if (RefusPlan(*plan, lignes, 12))
        return 0;
    for (const PageClasseur& page : plan->pages)
        VERIFIE(EtiquetteBienFormee(page.etiquette));
    const int avant = int(lignes.count('\n'));
    // Nothing changed, then every line replaced by a few others.
    const int maintenant = int(taille % 7);
    const std::vector<BlocChangement> changements[] = {{}, {{0, avant, 0, maintenant}}};
    for (const std::vector<BlocChangement>& blocs : changements) {
        const int lignesMaintenant = blocs.empty() ? avant : maintenant;
        const std::vector<PlaceClasseur> places = PlacesDansClasseur(*plan, blocs, avant, lignesMaintenant);
        VERIFIE(places.size() == plan->pages.size());
        for (size_t p = 0; p < places.size(); ++p) {
            VERIFIE(places[p].page == int(p));
            VERIFIE(p + 1 == places.size() ? places[p].fin == FinFichier : places[p].debut <= places[p].fin);
            VERIFIE(!blocs.empty() || !places[p].changee);
        }
    }
    return 0;
}
