/*
 * Checks how a source file is cut into numbered rows and pages, and how its bytes are decoded
 * under each code page. Table cases write a small text to a temporary drive, run it through
 * Pagination to the end and compare the rows, flattened to strings, with the expected ones. Two
 * longer tests cover resuming from a saved position and a line that is read in several pieces. The
 * decoding cases call Decodeur directly, without pages, and the last test takes code page values
 * to their settings text and back.
 */
#include "impression/page/pagination.h"

#include "lecteurstemporaires.h"
#include "operations/impressionqt.h"

#include <gtest/gtest.h>

using namespace brivelle;

namespace {

// Each page as its rows, a row written "number|text" ("+|text" for a continuation).
QStringList rangees(const QList<Rangee>& page) {
    // A continuation's numero is replaced by "+", so comparisons made through these strings do not
    // check what it holds.
    QStringList lignes;
    for (const Rangee& rangee : page)
        lignes.append((rangee.suite ? QStringLiteral("+") : QString::number(rangee.numero)) + '|' +
                      rangee.texte);
    return lignes;
}

class Source {
public:
    // The file has to be written before it can be opened, hence the work in the body. The result
    // of ouvre is dereferenced unchecked: a case relies on the write having succeeded.
    explicit Source(const QByteArray& contenu) {
        lecteurs_.ecrit(QStringLiteral("C:\\a.c"), contenu);
        fichier_.emplace(*FichierLu::ouvre(QStringLiteral("C:\\a.c")));
    }
    const FichierLu& fichier() const { return *fichier_; }

