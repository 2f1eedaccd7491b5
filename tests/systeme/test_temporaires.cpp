#include "pannessysteme.h"

#include "systeme/temporaires.h"

#include "repertoireouvert.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <optional>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace brivelle {
namespace {

// The hidden temporaries through which Brivelle replaces files: whose they are, when they are leftovers, and
// what a replacement makes durable.

using Temporaires = RepertoireOuvert;

QStringList tries(QStringList noms) {
    noms.sort();
    return noms;
}

// A leftover is known by the lock of its writer, not by the process number in its name: names of live
// processes (init, the test's parent, the test itself) go when nobody holds their lock, and a live writer's
// files stay.
TEST_F(Temporaires, unResteSeJugeAuVerrouDeSonEcrivainEtNonAuNumeroDeProcessus) {
    std::shared_ptr<Proprietaire> vivant = Proprietaire::cree(fd);
    ASSERT_TRUE(vivant);
    QByteArray temporaire;
    const Descripteur enCours(vivant->creeTemporaire(0644, temporaire));
    ASSERT_TRUE(enCours.valide());
    EXPECT_TRUE(temporaire.startsWith(vivant->nom() + '-')) << temporaire.constData();
    EXPECT_TRUE(vivant->nom().startsWith(".~brivelle-" + QByteArray::number(::getpid()) + '-'));
    // A file written alone (brivelle.ini, the update-date file) is its own writer.
    QByteArray seul;
    Descripteur seulEnCours(creeTemporaireSeul(fd, 0644, seul));
    ASSERT_TRUE(seulEnCours.valide());

    const QString parent = QString::number(::getppid());
    const QString soi = QString::number(::getpid());
    const QStringList restes = {
        QStringLiteral(".~brivelle-1-abc"),                   // a lock file named after init
        QStringLiteral(".~brivelle-%1-abc-3").arg(parent),    // a temporary whose lock file is gone
        QStringLiteral(".~brivelle-%1-xyz").arg(soi),         // this process's name, nobody's lock
        QStringLiteral(".~brivelle-%1-xyz-0").arg(soi),       // and its temporary
        QStringLiteral(".~brivelle-ancienforme"),             // an older form
        QStringLiteral(".~brivelle-%1-ancienne").arg(parent), // an older temporary of a live process
    };
    for (const QString& reste : restes)
        ecrit(reste, "reste");
    ecrit(QStringLiteral(".~autre"), "pas à Brivelle");
    ASSERT_TRUE(QDir(racine.path()).mkdir(QStringLiteral(".~brivelle-dossier")));

    retireRestes(fd);
    EXPECT_EQ(entrees(), tries({QString::fromLatin1(vivant->nom()), QString::fromLatin1(temporaire),
                                QString::fromLatin1(seul), QStringLiteral(".~autre"),
                                QStringLiteral(".~brivelle-dossier")}));
    EXPECT_TRUE(enCours.valide());
    seulEnCours.ferme();

    // The writer gone, its lock file goes with it; what it left is a leftover.
    const QString nomVerrou = QString::fromLatin1(vivant->nom());
    vivant.reset();
    EXPECT_FALSE(entrees().contains(nomVerrou));
    retireRestes(fd);
    EXPECT_EQ(entrees(), tries({QStringLiteral(".~autre"), QStringLiteral(".~brivelle-dossier")}));
}

// Another process's writer, whatever its process number means here: alive as long as it holds its lock, a
// leftover once it is killed, its threads' hidden directories with it, contents and all.
TEST_F(Temporaires, lEcrivainDUnAutreProcessusVitTantQuIlTientSonVerrou) {
    int pret[2];
    int attente[2];
    ASSERT_EQ(::pipe(pret), 0);
    ASSERT_EQ(::pipe(attente), 0);
    const pid_t enfant = ::fork();
    ASSERT_GE(enfant, 0);
    if (enfant == 0) {
        const std::shared_ptr<Proprietaire> ecrivain = Proprietaire::cree(fd);
        QByteArray nom;
        const Descripteur temporaire(ecrivain ? ecrivain->creeTemporaire(0600, nom) : -1);
        // A hidden directory of one of its threads, with a temporary in it.
        const QByteArray dossier = ecrivain ? ecrivain->nom() + "-_0" : QByteArray();
        const bool fait =
            temporaire.valide() && ::mkdirat(fd, dossier.constData(), 0700) == 0 &&
            Descripteur(::openat(fd, (dossier + "/0").constData(), O_CREAT | O_WRONLY, 0600)).valide();
        const char octet = fait ? 'o' : 'n';
        [[maybe_unused]] const ssize_t e = ::write(pret[1], &octet, 1);
        char fin;
        [[maybe_unused]] const ssize_t l = ::read(attente[0], &fin, 1);
        ::_exit(0);
    }
    char octet = 0;
    ASSERT_EQ(::read(pret[0], &octet, 1), 1);
    ASSERT_EQ(octet, 'o');
    const QStringList duVivant = entrees();
    ASSERT_EQ(duVivant.size(), 3) << duVivant.join(' ').toStdString();
    const QString dossier = duVivant.filter(QStringLiteral("-_0")).value(0);
    ASSERT_FALSE(dossier.isEmpty());

    retireRestes(fd);
    EXPECT_EQ(entrees(), duVivant);
    EXPECT_EQ(QDir(racine.filePath(dossier)).entryList(QDir::Files), QStringList{QStringLiteral("0")});

    ::kill(enfant, SIGKILL);
    ::waitpid(enfant, nullptr, 0);
    retireRestes(fd);
    EXPECT_TRUE(entrees().isEmpty()) << entrees().join(' ').toStdString();
    for (const int f : {pret[0], pret[1], attente[0], attente[1]})
        ::close(f);
}

// Whether someone is at work in a directory goes by the locks, as leftovers do: a lock file that nobody
// holds, a temporary without its lock file or a folder under the pattern say nobody is.
TEST_F(Temporaires, unEcrivainEstPresentTantQuIlTientSonVerrou) {
    EXPECT_FALSE(ecrivainPresent(fd));
    ecrit(QStringLiteral(".~brivelle-1-abc"), "verrou de personne");
    ecrit(QStringLiteral(".~brivelle-1-xyz-0"), "temporaire sans verrou");
    ASSERT_TRUE(QDir(racine.path()).mkdir(QStringLiteral(".~brivelle-dossier")));
    EXPECT_FALSE(ecrivainPresent(fd));

    std::shared_ptr<Proprietaire> vivant = Proprietaire::cree(fd);
    ASSERT_TRUE(vivant);
    EXPECT_TRUE(ecrivainPresent(fd));
    vivant.reset();
    EXPECT_FALSE(ecrivainPresent(fd));

    QByteArray seul;
    Descripteur seulEnCours(creeTemporaireSeul(fd, 0600, seul));
    ASSERT_TRUE(seulEnCours.valide());
    EXPECT_TRUE(ecrivainPresent(fd));
    seulEnCours.ferme();
    EXPECT_FALSE(ecrivainPresent(fd));
}

// A temporary written whole for a name it takes later: there, whole and durable, or not there at all.
TEST_F(Temporaires, unTemporaireEcritEstEntierOuAbsent) {
    const std::shared_ptr<Proprietaire> ecrivain = Proprietaire::cree(fd);
    ASSERT_TRUE(ecrivain);
    const QString verrou = QString::fromLatin1(ecrivain->nom());
    const struct {
        const char* cas;
        int panne;
    } cas[] = {{"écrit", 0}, {"vidage refusé", EIO}};
    for (const auto& c : cas) {
        QByteArray nom;
        int erreur = 0;
        {
            const PanneSysteme panne(PanneSysteme::Appel::FsyncFichier, c.panne);
            erreur = ecrivain->ecritTemporaire(0600, "contenu", nom);
            EXPECT_EQ(panne.appels(PanneSysteme::Appel::FsyncFichier), 1) << c.cas;
        }
        EXPECT_EQ(erreur, c.panne) << c.cas;
        if (c.panne == 0) {
            EXPECT_TRUE(nom.startsWith(ecrivain->nom() + '-')) << c.cas;
            EXPECT_EQ(lit(QString::fromLatin1(nom)), "contenu") << c.cas;
            EXPECT_EQ(entrees(), tries({verrou, QString::fromLatin1(nom)})) << c.cas;
            ASSERT_EQ(::unlinkat(fd, nom.constData(), 0), 0);
        } else {
            EXPECT_TRUE(nom.isEmpty()) << c.cas;
            EXPECT_EQ(entrees(), QStringList{verrou}) << c.cas;
        }
    }
}

TEST(MasqueDeCreation, seLitDansLeStatutDuProcessusSansLeChanger) {
    const struct {
        QByteArray statut;
        std::optional<mode_t> masque;
    } cas[] = {
        {"Name:\tbrivelle\nUmask:\t0022\nState:\tR (running)\n", mode_t(022)},
        {"Umask:\t0077\n", mode_t(077)},
        {"Umask:\t0000\n", mode_t(0)},
        {"Name:\tbrivelle\nState:\tR (running)\n", std::nullopt},
        {"Umask:\t0099\n", std::nullopt},
        {"Umask:\t01777\n", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& c : cas)
        EXPECT_EQ(masqueDepuisStatut(c.statut), c.masque) << c.statut.constData();

    const mode_t masque = ::umask(027);
    ::umask(masque);
    EXPECT_EQ(masqueCreation(), masque);
    EXPECT_EQ(::umask(masque), masque);
}

// The new bytes are under the name, and the name on the disk, when a replacement says it is done: its
// directory was flushed after the rename. A directory that cannot be flushed (EINVAL) has nothing to flush;
// any other failure of that flush is a failure of the replacement.
TEST_F(Temporaires, unRemplacementFiniEstSurLeDisqueJusquASonNom) {
    struct stat repertoire;
    ASSERT_EQ(::fstat(fd, &repertoire), 0);
    const struct {
        const char* cas;
        int panne;
        int attendu;
    } cas[] = {
        {"répertoire rendu durable", 0, 0},
        {"répertoire qui ne se rend pas durable", EINVAL, 0},
        {"erreur d'écriture au vidage du répertoire", EIO, EIO},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(c.cas);
        ecrit(QStringLiteral("f.txt"), "ancien");
        const PanneSysteme panne(PanneSysteme::Appel::FsyncRepertoire, c.panne);
        {
            Remplacement remplacement(fd, "f.txt");
            ASSERT_EQ(remplacement.ouvre(0644), 0);
            ASSERT_EQ(::write(remplacement.fd(), "neuf", 4), 4);
            EXPECT_EQ(remplacement.termine(0644), c.attendu);
        }
        EXPECT_EQ(panne.fsyncsDuRepertoire(repertoire.st_dev, repertoire.st_ino), 1);
        EXPECT_EQ(lit(QStringLiteral("f.txt")), "neuf");
        EXPECT_EQ(entrees(), QStringList{"f.txt"});
    }
}

} // namespace
} // namespace brivelle
