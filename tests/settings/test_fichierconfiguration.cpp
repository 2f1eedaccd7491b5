/*
 * Exercises the reading and writing of brivelle.ini: the first start, odd or damaged contents, a
 * save that keeps foreign lines, a protected folder and a very large file. A test writes bytes on
 * temporary drives, calls ChargeConfiguration, then looks at the shared configuration(), the
 * recorded messages and the bytes left on disk. Saving goes the other way, from configuration()
 * through SauveConfiguration to the file. Tests that load different files in turn call
 * reinitialiseConfiguration before each one, because that shared state outlives a load.
 */
#include "lecteurstemporaires.h"
#include "octets.h"
#include "rapporteurenregistreur.h"
#include "settings/fichierconfiguration.h"
#include "systeme/lecteurs.h"
#include "utilisateurordinaire.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

using namespace brivelle;

namespace {

const QString Ini = QStringLiteral("C:\\BRIVELLE\\brivelle.ini");

// Compared byte for byte, so key order, CRLF ends and trailing blanks count. The type is padded to
// four characters: C is followed by three spaces here, just as a save writes ASM followed by one.
const QByteArray FichierParDefaut =
    "[Initialisations]\r\n"
    "Type sources=C   \r\n"
    "Répertoire sources C=c:\\\r\n"
    "Répertoire sources PAS=c:\\\r\n"
    "Répertoire sources ASM=c:\\\r\n"
    "Répertoire sources BAS=c:\\\r\n"
    "Répertoire destination C=c:\\\r\n"
    "Répertoire destination PAS=c:\\\r\n"
    "Répertoire destination ASM=c:\\\r\n"
    "Répertoire destination BAS=c:\\\r\n"
    "Extensions C de liste=c,cpp,h,hpp,inc,def,mak,rc,rtf,hpj,cur,bmp,res,ico,dlg,"
    "dll,fon,rsp,asm\r\n"
    "Extensions PAS de liste=pas,inc,tpu\r\n"
    "Extensions ASM de liste=asm,def,inc,asi,mac\r\n"
    "Extensions BAS de liste=bas,vbp,frm,cls,res,bmp,ico,ocx,dll\r\n"
    "Extensions C de copie=c,cpp,h,hpp,inc,def,mak,rc,rtf,hpj,asm\r\n"
    "Extensions PAS de copie=pas,inc,def\r\n"
    "Extensions ASM de copie=asm,mak,inc,def,rsp\r\n"
    "Extensions BAS de copie=bas,vbp,frm,cls\r\n";

class FichierConfiguration : public ::testing::Test {
protected:
    // Uses the path where the first start puts its file, so the load finds contenu and is no first
    // run. It resets nothing: a test that calls it in a loop must do that first.
    void charge(const QByteArray& contenu) {
        lecteurs.ecrit(Ini, contenu);
        ChargeConfiguration(rapporteur);
    }
    void attendLesValeursParDefaut() const {
        const Configuration& config = configuration();
        EXPECT_EQ(config.typeCourant, TypeSource::C);
        for (const TypeSource type : TousLesTypes) {
            EXPECT_EQ(config.repertoireSource[type], "c:\\");
            EXPECT_EQ(config.repertoireDestination[type], "c:\\");
            EXPECT_EQ(config.extensionsListe[type], extensionsListeParDefaut(type));
            EXPECT_EQ(config.extensionsCopie[type], extensionsCopieParDefaut(type));
        }
    }

