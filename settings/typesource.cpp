/*
 * Keeps the labels and file names of the four kinds in one table, built on the first call.
 */
#include "settings/typesource.h"

namespace brivelle {

const DescriptionType& description(TypeSource type) {
    // Rows follow the enum's values: PAS = 1 picks the second.
    static const std::array<DescriptionType, 4> table = {{
        {"C", "Fichiers &C", "Langage C", "@maj_c.dat", "@lst_c.doc"},
        {"PAS", "Fichiers &Pascal", "Pascal", "@maj_pas.dat", "@lst_pas.doc"},
        {"ASM", "Fichiers &Assembleur", "Assembleur", "@maj_asm.dat", "@lst_asm.doc"},
        {"BAS", "Fichiers &Basic", "Basic", "@maj_bas.dat", "@lst_bas.doc"},
    }};
    return table[indice(type)];
}

} // namespace brivelle
