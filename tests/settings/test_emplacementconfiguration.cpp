#include "lecteurstemporaires.h"
#include "rapporteurenregistreur.h"
#include "settings/fichierconfiguration.h"
#include "systeme/dossiers.h"
#include "systeme/lecteurs.h"
#include "systeme/systeme.h"
#include "utilisateurordinaire.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include <optional>
#include <utility>
#include <vector>

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace brivelle;

namespace {

const QString Programme = QStringLiteral("C:\\PROG");
const QString ACote = QStringLiteral("C:\\PROG\\brivelle.ini");
const QString Personnel = QStringLiteral("C:\\MAISON\\.config\\brivelle\\brivelle.ini");
// The two contents differ in type, BAS beside the program and PAS for the user, so the type after
// a load tells which file was read.
const QByteArray FichierBasic = "[Initialisations]\r\nType sources=BAS \r\n";
const QByteArray FichierPascal = "[Initialisations]\r\nType sources=PAS \r\n";
// Stands for the file that a first run writes beside a program whose folder may be written.
const QByteArray FichierDuPremierLancement = "(premier lancement)";

const QString Systeme = QStringLiteral("C:\\usr\\bin");
const QString Illisible =
    QStringLiteral("Le fichier d'initialisation C:\\MAISON\\.config\\brivelle\\brivelle.ini ne "
                   "peut pas être lu ; Brivelle démarre avec les valeurs par défaut et ne le "
                   "remplacera pas.\nImpossible de lire C:\\MAISON\\.config\\brivelle\\"
                   "brivelle.ini : accès refusé");

// The execute right on a folder lets its files be reached. Without the write right an ordinary
// user can add, rename or remove no entry there, even if a file inside is itself writable.
const QFile::Permissions Lecture = QFile::ReadOwner | QFile::ExeOwner;
const QFile::Permissions Ecriture = Lecture | QFile::WriteOwner;

// Where XDG_CONFIG_HOME points: a place under C:\MAISON where folders can be made, a place inside
// a read-only folder, or a real path outside the temporary drives.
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
    // Rarer settings.
    QString programme = Programme;
    bool enRoot = false;             // run as root (when the tests are), not as an ordinary user
    bool personnelIllisible = false; // the user's file, when there is one, cannot be read
    int modifiableEnsuite = -1; // the program's folder may (1) or may not (0) be written at the next start
    QString message = {};       // the one message of the start, when it is not the first-run one
    // $XDG_CONFIG_HOME as set, HOME being C:\MAISON: nothing sets it from `dossier`.
    std::optional<QByteArray> xdg = std::nullopt;
};

class EmplacementConfiguration : public ::testing::Test {
protected:
    void SetUp() override {
        for (const char* variable : {"XDG_CONFIG_HOME", "HOME"}) {
            if (qEnvironmentVariableIsSet(variable))
                anciennes_.emplace_back(variable, qgetenv(variable));
            else
                anciennes_.emplace_back(variable, std::nullopt);
        }
        repertoireDeTravail_ = QDir::currentPath();
    }
    void TearDown() override {
        QDir::setCurrent(repertoireDeTravail_);
        for (const auto& [variable, valeur] : anciennes_) {
            if (valeur)
                qputenv(variable, *valeur);
            else
                qunsetenv(variable);
        }
    }

