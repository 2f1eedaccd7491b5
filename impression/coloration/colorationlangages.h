#pragma once

#include "impression/coloration/coloration.h"

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace brivelle {

// A comment or a string: from its opening delimiter to its closing one, or to the end of the line when it has
// none. Only the regions that may span lines (block comments) stay open at a line's end without help; the
// others are carried over only by a C line spliced with a final backslash. A doubled quote ('l''été') needs
// no rule: two strings side by side print as one.
struct Region {
    std::u16string_view ouvrant = {};
    std::u16string_view fermant = {};
    Style style = Style::Commentaire;
    bool barreOblique = false; // C's \" keeps the quote inside
    bool multiligne = false;
    bool mot = false;      // opened by a word (Basic's REM), found among the words, not among the symbols
    bool imbrique = false; // Free Pascal: { { } } closes at the second }
};

enum class Chiffres : std::uint8_t { Decimaux, Hexadecimaux, Binaires, Octaux };

// A number announced by a sign rather than a digit: Pascal's $FF, Basic's &H1F; Pascal's #13 is a character.
struct PrefixeNombre {
    std::u16string_view prefixe;
    Chiffres chiffres = Chiffres::Decimaux;
    Style style = Style::Nombre;
};

// What a word of the language is; `region` opens a comment (REM) instead.
struct SorteMot {
    Style style = Style::MotCle;
    std::int8_t region = -1;
    // Basic's DATA: what follows, up to a ':' outside quotes, is data, not code.
    bool donnees = false;
};

struct HachageTransparent {
    using is_transparent = void;
    std::size_t operator()(std::string_view mot) const { return std::hash<std::string_view>{}(mot); }
};

// Everything the highlighting engine knows of one language. Built once per language and never changed after.
struct Langage {
    bool casseIgnoree = false;
    // Tried in this order: a longer opening delimiter before its own prefix ("{$" before "{").
    std::vector<Region> regions;
    std::vector<PrefixeNombre> prefixes;
    std::u16string_view debutsIdentifiant; // beyond letters and '_'
    std::u16string_view suitesIdentifiant; // beyond letters, digits and '_'
    std::u16string_view suffixesType;      // Basic's A$, N%: a word with one of them is another word
    std::u16string_view exposants = u"eE"; // 1.5e-3, Basic's 1.5D+3
    bool pointDebutNombre = false;         // .5
    char16_t debutPreprocesseur = 0;       // C's '#', first on its line
    bool continuationBarre = false;        // C: a final backslash joins the next line to this one
    bool numerosDeLigne = false;           // Basic: a number first on its line
    bool etiquettesDeuxPoints = false;     // a word first on its line followed by ':' that is not a keyword
    bool chainesBrutes = false;            // C++: R"delim( … )delim", over several lines
    bool commentaireDelimite = false; // MASM: COMMENT c … c, to the end of the line that holds the second c
    // Basic: on a numbered line (classic Basic), REM glued to what follows (REMARQUE) still opens a comment.
    bool remColleNumerote = false;

    // Keys in lower case when the case is ignored.
    std::unordered_map<std::string, SorteMot, HachageTransparent, std::equal_to<>> mots;
    std::size_t longueurMaxMot = 0;
    std::array<std::uint8_t, 128> classes{}; // ClasseCaractere bits of each ASCII character

    void ajouteMots(std::initializer_list<const char*> liste, Style style);
    void ajouteMotDonnees(const char* mot);
    void ajouteRegion(const Region& region);
    // Fills `classes` from the fields above; called once the description is complete.
    void termine();
};

enum ClasseCaractere : std::uint8_t {
    DebutIdentifiant = 1,
    SuiteIdentifiant = 2,
    DebutRegion = 4,
    DebutPrefixe = 8,
    Chiffre = 16,
};

// The description of a kind of source; none for a kind Brivelle does not know.
const Langage* langageDe(TypeSource type);

} // namespace brivelle
