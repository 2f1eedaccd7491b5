#include "settings/dateplancher.h"
#include "verifie.h"

#include <cstddef>
#include <cstdint>

using namespace brivelle;

// The floor text is accepted only when it is a real date, which then shows exactly as typed; a time the
// local clock skipped shows as the moment of its jump, which reads back as the same instant.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* donnees, size_t taille) {
    const QString texte = QString::fromUtf8(reinterpret_cast<const char*>(donnees), qsizetype(taille));
    if (const std::optional<QDateTime> date = LitDatePlancher(texte)) {
        VERIFIE(date->isValid());
        const QString montre = FormateDatePlancher(*date);
        VERIFIE(montre == texte || LitDatePlancher(montre) == *date);
    }
    return 0;
}
