#include "lecteurstemporaires.h"
#include "rapporteurenregistreur.h"
#include "settings/fichierconfiguration.h"
#include "systeme/lecteurs.h"
#include "utilisateurordinaire.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include <sys/stat.h>

using namespace brivelle;

namespace {

const QString Programme = QStringLiteral("C:\\PROG");
const QString ACote = QStringLiteral("C:\\PROG\\brivelle.ini");
const QString Personnel = QStringLiteral("C:\\MAISON\\.config\\brivelle\\brivelle.ini");
const QByteArray FichierBasic = "[Initialisations]\r\nType sources=BAS \r\n";
const QByteArray FichierPascal = "[Initialisations]\r\nType sources=PAS \r\n";
// Stands for the file that a first run writes beside a program whose folder may be written.
const QByteArray FichierDuPremierLancement = "(premier lancement)";

const QFile::Permissions Lecture = QFile::ReadOwner | QFile::ExeOwner;
const QFile::Permissions Ecriture = Lecture | QFile::WriteOwner;

enum class DossierUtilisateur { Creable, Bloque, HorsDesLecteurs };

struct Cas {
    const char* nom;
    bool programmeModifiable;
    QByteArray aCote; // beside the program; empty: no file
    bool aCoteModifiable;
    QByteArray personnel; // the user's file before the start; empty: none
    DossierUtilisateur dossier;
    // What the start gives.
    QString cheminAttendu;
    bool messageAttendu;
    TypeSource typeAttendu;
    QByteArray personnelAttendu; // empty: no file
    bool sauvegardeGardee;       // a change made in Config is found again at the next start
};

class EmplacementConfiguration : public ::testing::Test {
protected:
    void SetUp() override {
        ancienXdg_ = qgetenv("XDG_CONFIG_HOME");
        xdgDefini_ = qEnvironmentVariableIsSet("XDG_CONFIG_HOME");
    }
    void TearDown() override {
        if (xdgDefini_)
            qputenv("XDG_CONFIG_HOME", ancienXdg_);
        else
            qunsetenv("XDG_CONFIG_HOME");
    }

