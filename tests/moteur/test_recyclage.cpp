#include "moteur/effaceur.h"
#include "moteur/recyclage.h"
#include "systeme/temporaires.h"

#include "repertoireouvert.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

namespace brivelle {
namespace {

// Earlier copies swapped out of their names, as a run hands them over: which may be written over.
using RecyclageDeCopies = RepertoireOuvert;

// A file is written over only where that changes nothing but its bytes: any other goes to be removed, and
// what it shares (another name, a reader) stays as it was.
TEST_F(RecyclageDeCopies, seulUnFichierSansAutreNomNiAttributEstReecrit) {
    enum class Sorte { Simple, DeuxNoms, Attribut, Ouvert, Repertoire, Tube, Absent };
    const struct {
        const char* cas;
        Sorte sorte;
        bool repris;
    } cas[] = {
        {"fichier simple", Sorte::Simple, true},
        {"fichier qui a un autre nom", Sorte::DeuxNoms, false},
        {"fichier qui a un attribut étendu", Sorte::Attribut, false},
        {"fichier qu'un programme lit encore", Sorte::Ouvert, false},
        {"répertoire mis à sa place", Sorte::Repertoire, false},
        {"tube mis à sa place", Sorte::Tube, false},
        {"fichier disparu", Sorte::Absent, false},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(c.cas);
        const QByteArray nom = ".~brivelle-1-x-1";
        const QString chemin = racine.filePath(QString::fromLatin1(nom));
        ecrit(QString::fromLatin1(nom), QByteArray(1000, 'v'));
        QFile lecteur(chemin);
        switch (c.sorte) {
        case Sorte::DeuxNoms:
            ASSERT_EQ(::link(QFile::encodeName(chemin).constData(),
                             QFile::encodeName(racine.filePath("autre")).constData()),
                      0);
            break;
        case Sorte::Attribut:
            if (::setxattr(QFile::encodeName(chemin).constData(), "user.brivelle", "1", 1, 0) != 0)
                GTEST_SKIP() << "pas d'attributs étendus ici";
            break;
        case Sorte::Ouvert:
            ASSERT_TRUE(lecteur.open(QIODevice::ReadOnly));
            break;
        case Sorte::Repertoire:
            ASSERT_TRUE(QFile::remove(chemin) && QDir().mkdir(chemin));
            break;
        case Sorte::Tube:
            ASSERT_TRUE(QFile::remove(chemin));
            ASSERT_EQ(::mkfifo(QFile::encodeName(chemin).constData(), 0600), 0);
            break;
        case Sorte::Absent:
            ASSERT_TRUE(QFile::remove(chemin));
            break;
        case Sorte::Simple:
            break;
        }
        {
            Effaceur effaceur(fd);
            Recyclage recyclage(fd, effaceur);
            recyclage.depose({{nom, 1000}});
            QByteArray repris;
            off_t ancienne = 0;
            const Descripteur sortie(recyclage.reprend(10, 0640, repris, ancienne));
            EXPECT_EQ(sortie.valide(), c.repris);
            if (sortie.valide()) {
                EXPECT_EQ(repris, nom);
                struct stat etat;
                ASSERT_EQ(::fstat(sortie.get(), &etat), 0);
                EXPECT_EQ(etat.st_mode & 0777, 0640 & ~masqueCreation());
                ::unlinkat(fd, repris.constData(), 0);
            }
            EXPECT_EQ(recyclage.reprend(10, 0640, repris, ancienne), -1);
            effaceur.attends();
        }
        if (c.sorte == Sorte::DeuxNoms) {
            EXPECT_EQ(lit(QStringLiteral("autre")), QByteArray(1000, 'v'));
            ASSERT_TRUE(QFile::remove(racine.filePath("autre")));
        }
        if (c.sorte == Sorte::Ouvert) {
            EXPECT_EQ(lecteur.readAll(), QByteArray(1000, 'v'));
        }
        if (c.sorte == Sorte::Repertoire)
            QDir(chemin).removeRecursively();
        EXPECT_EQ(entrees(), QStringList());
    }
}

// A file that takes as many blocks is written over with no block freed nor added; else the largest smaller
// one, whose blocks are all kept; else the smallest. What is not taken is removed at the end.
TEST_F(RecyclageDeCopies, prendAutantDeBlocsSinonLePlusGrandPlusPetit) {
    const QList<QPair<QByteArray, qsizetype>> fichiers{{".~brivelle-1-x-1", 100},
                                                       {".~brivelle-1-x-2", 5000},
                                                       {".~brivelle-1-x-3", 20000},
                                                       {".~brivelle-1-x-4", 300},
                                                       {".~brivelle-1-x-5", 70000}};
    std::vector<std::pair<QByteArray, off_t>> sortis;
    for (const auto& [nom, taille] : fichiers) {
        ecrit(QString::fromLatin1(nom), QByteArray(taille, 'v'));
        sortis.emplace_back(nom, taille);
    }
    Effaceur effaceur(fd);
    {
        Recyclage recyclage(fd, effaceur);
        recyclage.depose(std::move(sortis));
        const struct {
            off_t taille;
            QByteArray attendu;
            off_t ancienne;
        } demandes[] = {
            {4200, ".~brivelle-1-x-2", 5000},   // two blocks as well
            {90000, ".~brivelle-1-x-5", 70000}, // none as large
            {2000, ".~brivelle-1-x-4", 300},    // the one above takes more blocks
            {0, ".~brivelle-1-x-1", 100},       // none smaller
        };
        for (const auto& d : demandes) {
            QByteArray repris;
            off_t ancienne = -1;
            const Descripteur sortie(recyclage.reprend(d.taille, 0600, repris, ancienne));
            EXPECT_TRUE(sortie.valide());
            EXPECT_EQ(repris, d.attendu) << d.taille;
            EXPECT_EQ(ancienne, d.ancienne) << d.taille;
        }
    }
    effaceur.attends();
    EXPECT_EQ(entrees(),
              (QStringList{".~brivelle-1-x-1", ".~brivelle-1-x-2", ".~brivelle-1-x-4", ".~brivelle-1-x-5"}));
}

} // namespace
} // namespace brivelle