    LecteursTemporaires lecteurs;
    RapporteurEnregistreur rapporteur;
};

TEST_F(FichierConfiguration, premierLancementUnMessagePuisLeFichierComplet) {
    ChargeConfiguration(rapporteur);
    ASSERT_EQ(rapporteur.messages.size(), 1u);
    EXPECT_EQ(rapporteur.messages[0].icone, Icone::Exclamation);
    EXPECT_EQ(rapporteur.messages[0].titre, "Brivelle");
    EXPECT_EQ(rapporteur.messages[0].texte,
              "Le fichier d'initialisation n'existe pas. Vous devez le configurer\r"
              "Utilisez la commande Config pour cela.");
    EXPECT_EQ(configuration().cheminConfiguration, Ini);
    EXPECT_EQ(lecteurs.lit(Ini), FichierParDefaut);
    attendLesValeursParDefaut();

    ChargeConfiguration(rapporteur);
    // The messages were not cleared, so a count still at 1 means that the second start, which
    // finds the file, said nothing.
    EXPECT_EQ(rapporteur.messages.size(), 1u);
    EXPECT_EQ(lecteurs.lit(Ini), FichierParDefaut);
}

// Outer spaces go first and case is ignored: "  asm  " gives ASM. Three letters are enough, so
// Pascal gives PAS and ASMX gives ASM. A value that matches no name, such as PA, or an empty one,
// gives C.
TEST_F(FichierConfiguration, typeSourcesCompteParSesTroisPremiersCaracteres) {
    const struct {
        const char* valeur;
        TypeSource attendu;
    } cas[] = {
        {"Pascal", TypeSource::PAS}, {"cpp", TypeSource::C},     {"  asm  ", TypeSource::ASM},
        {"BAS ", TypeSource::BAS},   {"basic", TypeSource::BAS}, {"PA", TypeSource::C},
        {"", TypeSource::C},         {"ASMX", TypeSource::ASM},
    };
    for (const auto& [valeur, attendu] : cas) {
        reinitialiseConfiguration();
        charge(QByteArray("[Initialisations]\r\nType sources=") + valeur + "\r\n");
        EXPECT_EQ(configuration().typeParDefaut, attendu) << valeur;
        EXPECT_EQ(configuration().typeCourant, attendu) << valeur;
    }
    EXPECT_TRUE(rapporteur.messages.empty());
}

// A key that is present but empty gives an empty list, while an absent key keeps its default.
// Spaces around the whole value go, those inside stay: "c, h" gives "c" and " h". Empty items are
// kept too, so "c,h," has three items.
TEST_F(FichierConfiguration, valeursLuesTellesQuelles) {
    charge("[Initialisations]\r\n"
           "Répertoire sources PAS=  D:\\TP\\src  \r\n"
           "Répertoire destination BAS=z:\\nulle\\part\r\n"
           "Extensions C de liste=asm\r\n"
           "Extensions PAS de liste=c,,h\r\n"
           "Extensions ASM de liste=c,h,\r\n"
           "Extensions BAS de liste=\r\n"
           "Extensions C de copie=c, h\r\n");
    const Configuration& config = configuration();
    EXPECT_EQ(config.repertoireSource[TypeSource::PAS], "D:\\TP\\src");
    EXPECT_EQ(config.repertoireDestination[TypeSource::BAS], "z:\\nulle\\part");
    EXPECT_EQ(config.repertoireSource[TypeSource::C], "c:\\");
    EXPECT_EQ(config.extensionsListe[TypeSource::C], ListeExtensions{"asm"});
    EXPECT_EQ(config.extensionsListe[TypeSource::PAS], (ListeExtensions{"c", "", "h"}));
    EXPECT_EQ(config.extensionsListe[TypeSource::ASM], (ListeExtensions{"c", "h", ""}));
    EXPECT_TRUE(config.extensionsListe[TypeSource::BAS].isEmpty());
    EXPECT_EQ(config.extensionsCopie[TypeSource::C], (ListeExtensions{"c", " h"}));
    EXPECT_EQ(config.extensionsCopie[TypeSource::PAS], extensionsCopieParDefaut(TypeSource::PAS));
    EXPECT_TRUE(rapporteur.messages.empty());
}

TEST_F(FichierConfiguration, unFichierFaitSousWindowsEstLuCorrectement) {
    // E9 and E0 are é and à in the Windows Western code page, and do not form valid UTF-8 here.
    // The accent matters in the key as well as in the value: if it were misread, the key would not
    // match and the folder would stay c:\.
    charge("[Initialisations]\r\nType sources=PAS \r\nR\xE9pertoire sources PAS=c:\\d\xE9j\xE0\r\n");
    EXPECT_EQ(configuration().typeCourant, TypeSource::PAS);
    EXPECT_EQ(configuration().repertoireSource[TypeSource::PAS], QStringLiteral("c:\\déjà"));
}

TEST_F(FichierConfiguration, unFichierAbimeDonneLesValeursParDefautSansRienCasser) {
    // octets is used because the data hold null bytes, and a QByteArray built from a plain C
    // string would stop at the first.
    const QByteArray brut = octets("\x00\x01\x02\xFF\xFE[\x00=]\r\n\x80=\x81");
    const struct {
        const char* nom;
        QByteArray contenu;
    } cas[] = {
        {"dechets binaires", brut},
        {"octets nuls", octets("[Initialisations]\r\nType sources=\0\0\0\r\n")},
        {"ligne d'un Mio", "[Initialisations]\r\nExtensions C de liste=" + QByteArray(1 << 20, 'c') + "\r\n"},
        {"sans section", "Type sources=BAS\r\nRépertoire sources C=d:\\\r\n"},
        {"section vide", "[Initialisations]\r\n"},
    };
    for (const auto& [nom, contenu] : cas) {
        reinitialiseConfiguration();
        charge(contenu);
        EXPECT_TRUE(rapporteur.messages.empty()) << nom;
        EXPECT_EQ(configuration().typeCourant, TypeSource::C) << nom;
        EXPECT_EQ(configuration().repertoireSource[TypeSource::C], "c:\\") << nom;
        EXPECT_EQ(lecteurs.lit(Ini), contenu) << nom; // reading never writes
    }
    EXPECT_EQ(configuration().extensionsListe[TypeSource::BAS], extensionsListeParDefaut(TypeSource::BAS));
}

TEST_F(FichierConfiguration, variantesDeFormeReconnues) {
    const struct {
        const char* nom;
        QByteArray contenu;
    } cas[] = {
        {"fins de ligne LF", "[Initialisations]\nType sources=BAS\nRépertoire sources BAS=c:\\vb\n"},
        {"BOM UTF-8",
         "\xEF\xBB\xBF[Initialisations]\r\nType sources=BAS\r\nRépertoire sources BAS=c:\\vb\r\n"},
        {"deux sections",
         "[Initialisations]\r\nType sources=BAS\r\n[Initialisations]\r\nRépertoire sources BAS=c:\\vb\r\n"},
    };
    for (const auto& [nom, contenu] : cas) {
        reinitialiseConfiguration();
        charge(contenu);
        // The type and the folder are both checked because in "deux sections" each stands under
        // its own header, and both headers must count. In the BOM row the three leading bytes must
        // not hide the header.
        EXPECT_EQ(configuration().typeCourant, TypeSource::BAS) << nom;
        EXPECT_EQ(configuration().repertoireSource[TypeSource::BAS], "c:\\vb") << nom;
    }
}

// The save rewrites the known key where it stood and adds the others after it, before the blank
// line that ends the section. The comment line and [Ailleurs] stay as they were.
TEST_F(FichierConfiguration, sauveRemplaceLesValeursEtGardeLeReste) {
    charge("; réglages de Brivelle\r\n[Initialisations]\r\nType sources=PAS \r\n\r\n[Ailleurs]\r\nX=1\r\n");
    Configuration& config = configuration();
    config.typeParDefaut = TypeSource::ASM;
    // An emptied list must be written as an empty value, since leaving the key out would bring the
    // default list back at the next load.
    config.extensionsCopie[TypeSource::BAS] = {};
    ASSERT_TRUE(SauveConfiguration());
    const QByteArray ecrit = lecteurs.lit(Ini);
    EXPECT_TRUE(ecrit.startsWith("; réglages de Brivelle\r\n[Initialisations]\r\nType sources=ASM \r\n"
                                 "Répertoire sources C=c:\\\r\n"));
    EXPECT_TRUE(ecrit.endsWith("Extensions BAS de copie=\r\n\r\n[Ailleurs]\r\nX=1\r\n"));
    reinitialiseConfiguration();
    ChargeConfiguration(rapporteur);
    EXPECT_EQ(configuration().typeParDefaut, TypeSource::ASM);
    EXPECT_TRUE(configuration().extensionsCopie[TypeSource::BAS].isEmpty());
}

TEST_F(FichierConfiguration, unRepertoireProtegeNeFaitPerdreNiPlanterRien) {
    {
        UtilisateurOrdinaire ordinaire(lecteurs);
        lecteurs.creeRepertoire("C:\\PROG");
        definitRepertoireProgramme("C:\\PROG");
        lecteurs.ecrit("C:\\PROG\\brivelle.ini", "[Initialisations]\r\nType sources=BAS\r\n");
        // Taking the write right from the folder, not from the file, stops a new file from being
        // put in place of the old one.
        QFile::setPermissions(lecteurs.natif("C:\\PROG"), QFile::ReadOwner | QFile::ExeOwner);
        ChargeConfiguration(rapporteur);
        EXPECT_EQ(configuration().typeCourant, TypeSource::BAS);
        configuration().typeParDefaut = TypeSource::C;
        EXPECT_FALSE(SauveConfiguration());
        EXPECT_EQ(lecteurs.lit("C:\\PROG\\brivelle.ini"), "[Initialisations]\r\nType sources=BAS\r\n");
        QFile::setPermissions(lecteurs.natif("C:\\PROG"),
                              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    EXPECT_TRUE(rapporteur.messages.empty());
}

// Other keys by the hundred thousand before the program's own, in the same section: every value is found.
TEST_F(FichierConfiguration, unGrosFichierDAutresClesEstLuEnEntier) {
    QByteArray contenu = "[Initialisations]\r\n";
    // Each line takes 54 bytes plus the digits of its number, which makes nearly 5.9 million bytes
    // ahead of the keys that matter.
    for (int i = 0; i < 100000; ++i)
        contenu += "Autre cl\xC3\xA9 " + QByteArray::number(i) + "=" + QByteArray(40, 'v') + "\r\n";
    charge(contenu + "Type sources=PAS\r\nR\xC3\xA9pertoire destination BAS=d:\\imprim\r\n"
                     "Extensions ASM de liste=a,b\r\n");
    const Configuration& config = configuration();
    EXPECT_EQ(config.typeCourant, TypeSource::PAS);
    EXPECT_EQ(config.repertoireDestination[TypeSource::BAS], "d:\\imprim");
    EXPECT_EQ(config.repertoireSource[TypeSource::BAS], "c:\\");
    EXPECT_EQ(config.extensionsListe[TypeSource::ASM], (ListeExtensions{"a", "b"}));
    EXPECT_EQ(config.extensionsCopie[TypeSource::ASM], extensionsCopieParDefaut(TypeSource::ASM));
    EXPECT_TRUE(rapporteur.messages.empty());
}

// Installed in a folder of its own whose name holds a backslash, the program finds its own brivelle.ini.
TEST_F(FichierConfiguration, leProgrammeDansUnDossierAvecBarreInverseTrouveSesReglages) {
    const QString dossier = lecteurs.natif("C:\\") + QStringLiteral("/outils/bri\\velle");
    ASSERT_TRUE(QDir().mkpath(dossier));
    QFile ini(dossier + QStringLiteral("/brivelle.ini"));
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
    ini.write("[Initialisations]\r\nType sources=BAS\r\n");
    ini.close();
    const std::optional<QString> programme = cheminDepuisNatif(QFile::encodeName(dossier));
    ASSERT_TRUE(programme);
    definitRepertoireProgramme(*programme);
    ChargeConfiguration(rapporteur);
    EXPECT_EQ(configuration().typeCourant, TypeSource::BAS);
    EXPECT_TRUE(rapporteur.messages.empty());
    EXPECT_TRUE(SauveConfiguration());
    // A single file in the folder shows that the save replaced the one that was read instead of
    // adding another.
    EXPECT_EQ(QDir(dossier).entryList(QDir::Files), QStringList{"brivelle.ini"});
}

} // namespace
