#include "impression/pagination.h"
#include "impression/textesource.h"

#include "operations/impressionqt.h"

#include <gtest/gtest.h>

using namespace brivelle;

namespace {

// Each page as its rows, a row written "number|text" ("+|text" for a continuation).
QList<QStringList> pages(const QString& texte, int colonnes, int rangees) {
    Pagination pagination(texte, colonnes, rangees);
    QList<QStringList> resultat;
    QList<Rangee> page;
    while (pagination.pageSuivante(page)) {
        QStringList lignes;
        for (const Rangee& rangee : page)
            lignes.append((rangee.suite ? QStringLiteral("+") : QString::number(rangee.numero)) + '|' +
                          rangee.texte);
        resultat.append(lignes);
    }
    return resultat;
}

struct CasPagination {
    const char* nom;
    QString texte;
    int colonnes;
    int rangees;
    QList<QStringList> attendu;
};

void PrintTo(const CasPagination& cas, std::ostream* sortie) {
    *sortie << cas.nom;
}

class PaginationCas : public testing::TestWithParam<CasPagination> {};

TEST_P(PaginationCas, CoupeLesPages) {
    const CasPagination& cas = GetParam();
    EXPECT_EQ(pages(cas.texte, cas.colonnes, cas.rangees), cas.attendu);
    EXPECT_EQ(Pagination::nombrePages(cas.texte, cas.colonnes, cas.rangees), cas.attendu.size());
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
        CasPagination{"sautDePageSeul", "a\n\fb\nc", 10, 5, {{"1|a"}, {"2|b", "3|c"}}},
        CasPagination{"sautAuMilieu", "a\fb", 10, 5, {{"1|a"}, {"+|b"}}},
        CasPagination{"sautSurLigneSeule", "a\n\f\nb", 10, 5, {{"1|a"}, {"3|b"}}},
        CasPagination{"sautFinalSansPageBlanche", "a\n\f\n", 10, 5, {{"1|a"}}},
        CasPagination{"sautEnPagePleine", "a\nb\n\fc", 10, 2, {{"1|a", "2|b"}, {"3|c"}}},
        CasPagination{"tabulationsEtControles", "\tx\ny\x01z\x7f", 20, 5, {{"1|        x", "2|y^Az^?"}}},
        CasPagination{"tabulationApresTexte", "ab\tc", 20, 5, {{"1|ab      c"}}},
        CasPagination{"retourSeulVisible", "a\rb", 20, 5, {{"1|a^Mb"}}}),
    [](const testing::TestParamInfo<CasPagination>& info) { return std::string(info.param.nom); });

TEST(Pagination, CompteLesLignesPhysiques) {
    EXPECT_EQ(Pagination::nombreLignes(u""), 0);
    EXPECT_EQ(Pagination::nombreLignes(u"a"), 1);
    EXPECT_EQ(Pagination::nombreLignes(u"a\n"), 1);
    EXPECT_EQ(Pagination::nombreLignes(u"a\r\nb"), 2);
}

struct CasDecodage {
    const char* nom;
    QByteArray octets;
    std::optional<QString> attendu;
};

void PrintTo(const CasDecodage& cas, std::ostream* sortie) {
    *sortie << cas.nom;
}

class DecodageCas : public testing::TestWithParam<CasDecodage> {};

TEST_P(DecodageCas, LitLeTexte) {
    EXPECT_EQ(DecodeSource(GetParam().octets), GetParam().attendu);
}

INSTANTIATE_TEST_SUITE_P(
    Octets, DecodageCas,
    testing::Values(CasDecodage{"utf8", "caf\xc3\xa9 \xe2\x82\xac", QStringLiteral("café €")},
                    CasDecodage{"windows1252", "caf\xe9 \x80 \x96", QStringLiteral("café € –")},
                    CasDecodage{"bomRetiree",
                                "\xef\xbb\xbf"
                                "a",
                                QStringLiteral("a")},
                    CasDecodage{"nulAuDebut", QByteArray("ab\0cd", 5), std::nullopt},
                    CasDecodage{"nulApres8Kio", QByteArray(8192, 'a') + QByteArray(1, '\0'),
                                QString(8192, 'a') + QChar(0)}),
    [](const testing::TestParamInfo<CasDecodage>& info) { return std::string(info.param.nom); });

} // namespace
