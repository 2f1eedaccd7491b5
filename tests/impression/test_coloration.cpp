/*
 * Checks the syntax highlighter for C, Pascal, assembler and BASIC against style masks drawn under
 * the source text. Tables of cases hold text and mask pairs; segmentsDe turns a mask into the
 * expected list of runs, and verifieCas feeds the lines of a case to one Coloration and compares.
 * The EtatColoration passed from one call of colore to the next carries what a line leaves open,
 * so the lines of a case must stay in order. The same tables are then replayed from each
 * intermediate state, and the last tests try hand-written runs, arbitrary states and a source type
 * outside the tables.
 */
#include "impression/coloration/coloration.h"

#include <gtest/gtest.h>

#include <cstring>
#include <ostream>
#include <utility>
#include <vector>

namespace brivelle {

// Lives in the namespace of Segment so that googletest finds it by argument-dependent lookup and
// prints readable runs when a comparison fails. The style comes out as its number, which is also
// its index in LettresStyles.
void PrintTo(const Segment& segment, std::ostream* sortie) {
    *sortie << '{' << segment.debut << ", " << segment.longueur << ", " << int(segment.style) << '}';
}

} // namespace brivelle

using namespace brivelle;

namespace {

// Under each line, one letter per character for its style: k keyword, c comment, s string, p preprocessor,
// d directive, r register, e label, n number, a space for plain text.
constexpr char LettresStyles[] = " kcspdren";

QList<Segment> segmentsDe(const QString& masque) {
    QList<Segment> segments;
    for (int i = 0; i < masque.size(); ++i) {
        // toLatin1 gives 0 for a character outside Latin-1, and strchr then finds the terminator
        // of the table instead of returning null, hence the second test below.
        const char* lettre = std::strchr(LettresStyles, masque.at(i).toLatin1());
        if (!lettre || *lettre == '\0') {
            ADD_FAILURE() << "lettre de style inconnue : " << masque.toStdString();
            return {};
        }
        // The position in LettresStyles is the value of the enumerator: 'c' is at index 2, so it
        // gives Style(2). The order of the letters must follow the order of Style.
        const Style style = Style(lettre - LettresStyles);
        if (style == Style::Normal)
            continue;
        // The last run grows only if it ends exactly at i. In "k k" the second letter starts a new
        // run, because the first one ends at 1 and i is 2.
        if (!segments.isEmpty() && segments.last().style == style &&
            segments.last().debut + segments.last().longueur == i)
            ++segments.last().longueur;
        else
            segments.append(Segment{i, 1, style});
    }
    return segments;
}

// The reverse of segmentsDe, used to show the obtained runs as a mask in the failure message, in
// the same form as the tables.
QString masqueDe(const QList<Segment>& segments, qsizetype longueur) {
    QString masque(longueur, QLatin1Char(' '));
    // The bound on longueur keeps a run that goes past the end of the line from writing outside
    // the mask, so a wrong result can still be displayed.
    for (const Segment& segment : segments)
        for (int i = segment.debut; i < segment.debut + segment.longueur && i < longueur; ++i)
            masque[i] = QLatin1Char(LettresStyles[int(segment.style)]);
    return masque;
}

// Both strings are counted in QChar and must have the same length; verifieCas stops the case
// otherwise.
struct LigneAttendue {
    QString texte;
    QString masque;
};

// The name becomes part of the googletest test name, so it must hold only ASCII letters, digits
// and underscores and be unique within its table.
struct CasColoration {
    const char* nom;
    std::vector<LigneAttendue> lignes;
};

// Without this overload googletest would print the parameter as raw bytes; the name is enough to
// find the case.
void PrintTo(const CasColoration& cas, std::ostream* sortie) {
    *sortie << cas.nom;
}

std::string nomDuCas(const testing::TestParamInfo<CasColoration>& info) {
    return info.param.nom;
}

// Decoding from UTF-8 turns an accented letter such as é, two bytes in the source, into one QChar,
// so one mask letter stands for it. Escapes count after the C++ compiler has read them: \" takes
// one mask letter, which is why some masks look shorter than the text above them.
LigneAttendue L(const char* texte, const char* masque) {
    return {QString::fromUtf8(texte), QString::fromUtf8(masque)};
}

// The lines of a case are highlighted in order, each with the state the previous one left; the last one
// leaves nothing open.
void verifieCas(TypeSource type, const CasColoration& cas) {
    const Coloration coloration(type);
    EtatColoration etat;
    // One list serves all the lines, so the comparison also requires colore to replace the runs of
    // the previous line rather than add to them.
    QList<Segment> segments;
    for (std::size_t k = 0; k < cas.lignes.size(); ++k) {
        const LigneAttendue& ligne = cas.lignes[k];
        SCOPED_TRACE(testing::Message() << "ligne " << k + 1 << " : " << ligne.texte.toStdString());
        // A fatal assertion returns from the function, which is why it returns void. A mask of the
        // wrong length would otherwise show up as a misleading difference in the runs.
        ASSERT_EQ(ligne.masque.size(), ligne.texte.size()) << "masque de longueur fausse";
        coloration.colore(ligne.texte, etat, segments);
        EXPECT_EQ(segments, segmentsDe(ligne.masque)) << "obtenu :\n"
                                                      << ligne.texte.toStdString() << '\n'
                                                      << masqueDe(segments, ligne.texte.size()).toStdString();
    }
    // A case that ends inside a comment, a string or a continued directive fails here, so each
    // case has to close what it opens.
    EXPECT_EQ(etat, EtatColoration{});
}

// A comment interrupts a directive without ending it, while a backslash after ordinary code
// carries nothing over: "int z;" after "int y; \" is coloured afresh. A raw string ends only at
// its own delimiter, so )" does not close one opened by R"sql(. A delimiter over the 16 characters
// C++ allows is not taken as raw: the R stays plain and the rest is an ordinary string.
const std::vector<CasColoration> CasC = {
    {"MotsClesEtNombres",
     {L("static int n = 0x1F + 10UL;", //
        "kkkkkk kkk     nnnn   nnnn "),
      L("x = 1.5e-3f + .5 - 07;", //
        "    nnnnnnn   nn   nn "),
      L("interval = iffy + do_it + Int + INT;", //
        "                                    "),
      L("_Bool b = true; size_t t; const char *p;", //
        "kkkkk     kkkk  kkkkkk    kkkkk kkkk    ")}},
    {"CommentaireSurPlusieursLignes",
     {L("int a; /* début if", //
        "kkk    ccccccccccc"),
      L("", ""),
      L("   while \"non\" */ return 1;", //
        "ccccccccccccccccc kkkkkk n "),
      L("/* a *//* b */ x /**/", //
        "cccccccccccccc   cccc")}},
    {"CommentaireDeLigne",
     {L("x = 1; // if while \"s\" /*", //
        "    n  cccccccccccccccccc"),
      L("y = 2;", //
        "    n ")}},
    {"ChainesEtCaracteres",
     {L("p = \"a\\\"b\\\\\" + 'x' + '\\'' + \"\";", //
        "    ssssssss   sss   ssss   ss "),
      L("q = \"int /* pas un commentaire\";", //
        "    sssssssssssssssssssssssssss "),
      L("r = 'é';", //
        "    sss ")}},
    {"LignesDuPreprocesseur",
     {L("#include <stdio.h>", //
        "pppppppppppppppppp"),
      L("  #  define MAX(a, b) ((a) > (b) ? (a) : (b)) /* max */", //
        "  ppppppppppppppppppppppppppppppppppppppppppppccccccccc"),
      L("#define CHAINE \"/* pas un commentaire\" // fin", //
        "pppppppppppppppppppppppppppppppppppppppcccccc"),
      L("int x = '#';", //
        "kkk     sss ")}},
    {"PreprocesseurContinueParBarre",
     {L("#define CARRE(x) \\", //
        "pppppppppppppppppp"),
      L("    ((x) * (x))", //
        "ppppppppppppppp"),
      L("int y; \\", //
        "kkk     "),
      L("int z;", //
        "kkk   ")}},
    {"CommentaireOuvertSurUneDirective",
     {L("#if A /* long", //
        "ppppppccccccc"),
      L("commentaire */ && B", //
        "ccccccccccccccppppp"),
      L("int z;", //
        "kkk   ")}},
    {"LigneVideApresUneDirectiveContinuee",
     {L("#define X \\", //
        "ppppppppppp"),
      L("", ""),
      L("return X;", //
        "kkkkkk   ")}},
    {"ChaineEtCommentaireContinuesParBarre",
     {L("// fin \\", //
        "cccccccc"),
      L("encore \\", //
        "cccccccc"),
      L("toujours if", //
        "ccccccccccc"),
      L("if (x)", //
        "kk    "),
      L("s = \"début \\", //
        "    ssssssss"),
      L("suite\" ;", //
        "ssssss  ")}},
    {"NotationDesCaracteresDeControle",
     {L("x = 1;^A /* ^B */ \"^C\" ^Aint", //
        "    n    cccccccc ssss      ")}},
    {"ChainesBrutesDuCpp",
     {L("auto m = R\"(/* pas un commentaire \\)\"; int a;", //
        "kkkk     ssssssssssssssssssssssssssss  kkk   "),
      L("auto p = u8R\"sql(SELECT \")\" */", //
        "kkkk     sssssssssssssssssssss"),
      L("  encore /* )\" faux", //
        "sssssssssssssssssss"),
      L("fin)sql\" + LR\"x()x\"; int b;", //
        "ssssssss   ssssssss  kkk   "),
      L("int R = 2; Rien(\"x\"); R\"trop_long_delimiteur(x)\"", //
        "kkk     n       sss    sssssssssssssssssssssssss")}},
};

// Keywords match in any case, and 1..10 must read as two numbers around a range, not as "1."
// followed by more. A brace directly followed by $ opens a directive, but "{ $pas }" is a comment.
// Comments nest within their own kind only: "{ a { b } c }" needs both closing braces, whereas "{
// (* }" ends at the first one. The depth carries over lines, as in "{ ouvert { deux", which takes
// two later braces to close.
const std::vector<CasColoration> CasPascal = {
    {"MotsClesSansCasse",
     {L("program Essai;", //
        "kkkkkkk       "),
      L("BEGIN WriteLn(x); End.", //
        "kkkkk             kkk "),
      L("var t: array[1..10] of Char; BeginX: Integer;", //
        "kkk    kkkkk n  nn  kk kkkk          kkkkkkk "),
      L("x := $FF + %101 + &17 + 1.5 + 2E+3;", //
        "     nnn   nnnn   nnn   nnn   nnnn ")}},
    {"ChainesAvecApostropheDoublee",
     {L("s := 'l''été' + '' + 'a''';", //
        "     ssssssss   ss   sssss "),
      L("WriteLn('{ pas un commentaire');", //
        "        ssssssssssssssssssssss  "),
      L("c := #13#10 + #$0D;", //
        "     ssssss   ssss ")}},
    {"CommentairesSurPlusieursLignes",
     {L("{ commentaire begin", //
        "ccccccccccccccccccc"),
      L("", ""),
      L("  sur deux lignes } x := 1;", //
        "ccccccccccccccccccc      n "),
      L("(* autre { pas fermant } *) y := 2; (*", //
        "ccccccccccccccccccccccccccc      n  cc"),
      L("end *)", //
        "cccccc"),
      L("{ a (* b } c := 3; // if then", //
        "cccccccccc      n  cccccccccc")}},
    {"DirectivesDuCompilateur",
     {L("{$I defs.inc} {$IFDEF DEBUG} (*$R+*) { $pas }", //
        "ppppppppppppp pppppppppppppp ppppppp cccccccc"),
      L("{$IFDEF", //
        "ppppppp"),
      L("  DEBUG}", //
        "pppppppp")}},
    {"NotationDesCaracteresDeControle",
     {L("p^ := 'a^Ab'; ^A { ^B }", //
        "      ssssss     cccccc")}},
    {"CommentairesImbriquesDeFreePascal",
     {L("{ a { b } c } x := 1;", //
        "ccccccccccccc      n "),
      L("(* a (* b *) c *) y := 2;", //
        "ccccccccccccccccc      n "),
      L("{ ouvert { deux", //
        "ccccccccccccccc"),
      L("  un } encore begin", //
        "ccccccccccccccccccc"),
      L("} end;", //
        "c kkk "),
      L("{ (* } z := 3; (* { *) w := 4;", //
        "cccccc      n  ccccccc      n ")}},
};

// A name before a colon is a label unless it is a register: "es:" in "mov es:[di], eax" keeps the
// register style. COMMENT at the start of a line takes the next visible character as delimiter and
// runs to the end of the line where that character returns, so "mov cx, 1" after the closing * is
// still comment. Elsewhere, as in "mov comment, ax", the word is plain.
const std::vector<CasColoration> CasAssembleur = {
    {"MnemoniquesRegistresEtiquettes",
     {L("start:  mov ax, 0x1F   ; début mov", //
        "eeeeee  kkk rr  nnnn   ccccccccccc"),
      L("        MOV AL, 1Fh", //
        "        kkk rr  nnn"),
      L(".boucle: dec cx", //
        "eeeeeeee kkk rr"),
      L("  @@: and bl, 101b", //
        "  eee kkk rr  nnnn"),
      L("mov es:[di], eax ; es: n'est pas une étiquette", //
        "kkk rr  rr   rrr ccccccccccccccccccccccccccccc"),
      L("  jmp start", //
        "  kkk      "),
      L("Mov EAX, $0FF + 12 + 0b101 + 17q", //
        "kkk rrr  nnnn   nn   nnnnn   nnn")}},
    {"Directives",
     {L("section .data", //
        "ddddddd ddddd"),
      L(".model small", //
        "dddddd      "),
      L(".386", //
        "dddd"),
      L("main PROC", //
        "     dddd"),
      L("main ENDP", //
        "     dddd"),
      L("%define TAILLE 10", //
        "ddddddd        nn"),
      L("%macro affiche 1", //
        "dddddd         n"),
      L("times 510-($-$$) db 0", //
        "ddddd nnn        dd n"),
      L("msg db 'l''été', 0Dh, \"x;y\", `a\\`b`", //
        "    dd ssssssss  nnn  sssss  ssssss")}},
    {"CommentairesEtChaines",
     {L("; mov ax, bx", //
        "cccccccccccc"),
      L("", ""),
      L("push 'a;b' ; 'c'", //
        "kkkk sssss ccccc"),
      L("db 1 ; ^A", //
        "dd n cccc")}},
    {"CommentaireDelimiteDeMasm",
     {L("COMMENT * mov ax, bx", //
        "cccccccccccccccccccc"),
      L("  'pas une chaîne ; add", //
        "ccccccccccccccccccccccc"),
      L("fin * mov cx, 1", //
        "ccccccccccccccc"),
      L("  mov dx, 2", //
        "  kkk rr  n"),
      L("comment ~ tout ~ sur une ligne", //
        "cccccccccccccccccccccccccccccc"),
      L("mov comment, ax", //
        "kkk          rr")}},
};

// A number that opens a line is a label, while the 10 of GOTO 10 is a number. REM glued to other
// letters starts a comment on a numbered line ("70 REMARQUE = 1: REM"), but REMARQUE is a plain
// name on an unnumbered one. After DATA, unquoted items stay plain up to a colon, even PRINT or
// 10. A word with a colon at the start of a line is a label unless it is a keyword, as in "PRINT:
// GOSUB Debut". An unclosed string stops at the end of its line.
const std::vector<CasColoration> CasBasic = {
    {"BasicNumerote",
     {L("10 PRINT \"A\"", //
        "ee kkkkk sss"),
      L("20 GOTO 10", //
        "ee kkkk nn"),
      L("30 REM IF THEN \"x\"", //
        "ee ccccccccccccccc"),
      L("40 A$ = LEFT$(B$, 2): PRINT A$; CHR$(65)", //
        "ee      kkkkk     n   kkkkk     kkkk nn "),
      L("50 NAME$ = \"x\" ' commentaire PRINT", //
        "ee         sss ccccccccccccccccccc"),
      L("60 PRINT #1, X: PRINT#2, Y", //
        "ee kkkkk  n     kkkkk n   "),
      L("  70 REMARQUE = 1: REM", //
        "  ee ccccccccccccccccc"),
      L("75 PRINT X:REMfin", //
        "ee kkkkk   cccccc"),
      L("80 PRINT \"^A\": x = 1 ' ^B", //
        "ee kkkkk ssss      n cccc")}},
    {"QuickBasicStructure",
     {L("DECLARE SUB Affiche (n AS INTEGER)", //
        "kkkkkkk kkk            kk kkkkkkk "),
      L("TYPE Point", //
        "kkkk      "),
      L("  x AS SINGLE", //
        "    kk kkkkkk"),
      L("END TYPE", //
        "kkk kkkk"),
      L("Debut:", //
        "eeeeee"),
      L("DIM t(10) AS INTEGER", //
        "kkk   nn  kk kkkkkkk"),
      L("sub affiche (n as integer)", //
        "kkk            kk kkkkkkk "),
      L("  select case n", //
        "  kkkkkk kkkk  "),
      L("    Case 1 To 5: Print mid$(a$, 1, 1)", //
        "    kkkk n kk n  kkkkk kkkk     n  n "),
      L("  END SELECT", //
        "  kkk kkkkkk"),
      L("  DO", //
        "  kk"),
      L("  LOOP WHILE x < 10", //
        "  kkkk kkkkk     nn"),
      L("  PRINT: GOSUB Debut", //
        "  kkkkk  kkkkk      "),
      L("END SUB", //
        "kkk kkk")}},
    {"InstructionsData",
     {L("100 DATA PRINT, 10, \"a:b\", IF THEN: PRINT 1", //
        "eee kkkk            sssss           kkkkk n"),
      L("110 data \"ouvert", //
        "eee kkkk sssssss"),
      L("Data 1, rem, 'x", //
        "kkkk           "),
      L("REMARQUE = 1: REM sans numéro, REMARQUE est un nom", //
        "           n  cccccccccccccccccccccccccccccccccccc")}},
    {"ChainesEtNombres",
     {L("PRINT \"il dit \"\"oui\"\"\"", //
        "kkkkk ssssssssssssssss"),
      L("PRINT \"REM n'est pas ici\"", //
        "kkkkk sssssssssssssssssss"),
      L("x = &HFF + &o17 + 1.5E+3 + 2.5D-1 + 10& + 2# + 3!", //
        "    nnnn   nnnn   nnnnnn   nnnnnn   nnn   nn   nn"),
      L("PRINT \"abc", //
        "kkkkk ssss"),
      L("PRINT 1", //
        "kkkkk n")}},
};

// INSTANTIATE_TEST_SUITE_P runs all the TEST_P of a suite on the given values, so each language
// needs a fixture class of its own. With a shared one, the Pascal cases would also go through the
// C highlighter.
class ColorationCas : public testing::TestWithParam<CasColoration> {};
class ColorationCasC : public ColorationCas {};
class ColorationCasPascal : public ColorationCas {};
class ColorationCasAssembleur : public ColorationCas {};
class ColorationCasBasic : public ColorationCas {};

TEST_P(ColorationCasC, ColoreChaqueLigne) {
    verifieCas(TypeSource::C, GetParam());
}
TEST_P(ColorationCasPascal, ColoreChaqueLigne) {
    verifieCas(TypeSource::PAS, GetParam());
}
TEST_P(ColorationCasAssembleur, ColoreChaqueLigne) {
    verifieCas(TypeSource::ASM, GetParam());
}
TEST_P(ColorationCasBasic, ColoreChaqueLigne) {
    verifieCas(TypeSource::BAS, GetParam());
}

// Gives test names such as Coloration/ColorationCasC.ColoreChaqueLigne/MotsClesEtNombres, which
// can be used in a test filter.
INSTANTIATE_TEST_SUITE_P(Coloration, ColorationCasC, testing::ValuesIn(CasC), nomDuCas);
INSTANTIATE_TEST_SUITE_P(Coloration, ColorationCasPascal, testing::ValuesIn(CasPascal), nomDuCas);
INSTANTIATE_TEST_SUITE_P(Coloration, ColorationCasAssembleur, testing::ValuesIn(CasAssembleur), nomDuCas);
INSTANTIATE_TEST_SUITE_P(Coloration, ColorationCasBasic, testing::ValuesIn(CasBasic), nomDuCas);

// Pairs each table with its language by pointer, without copying it; the tables have static
// storage, so the pointers stay valid for all the tests. A new table must be added here to be
// covered by the resume test.
const std::vector<std::pair<TypeSource, const std::vector<CasColoration>*>> TousLesCas = {
    {TypeSource::C, &CasC},
    {TypeSource::PAS, &CasPascal},
    {TypeSource::ASM, &CasAssembleur},
    {TypeSource::BAS, &CasBasic},
};

// Every line's runs, from a state saved before line `depuis`, with a highlighter of its own.
std::vector<QList<Segment>> colorie(TypeSource type, const CasColoration& cas, std::size_t depuis,
                                    EtatColoration etat) {
    // The state comes in by value, so the loop advances a private copy and the state saved by the
    // caller stays as it was.
    const Coloration coloration(type);
    std::vector<QList<Segment>> resultat;
    for (std::size_t k = depuis; k < cas.lignes.size(); ++k) {
        // A new list that already holds one run goes into each call, so nothing passes from line
        // to line except the state.
        QList<Segment> segments{Segment{0, 1, Style::MotCle}};
        coloration.colore(cas.lignes[k].texte, etat, segments);
        resultat.push_back(segments);
    }
    return resultat;
}

// A page of the preview starts from the state saved where it begins, with a highlighter of its own, and gets
// what the whole run gave from there on.
TEST(Coloration, ReprendAPartirDUnEtatSauve) {
    for (const auto& [type, tousLesCas] : TousLesCas) {
        for (const CasColoration& cas : *tousLesCas) {
            // The reference: the whole case in one go from a fresh state.
            const std::vector<QList<Segment>> depuisLeDebut = colorie(type, cas, 0, {});
            const Coloration coloration(type);
            EtatColoration etat;
            QList<Segment> segments;
            for (std::size_t k = 0; k < cas.lignes.size(); ++k) {
                // The copy must be taken before colore advances etat below: it is the state at the
                // start of line k.
                const EtatColoration sauve = etat;
                EXPECT_EQ(
                    colorie(type, cas, k, sauve),
                    std::vector<QList<Segment>>(depuisLeDebut.begin() + qsizetype(k), depuisLeDebut.end()))
                    << cas.nom << ", reprise à la ligne " << k + 1;
                coloration.colore(cas.lignes[k].texte, etat, segments);
            }
        }
    }
}

// The runs are written out as numbers here, so this check does not depend on segmentsDe or on the
// letter table.
TEST(Coloration, SegmentsExplicites) {
    const Coloration c(TypeSource::C);
    EtatColoration etat;
    QList<Segment> segments;
    c.colore(u"#define N 10 /* dix", etat, segments);
    // "#define N 10 " is 13 characters long, trailing space included, and the comment takes the 6
    // that remain.
    EXPECT_EQ(segments, (QList<Segment>{{0, 13, Style::Preprocesseur}, {13, 6, Style::Commentaire}}));
    EXPECT_NE(etat, EtatColoration{});
    c.colore(u"*/ if", etat, segments);
    // No backslash ends the first line, yet " if" is still preprocessor text: the directive
    // resumes after the comment that was opened inside it. The end of this line then closes the
    // directive.
    EXPECT_EQ(segments, (QList<Segment>{{0, 2, Style::Commentaire}, {2, 3, Style::Preprocesseur}}));
    EXPECT_EQ(etat, EtatColoration{});

    const Coloration basic(TypeSource::BAS);
    // The state can go on to another language because the check above expects it to be fresh
    // again. The space between the two runs belongs to neither, hence the jump from 2 to 3.
    basic.colore(u"10 print", etat, segments);
    EXPECT_EQ(segments, (QList<Segment>{{0, 2, Style::Etiquette}, {3, 5, Style::MotCle}}));
}

// Many of these stop in the middle of a token, such as "0x", "&H", "x = 1e+" or a final backslash,
// where looking at the next character would go past the end. Others are empty, or close several
// kinds of comment at once to meet whatever state comes in.
const std::vector<const char*> LignesDifficiles = {
    "",     "\"abc\\", "'",     "{$",      "(*",   "#",    "&H",        "$",  "REM",        "1..",
    "a: b", "\\",      "/* \\", "x = 1e+", "`a\\", "^A^B", "\u00e9: 1", "10", "*/ } *) \"", "0x",
};

// Whatever state comes in, even one that no line leaves, the runs stay inside the line, in order, merged.
TEST(Coloration, SegmentsToujoursDansLaLigne) {
    for (const TypeSource type : TousLesTypes) {
        const Coloration coloration(type);
        // The counter is an int because a std::uint8_t would wrap from 255 to 0 and never reach
        // 256.
        for (int mode = 0; mode < 256; ++mode) {
            for (const char* texte : LignesDifficiles) {
                const QString ligne = QString::fromUtf8(texte);
                SCOPED_TRACE(testing::Message()
                             << "sorte " << int(type) << ", mode " << mode << " : " << texte);
                // Both bytes of the state take the same value, which covers every value of each
                // byte but not every pair.
                EtatColoration etat{std::uint8_t(mode), std::uint8_t(mode)};
                QList<Segment> segments;
                coloration.colore(ligne, etat, segments);
                // End of the previous run, 0 before the first. A run may start there or later,
                // never earlier, which rules out overlaps and disorder.
                int fin = 0;
                for (qsizetype k = 0; k < segments.size(); ++k) {
                    const Segment& segment = segments[k];
                    EXPECT_GE(segment.debut, fin);
                    EXPECT_GT(segment.longueur, 0);
                    EXPECT_NE(segment.style, Style::Normal);
                    // Runs that touch must differ in style, or they should have been one: {0, 2}
                    // and {2, 3} of the same style fail, while {0, 2} and {3, 2} pass because a
                    // plain character separates them.
                    if (k > 0 && segment.debut == fin) {
                        EXPECT_NE(segment.style, segments[k - 1].style);
                    }
                    fin = segment.debut + segment.longueur;
                }
                // As the runs are in order, the end of the last one bounds them all. With no run,
                // fin is still 0, which also suits the empty line.
                EXPECT_LE(fin, ligne.size());
            }
        }
    }
}

// A state that names no region of the language counts as a fresh one: nothing is left open by mistake.
TEST(Coloration, EtatInconnuCommeUnEtatNeuf) {
    for (const TypeSource type : TousLesTypes) {
        const Coloration coloration(type);
        for (const char* texte : LignesDifficiles) {
            const QString ligne = QString::fromUtf8(texte);
            // Both states are made anew for each text, so nothing left open by one line reaches
            // the next. The runs and the states on exit must both agree: the unknown values may
            // not survive the call.
            EtatColoration neuf, inconnu{0x7F, 3};
            QList<Segment> attendus, segments;
            coloration.colore(ligne, neuf, attendus);
            coloration.colore(ligne, inconnu, segments);
            EXPECT_EQ(segments, attendus) << int(type) << " : " << texte;
            EXPECT_EQ(inconnu, neuf) << int(type) << " : " << texte;
        }
    }
}

TEST(Coloration, SorteInconnueSansCouleur) {
    const Coloration coloration(TypeSource(9));
    EtatColoration etat;
    // The list starts with a run in it, so the test fails if colore returns early for an unknown
    // type without emptying it.
    QList<Segment> segments{Segment{0, 1, Style::MotCle}};
    // The text holds a keyword, a number and an unclosed comment, so any of the C rules applied by
    // mistake would leave a run or an open state.
    coloration.colore(u"int x = 1; /* a \"b\"", etat, segments);
    EXPECT_TRUE(segments.isEmpty());
    EXPECT_EQ(etat, EtatColoration{});
}

} // namespace
