#include "settings/datemaj.h"
#include "verifie.h"

#include <cstddef>
#include <cstdint>

using namespace brivelle;

// Any update-date file is read without harm; a date that reads back is written in the very same form, or,
// for a time the local clock skipped, as the moment of its jump, which reads back as the same instant.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* donnees, size_t taille) {
    const QByteArray contenu(reinterpret_cast<const char*>(donnees), qsizetype(taille));
    if (const std::optional<QDateTime> date = litFormeActuelle(contenu)) {
        VERIFIE(date->isValid());
        const QByteArray ecrite = formeDateMAJ(*date);
        VERIFIE(ecrite.left(21) == contenu.left(21) || litFormeActuelle(ecrite) == *date);
    }
    if (const std::optional<QDateTime> date = litFormeAncienne(contenu))
        VERIFIE(date->isValid() && taille == 12);
    return 0;
}