    std::vector<std::pair<const char*, std::optional<QByteArray>>> anciennes_;
    QString repertoireDeTravail_;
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
        // Installed for everyone: never beside the program, even when root runs it and may write there.
        {"dossier du système modifiable, premier lancement",
         true,
         {},
         false,
         {},
         DossierUtilisateur::Creable,
         Personnel,
         true,
         TypeSource::C,
         FichierDuPremierLancement,
         true,
         Systeme,
         true},
        {"dossier du système modifiable, fichier à côté copié",
         true,
         FichierBasic,
         true,
         {},
         DossierUtilisateur::Creable,
         Personnel,
         false,
         TypeSource::BAS,
         FichierBasic,
         true,
         Systeme,
         true},
        {"dossier du système modifiable, fichier de l'utilisateur", true, FichierBasic, true, FichierPascal,
         DossierUtilisateur::Creable, Personnel, false, TypeSource::PAS, FichierPascal, true, Systeme, true},
        {"dossier du système protégé, fichier à côté copié",
         false,
         FichierBasic,
         false,
         {},
         DossierUtilisateur::Creable,
         Personnel,
         false,
         TypeSource::BAS,
         FichierBasic,
         true,
         Systeme},
        // A user's file that cannot be read is said so, and never replaced, not even by the file beside.
        {"dossier du système, fichier de l'utilisateur illisible", false, FichierBasic, false, FichierPascal,
         DossierUtilisateur::Creable, Personnel, true, TypeSource::C, FichierPascal, false, Systeme, false,
         true, -1, Illisible},
        {"dossier protégé, fichier de l'utilisateur illisible", false, FichierBasic, false, FichierPascal,
         DossierUtilisateur::Creable, Personnel, true, TypeSource::C, FichierPascal, false, Programme, false,
         true, -1, Illisible},
        // The folder that took the user's file keeps it when it may be written later.
        {"dossier protégé puis modifiable",
         false,
         FichierBasic,
         false,
         {},
         DossierUtilisateur::Creable,
         Personnel,
         false,
         TypeSource::BAS,
         FichierBasic,
         true,
         Programme,
         false,
         false,
         1},
        // A relative or empty $XDG_CONFIG_HOME names no folder, as the XDG rules say: ~/.config stands for
        // it, never a folder taken from where the program was started (beside a program installed for
        // everyone).
        {"dossier du système modifiable, XDG_CONFIG_HOME relatif",
         true,
         {},
         false,
         {},
         DossierUtilisateur::Creable,
         Personnel,
         true,
         TypeSource::C,
         FichierDuPremierLancement,
         true,
         Systeme,
         true,
         false,
         -1,
         {},
         QByteArray("relatif/.config")},
        {"dossier du système modifiable, XDG_CONFIG_HOME « . »",
         true,
         {},
         false,
         {},
         DossierUtilisateur::Creable,
         Personnel,
         true,
         TypeSource::C,
         FichierDuPremierLancement,
         true,
         Systeme,
         true,
         false,
         -1,
         {},
         QByteArray(".")},
        {"dossier du système, XDG_CONFIG_HOME vide",
         false,
         FichierBasic,
         false,
         {},
         DossierUtilisateur::Creable,
         Personnel,
         false,
         TypeSource::BAS,
         FichierBasic,
         true,
         Systeme,
         false,
         false,
         -1,
         {},
         QByteArray()},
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

        std::optional<UtilisateurOrdinaire> ordinaire;
        if (!c.enRoot)
            ordinaire.emplace(lecteurs);
        const QString aCote = joint(c.programme, QStringLiteral("brivelle.ini"));
        const QString cheminAttendu = c.cheminAttendu == ACote ? aCote : c.cheminAttendu;
        lecteurs.creeRepertoire(c.programme);
        definitRepertoireProgramme(c.programme);
        // Started from the program's folder, where a relative name would lead.
        ASSERT_EQ(::chdir(QFile::encodeName(lecteurs.natif(c.programme)).constData()), 0);
        if (!c.aCote.isEmpty()) {
            lecteurs.ecrit(aCote, c.aCote);
            ASSERT_TRUE(QFile::setPermissions(lecteurs.natif(aCote), c.aCoteModifiable ? Ecriture : Lecture));
        }
        if (!c.personnel.isEmpty()) {
            lecteurs.ecrit(Personnel, c.personnel);
            if (c.personnelIllisible) {
                ASSERT_TRUE(QFile::setPermissions(lecteurs.natif(Personnel), QFile::WriteOwner));
            }
        }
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
        if (c.xdg) {
            qputenv("XDG_CONFIG_HOME", *c.xdg);
            qputenv("HOME", QFile::encodeName(lecteurs.natif(QStringLiteral("C:\\MAISON"))));
        }
        if (!c.programmeModifiable) {
            ASSERT_TRUE(QFile::setPermissions(lecteurs.natif(c.programme), Lecture));
        }

