#include "impression/memoire/noteattente.h"
#include "verifie.h"

#include <cstddef>
#include <cstdint>

using namespace brivelle;

// A note of ".attente" is read only in the form a print writes it: written back, it is the very text read,
// and it names nothing but single names of its folder.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* donnees, size_t taille) {
    const QByteArray texte(reinterpret_cast<const char*>(donnees), qsizetype(taille));
    const Valeur<NoteAttente> note = NoteAttente::lit(texte);
    if (!note) {
        VERIFIE(!note.raison().isEmpty());
        return 0;
    }
    VERIFIE(note->enTexte() == texte);
    VERIFIE(note->travail > 0);
    VERIFIE(!note->file.isEmpty());
    for (const NoteAttente::Version& version : note->versions) {
        VERIFIE(NomDansLeDossier(version.nom));
        VERIFIE(NomDansLeDossier(version.fichier));
        VERIFIE(NomDansLeDossier(version.fichier + ".pages"));
        VERIFIE(!version.fichier.startsWith("travail-"));
    }
    return 0;
}
