/*
 * Builds the tables that tell the highlighter how to read C, Pascal, x86 assembler and Basic. One
 * builder per language fills a Langage with regions (comments, strings), number prefixes, naming
 * rules and words; the Langage methods below turn these into two lookups, one from a word to its
 * style and one from an ASCII character to what it may begin. Each language is built once, when
 * langageDe is first asked for it, and handed out as const. Order counts while building:
 * casseIgnoree before the words, the longer of two openings that begin alike before the shorter,
 * and termine last, since it reads the finished regions, prefixes and identifier characters.
 */
#include "impression/coloration/colorationlangages.h"

#include <algorithm>

namespace brivelle {

namespace {

// Folds ASCII letters only, by the same rule as the highlighter applies to the source text, so a
// stored key and a word read from a line meet in one form. Word lookup gives up on any character
// from 128 up, so accented letters need no folding here.
char minuscule(char c) {
    return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c;
}

Langage construitC() {
    Langage l;
    l.ajouteRegion({.ouvrant = u"/*", .fermant = u"*/", .multiligne = true});
    // With no closing text the region runs to the end of the line and counts as still open there.
    // It reaches the next line only through continuationBarre, when the line ends in a backslash.
    l.ajouteRegion({.ouvrant = u"//"});
    // Strings have to be regions even where their colour is dropped, as on a directive line: it is
    // what keeps the // of "a//b" from opening a comment.
    l.ajouteRegion({.ouvrant = u"\"", .fermant = u"\"", .style = Style::Chaine, .barreOblique = true});
    // barreOblique makes the search jump over the character after a backslash. In '\'' the search
    // starts at 1, the backslash moves it to 3, and the quote there closes the region at 4. The
    // region also keeps the quote of '"' from opening a string.
    l.ajouteRegion({.ouvrant = u"'", .fermant = u"'", .style = Style::Chaine, .barreOblique = true});
    l.pointDebutNombre = true;
    // Counts only as the first character of a line other than a space; a # further on is plain
    // text.
    l.debutPreprocesseur = u'#';
    // A line ending in a backslash, trailing spaces ignored, hands its state on: a directive stays
    // a directive, and a region still open stays open although it is not multiligne. A // comment,
    // at index 1, leaves mode 2, and the next line begins as comment.
    l.continuationBarre = true;
    // Raw strings are tried before regions and words, so the quote in R"(a//b)" never opens an
    // ordinary string and the letter R is not taken for a name.
    l.chainesBrutes = true;
    // Common library types such as size_t, uint8_t and FILE are listed with the language's own
    // words and print in the same face.
    l.ajouteMots({"auto",       "break",     "case",           "char",
                  "const",      "continue",  "default",        "do",
                  "double",     "else",      "enum",           "extern",
                  "float",      "for",       "goto",           "if",
                  "inline",     "int",       "long",           "register",
                  "restrict",   "return",    "short",          "signed",
                  "sizeof",     "static",    "struct",         "switch",
                  "typedef",    "union",     "unsigned",       "void",
                  "volatile",   "while",     "_Alignas",       "_Alignof",
                  "_Atomic",    "_Bool",     "_Complex",       "_Generic",
                  "_Imaginary", "_Noreturn", "_Static_assert", "_Thread_local",
                  "bool",       "true",      "false",          "size_t",
                  "ssize_t",    "ptrdiff_t", "wchar_t",        "intptr_t",
                  "uintptr_t",  "int8_t",    "int16_t",        "int32_t",
                  "int64_t",    "uint8_t",   "uint16_t",       "uint32_t",
                  "uint64_t",   "intmax_t",  "uintmax_t",      "off_t",
                  "time_t",     "FILE",      "va_list"},
                 Style::MotCle);
    return l;
}

Langage construitPascal() {
    Langage l;
    l.casseIgnoree = true;
    // {$I fichier} and (*$R+*) are compiler directives, written as comments.
    l.ajouteRegion({.ouvrant = u"{$", .fermant = u"}", .style = Style::Preprocesseur, .multiligne = true});
    l.ajouteRegion({.ouvrant = u"(*$", .fermant = u"*)", .style = Style::Preprocesseur, .multiligne = true});
    // Free Pascal nests each kind in itself, not in the other: { { } } and (* (* *) *), but { (* }.
    l.ajouteRegion({.ouvrant = u"{", .fermant = u"}", .multiligne = true, .imbrique = true});
    // Depth is counted while searching for the end: in (* (* *) *) the second opening raises it to
    // 1, the first closing brings it back to 0 and the second one closes the region. When the line
    // ends first, the depth goes into the state for the next line.
    l.ajouteRegion({.ouvrant = u"(*", .fermant = u"*)", .multiligne = true, .imbrique = true});
    l.ajouteRegion({.ouvrant = u"//"});
    // No escape is needed for a doubled quote: 'it''s' reads as two strings, 0 to 4 and 4 to 7,
    // and emet joins touching runs of one style into a single run.
    l.ajouteRegion({.ouvrant = u"'", .fermant = u"'", .style = Style::Chaine});
    // Character codes take the string style, so 'abc'#13#10 comes out as one run. A prefix counts
    // only when a digit of its kind follows; what comes after that digit is read as letters and
    // digits without further checking.
    l.prefixes = {{u"#$", Chiffres::Hexadecimaux, Style::Chaine},
                  {u"#", Chiffres::Decimaux, Style::Chaine},
                  {u"$", Chiffres::Hexadecimaux},
                  {u"%", Chiffres::Binaires},
                  {u"&", Chiffres::Octaux}};
    l.ajouteMots({"absolute",
                  "abstract",
                  "and",
                  "array",
                  "as",
                  "asm",
                  "assembler",
                  "begin",
                  "case",
                  "class",
                  "const",
                  "constructor",
                  "destructor",
                  "div",
                  "do",
                  "downto",
                  "else",
                  "end",
                  "except",
                  "exports",
                  "external",
                  "far",
                  "file",
                  "finalization",
                  "finally",
                  "for",
                  "forward",
                  "function",
                  "goto",
                  "if",
                  "implementation",
                  "in",
                  "inherited",
                  "initialization",
                  "inline",
                  "interface",
                  "interrupt",
                  "is",
                  "label",
                  "library",
                  "mod",
                  "near",
                  "nil",
                  "not",
                  "object",
                  "of",
                  "on",
                  "operator",
                  "or",
                  "out",
                  "override",
                  "packed",
                  "private",
                  "procedure",
                  "program",
                  "property",
                  "protected",
                  "public",
                  "published",
                  "raise",
                  "record",
                  "repeat",
                  "set",
                  "shl",
                  "shr",
                  "string",
                  "then",
                  "threadvar",
                  "to",
                  "try",
                  "type",
                  "unit",
                  "until",
                  "uses",
                  "var",
                  "virtual",
                  "while",
                  "with",
                  "xor",
                  "true",
                  "false",
                  "integer",
                  "shortint",
                  "smallint",
                  "longint",
                  "int64",
                  "byte",
                  "word",
                  "longword",
                  "cardinal",
                  "qword",
                  "real",
                  "single",
                  "double",
                  "extended",
                  "comp",
                  "currency",
                  "boolean",
                  "char",
                  "widechar",
                  "ansichar",
                  "ansistring",
                  "widestring",
                  "shortstring",
                  "pchar",
                  "pointer",
                  "text"},
                 Style::MotCle);
    return l;
}

Langage construitAssembleur() {
    Langage l;
    l.casseIgnoree = true;
    l.ajouteRegion({.ouvrant = u";"});
    l.ajouteRegion({.ouvrant = u"'", .fermant = u"'", .style = Style::Chaine});
    l.ajouteRegion({.ouvrant = u"\"", .fermant = u"\"", .style = Style::Chaine});
    // Only back-quoted strings know escapes. In the two other kinds a backslash is an ordinary
    // character, so 'c:\' ends at its second quote instead of running to the end of the line.
    l.ajouteRegion({.ouvrant = u"`", .fermant = u"`", .style = Style::Chaine, .barreOblique = true});
    // $0FF is NASM's hexadecimal; a lone $ is the current address.
    l.prefixes = {{u"$", Chiffres::Decimaux}};
    // .model and %define are words; so are MASM's @@ and @data, and NASM's local .boucle.
    l.debutsIdentifiant = u".@?%";
    // Characters that may start a name also continue it, through termine, so $ is the one
    // character this line adds: it can stand inside a name but not begin one.
    l.suitesIdentifiant = u".@?$%";
    // Only the first word of a line can be a label, and only if it is in no word list: start: is
    // one, while es: keeps its register style.
    l.etiquettesDeuxPoints = true;
    // COMMENT is recognised only as the first word of its line. The test compares with the
    // lower-case word, so it relies on casseIgnoree to accept capitals.
    l.commentaireDelimite = true;
    l.ajouteMots(
        {"aaa",     "aad",    "aam",    "aas",     "adc",    "add",    "and",    "bsf",     "bsr",
         "bswap",   "bt",     "btc",    "btr",     "bts",    "call",   "cbw",    "cdq",     "cdqe",
         "clc",     "cld",    "cli",    "cmc",     "cmova",  "cmovae", "cmovb",  "cmovbe",  "cmovc",
         "cmove",   "cmovg",  "cmovge", "cmovl",   "cmovle", "cmovna", "cmovnc", "cmovne",  "cmovns",
         "cmovnz",  "cmovs",  "cmovz",  "cmp",     "cmps",   "cmpsb",  "cmpsd",  "cmpsq",   "cmpsw",
         "cmpxchg", "cpuid",  "cqo",    "cwd",     "cwde",   "daa",    "das",    "dec",     "div",
         "enter",   "hlt",    "idiv",   "imul",    "in",     "inc",    "ins",    "insb",    "insd",
         "insw",    "int",    "int3",   "into",    "iret",   "iretd",  "iretq",  "ja",      "jae",
         "jb",      "jbe",    "jc",     "jcxz",    "je",     "jecxz",  "jg",     "jge",     "jl",
         "jle",     "jmp",    "jna",    "jnae",    "jnb",    "jnbe",   "jnc",    "jne",     "jng",
         "jnge",    "jnl",    "jnle",   "jno",     "jnp",    "jns",    "jnz",    "jo",      "jp",
         "jpe",     "jpo",    "jrcxz",  "js",      "jz",     "lahf",   "lds",    "lea",     "leave",
         "les",     "lfs",    "lgs",    "lock",    "lods",   "lodsb",  "lodsd",  "lodsq",   "lodsw",
         "loop",    "loope",  "loopne", "loopnz",  "loopz",  "lss",    "mov",    "movs",    "movsb",
         "movsd",   "movsq",  "movsw",  "movsx",   "movsxd", "movzx",  "mul",    "neg",     "nop",
         "not",     "or",     "out",    "outs",    "outsb",  "outsd",  "outsw",  "pop",     "popa",
         "popad",   "popf",   "popfd",  "popfq",   "push",   "pusha",  "pushad", "pushf",   "pushfd",
         "pushfq",  "rcl",    "rcr",    "rdtsc",   "rep",    "repe",   "repne",  "repnz",   "repz",
         "ret",     "retf",   "retn",   "rol",     "ror",    "sahf",   "sal",    "sar",     "sbb",
         "scas",    "scasb",  "scasd",  "scasq",   "scasw",  "seta",   "setae",  "setb",    "setbe",
         "setc",    "sete",   "setg",   "setge",   "setl",   "setle",  "setna",  "setnc",   "setne",
         "setnz",   "sets",   "setz",   "shl",     "shld",   "shr",    "shrd",   "stc",     "std",
         "sti",     "stos",   "stosb",  "stosd",   "stosq",  "stosw",  "sub",    "syscall", "sysenter",
         "sysexit", "sysret", "test",   "ud2",     "wait",   "xadd",   "xchg",   "xlat",    "xlatb",
         "xor",     "fld",    "fld1",   "fldz",    "fldpi",  "fst",    "fstp",   "fild",    "fist",
         "fistp",   "fadd",   "faddp",  "fsub",    "fsubp",  "fsubr",  "fmul",   "fmulp",   "fdiv",
         "fdivp",   "fdivr",  "fchs",   "fabs",    "fsqrt",  "fcom",   "fcomp",  "fcompp",  "fxch",
         "finit",   "fninit", "fwait",  "emms",    "movd",   "movq",   "movaps", "movups",  "movdqa",
         "movdqu",  "addps",  "addss",  "subps",   "mulps",  "divps",  "xorps",  "pxor",    "por",
         "pand",    "paddd",  "psubd",  "pcmpeqb", "pshufb"},
        Style::MotCle);
    // The stack registers are listed as st0 to st7; in the form st(0) the word st matches by
    // itself and the 0 prints as a number.
    l.ajouteMots({"al",    "ah",    "ax",    "eax",   "rax",   "bl",    "bh",    "bx",    "ebx",   "rbx",
                  "cl",    "ch",    "cx",    "ecx",   "rcx",   "dl",    "dh",    "dx",    "edx",   "rdx",
                  "si",    "esi",   "rsi",   "sil",   "di",    "edi",   "rdi",   "dil",   "bp",    "ebp",
                  "rbp",   "bpl",   "sp",    "esp",   "rsp",   "spl",   "ip",    "eip",   "rip",   "r8",
                  "r9",    "r10",   "r11",   "r12",   "r13",   "r14",   "r15",   "r8b",   "r9b",   "r10b",
                  "r11b",  "r12b",  "r13b",  "r14b",  "r15b",  "r8w",   "r9w",   "r10w",  "r11w",  "r12w",
                  "r13w",  "r14w",  "r15w",  "r8d",   "r9d",   "r10d",  "r11d",  "r12d",  "r13d",  "r14d",
                  "r15d",  "cs",    "ds",    "es",    "fs",    "gs",    "ss",    "cr0",   "cr2",   "cr3",
                  "cr4",   "cr8",   "dr0",   "dr1",   "dr2",   "dr3",   "dr6",   "dr7",   "st",    "st0",
                  "st1",   "st2",   "st3",   "st4",   "st5",   "st6",   "st7",   "mm0",   "mm1",   "mm2",
                  "mm3",   "mm4",   "mm5",   "mm6",   "mm7",   "xmm0",  "xmm1",  "xmm2",  "xmm3",  "xmm4",
                  "xmm5",  "xmm6",  "xmm7",  "xmm8",  "xmm9",  "xmm10", "xmm11", "xmm12", "xmm13", "xmm14",
                  "xmm15", "ymm0",  "ymm1",  "ymm2",  "ymm3",  "ymm4",  "ymm5",  "ymm6",  "ymm7",  "ymm8",
                  "ymm9",  "ymm10", "ymm11", "ymm12", "ymm13", "ymm14", "ymm15"},
                 Style::Registre);
    // Leading dots and percent signs are part of these keys because the word read from the line
    // includes them. A name such as .boucle is read the same way, matches nothing and stays plain.
    l.ajouteMots(
        {"section", "segment",  "ends",      "db",       "dw",         "dd",      "dq",       "dt",
         "resb",    "resw",     "resd",      "resq",     "rest",       "equ",     "times",    "global",
         "extern",  "extrn",    "public",    "bits",     "use16",      "use32",   "use64",    "default",
         "rel",     "org",      "align",     "alignb",   "cpu",        "struc",   "endstruc", "istruc",
         "iend",    "at",       "proc",      "endp",     "end",        "macro",   "endm",     "local",
         "invoke",  "proto",    "assume",    "include",  "includelib", "dup",     "label",    "byte",
         "word",    "dword",    "qword",     "tbyte",    "fword",      "ptr",     "offset",   "seg",
         "near",    "far",      "short",     ".model",   ".code",      ".data",   ".data?",   ".const",
         ".stack",  ".startup", ".exit",     ".8086",    ".186",       ".286",    ".386",     ".486",
         ".586",    ".686",     ".387",      ".mmx",     ".xmm",       "%define", "%xdefine", "%undef",
         "%assign", "%macro",   "%endmacro", "%include", "%if",        "%ifdef",  "%ifndef",  "%elif",
         "%else",   "%endif",   "%rep",      "%endrep",  "%error",     "%warning"},
        Style::Directive);
    return l;
}

Langage construitBasic() {
    Langage l;
    l.casseIgnoree = true;
    l.ajouteRegion({.ouvrant = u"'"});
    l.ajouteRegion({.ouvrant = u"\"", .fermant = u"\"", .style = Style::Chaine});
    l.ajouteRegion({.ouvrant = u"rem", .mot = true});
    // Prefixes are written in lower case: the source text is folded before the comparison, the
    // prefix is not. &HFF& is read as the prefix, two digits and then one type suffix, five
    // characters in all.
    l.prefixes = {{u"&h", Chiffres::Hexadecimaux}, {u"&o", Chiffres::Octaux}};
    // QuickBASIC allows a dot inside a name (fichier.nom), and a type suffix after it.
    l.suitesIdentifiant = u".";
    l.suffixesType = u"$%&!#";
    // Both cases are listed because this test sees the character as typed, without folding. In
    // 1.5D+10 the D is followed by a sign and a digit, so the sign stays inside the number;
    // otherwise the number would stop before it.
    l.exposants = u"eEdD";
    l.pointDebutNombre = true;
    // In 10 PRINT 10 the first number is a label and the second a plain number. The leading one
    // also marks the line as numbered, which remColleNumerote depends on.
    l.numerosDeLigne = true;
    // CLS: PRINT does not make a label, since cls is a known word and its colon merely separates
    // statements; Boucle: does.
    l.etiquettesDeuxPoints = true;
    // On a numbered line a word found in no list is looked up again by its first three letters,
    // and rem is accepted because its entry names a region. On a line without a number, REMARQUE
    // stays an ordinary name.
    l.remColleNumerote = true;
    // A word is looked up together with its type suffix, so left$ is stored with its $, and LEFT
    // alone stays plain. Words valid in both forms, such as input and input$, need two entries.
    l.ajouteMots(
        {"and",    "any",    "append",   "as",        "base",     "beep",    "binary",   "byval",    "call",
         "case",   "chain",  "chdir",    "circle",    "clear",    "close",   "cls",      "color",    "common",
         "const",  "data",   "declare",  "def",       "defdbl",   "defint",  "deflng",   "defsng",   "defstr",
         "dim",    "do",     "double",   "draw",      "else",     "elseif",  "end",      "environ",  "eqv",
         "erase",  "error",  "exit",     "field",     "files",    "fn",      "for",      "function", "get",
         "gosub",  "goto",   "if",       "imp",       "input",    "integer", "is",       "key",      "kill",
         "let",    "line",   "locate",   "lock",      "long",     "loop",    "lprint",   "lset",     "mkdir",
         "mod",    "name",   "next",     "not",       "off",      "on",      "open",     "option",   "or",
         "out",    "output", "paint",    "palette",   "pcopy",    "play",    "poke",     "preset",   "print",
         "pset",   "put",    "random",   "randomize", "read",     "redim",   "restore",  "resume",   "return",
         "rmdir",  "rset",   "run",      "screen",    "seek",     "select",  "shared",   "shell",    "single",
         "sleep",  "sound",  "static",   "step",      "stop",     "string",  "sub",      "swap",     "system",
         "then",   "to",     "type",     "unlock",    "until",    "using",   "view",     "wait",     "wend",
         "while",  "width",  "window",   "write",     "xor",      "abs",     "asc",      "atn",      "cdbl",
         "cint",   "clng",   "cos",      "csng",      "csrlin",   "cvd",     "cvi",      "cvl",      "cvs",
         "eof",    "erl",    "err",      "exp",       "fix",      "fre",     "freefile", "inp",      "instr",
         "int",    "lbound", "len",      "loc",       "lof",      "log",     "peek",     "pos",      "rnd",
         "sgn",    "sin",    "spc",      "sqr",       "tab",      "tan",     "timer",    "ubound",   "val",
         "varptr", "chr$",   "command$", "date$",     "environ$", "hex$",    "inkey$",   "input$",   "lcase$",
         "left$",  "ltrim$", "mid$",     "mkd$",      "mki$",     "mkl$",    "mks$",     "oct$",     "right$",
         "rtrim$", "space$", "str$",     "string$",   "time$",    "ucase$"},
        Style::MotCle);
    // Replaces the plain entry that the list above made for data, so it has to come after that
    // list; the other way round, the flag that sends the rest of the statement to donnees would be
    // lost.
    l.ajouteMotDonnees("data");
    return l;
}

} // namespace

// Reads casseIgnoree as it stands at the call: set later, it would leave capitals in the keys,
// which a folded source word could never match.
void Langage::ajouteMots(std::initializer_list<const char*> liste, Style style) {
    for (const char* mot : liste) {
        std::string cle(mot);
        if (casseIgnoree)
            std::transform(cle.begin(), cle.end(), cle.begin(), minuscule);
        // mot rejects a longer word before looking it up, so this limit must cover each key. Its
        // buffer holds 64 characters, and a key beyond that would never be found. The size is
        // taken here because the next statement moves the string away.
        longueurMaxMot = std::max(longueurMaxMot, cle.size());
        // A region of -1 marks a word that opens nothing. The assignment overwrites, so a word
        // given twice keeps the style of the last call.
        mots[std::move(cle)] = SorteMot{style, -1};
    }
}

void Langage::ajouteMotDonnees(const char* mot) {
    std::string cle(mot);
    if (casseIgnoree)
        std::transform(cle.begin(), cle.end(), cle.begin(), minuscule);
    longueurMaxMot = std::max(longueurMaxMot, cle.size());
    mots[std::move(cle)] = SorteMot{Style::MotCle, -1, true};
}

// A region opened by a word, such as rem, is found through the word table instead of its first
// character, so that it opens only where a whole word is read. Its key is folded whatever
// casseIgnoree says, and its opening text must be ASCII, as each character is narrowed to char.
void Langage::ajouteRegion(const Region& region) {
    regions.push_back(region);
    if (!region.mot)
        return;
    std::string cle;
    for (const char16_t c : region.ouvrant)
        cle.push_back(minuscule(char(c)));
    longueurMaxMot = std::max(longueurMaxMot, cle.size());
    // The index is that of the region just pushed: rem, third in Basic, gets 2, and lexeme goes
    // back to regions[2] for its style and end. It must fit in an int8_t, where negative values
    // mean no region.
    mots[cle] = SorteMot{region.style, std::int8_t(regions.size() - 1)};
}

// Gives each ASCII character a set of bits, so that the highlighter tests one byte before trying
// regions, prefixes or names. Bits add up: in assembler $ both begins a prefix and continues a
// name.
void Langage::termine() {
    for (char16_t c = 0; c < 128; ++c) {
        std::uint8_t& classe = classes[c];
        const bool lettre = (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || c == u'_';
        const bool chiffre = c >= u'0' && c <= u'9';
        if (lettre || debutsIdentifiant.find(c) != std::u16string_view::npos)
            classe |= DebutIdentifiant;
        // Including DebutIdentifiant here lets a starting character recur inside a name, which
        // makes @@ a single word in assembler.
        if (lettre || chiffre || (classe & DebutIdentifiant) ||
            suitesIdentifiant.find(c) != std::u16string_view::npos)
            classe |= SuiteIdentifiant;
        if (chiffre)
            classe |= Chiffre;
    }
    // Regions opened by a word are left out, or each word starting with r in Basic would cause a
    // useless search through the regions. The first character of an opening indexes a table of 128
    // entries, so it must exist and be ASCII; the same holds for the prefixes below.
    for (const Region& region : regions)
        if (!region.mot)
            classes[region.ouvrant.front()] |= DebutRegion;
    for (const PrefixeNombre& prefixe : prefixes) {
        classes[prefixe.prefixe.front()] |= DebutPrefixe;
    }
}

// The returned language is a function-local static: C++ initialises it once even if several
// threads ask together, and it lasts until the program ends, so Coloration can keep the bare
// pointer without owning it.
const Langage* langageDe(TypeSource type) {
    // Works on its own copy and finishes it before the static is initialised, so no caller can see
    // a language whose character classes are still unset.
    const auto prepare = [](Langage l) {
        l.termine();
        return l;
    };
    switch (type) {
    case TypeSource::C: {
        static const Langage c = prepare(construitC());
        return &c;
    }
    case TypeSource::PAS: {
        static const Langage pascal = prepare(construitPascal());
        return &pascal;
    }
    case TypeSource::ASM: {
        static const Langage assembleur = prepare(construitAssembleur());
        return &assembleur;
    }
    case TypeSource::BAS: {
        static const Langage basic = prepare(construitBasic());
        return &basic;
    }
    }
    // Reached for a type outside the four cases; Coloration::colore then gives no runs and a fresh
    // state.
    return nullptr;
}

} // namespace brivelle
