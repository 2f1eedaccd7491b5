/*
 * Checks how keys are read from and written to the sections of an ini file, first on bytes in
 * memory and then on files. Two tables feed the in-memory functions: one gives a content, a key
 * and the expected value, the other a content, new keys and the exact bytes expected back. Further
 * tests cover long values, a very long line and the reading of many keys at once. The last group
 * works through LecteursTemporaires and changes permissions or values to make writes fail, then
 * checks that the old file is still there byte for byte.
 */
#include "lecteurstemporaires.h"
#include "octets.h"
#include "systeme/profil.h"
#include "utilisateurordinaire.h"

#include <gtest/gtest.h>

#include <QFile>

using namespace brivelle;

namespace {

// The section name without its brackets. This spelling is the one written when the section has to
// be added, while reading also accepts "[initialisations]".
const QString Section = QStringLiteral("Initialisations");

// One reading: the content is raw bytes because the cases mix UTF-8, Windows-1252 and bytes that
// are neither, and decoding them is part of what is tested.
struct CasLecture {
    // Becomes the last part of the test's name, so it must be unique in its table and made of
    // ASCII letters, digits or underscores.
    const char* nom;
    QByteArray contenu;
    QString section;
    QString cle;
    QString attendu; // the default is "DEFAUT"
};

// GoogleTest finds this overload through the argument's namespace and prints the case's name
// instead of a dump of its bytes.
void PrintTo(const CasLecture& cas, std::ostream* sortie) {
    *sortie << cas.nom;
}

class LectureProfil : public ::testing::TestWithParam<CasLecture> {};

TEST_P(LectureProfil, donneLaValeurOuLeDefaut) {
    const CasLecture& cas = GetParam();
    // The default is not empty, so a key that is present without a value ("") is told from a
    // missing key ("DEFAUT").
    EXPECT_EQ(litCleProfilTexte(cas.contenu, cas.section, cas.cle, QStringLiteral("DEFAUT")), cas.attendu);
}

// The é makes the key depend on the encoding: two bytes, C3 A9, in UTF-8 and one, E9, in
// Windows-1252.
const QString Cle = QStringLiteral("Répertoire sources C");

// Blanks around key and value are dropped, and the value starts after the first "=", so "a=b"
// stays whole. The first of two equal keys wins, yet a second section of the same name is still
// searched when the first lacks the key, hence "2". A \x escape swallows every hexadecimal digit
// after it: "\xE9p" is right because p is not one. Contents with a zero byte go through octets, as
// a plain literal would end there.
INSTANTIATE_TEST_SUITE_P(
    Cas, LectureProfil,
    ::testing::Values(
        CasLecture{"simple", "[Initialisations]\r\nRépertoire sources C=c:\\src\r\n", Section, Cle,
                   "c:\\src"},
        CasLecture{"casseIgnoree", "[initialisations]\r\nrépertoire SOURCES c=x\r\n", Section, Cle, "x"},
        CasLecture{"blancsAutour", "[Initialisations]\r\n  Répertoire sources C  =   c:\\a b  \r\n", Section,
                   Cle, "c:\\a b"},
        CasLecture{"videPresent", "[Initialisations]\r\nRépertoire sources C=\r\n", Section, Cle, ""},
        CasLecture{"absente", "[Initialisations]\r\nAutre=1\r\n", Section, Cle, "DEFAUT"},
        CasLecture{"autreSection", "[Autre]\r\nRépertoire sources C=x\r\n", Section, Cle, "DEFAUT"},
        CasLecture{"sansSection", "Répertoire sources C=x\r\n", Section, Cle, "DEFAUT"},
        CasLecture{"finsDeLigneLF", "[Initialisations]\nA=1\nRépertoire sources C=lf\n", Section, Cle, "lf"},
        CasLecture{"sansFinDeLigne", "[Initialisations]\r\nRépertoire sources C=fin", Section, Cle, "fin"},
        CasLecture{"bom", "\xEF\xBB\xBF[Initialisations]\r\nRépertoire sources C=bom\r\n", Section, Cle,
                   "bom"},
        // A mark at the start of any line is dropped with it, as the file's own is.
        CasLecture{"bomEnDebutDeLigne",
                   "A=1\r\n\xEF\xBB\xBF[Initialisations]\r\n\xEF\xBB\xBFR\xC3\xA9pertoire sources C=m\r\n",
                   Section, Cle, "m"},
        CasLecture{"windows1252", "[Initialisations]\r\nR\xE9pertoire sources C=c:\\d\xE9j\xE0\r\n", Section,
                   Cle, "c:\\déjà"},
        CasLecture{"deuxSectionsLaPremiere",
                   "[Initialisations]\r\nA=1\r\n[Initialisations]\r\nRépertoire sources C=2\r\n", Section,
                   Cle, "2"},
        CasLecture{"premiereCleGagne",
                   "[Initialisations]\r\nRépertoire sources C=1\r\nRépertoire sources C=2\r\n", Section, Cle,
                   "1"},
        CasLecture{"commentaire", "[Initialisations]\r\n;Répertoire sources C=non\r\n", Section, Cle,
                   "DEFAUT"},
        CasLecture{"egalDansLaValeur", "[Initialisations]\r\nRépertoire sources C=a=b\r\n", Section, Cle,
                   "a=b"},
        CasLecture{"octetsNuls", octets("[Initialisations]\r\nRépertoire sources C=ab\0\r\n"), Section, Cle,
                   QString::fromUtf8("ab\0", 3)},
        CasLecture{"fichierVide", "", Section, Cle, "DEFAUT"},
        CasLecture{"dechets", "\x01\xFF\xFE[[[==]\r\n\x80\x81=\r\n", Section, Cle, "DEFAUT"}),
    [](const ::testing::TestParamInfo<CasLecture>& info) { return std::string(info.param.nom); });

// One write: the bytes before, the keys to set in Section, and the whole content expected after.
struct CasEcriture {
    const char* nom;
    QByteArray avant;
    ClesProfil cles;
    QByteArray apres;
};

void PrintTo(const CasEcriture& cas, std::ostream* sortie) {
    *sortie << cas.nom;
}

class EcritureProfil : public ::testing::TestWithParam<CasEcriture> {};

TEST_P(EcritureProfil, changeUneLigneEtGardeLeReste) {
    const CasEcriture& cas = GetParam();
    // The entire result is compared, so a change to any byte outside the keys asked for, line ends
    // included, fails the case.
    EXPECT_EQ(ecritClesProfilTexte(cas.avant, Section, cas.cles), cas.apres);
}

// A replaced line keeps its place and, for "a", the file's spelling "A". A new key follows the
// section's last key, before the blank line that precedes "[Autre]". Added lines end in CR LF even
// in a file that uses LF, and a last line without an end gets one first; after a lone CR just the
// LF is added, so "BAS\r" becomes "BAS\r\n". A rewritten Windows-1252 line comes out in UTF-8.
INSTANTIATE_TEST_SUITE_P(
    Cas, EcritureProfil,
    ::testing::Values(
        CasEcriture{"fichierNeuf", "", {{"A", "1"}, {"B", "2"}}, "[Initialisations]\r\nA=1\r\nB=2\r\n"},
        CasEcriture{"remplaceSurPlace",
                    "; tête\r\n[Initialisations]\r\nA=1\r\nB=2\r\n",
                    {{"a", "neuf"}},
                    "; tête\r\n[Initialisations]\r\nA=neuf\r\nB=2\r\n"},
        CasEcriture{"ajouteEnFinDeSection",
                    "[Initialisations]\r\nA=1\r\n\r\n[Autre]\r\nX=y\n",
                    {{"B", "2"}},
                    "[Initialisations]\r\nA=1\r\nB=2\r\n\r\n[Autre]\r\nX=y\n"},
        CasEcriture{"ajouteLaSectionALaFin",
                    "[Autre]\nX=y\n",
                    {{"A", "1"}},
                    "[Autre]\nX=y\n[Initialisations]\r\nA=1\r\n"},
        CasEcriture{"derniereLigneSansFin",
                    "[Autre]\r\nX=y",
                    {{"A", "1"}},
                    "[Autre]\r\nX=y\r\n[Initialisations]\r\nA=1\r\n"},
        CasEcriture{"derniereLigneFinieParCR",
                    "[Initialisations]\r\nType sources=BAS\r",
                    {{"B", "2"}},
                    "[Initialisations]\r\nType sources=BAS\r\nB=2\r\n"},
        CasEcriture{"garbageConserve",
                    "\x01\xFF garbage\r\n[Initialisations]\r\n; note\r\nA=1\r\n",
                    {{"A", "2"}},
                    "\x01\xFF garbage\r\n[Initialisations]\r\n; note\r\nA=2\r\n"},
        CasEcriture{"cleWindows1252Reecrite",
                    "[Initialisations]\r\nR\xE9pertoire sources C=old\r\nZ=z\r\n",
                    {{"Répertoire sources C", "c:\\"}},
                    "[Initialisations]\r\nRépertoire sources C=c:\\\r\nZ=z\r\n"},
        CasEcriture{
            "valeurAvecBlancs", "", {{"Type sources", "C   "}}, "[Initialisations]\r\nType sources=C   \r\n"},
        CasEcriture{"bomConserve",
                    "\xEF\xBB\xBF[Initialisations]\r\nA=1\r\n",
                    {{"A", "2"}},
                    "\xEF\xBB\xBF[Initialisations]\r\nA=2\r\n"}),
    [](const ::testing::TestParamInfo<CasEcriture>& info) { return std::string(info.param.nom); });

TEST(Profil, lesValeursLonguesSontLuesEntieres) {
    const QString longue(40000, QLatin1Char('x'));
    // Starting from empty content, the write has to create the section as well.
    const QByteArray contenu = ecritClesProfilTexte({}, Section, {{"A", longue}});
    EXPECT_EQ(litCleProfilTexte(contenu, Section, "A", {}), longue);
}

TEST(Profil, uneLigneDUnMegaOctetNeGenePas) {
    // The long line, 1,048,576 bytes of value, stands before the wanted key, so both reading and
    // writing must get past it.
    QByteArray contenu = "[Initialisations]\r\nX=" + QByteArray(1 << 20, 'z') + "\r\nA=1\r\n";
    EXPECT_EQ(litCleProfilTexte(contenu, Section, "A", {}), "1");
    EXPECT_TRUE(ecritClesProfilTexte(contenu, Section, {{"A", "2"}}).endsWith("\r\nA=2\r\n"));
}

// One reading for many keys gives what one reading per key gives, among many other keys: names in ASCII
// or not, a line in Windows-1252, keys of another section, a "[" line that is no header, a missing key.
TEST(Profil, plusieursClesEnUneSeuleLecture) {
    QByteArray contenu = "[Initialisations]\r\n";
    // Fills the section with clé0 to clé19999, so the other keys asked for lie behind 20,000
    // lines.
    for (int i = 0; i < 20000; ++i)
        contenu += "cl\xC3\xA9" + QByteArray::number(i) + "=valeur " + QByteArray::number(i) + "\r\n";
    // "ASM" belongs to another section and must not be taken. The second "[initialisations]"
    // continues the search, and "[pas une section=1" has no closing bracket, so it is a key. "PAS"
    // wins over the later "BAS". UTF-8 and Windows-1252 lines stand side by side, so the encoding
    // cannot be settled once for the whole content.
    contenu += "[Autre]\r\nType sources=ASM\r\n"
               "[initialisations]\r\n"
               "[pas une section=1\r\n"
               "  TYPE SOURCES = PAS \r\n"
               "R\xE9pertoire sources C=c:\\d\xE9j\xE0\r\n"
               "Répertoire sources PAS=c:\\pas\r\n"
               "Type sources=BAS\r\n";
    const QStringList cles{
        "Type sources", "Répertoire sources C", "répertoire sources pas", "[pas une section", "clé19999",
        "Absente"};
    // Gives one entry per key, in the order asked and not in the file's order; a missing key is
    // std::nullopt.
    const QList<std::optional<QString>> valeurs = litClesProfilTexte(contenu, Section, cles);
    // Stops the test on a wrong size, because the loop below indexes valeurs by the positions of
    // cles.
    ASSERT_EQ(valeurs.size(), cles.size());
    // Runs parallel to cles: a key added there needs its value at the same position here.
    const std::optional<QString> attendus[] = {"PAS", "c:\\déjà",     "c:\\pas",
                                               "1",   "valeur 19999", std::nullopt};
    for (qsizetype k = 0; k < cles.size(); ++k) {
        EXPECT_EQ(valeurs[k], attendus[k]) << cles[k].toStdString();
        EXPECT_EQ(valeurs[k].value_or("DEFAUT"), litCleProfilTexte(contenu, Section, cles[k], "DEFAUT"))
            << cles[k].toStdString();
    }
}

// GoogleTest builds a new fixture for each test, so no file is carried over from one to the next.
class ProfilSurDisque : public ::testing::Test {
protected:
    LecteursTemporaires lecteurs;
    const QString fichier = QStringLiteral("C:\\BRIVELLE\\brivelle.ini");
};

TEST_F(ProfilSurDisque, creeLeFichierPuisLeRelit) {
    ASSERT_TRUE(ecritCleProfil(fichier, Section, "A", "1"));
    EXPECT_EQ(lecteurs.lit(fichier), "[Initialisations]\r\nA=1\r\n");
    // Written as "A" and asked for as "a": case is ignored on disk as in memory.
    EXPECT_EQ(litCleProfil(fichier, Section, "a", "d"), "1");
    // A file that does not exist reads as the default, not as an error.
    EXPECT_EQ(litCleProfil(QStringLiteral("C:\\absent.ini"), Section, "a", "d"), "d");
}

TEST_F(ProfilSurDisque, unEchecDEcritureLaisseLAncienFichierIntact) {
    lecteurs.ecrit(fichier, "[Initialisations]\r\nA=1\r\n");
    // Root writes whatever the permission bits say, so the refusal below needs the rights of an
    // ordinary user.
    UtilisateurOrdinaire ordinaire(lecteurs);
    // Without the write bit on the directory no entry can be created, renamed or removed in it.
    // The file's own bits stay as they were.
    QFile::setPermissions(lecteurs.natif("C:\\BRIVELLE"),
                          QFile::ReadOwner | QFile::ExeOwner | QFile::ReadOther | QFile::ExeOther);
    const Resultat resultat = ecritCleProfil(fichier, Section, "A", "2");
    EXPECT_FALSE(resultat);
    EXPECT_FALSE(resultat.raison().isEmpty());
    EXPECT_EQ(lecteurs.lit(fichier), "[Initialisations]\r\nA=1\r\n");
    // Entries can be removed only from a writable directory, so the bit is put back before the
    // test ends.
    QFile::setPermissions(lecteurs.natif("C:\\BRIVELLE"),
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

TEST_F(ProfilSurDisque, unFichierIllisibleNEstJamaisRemplace) {
    const QString protege = QStringLiteral("C:\\CONF\\brivelle.ini");
    UtilisateurOrdinaire ordinaire(lecteurs);
    lecteurs.creeRepertoire("C:\\CONF");
    lecteurs.ecrit(protege, "[Initialisations]\r\nA=1\r\nB=secret\r\n");
    // The file may now be written but not read. Setting A means reading the old content first;
    // taking the failed read for an empty file would leave A=2 alone and lose B.
    QFile::setPermissions(lecteurs.natif(protege), QFile::WriteOwner);
    EXPECT_FALSE(ecritCleProfil(protege, Section, "A", "2"));
    // The check that follows has to read the file, so the read bit comes back first.
    QFile::setPermissions(lecteurs.natif(protege), QFile::ReadOwner | QFile::WriteOwner);
    EXPECT_EQ(lecteurs.lit(protege), "[Initialisations]\r\nA=1\r\nB=secret\r\n");
}

// A value is written so that it reads back exactly, or not at all: a line break would end its line (and
// the rest would become a key of its own), a byte that is not UTF-8 would come back as another character.
TEST_F(ProfilSurDisque, uneValeurQueLeFichierNePeutGarderEstRefusee) {
    const QByteArray avant = "[Initialisations]\r\nA=1\r\n";
    // The refused surrogates (U+DCE9, U+DC5C, U+D83D) stand alone, and a lone surrogate has no
    // UTF-8 form. U+1F600 is a full pair and passes.
    const struct {
        QString valeur;
        bool ecrite;
    } cas[] = {
        {QStringLiteral("c:\\déjà\\vu"), true},
        {QStringLiteral("c:\\\U0001F600;x\ty"), true}, // a character beyond U+FFFF, a tab
        {QStringLiteral("c:\\deux\nlignes"), false},
        {QStringLiteral("c\r\nRépertoire destination C=c:\\ailleurs"), false},
        {QStringLiteral("fin\r"), false},
        {QStringLiteral("c:\\caf") + QChar(0xDCE9), false}, // Latin-1 é of a name, not text
        {QStringLiteral("c:\\a") + QChar(0xDC5C) + QStringLiteral("b"), false}, // a backslash inside a name
        {QStringLiteral("seul") + QChar(0xD83D), false},
    };
    for (const auto& [valeur, ecrite] : cas) {
        // Restores the content, so that a value accepted in one round cannot show up in the next.
        lecteurs.ecrit(fichier, avant);
        // A is acceptable in every round and goes in the same call as B. When B is refused, A must
        // stay at 1 too: the keys are written together or not at all.
        const Resultat resultat = ecritClesProfil(fichier, Section, {{"A", "2"}, {"B", valeur}});
        EXPECT_EQ(resultat.reussi(), ecrite) << valeur.toStdString();
        if (ecrite) {
            EXPECT_EQ(litCleProfil(fichier, Section, "B", "absente"), valeur) << valeur.toStdString();
        } else {
            // The reason must name the key at fault, in French quotes, since a call may carry
            // several.
            EXPECT_TRUE(resultat.raison().contains(QStringLiteral("« B »")))
                << resultat.raison().toStdString();
            EXPECT_EQ(lecteurs.lit(fichier), avant) << valeur.toStdString();
        }
    }
}

} // namespace