    QByteArray ancienXdg_;
    bool xdgDefini_ = false;
};

TEST_F(EmplacementConfiguration, leFichierEstACoteDuProgrammeOuChezLUtilisateur) {
    const Cas cas[] = {
        {"dossier du programme modifiable",
         true,
         {},
         false,
         {},
         DossierUtilisateur::Creable,
         ACote,
         true,
         TypeSource::C,
         {},
         true},
        {"dossier du programme modifiable, fichier à côté", true, FichierBasic, true, FichierPascal,
         DossierUtilisateur::Creable, ACote, false, TypeSource::BAS, FichierPascal, true},
        {"dossier protégé, premier lancement",
         false,
         {},
         false,
         {},
         DossierUtilisateur::Creable,
         Personnel,
         true,
         TypeSource::C,
         FichierDuPremierLancement,
         true},
        {"dossier protégé, fichier de l'utilisateur",
         false,
         {},
         false,
         FichierPascal,
         DossierUtilisateur::Creable,
         Personnel,
         false,
         TypeSource::PAS,
         FichierPascal,
         true},
        {"dossier protégé, fichier de l'utilisateur et fichier à côté", false, FichierBasic, false,
         FichierPascal, DossierUtilisateur::Creable, Personnel, false, TypeSource::PAS, FichierPascal, true},
        {"dossier protégé, fichier à côté copié",
         false,
         FichierBasic,
         false,
         {},
         DossierUtilisateur::Creable,
         Personnel,
         false,
         TypeSource::BAS,
         FichierBasic,
         true},
        {"dossier protégé, fichier à côté modifiable mais pas remplaçable",
         false,
         FichierBasic,
         true,
         {},
         DossierUtilisateur::Creable,
         Personnel,
         false,
         TypeSource::BAS,
         FichierBasic,
         true},
        {"dossier de l'utilisateur impossible à créer",
         false,
         {},
         false,
         {},
         DossierUtilisateur::Bloque,
         ACote,
         true,
         TypeSource::C,
         {},
         false},
        {"dossier de l'utilisateur impossible à créer, fichier à côté",
         false,
         FichierBasic,
         false,
         {},
         DossierUtilisateur::Bloque,
         ACote,
         false,
         TypeSource::BAS,
         {},
         false},
        {"dossier de l'utilisateur hors des lecteurs",
         false,
         {},
         false,
         {},
         DossierUtilisateur::HorsDesLecteurs,
         ACote,
         true,
         TypeSource::C,
         {},
         false},
    };

    for (const Cas& c : cas) {
        SCOPED_TRACE(c.nom);
        LecteursTemporaires lecteurs;
        RapporteurEnregistreur rapporteur;
        // What a first run writes where it may: the user's first file must be the same.
        ChargeConfiguration(rapporteur);
        const QByteArray premierLancement = lecteurs.lit(QStringLiteral("C:\\BRIVELLE\\brivelle.ini"));
        ASSERT_FALSE(premierLancement.isEmpty());
        reinitialiseConfiguration();
        rapporteur.messages.clear();
        const QByteArray personnelAttendu =
            c.personnelAttendu == FichierDuPremierLancement ? premierLancement : c.personnelAttendu;

        UtilisateurOrdinaire ordinaire(lecteurs);
        lecteurs.creeRepertoire(Programme);
        definitRepertoireProgramme(Programme);
        if (!c.aCote.isEmpty()) {
            lecteurs.ecrit(ACote, c.aCote);
            ASSERT_TRUE(QFile::setPermissions(lecteurs.natif(ACote), c.aCoteModifiable ? Ecriture : Lecture));
        }
        if (!c.personnel.isEmpty())
            lecteurs.ecrit(Personnel, c.personnel);
        switch (c.dossier) {
        case DossierUtilisateur::Creable:
            qputenv("XDG_CONFIG_HOME",
                    QFile::encodeName(lecteurs.natif(QStringLiteral("C:\\MAISON\\.config"))));
            break;
        case DossierUtilisateur::Bloque:
            lecteurs.creeRepertoire(QStringLiteral("C:\\BLOQUE"));
            ASSERT_TRUE(QFile::setPermissions(lecteurs.natif(QStringLiteral("C:\\BLOQUE")), Lecture));
            qputenv("XDG_CONFIG_HOME",
                    QFile::encodeName(lecteurs.natif(QStringLiteral("C:\\BLOQUE\\.config"))));
            break;
        case DossierUtilisateur::HorsDesLecteurs:
            qputenv("XDG_CONFIG_HOME",
                    QFile::encodeName(QDir::tempPath() + QStringLiteral("/hors-des-lecteurs")));
            break;
        }
        if (!c.programmeModifiable) {
            ASSERT_TRUE(QFile::setPermissions(lecteurs.natif(Programme), Lecture));
        }

        ChargeConfiguration(rapporteur);
        EXPECT_EQ(configuration().cheminConfiguration, c.cheminAttendu);
        EXPECT_EQ(rapporteur.messages.size(), c.messageAttendu ? 1u : 0u);
        EXPECT_EQ(configuration().typeCourant, c.typeAttendu);
        EXPECT_EQ(lecteurs.lit(Personnel), personnelAttendu);
        EXPECT_EQ(lecteurs.existe(Personnel), !personnelAttendu.isEmpty());
        if (c.personnel.isEmpty() && !personnelAttendu.isEmpty()) {
            // Folders made for the user's settings are the user's alone.
            for (const char* dossier : {"C:\\MAISON\\.config", "C:\\MAISON\\.config\\brivelle"}) {
                struct stat s;
                ASSERT_EQ(
                    ::stat(QFile::encodeName(lecteurs.natif(QString::fromLatin1(dossier))).constData(), &s),
                    0);
                EXPECT_EQ(s.st_mode & 0777, 0700u) << dossier;
            }
        }
        if (!c.programmeModifiable) {
            EXPECT_EQ(lecteurs.lit(ACote), c.aCote); // a file beside a protected program is never touched
            EXPECT_EQ(lecteurs.existe(ACote), !c.aCote.isEmpty());
        }

        // The Oui of the configuration window, then the next start.
        configuration().typeParDefaut = TypeSource::ASM;
        EXPECT_EQ(SauveConfiguration().reussi(), c.sauvegardeGardee);
        reinitialiseConfiguration();
        rapporteur.messages.clear();
        ChargeConfiguration(rapporteur);
        EXPECT_EQ(configuration().typeCourant, c.sauvegardeGardee ? TypeSource::ASM : c.typeAttendu);
        EXPECT_EQ(rapporteur.messages.size(), c.messageAttendu && !c.sauvegardeGardee ? 1u : 0u);

        QFile::setPermissions(lecteurs.natif(Programme), Ecriture);
        QFile::setPermissions(lecteurs.natif(QStringLiteral("C:\\BLOQUE")), Ecriture);
    }
}

} // namespace
