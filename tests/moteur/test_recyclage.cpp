#include "moteur/attributs.h"
#include "moteur/effaceur.h"
#include "moteur/recyclage.h"
#include "systeme/temporaires.h"

#include "ouverturesousbail.h"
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
    enum class Sorte { Simple, DeuxNoms, Attribut, Ouvert, Repertoire, Tube, Absent, Etiquette };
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
        // A new file of this directory gets no such label: the copy would keep one of the earlier copy's.
        {"fichier qui a une étiquette de sécurité qu'un nouveau fichier n'a pas", Sorte::Etiquette, false},
    };
    // A case that this file system cannot set up is left out, said at the end; the others still run.
    QStringList sautes;
    for (const auto& c : cas) {
        SCOPED_TRACE(c.cas);
        const QByteArray nom = ".~brivelle-1-x-1";
        const QString chemin = racine.filePath(QString::fromLatin1(nom));
        ecrit(QString::fromLatin1(nom), QByteArray(1000, 'v'));
        QFile lecteur(chemin);
        const auto saute = [&](const char* raison) {
            sautes.append(QStringLiteral("%1 (%2)").arg(QString::fromUtf8(c.cas), QString::fromUtf8(raison)));
            QFile::remove(chemin);
        };
        switch (c.sorte) {
        case Sorte::DeuxNoms:
            ASSERT_EQ(::link(QFile::encodeName(chemin).constData(),
                             QFile::encodeName(racine.filePath("autre")).constData()),
                      0);
            break;
        case Sorte::Attribut:
            if (::setxattr(QFile::encodeName(chemin).constData(), "user.brivelle", "1", 1, 0) != 0) {
                saute("pas d'attributs étendus ici");
                continue;
            }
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
        case Sorte::Etiquette:
            if (::setxattr(QFile::encodeName(chemin).constData(), "security.brivelle", "x", 1, 0) != 0) {
                saute("pas d'attributs de sécurité ici (il faut être root)");
                continue;
            }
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
    if (!sautes.isEmpty())
        GTEST_SKIP() << "cas sautés : " << sautes.join(QStringLiteral(" ; ")).toStdString();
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

// A program that opens an earlier copy in the very instant its lease is taken is held back until the lease
// goes, and then reads it: the file is not written over, and that program reads the bytes it opened.
TEST_F(RecyclageDeCopies, uneOuvertureAuMomentDuBailEmpecheLaReecriture) {
    const QByteArray nom = ".~brivelle-1-x-1";
    ecrit(QString::fromLatin1(nom), QByteArray(1000, 'v'));
    Effaceur effaceur(fd);
    std::vector<int> ouverts;
    {
        Recyclage recyclage(fd, effaceur);
        recyclage.depose({{nom, 1000}});
        OuvertureSousBail ouverture;
        QByteArray repris;
        off_t ancienne = 0;
        const Descripteur sortie(recyclage.reprend(1000, 0600, repris, ancienne));
        EXPECT_FALSE(sortie.valide()) << "réécrite alors qu'un programme l'ouvrait";
        if (sortie.valide()) {
            ASSERT_EQ(::ftruncate(sortie.get(), 0), 0);
        }
        ouverts = ouverture.ouverts();
        ASSERT_EQ(ouverts.size(), 1u);
        ASSERT_GE(ouverts.front(), 0);
        char octets[2000];
        EXPECT_EQ(::pread(ouverts.front(), octets, sizeof octets, 0), 1000);
        EXPECT_EQ(QByteArray(octets, 1000), QByteArray(1000, 'v'));
    }
    effaceur.attends();
    EXPECT_EQ(entrees(), QStringList());
}

// What an earlier copy may carry and still be written over as a new one: exactly the security attributes that
// a new file of the directory is given, nothing else.
TEST(AttributsDeNeuf, seulesLesEtiquettesDeSecuriteDUnNouveauFichierSontAdmises) {
    const Attributs etiquette{{"security.selinux", "system_u:object_r:user_home_t:s0"}};
    const struct {
        const char* cas;
        Attributs fichier;
        Attributs neuf;
        bool admis;
    } cas[] = {
        {"aucun, comme un nouveau fichier", {}, {}, true},
        {"l'étiquette d'un nouveau fichier", etiquette, etiquette, true},
        {"l'étiquette et l'empreinte d'un nouveau fichier",
         {{"security.ima", "1"}, {"security.selinux", "a"}},
         {{"security.ima", "1"}, {"security.selinux", "a"}},
         true},
        {"une autre étiquette", {{"security.selinux", "system_u:object_r:tmp_t:s0"}}, etiquette, false},
        {"une étiquette qu'un nouveau fichier n'a pas", {{"security.brivelle", "x"}}, {}, false},
        {"sans l'étiquette qu'un nouveau fichier a", {}, etiquette, false},
        {"une liste d'accès", {{"system.posix_acl_access", "liste"}}, {}, false},
        {"la liste d'accès d'un nouveau fichier",
         {{"system.posix_acl_access", "liste"}},
         {{"system.posix_acl_access", "liste"}},
         false},
        {"une note d'utilisateur", {{"user.note", "1"}}, {}, false},
        {"une note d'utilisateur en plus de l'étiquette",
         {{"security.selinux", "system_u:object_r:user_home_t:s0"}, {"user.note", "1"}},
         etiquette,
         false},
        {"un attribut de confiance", {{"trusted.brivelle", "1"}}, {}, false},
    };
    for (const auto& c : cas)
        EXPECT_EQ(attributsDeNeuf(c.fichier, c.neuf), c.admis) << c.cas;
}

// Each attribute is read whole: its name, and its value as bytes (empty, or holding a zero byte).
TEST_F(RecyclageDeCopies, lesAttributsSontLusEntiers) {
    ecrit(QStringLiteral("f"), "contenu");
    const QByteArray chemin = QFile::encodeName(racine.filePath(QStringLiteral("f")));
    const Attributs poses{{"user.brivelle", "1"}, {"user.vide", ""}, {"user.binaire", QByteArray("a\0b", 3)}};
    for (const auto& [nom, valeur] : poses) {
        if (::setxattr(chemin.constData(), nom.constData(), valeur.constData(), size_t(valeur.size()), 0) !=
            0)
            GTEST_SKIP() << "pas d'attributs étendus ici";
    }
    const Descripteur fichier(::open(chemin.constData(), O_RDONLY | O_CLOEXEC));
    ASSERT_TRUE(fichier.valide());
    const std::optional<Attributs> lus = litAttributs(fichier.get());
    ASSERT_TRUE(lus.has_value());
    // A security module may label every file: what it adds is not the test's.
    Attributs siens = *lus;
    std::erase_if(siens, [](const auto& attribut) { return attribut.first.startsWith("security."); });
    EXPECT_EQ(siens, poses);
}

} // namespace
} // namespace brivelle
