#include "settings/dateplancher.h"
#include "verifie.h"

#include <cstddef>
#include <cstdint>

using namespace brivelle;

// The floor text is accepted only when it is a real date, which then shows exactly as typed.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* donnees, size_t taille) {
    const QString texte = QString::fromUtf8(reinterpret_cast<const char*>(donnees), qsizetype(taille));
    if (const std::optional<QDateTime> date = LitDatePlancher(texte)) {
        VERIFIE(date->isValid());
        VERIFIE(FormateDatePlancher(*date) == texte);
    }
    return 0;
}
