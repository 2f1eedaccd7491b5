/*
 * Tables of inputs and expected results pin down how settings text is trimmed, split and joined,
 * and how decimal digits are counted.
 */
#include "settings/texte.h"

#include <gtest/gtest.h>

using namespace brivelle;

namespace {

// Order matters: spaces go first, then a single final NUL, so "PAS\0  " gives "PAS" while
// "PAS\0\0" keeps one NUL.
TEST(NettoieTexte, blancsPuisUnNulFinal) {
    const struct {
        QString entree;
        QString attendu;
    } cas[] = {
        {"", ""},
        {"   ", ""},
        {"  asm  ", "asm"},
        {QString::fromUtf8("PAS\0", 4), "PAS"},
        {QString::fromUtf8("PAS\0  ", 6), "PAS"},
        {QString::fromUtf8("PAS\0\0", 5), QString::fromUtf8("PAS\0", 4)},
        {QString::fromUtf8("\0", 1), ""},
        {"\tC\t", "\tC\t"}, // only spaces count as blanks here
    };
    for (const auto& [entree, attendu] : cas)
        EXPECT_EQ(NettoieTexte(entree), attendu) << entree.toStdString();
}

// Zero still takes one digit, and INT64_MAX takes 19, where a comparison with the next power of
// ten would overflow qint64.
TEST(NombreDeChiffres, chaquePuissanceDeDixEnAjouteUn) {
    const struct {
        qint64 nombre;
        int attendu;
    } cas[] = {
        {0, 1}, {9, 1}, {10, 2}, {99, 2}, {100, 3}, {999'999, 6}, {1'000'000, 7}, {INT64_MAX, 19},
    };
    for (const auto& [nombre, attendu] : cas)
        EXPECT_EQ(nombreDeChiffres(nombre), attendu) << nombre;
}

// Only the ends of the whole text are trimmed, so "c, h" keeps " h"; blank text gives no element,
// yet "," gives two empty ones.
TEST(Decoupe, unElementParMorceau) {
    const struct {
        QString texte;
        ListeExtensions attendu;
    } cas[] = {
        {"", {}},
        {"   ", {}},
        {"asm", {"asm"}},
        {"c,,h", {"c", "", "h"}},
        {"c,h,", {"c", "h", ""}},
        {"c, h", {"c", " h"}},
        {",", {"", ""}},
        {" pas,inc,def ", {"pas", "inc", "def"}},
    };
    for (const auto& [texte, attendu] : cas)
        EXPECT_EQ(Decoupe(texte, ','), attendu) << texte.toStdString();
}

TEST(Assemble, inverseDeDecoupe) {
    EXPECT_EQ(Assemble({}, ','), "");
    EXPECT_EQ(Assemble({"", "asm"}, ','), ",asm");
    EXPECT_EQ(Assemble({"pas", "inc", "def"}, ','), "pas,inc,def");
    const ListeExtensions liste = {"c", "", " h", "TXT"};
    // The round trip holds because " h" is not first: a leading space would be trimmed.
    EXPECT_EQ(Decoupe(Assemble(liste, ','), ','), liste);
}

} // namespace
