#include "lecteurstemporaires.h"
#include "systeme/lecteurs.h"
#include "systeme/nomsnatifs.h"

#include "systeme/fichiers.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <cerrno>

using namespace brivelle;

namespace {

class Lecteurs : public ::testing::Test {
protected:
    void SetUp() override {
        lecteurs.creeRepertoire("C:\\SRC\\prog");
        lecteurs.creeRepertoire("D:\\DOC");
    }
    LecteursTemporaires lecteurs;
};

TEST_F(Lecteurs, cheminsAbsolusDepuisToutesLesFormes) {
    ASSERT_TRUE(changeRepertoire("C:\\SRC"));
    ASSERT_TRUE(changeRepertoire("d:\\DOC"));
    const struct {
        QString chemin;
        QString attendu;
    } cas[] = {
        {"c:\\", "C:\\"},
        {"C:\\SRC\\prog", "C:\\SRC\\prog"},
        {"C:/SRC//prog/", "C:\\SRC\\prog"},
        {"C:\\SRC\\.\\prog\\..\\prog", "C:\\SRC\\prog"},
        {"C:\\..\\..", "C:\\"},
        {"prog", "C:\\SRC\\prog"},     // relative to the current directory of the current drive
        {"d:notes", "D:\\DOC\\notes"}, // relative to the current directory of drive D
        {"\\SRC", "C:\\SRC"},          // from the root of the current drive
        {"c:", "C:\\SRC"},
    };
    for (const auto& [chemin, attendu] : cas)
        EXPECT_EQ(cheminAbsolu(chemin).value_or("?"), attendu) << chemin.toStdString();
    EXPECT_FALSE(cheminAbsolu("Q:\\x"));
}

TEST_F(Lecteurs, unRepertoireCourantParLecteur) {
    EXPECT_EQ(repertoireCourant('C'), "C:\\");
    ASSERT_TRUE(changeRepertoire("C:\\SRC\\prog"));
    ASSERT_TRUE(changeRepertoire("D:\\DOC"));
    EXPECT_EQ(lecteurCourant(), 'C');
    EXPECT_EQ(repertoireCourant(), "C:\\SRC\\prog");
    ASSERT_TRUE(changeLecteur('d'));
    EXPECT_EQ(repertoireCourant(), "D:\\DOC");
    EXPECT_EQ(repertoireCourant('c'), "C:\\SRC\\prog");
}

TEST_F(Lecteurs, lesEchecsLaissentToutEnPlaceEtDisentPourquoi) {
    ASSERT_TRUE(changeRepertoire("C:\\SRC"));
    const Resultat absent = changeRepertoire("C:\\ABSENT");
    EXPECT_FALSE(absent);
    EXPECT_TRUE(absent.raison().contains("C:\\ABSENT"));
    lecteurs.ecrit("C:\\SRC\\fichier.c", "x");
    EXPECT_FALSE(changeRepertoire("C:\\SRC\\fichier.c"));
    EXPECT_FALSE(changeLecteur('Q'));
    EXPECT_FALSE(lecteurPret('Q'));
    EXPECT_EQ(lecteurCourant(), 'C');
    EXPECT_EQ(repertoireCourant(), "C:\\SRC");
}

TEST_F(Lecteurs, leRepertoireDuProgrammeRedevientCourant) {
    ASSERT_TRUE(changeLecteur('D'));
    ASSERT_TRUE(changeRepertoire("D:\\DOC"));
    retourneAuRepertoireProgramme();
    EXPECT_EQ(lecteurCourant(), 'C');
    EXPECT_EQ(repertoireCourant(), "C:\\BRIVELLE");
}

TEST_F(Lecteurs, natifEtRetour) {
    const QByteArray natif = cheminNatif("C:\\SRC\\prog").value();
    EXPECT_EQ(QString::fromUtf8(natif), lecteurs.natif("C:\\SRC\\prog"));
    EXPECT_EQ(cheminDepuisNatif(natif).value_or("?"), "C:\\SRC\\prog");
    EXPECT_EQ(cheminDepuisNatif(cheminNatif("D:\\").value()).value_or("?"), "D:\\");
}

// A backslash is a byte of a Linux name but the separator of drive form: "a\b" stays one name both ways,
// and never reaches the folder b of a sibling folder a.
TEST_F(Lecteurs, unNomAvecBarreInverseFaitLAllerRetourExact) {
    const QString src = lecteurs.natif("C:\\SRC");
    ASSERT_TRUE(QDir().mkpath(src + QStringLiteral("/a\\b/c\\")));
    ASSERT_TRUE(QDir().mkpath(src + QStringLiteral("/a/b")));
    const QByteArray natif = QFile::encodeName(src) + "/a\\b/c\\";
    const std::optional<QString> formeLecteur = cheminDepuisNatif(natif);
    ASSERT_TRUE(formeLecteur);
    EXPECT_EQ(*formeLecteur, "C:\\SRC\\" + depuisNatif("a\\b") + "\\" + depuisNatif("c\\"));
    EXPECT_EQ(cheminNatif(*formeLecteur).value_or("?"), natif);
    EXPECT_EQ(cheminAbsolu(*formeLecteur).value_or("?"), *formeLecteur);

    ASSERT_TRUE(changeRepertoire(*formeLecteur));
    EXPECT_EQ(repertoireCourant('C'), *formeLecteur);
    // Typed in a path, the backslash still separates: a\b is the folder b of a.
    EXPECT_EQ(cheminNatif("C:\\SRC\\a\\b").value_or("?"), QFile::encodeName(src) + "/a/b");
}

// A NUL would cut the path short for the system: the path is not found, even when what comes before exists.
TEST_F(Lecteurs, unNulDansUnCheminLeRendIntrouvable) {
    const QString avecNul = QStringLiteral("C:\\SRC") + QChar(0) + QStringLiteral("prog");
    for (const QString& chemin : {avecNul, QString(QStringLiteral("C:\\SRC") + QChar(0))}) {
        EXPECT_FALSE(cheminPossible(chemin));
        EXPECT_FALSE(cheminNatif(chemin));
        EXPECT_FALSE(repertoireExiste(chemin));
        const Resultat change = changeRepertoire(chemin);
        EXPECT_FALSE(change);
        EXPECT_TRUE(change.raison().contains(raisonSysteme(ENOENT))) << change.raison().toStdString();
    }
    EXPECT_EQ(repertoireCourant('C'), "C:\\");
    EXPECT_TRUE(cheminPossible("C:\\SRC"));
}

TEST(Chemins, lActuelleCarteParDefautMetCALaRacine) {
    const LecteursTemporaires fixture; // puts everything back when it goes
    reinitialiseLecteurs();
    EXPECT_EQ(lecteurs(), QList<QChar>{'C'});
    EXPECT_EQ(cheminNatif("C:\\home\\ana\\src").value(), "/home/ana/src");
    EXPECT_EQ(cheminNatif("c:\\").value(), "/");
    EXPECT_EQ(cheminDepuisNatif("/usr/bin").value(), "C:\\usr\\bin");
}

TEST(Chemins, jointAjouteUneSeuleBarre) {
    EXPECT_EQ(joint("c:\\", "a.c"), "c:\\a.c");
    EXPECT_EQ(joint("C:\\SRC", "a.c"), "C:\\SRC\\a.c");
}

TEST(NomsNatifs, toutNomFaitLAllerRetourExact) {
    const QByteArray noms[] = {"main.c", "d\xC3\xA9j\xC3\xA0.c", "latin1-\xE9t\xE9.c",    "\xFF\xFE",
                               "a\xC3",  "\xF0\x9F\x98\x80.txt", "\xED\xA0\x80surrogate", "a\\b.c",
                               "\\",     "\xE9\\\xC3\xA9"};
    for (const QByteArray& nom : noms)
        EXPECT_EQ(versNatif(depuisNatif(nom)), nom) << nom.toHex().toStdString();
    EXPECT_EQ(depuisNatif("d\xC3\xA9j\xC3\xA0"), QString::fromUtf8("déjà"));
    EXPECT_EQ(depuisNatif("\xE9t\xE9").size(), 3);
    // Kept apart from the separator, as a byte that does not decode is.
    EXPECT_FALSE(depuisNatif("a\\b").contains(QLatin1Char('\\')));
    EXPECT_EQ(depuisNatif("a\\b").size(), 3);
}

} // namespace
