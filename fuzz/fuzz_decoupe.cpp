#include "settings/texte.h"
#include "verifie.h"

#include <cstddef>
#include <cstdint>

using namespace brivelle;

// Cutting a stored list and joining it again gives the cleaned text back, whatever it holds.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* donnees, size_t taille) {
    const QString texte = QString::fromUtf8(reinterpret_cast<const char*>(donnees), qsizetype(taille));
    const ListeExtensions liste = Decoupe(texte, QLatin1Char(','));
    VERIFIE(Assemble(liste, QLatin1Char(',')) == NettoieTexte(texte));
    VERIFIE(liste.isEmpty() == NettoieTexte(texte).isEmpty());
    return 0;
}
