#include "impression/memoire/marques.h"
#include "impression/page/pagination.h"
#include "impression/texte/lecteurimprime.h"

#include "lecteurstemporaires.h"
#include "systeme/fichierlu.h"

#include <gtest/gtest.h>

using namespace brivelle;

namespace {

// A page breaks only at a form feed.
constexpr int RangeesSansFin = 1000000;

// The change bars land on the rows of the line the diff names: the diff's lines and the pages' must be the
// same lines, read the same way, whatever the bytes.
struct CasLignes {
    const char* nom;
    QByteArray octets;
    PageCode page;
    int colonnes;
};

void PrintTo(const CasLignes& cas, std::ostream* sortie) {
    *sortie << cas.nom;
}

// The diff's text, one entry a line.
QStringList lignesDuDiff(const QByteArray& texte) {
    QStringList lignes = QString::fromUtf8(texte).split(QLatin1Char('\n'));
    EXPECT_EQ(lignes.last(), QString()) << "every line of the diff ends with LF";
    lignes.removeLast();
    return lignes;
}

// True when `diff` is `imprimee` with form feeds added: the pages may drop a break (at the top of a page, or
// one after another), never move one nor change a character.
bool memeLigneAuxSautsPres(QStringView diff, QStringView imprimee) {
    qsizetype i = 0;
    for (const QChar c : diff) {
        if (i < imprimee.size() && imprimee[i] == c)
            ++i;
        else if (c != QLatin1Char('\f'))
            return false;
    }
    return i == imprimee.size();
}

class LignesImprimeesCas : public testing::TestWithParam<CasLignes> {};

TEST_P(LignesImprimeesCas, LeDiffEtLesPagesVoientLesMemesLignes) {
    const CasLignes& cas = GetParam();
    LecteursTemporaires lecteurs;
    lecteurs.ecrit(QStringLiteral("C:\\a.c"), cas.octets);
    const Valeur<FichierLu> fichier = FichierLu::ouvre(QStringLiteral("C:\\a.c"));
    ASSERT_TRUE(fichier);
    const Decodeur decodeur(cas.page);

    const Valeur<QByteArray> texte = LignesImprimees(*fichier, decodeur);
    ASSERT_TRUE(texte);
    const QStringList diff = lignesDuDiff(*texte);
    // libgit2 counts the same lines: a file against nothing is all added.
    EXPECT_EQ(CompareVersions(QByteArray(), *texte).lignesChangees, diff.size());

    // What the pages print of each line: its rows end to end, with '\f' where a page starts inside it.
    Pagination pagination(*fichier, decodeur, nullptr, cas.colonnes, RangeesSansFin);
    QStringList imprimees;
    QList<Rangee> page;
    int derniereLigne = 0;
    for (bool premiere = true;; premiere = false) {
        const RepereLigne debut = pagination.repere();
        if (!pagination.pageSuivante(page))
            break;
        if (!premiere && debut.element > 0) {
            while (imprimees.size() <= debut.ligne)
                imprimees.append(QString());
            imprimees[debut.ligne] += QLatin1Char('\f');
        }
        for (const Rangee& rangee : page) {
            ASSERT_GE(rangee.ligne, derniereLigne);
            ASSERT_LE(rangee.ligne, diff.size()) << rangee.texte.toStdString();
            EXPECT_EQ(rangee.numero, rangee.suite ? 0 : rangee.ligne);
            EXPECT_LE(rangee.texte.size(), cas.colonnes);
            derniereLigne = rangee.ligne;
            while (imprimees.size() < rangee.ligne)
                imprimees.append(QString());
            imprimees[rangee.ligne - 1] += rangee.texte;
        }
    }
    ASSERT_TRUE(pagination.raison().isEmpty());
    EXPECT_EQ(pagination.lignes(), diff.size());
    // A line of form feeds alone prints no row.
    while (imprimees.size() < diff.size())
        imprimees.append(QString());

    ASSERT_EQ(imprimees.size(), diff.size());
    const auto montre = [](QString ligne) {
        return ligne.replace(QLatin1Char('\f'), QStringLiteral("<FF>")).toStdString();
    };
    for (qsizetype i = 0; i < diff.size(); ++i)
        EXPECT_TRUE(memeLigneAuxSautsPres(diff[i], imprimees[i]))
            << "ligne " << i + 1 << " : diff « " << montre(diff[i]) << " », pages « " << montre(imprimees[i])
            << " »";
}

// A line longer than the reader's buffer, of accented letters and tabs, so that its pieces end anywhere.
QByteArray ligneImmense() {
    QByteArray ligne;
    while (ligne.size() < 3 * LecteurLignes::MorceauMaximal)
        ligne += "x = \xc3\xa9t\xc3\xa9;\tz\t ";
    return "debut\n" + ligne + "\nfin";
}

INSTANTIATE_TEST_SUITE_P(
    Octets, LignesImprimeesCas,
    testing::Values(
        CasLignes{"vide", "", PageCode::Utf8, 20},
        CasLignes{"sansFinDeLigneFinale", "a\nb", PageCode::Utf8, 20},
        CasLignes{"lignesVides", "\n\n\na\n\n", PageCode::Utf8, 20},
        CasLignes{"tabulations", "\tx\nab\tc\n\t\t|\n1234567\t8\n", PageCode::Utf8, 40},
        CasLignes{"crlfMeles", "a\r\nb\nc\r\n\r\n\nd\r\n", PageCode::Utf8, 20},
        CasLignes{"retoursSeuls", "a\rb\nc\r\r\nd\re\r", PageCode::Utf8, 20},
        CasLignes{"sautsDePage", "\fdebut\na\fb\n\f\nc\f\n\f\f\nd\f\te\n\f", PageCode::Utf8, 20},
        CasLignes{"sautsEtCrlf", "a\f\r\n\f\r\nb\r\n", PageCode::Utf8, 20},
        CasLignes{"blancsFinaux", "a   \nb\t\n  \n\t\n", PageCode::Utf8, 20},
        CasLignes{"repliSurLesEspaces",
                  "int resultat = fonction(premier, second, troisieme) + autre * encore;\nfin\n",
                  PageCode::Utf8, 16},
        CasLignes{"repliALaMarge", QByteArray(95, 'm') + "\n\t" + QByteArray(30, 'n') + "\n", PageCode::Utf8,
                  12},
        CasLignes{"repliApresTabulationEtSaut", "a\tb\tc\td\te\ff\tg\th\ti\n", PageCode::Utf8, 10},
        CasLignes{"controles", "\x01\x1b[0m\x7f\nz\x02\n", PageCode::Utf8, 20},
        CasLignes{"bom", "\xef\xbb\xbf\tx\ny\n", PageCode::Utf8, 20},
        CasLignes{"bomAuMilieuGardee",
                  "a\n\xef\xbb\xbf"
                  "b\n",
                  PageCode::Utf8, 20},
        CasLignes{"utf8", "caf\xc3\xa9\t\xe2\x82\xac\n", PageCode::Utf8, 20},
        CasLignes{"utf8SinonWindows1252", "og\xb2\t\x80\nd\xc3\xa9j\xc3\xa0\n", PageCode::Utf8, 20},
        CasLignes{"windows1252", "og\xb2 \x9b\t\xe9\x01\n", PageCode::Windows1252, 20},
        CasLignes{"dos850", "\xc9\xcd\xbb\t\x82\f\x9b\n", PageCode::Dos850, 20},
        CasLignes{"dos437", "\xc9\xcd\xbb\r\n\x82\x9b\xb2\xe1\t|", PageCode::Dos437, 20},
        CasLignes{"dos850ArbreMele",
                  "\xc9\xcd\xbb\t\x82\nd\xc3\xa9j\xc3\xa0\t\xe2\x82\xac\n\xc3\xa9 \x82\nint x;\ncaf\xc3",
                  PageCode::Dos850, 20},
        CasLignes{"dos437ArbreMele", "\xb3 \xc3\xa9t\xc3\xa9 \xb3\r\n\xc4\xc4\xc4\r\n\xe2\x94\r\n\t\xc3\n",
                  PageCode::Dos437, 20},
        CasLignes{"dos850LigneImmense", ligneImmense(), PageCode::Dos850, 77},
        CasLignes{"ligneImmense", ligneImmense(), PageCode::Utf8, 1000},
        CasLignes{"ligneImmenseRepliee", ligneImmense(), PageCode::Utf8, 77}),
    [](const testing::TestParamInfo<CasLignes>& info) { return std::string(info.param.nom); });

// A line longer than a piece reads one way throughout, as it would whole: one byte that is not UTF-8 far into
// it makes its first pieces, valid UTF-8 alone, read in the single-byte page too; a line valid UTF-8 reads as
// UTF-8 in every piece. So from the start of the file and from any piece the pages start at.
TEST(LignesImprimeesLongues, UneLigneSeLitDUneSeuleFacon) {
    const auto longue = [](const QByteArray& motif, const QByteArray& finale) {
        QByteArray ligne;
        while (ligne.size() < 2 * LecteurLignes::MorceauMaximal)
            ligne += motif;
        return ligne + finale;
    };
    const struct {
        const char* cas;
        QByteArray ligne;
        PageCode page;
    } cas[] = {
        {"utf8 puis un octet 1252", longue("caf\xc3\xa9 ", "d\xe9j\xe0"), PageCode::Utf8},
        {"1252 au début, utf8 ensuite", "d\xe9j\xe0 " + longue("caf\xc3\xa9 ", ""), PageCode::Utf8},
        {"utf8 de bout en bout", longue("caf\xc3\xa9 ", "\xe2\x82\xac"), PageCode::Utf8},
        {"850 : utf8 puis un octet 850", longue("caf\xc3\xa9 ", "\x82t\x82"), PageCode::Dos850},
        {"850 : ascii puis utf8", longue("abc ", "caf\xc3\xa9"), PageCode::Dos850},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(c.cas);
        LecteursTemporaires lecteurs;
        lecteurs.ecrit(QStringLiteral("C:\\a.c"), "avant\n" + c.ligne + "\napres\n");
        const Valeur<FichierLu> fichier = FichierLu::ouvre(QStringLiteral("C:\\a.c"));
        ASSERT_TRUE(fichier);
        const Decodeur decodeur(c.page);

        LecteurImprime lecteur(*fichier, decodeur);
        LecteurImprime::Morceau morceau;
        ASSERT_TRUE(lecteur.suivant(morceau));
        QString texte;
        QList<std::pair<qint64, QString>> pieces;
        do {
            ASSERT_TRUE(lecteur.suivant(morceau));
            pieces.append({morceau.debut, morceau.texte});
            texte += morceau.texte;
        } while (!morceau.finLigne);
        ASSERT_GE(pieces.size(), 2);
        EXPECT_EQ(texte, decodeur.decode(c.ligne));

        for (const auto& [debut, attendu] : pieces) {
            LecteurImprime depuis(*fichier, decodeur);
            depuis.positionne(debut);
            ASSERT_TRUE(depuis.suivant(morceau));
            EXPECT_EQ(morceau.texte, attendu) << "depuis l'octet " << debut;
        }
    }
}

} // namespace