    // Each call starts a new Pagination at the top of the file, with no highlighting (nullptr).
    // pageSuivante replaces the rows of the previous page and returns false once no page is left,
    // which ends the loop.
    QList<QStringList> pages(int colonnes, int rangeesParPage, PageCode page = PageCode::Utf8) const {
        const Decodeur decodeur(page);
        Pagination pagination(*fichier_, decodeur, nullptr, colonnes, rangeesParPage);
        QList<QStringList> resultat;
        QList<Rangee> rangeesPage;
        while (pagination.pageSuivante(rangeesPage))
            resultat.append(rangees(rangeesPage));
        return resultat;
    }

private:
    // Declared before fichier_, so destroyed after it: the open file goes before the drive it was
    // read from.
    LecteursTemporaires lecteurs_;
    // Optional only so that it can stay empty until the constructor has written the file.
    std::optional<FichierLu> fichier_;
};

struct CasPagination {
    const char* nom;
    QByteArray texte;
    int colonnes;
    int rangees;
    // Outer list: pages; inner list: rows. An empty file is expected to give one page without
    // rows, not zero pages.
    QList<QStringList> attendu;
};

// GoogleTest finds this by the argument's type, so it must stay in the same namespace as the
// struct; a failure then shows the case name.
void PrintTo(const CasPagination& cas, std::ostream* sortie) {
    *sortie << cas.nom;
}

class PaginationCas : public testing::TestWithParam<CasPagination> {};

TEST_P(PaginationCas, CoupeLesPages) {
    const CasPagination& cas = GetParam();
    EXPECT_EQ(Source(cas.texte).pages(cas.colonnes, cas.rangees), cas.attendu);
}

INSTANTIATE_TEST_SUITE_P(
    Textes, PaginationCas,
    testing::Values(
        CasPagination{"vide", "", 10, 3, {{}}},
        CasPagination{"crlfEtLf", "a\r\nb\nc\n", 10, 5, {{"1|a", "2|b", "3|c"}}},
        CasPagination{"ligneVideGardee", "a\n\nb", 10, 5, {{"1|a", "2|", "3|b"}}},
        CasPagination{"pagePleine", "a\nb\nc\nd", 10, 2, {{"1|a", "2|b"}, {"3|c", "4|d"}}},
        CasPagination{"ligneLongueRepliee", "abcdefghij\nk", 4, 5, {{"1|abcd", "+|efgh", "+|ij", "2|k"}}},
        CasPagination{"repliSurDeuxPages", "abcdefgh", 4, 1, {{"1|abcd"}, {"+|efgh"}}},
        // A space or punctuation in the last ten columns takes the break; without one, the margin does.
        CasPagination{"repliApresUnEspace",
                      "int compte = valeur + autre;",
                      16,
                      5,
                      {{"1|int compte = ", "+|valeur + autre;"}}},
        CasPagination{
            "repliApresUnePonctuation", "appel(premier,second)", 16, 5, {{"1|appel(premier,", "+|second)"}}},
        CasPagination{
            "espaceTropLoinDeLaMarge", "a bcdefghijklmnopqrstu", 12, 5, {{"1|a bcdefghijk", "+|lmnopqrstu"}}},
        CasPagination{"sautDePageSeul", "a\n\fb\nc", 10, 5, {{"1|a"}, {"2|b", "3|c"}}},
        CasPagination{"sautAuMilieu", "a\fb", 10, 5, {{"1|a"}, {"+|b"}}},
        CasPagination{"sautSurLigneSeule", "a\n\f\nb", 10, 5, {{"1|a"}, {"3|b"}}},
        CasPagination{"sautFinalSansPageBlanche", "a\n\f\n", 10, 5, {{"1|a"}}},
        CasPagination{"sautEnPagePleine", "a\nb\n\fc", 10, 2, {{"1|a", "2|b"}, {"3|c"}}},
        CasPagination{"tabulationsEtControles", "\tx\ny\x01z\x7f", 20, 5, {{"1|        x", "2|y^Az^?"}}},
        CasPagination{"tabulationApresTexte", "ab\tc", 20, 5, {{"1|ab      c"}}},
        CasPagination{"retourSeulVisible", "a\rb", 20, 5, {{"1|a^Mb"}}},
        CasPagination{"bomRetiree",
                      "\xef\xbb\xbf"
                      "a\n",
                      20,
                      5,
                      {{"1|a"}}}),
    [](const testing::TestParamInfo<CasPagination>& info) { return std::string(info.param.nom); });

// A page painted again from its saved position is the page painted in order, highlighting state included.
TEST(Pagination, ChaquePageReprendDeSaPosition) {
    QByteArray texte;
    for (int i = 1; i <= 300; ++i) {
        // The comment spans two lines, so a page can start inside it and needs the highlighting
        // state left by the page before.
        texte += "/* commentaire " + QByteArray::number(i) + "\n sur deux lignes */ int x" +
                 QByteArray::number(i) + ";\n";
        // Eight times in 300, a form feed falls mid-line and is followed by text too long for 40
        // columns, so pages also start on continuations.
        if (i % 37 == 0)
            texte += "avant\fapres le saut " + QByteArray(90, 'y') + "\n";
    }
    const Source source(texte);
    const Decodeur decodeur(PageCode::Utf8);
    const Coloration coloration(TypeSource::C);
    Pagination suite(source.fichier(), decodeur, &coloration, 40, 7);
    QList<PositionPagination> positions;
    QList<QList<Rangee>> attendues;
    QList<Rangee> page;
    for (;;) {
        // Taken before pageSuivante, which moves on: this is the start of the page about to be
        // made.
        const PositionPagination position = suite.position();
        if (!suite.pageSuivante(page))
            break;
        positions.append(position);
        attendues.append(page);
    }
    // About 632 rows at 7 a page already need 91 pages; form feeds can only add more.
    ASSERT_GT(attendues.size(), 90);
    Pagination reprise(source.fichier(), decodeur, &coloration, 40, 7);
    // Going backwards by threes, the page wanted is never the one that would come next, so a
    // correct result has to come from the saved position.
    for (qsizetype i = attendues.size() - 1; i >= 0; i -= 3) {
        reprise.reprend(positions[i]);
        ASSERT_TRUE(reprise.pageSuivante(page)) << i;
        ASSERT_EQ(rangees(page), rangees(attendues[i])) << i;
        // The strings compared above leave out the highlighting. Their equality also ensures that
        // both pages have the same number of rows, so the index r is valid in each.
        for (qsizetype r = 0; r < page.size(); ++r)
            EXPECT_EQ(page[r].segments, attendues[i][r].segments) << i << " " << r;
    }
}

// A line longer than any buffer comes in pieces and is still printed whole, as one numbered line.
TEST(Pagination, LigneImmenseLueParMorceaux) {
    // More than three full pieces, so the line crosses several piece boundaries.
    const QByteArray immense = QByteArray(3 * LecteurLignes::MorceauMaximal + 100, 'z');
    const QList<QStringList> pages = Source("a\n" + immense + "\nb\n").pages(1000, 1000);
    ASSERT_EQ(pages.size(), 1);
    const QStringList& lignes = pages[0];
    EXPECT_EQ(lignes.first(), QStringLiteral("1|a"));
    EXPECT_EQ(lignes.last(), QStringLiteral("3|b"));
    // The first and last rows belong to a and b. Counting the z's between them shows that no byte
    // is lost or repeated where two pieces meet.
    qsizetype z = 0;
    for (qsizetype i = 1; i + 1 < lignes.size(); ++i) {
        EXPECT_TRUE(lignes[i].startsWith(i == 1 ? QStringLiteral("2|") : QStringLiteral("+|")));
        z += lignes[i].count(QLatin1Char('z'));
    }
    EXPECT_EQ(z, immense.size());
}

struct CasPageCode {
    const char* nom;
    PageCode page;
    QByteArray octets;
    QString attendu;
};

void PrintTo(const CasPageCode& cas, std::ostream* sortie) {
    *sortie << cas.nom;
}

class PageCodeCas : public testing::TestWithParam<CasPageCode> {};

// With Utf8, a line that is not valid UTF-8 falls back to Windows-1252, whereas Windows1252 never
// tries UTF-8. Validity is judged on the whole line: in "\xc3\xa9 \x82" the stray 0x82 makes even
// the valid pair before it come out as ├®. An encoded surrogate (ED A0 80) counts as invalid too.
TEST_P(PageCodeCas, DecodeLaLigne) {
    EXPECT_EQ(Decodeur(GetParam().page).decode(GetParam().octets), GetParam().attendu);
}

// The same bytes read in each code page: 0xB2 is ² in Windows-1252 and ▓ in the DOS pages; the box drawing
// of a DOS screen exists only in 850 and 437; 0x9B is › in Windows-1252, ø in 850 and ¢ in 437. 0xC3 is ├
// in both DOS pages, 0xA9 ® in 850 and ⌐ in 437.
INSTANTIATE_TEST_SUITE_P(
    Octets, PageCodeCas,
    testing::Values(
        CasPageCode{"utf8", PageCode::Utf8, "caf\xc3\xa9 \xe2\x82\xac", QStringLiteral("café €")},
        CasPageCode{"utf8SinonWindows1252", PageCode::Utf8, "og\xb2 \x80", QStringLiteral("og² €")},
        CasPageCode{"windows1252", PageCode::Windows1252, "og\xb2 \x9b \xe9", QStringLiteral("og² › é")},
        CasPageCode{"windows1252MemeSurDeLUtf8", PageCode::Windows1252, "\xc3\xa9", QStringLiteral("Ã©")},
        CasPageCode{"dos850", PageCode::Dos850, "\xc9\xcd\xbb \x82 \x9b \xb2", QStringLiteral("╔═╗ é ø ▓")},
        CasPageCode{"dos437", PageCode::Dos437, "\xc9\xcd\xbb \x82 \x9b \xb2 \xe1",
                    QStringLiteral("╔═╗ é ¢ ▓ ß")},
        // A DOS page reads a line that is valid UTF-8 as UTF-8, and any other line in its own table.
        CasPageCode{"dos850Utf8", PageCode::Dos850, "d\xc3\xa9j\xc3\xa0 \xe2\x94\x80\xe2\x94\x90",
                    QStringLiteral("déjà ─┐")},
        CasPageCode{"dos437Utf8", PageCode::Dos437, "\xc3\x89t\xc3\xa9 \xe2\x82\xac",
                    QStringLiteral("Été €")},
        CasPageCode{"dos850MelangeLuEn850", PageCode::Dos850, "\xc3\xa9 \x82", QStringLiteral("├® é")},
        CasPageCode{"dos437MelangeLuEn437", PageCode::Dos437, "\xc9\xcd \xc3\xa9", QStringLiteral("╔═ ├⌐")},
        CasPageCode{"dos850C3SeulALaFin", PageCode::Dos850, "caf\xc3", QStringLiteral("caf├")},
        CasPageCode{"dos437SequenceCoupee", PageCode::Dos437, "\xe2\x94 x", QStringLiteral("Γö x")},
        CasPageCode{"dos850SurrogatEnUtf8", PageCode::Dos850, "\xed\xa0\x80", QStringLiteral("ÝáÇ")},
        CasPageCode{"dos437Ascii", PageCode::Dos437, "int x; /* ok */", QStringLiteral("int x; /* ok */")}),
    [](const testing::TestParamInfo<CasPageCode>& info) { return std::string(info.param.nom); });

TEST(PageCode, ValeursDuFichierDeReglages) {
    for (const PageCode page : ToutesLesPagesCode)
        EXPECT_EQ(pageCodeDepuis(valeurPageCode(page)), page);
    // Surrounding spaces are ignored; an unknown or empty value gives nullopt, not a default page.
    EXPECT_EQ(pageCodeDepuis(QStringLiteral(" utf-8 ")), PageCode::Utf8);
    EXPECT_EQ(pageCodeDepuis(QStringLiteral("1251")), std::nullopt);
    EXPECT_EQ(pageCodeDepuis(QString()), std::nullopt);
}

} // namespace
