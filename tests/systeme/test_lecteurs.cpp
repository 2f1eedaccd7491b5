#include "lecteurstemporaires.h"
#include "systeme/lecteurs.h"
#include "systeme/nomsnatifs.h"

#include <gtest/gtest.h>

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
    const QByteArray noms[] = {"main.c", "d\xC3\xA9j\xC3\xA0.c", "latin1-\xE9t\xE9.c",   "\xFF\xFE",
                               "a\xC3",  "\xF0\x9F\x98\x80.txt", "\xED\xA0\x80surrogate"};
    for (const QByteArray& nom : noms)
        EXPECT_EQ(versNatif(depuisNatif(nom)), nom) << nom.toHex().toStdString();
    EXPECT_EQ(depuisNatif("d\xC3\xA9j\xC3\xA0"), QString::fromUtf8("déjà"));
    EXPECT_EQ(depuisNatif("\xE9t\xE9").size(), 3);
}

} // namespace
