#include "impression/memoire/noteattente.h"
#include "impression/memoire/noteorigines.h"
#include "verifie.h"

#include <cstddef>
#include <cstdint>

using namespace brivelle;

// The note of origins is read only in the form a copy run writes it: each name a single visible name of its
// folder, each source a drive-form directory on one line; written back, it reads as the same note.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* donnees, size_t taille) {
    const QByteArray texte(reinterpret_cast<const char*>(donnees), qsizetype(taille));
    const Valeur<NoteOrigines> note = NoteOrigines::lit(texte);
    if (!note) {
        VERIFIE(!note.raison().isEmpty());
        return 0;
    }
    for (const auto& [nom, source] : note->sources) {
        VERIFIE(NomDansLeDossier(nom));
        VERIFIE(!nom.startsWith('.'));
        VERIFIE(!nom.contains('\\'));
        VERIFIE(SourceLisible(source));
    }
    const Valeur<NoteOrigines> relue = NoteOrigines::lit(note->enTexte());
    VERIFIE(relue && *relue == *note);
    return 0;
}