        ChargeConfiguration(rapporteur);
        EXPECT_EQ(configuration().cheminConfiguration, cheminAttendu);
        EXPECT_EQ(rapporteur.messages.size(), c.messageAttendu ? 1u : 0u);
        if (!c.message.isEmpty() && !rapporteur.messages.empty()) {
            EXPECT_EQ(rapporteur.messages[0].texte, c.message);
        }
        EXPECT_EQ(configuration().typeCourant, c.typeAttendu);
        if (c.personnelIllisible) {
            ASSERT_TRUE(
                QFile::setPermissions(lecteurs.natif(Personnel), QFile::ReadOwner | QFile::WriteOwner));
        }
        EXPECT_EQ(lecteurs.lit(Personnel), personnelAttendu);
        EXPECT_EQ(lecteurs.existe(Personnel), !personnelAttendu.isEmpty());
        if (c.personnelIllisible) {
            ASSERT_TRUE(QFile::setPermissions(lecteurs.natif(Personnel), QFile::WriteOwner));
        }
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
        // A file beside a protected program, or beside one installed for everyone, is never touched.
        if (!c.programmeModifiable || c.programme == Systeme) {
            EXPECT_EQ(lecteurs.lit(aCote), c.aCote);
            EXPECT_EQ(lecteurs.existe(aCote), !c.aCote.isEmpty());
        }

        // The Oui of the configuration window, then the next start, the program's folder as it is then.
        configuration().typeParDefaut = TypeSource::ASM;
        EXPECT_EQ(SauveConfiguration().reussi(), c.sauvegardeGardee);
        if (c.modifiableEnsuite >= 0) {
            ASSERT_TRUE(
                QFile::setPermissions(lecteurs.natif(c.programme), c.modifiableEnsuite ? Ecriture : Lecture));
        }
        reinitialiseConfiguration();
        rapporteur.messages.clear();
        ChargeConfiguration(rapporteur);
        EXPECT_EQ(configuration().cheminConfiguration, cheminAttendu);
        EXPECT_EQ(configuration().typeCourant, c.sauvegardeGardee ? TypeSource::ASM : c.typeAttendu);
        EXPECT_EQ(rapporteur.messages.size(), c.messageAttendu && !c.sauvegardeGardee ? 1u : 0u);
        if (c.programme == Systeme) {
            EXPECT_EQ(lecteurs.lit(aCote), c.aCote);
            EXPECT_EQ(lecteurs.existe(aCote), !c.aCote.isEmpty());
        }

        QFile::setPermissions(lecteurs.natif(Personnel), QFile::ReadOwner | QFile::WriteOwner);
        QFile::setPermissions(lecteurs.natif(c.programme), Ecriture);
        QFile::setPermissions(lecteurs.natif(QStringLiteral("C:\\BLOQUE")), Ecriture);
    }
}

// Without HOME (cron, a service, "env -i"), the home is the user's entry in the password database, as the
// shell's "~" would find it: not "/", which put the settings in /.config.
TEST_F(EmplacementConfiguration, sansHomeLeDossierDuCompte) {
    reinitialiseSysteme();
    qunsetenv("HOME");
    qunsetenv("XDG_CONFIG_HOME");
    const passwd* compte = ::getpwuid(::getuid());
    ASSERT_NE(compte, nullptr);
    const QByteArray attendu = QByteArray(compte->pw_dir) + "/.config/brivelle";
    ASSERT_NE(attendu, "/.config/brivelle") << "le compte des essais a « / » pour dossier";
    EXPECT_EQ(repertoireReglagesUtilisateur(), cheminDepuisNatif(attendu));
    qputenv("HOME", "");
    EXPECT_EQ(repertoireReglagesUtilisateur(), cheminDepuisNatif(attendu));
}

} // namespace
