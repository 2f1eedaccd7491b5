/*
 * Runs the file layer against real entries in temporary folders that stand in for drives. Each
 * test builds its tree through the fixture's LecteursTemporaires, or through raw POSIX calls for
 * links, pipes and undecodable names, then compares the answer or what is left on disk. The layer
 * is given drive paths such as C:\SRC, while natif gives the host path of the same place for
 * symlink, lstat and QDir. Results test false on failure and carry a reason, so the tests assert
 * success before they dereference.
 */
#include "lecteurstemporaires.h"
#include "systeme/fichiers.h"
#include "systeme/lecteurs.h"
#include "utilisateurordinaire.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace brivelle;

namespace {

class Fichiers : public ::testing::Test {
protected:
    LecteursTemporaires lecteurs;
    // Whole seconds with no milliseconds, so the date read back can be compared for equality.
    const QDateTime date = QDateTime(QDate(1996, 6, 2), QTime(12, 45, 16));
};

TEST_F(Fichiers, seulsLesFichiersOrdinairesSontEnumeres) {
    lecteurs.ecrit("C:\\SRC\\main.c", "int main;");
    lecteurs.ecrit("C:\\SRC\\README", "");
    lecteurs.ecrit("C:\\SRC\\.cache.c", "");
    lecteurs.ecrit(QStringLiteral("C:\\SRC\\laté.c"), "");
    lecteurs.creeRepertoire("C:\\SRC\\sous.c");
    const QByteArray src = QFile::encodeName(lecteurs.natif("C:\\SRC"));
    // The pipe, like the links and the folder, has a name ending in .c, so only its type can keep
    // it out of the list.
    ASSERT_EQ(::mkfifo(src + "/tube.c", 0600), 0);
    // The target is relative to the link's own folder. This link is listed because it leads to an
    // ordinary file, while the next two, one broken and one leading to a folder, are not.
    ASSERT_EQ(::symlink("main.c", src + "/lien.c"), 0);
    ASSERT_EQ(::symlink("absent.c", src + "/casse.c"), 0);
    ASSERT_EQ(::symlink("sous.c", src + "/versdossier.c"), 0);
    const int brut = ::open(src + "/brut\xE9.c", O_WRONLY | O_CREAT, 0644); // not UTF-8
    ASSERT_GE(brut, 0);
    ::close(brut);

    // fichiersOrdinaires takes no path and lists the current directory, so the change must come
    // first.
    ASSERT_TRUE(changeRepertoire("C:\\SRC"));
    Valeur<QStringList> noms = fichiersOrdinaires();
    ASSERT_TRUE(noms);
    QStringList tries = *noms;
    tries.sort();
    QStringList attendus = {"README", QStringLiteral("laté.c"), "lien.c", "main.c"};
    // A byte that does not decode becomes the lone surrogate 0xDC00 plus the byte: 0xE9 gives
    // 0xDCE9. The hidden .cache.c is absent from the expected names.
    attendus.append(QStringLiteral("brut") + QChar(char16_t(0xDCE9)) + QStringLiteral(".c"));
    attendus.sort();
    EXPECT_EQ(tries, attendus);
    ::unlink(src + "/brut\xE9.c"); // QTemporaryDir cannot remove a name that is not UTF-8
}

// A name is taken by any entry, even a link that leads nowhere, which a file written there would follow.
TEST_F(Fichiers, entreeExisteVoitToutNomPris) {
    lecteurs.ecrit("C:\\SRC\\main.c", "");
    lecteurs.creeRepertoire("C:\\SRC\\sous");
    const QByteArray src = QFile::encodeName(lecteurs.natif("C:\\SRC"));
    ASSERT_EQ(::symlink("absent.c", src + "/casse.c"), 0);
    ASSERT_EQ(::symlink("main.c", src + "/lien.c"), 0);
    // In the last row the text before the NUL names an existing file, so a path cut short there
    // would wrongly answer true.
    const struct {
        QString chemin;
        bool pris;
    } cas[] = {
        {"C:\\SRC\\main.c", true},    {"C:\\SRC\\sous", true},
        {"C:\\SRC\\casse.c", true},   {"C:\\SRC\\lien.c", true},
        {"C:\\SRC\\absent.c", false}, {"C:\\ABSENT\\main.c", false},
        {"Q:\\SRC\\main.c", false},   {QStringLiteral("C:\\SRC\\main.c") + QChar(0), false},
    };
    for (const auto& c : cas)
        EXPECT_EQ(entreeExiste(c.chemin), c.pris) << c.chemin.toStdString();
}

TEST_F(Fichiers, repertoireIntrouvableDitPourquoi) {
    lecteurs.creeRepertoire("C:\\PARTI");
    ASSERT_TRUE(changeRepertoire("C:\\PARTI"));
    // Removed by its host path while it is still the current directory: the listing must then fail
    // with a reason, not return an empty list.
    QDir(lecteurs.natif("C:\\PARTI")).removeRecursively();
    const Valeur<QStringList> noms = fichiersOrdinaires();
    EXPECT_FALSE(noms);
    EXPECT_TRUE(noms.raison().contains("introuvable")) << noms.raison().toStdString();
}

TEST_F(Fichiers, tailleEtDateALaSeconde) {
    lecteurs.ecrit("C:\\a.c", QByteArray(1234, 'x'), date);
    const Valeur<InfoFichier> info = infoFichier("C:\\a.c");
    ASSERT_TRUE(info);
    EXPECT_EQ(info->taille, 1234);
    EXPECT_EQ(info->dateModification(), date);
}

TEST_F(Fichiers, ecritureAtomique) {
    lecteurs.ecrit("C:\\f.txt", "ancien");
    ASSERT_TRUE(ecritFichier("C:\\f.txt", "neuf"));
    EXPECT_EQ(lecteurs.lit("C:\\f.txt"), "neuf");
    lecteurs.creeRepertoire("C:\\dossier");
    EXPECT_FALSE(ecritFichier("C:\\dossier", "x"));
    // The parent folder is missing, and a write does not create it.
    EXPECT_FALSE(ecritFichier("C:\\absent\\f.txt", "x"));
    EXPECT_TRUE(repertoireExiste("C:\\dossier"));

    // What a killed write left beside the file goes with the next write there.
    lecteurs.ecrit("C:\\.~brivelle-ancienforme", QByteArray(4096, 'x'));
    ASSERT_TRUE(ecritFichier("C:\\f.txt", "encore"));
    EXPECT_FALSE(lecteurs.existe("C:\\.~brivelle-ancienforme"));
}

TEST_F(Fichiers, uneEcritureParUnLienRemplaceSaCibleEtGardeLeLien) {
    lecteurs.ecrit("D:\\REGLAGES\\vrai.ini", "ancien");
    lecteurs.creeRepertoire("C:\\PROG");
    const QByteArray lien = QFile::encodeName(lecteurs.natif("C:\\PROG\\brivelle.ini"));
    ASSERT_EQ(
        ::symlink(QFile::encodeName(lecteurs.natif("D:\\REGLAGES\\vrai.ini")).constData(), lien.constData()),
        0);
    ASSERT_TRUE(ecritFichier("C:\\PROG\\brivelle.ini", "neuf"));
    EXPECT_EQ(lecteurs.lit("D:\\REGLAGES\\vrai.ini"), "neuf");
    struct stat s;
    // lstat looks at the link itself; stat would follow it and could not tell whether the link was
    // replaced by a file.
    ASSERT_EQ(::lstat(lien.constData(), &s), 0);
    EXPECT_TRUE(S_ISLNK(s.st_mode));
    // Hidden entries are included so that a temporary file left beside the target, whose name
    // would start with a dot, would show up.
    EXPECT_EQ(QDir(lecteurs.natif("D:\\REGLAGES"))
                  .entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList{"vrai.ini"});
}

TEST_F(Fichiers, lectureEtCreation) {
    lecteurs.ecrit("C:\\f.txt", "abc");
    EXPECT_TRUE(fichierLisible("C:\\f.txt"));
    EXPECT_FALSE(fichierLisible("C:\\absent"));
    EXPECT_FALSE(fichierLisible("C:\\BRIVELLE"));
    EXPECT_EQ(*litFichier("C:\\f.txt"), "abc");
    EXPECT_FALSE(litFichier("C:\\BRIVELLE"));

    ASSERT_TRUE(creeRepertoire("C:\\imprim"));
    EXPECT_TRUE(repertoireExiste("C:\\imprim"));
    const Resultat deja = creeRepertoire("C:\\imprim");
    EXPECT_FALSE(deja);
    EXPECT_TRUE(deja.raison().contains("existe")) << deja.raison().toStdString();
    // Neither C:\a nor C:\a\b exists: only the last folder of a path is created, so this fails.
    EXPECT_FALSE(creeRepertoire("C:\\a\\b\\c"));

    lecteurs.creeRepertoire("C:\\imprim\\z");
    lecteurs.creeRepertoire("C:\\imprim\\.cache");
    lecteurs.ecrit("C:\\imprim\\f.c", "");
    // The hidden folder and the ordinary file are both left out, which leaves only z.
    EXPECT_EQ(*sousRepertoires("C:\\imprim"), QStringList{"z"});
}

// A folder reached from its parent for a store of its own: made for its owner alone, and never reached
// through a link or in place of a file.
TEST_F(Fichiers, unSousDossierNeSAtteintJamaisParUnLien) {
    lecteurs.creeRepertoire("C:\\COPIE");
    lecteurs.creeRepertoire("C:\\DEHORS");
    lecteurs.ecrit("C:\\COPIE\\fichier", "");
    ASSERT_EQ(::symlink(QFile::encodeName(lecteurs.natif("C:\\DEHORS")).constData(),
                        QFile::encodeName(lecteurs.natif("C:\\COPIE\\lien")).constData()),
              0);
    const Valeur<Dossier> copie = Dossier::ouvre("C:\\COPIE");
    ASSERT_TRUE(copie) << copie.raison().toStdString();
    // The mask can only be read by setting it, so it is set to 0 and put back at once by the next
    // call.
    const ::mode_t masque = ::umask(0);
    ::umask(masque);
    // The order of rows matters: "neuf" is created by the first of its two rows and merely opened
    // by the second, where cree is false.
    const struct {
        const char* nom;
        bool cree;
        int erreur; // 0: opened
        int ouBien; // the other answer a kernel may give
    } cas[] = {
        {"absent", false, ENOENT, ENOENT},
        {"fichier", true, ENOTDIR, ENOTDIR},
        {"lien", true, ELOOP, ENOTDIR},
        {"lien", false, ELOOP, ENOTDIR},
        {"neuf", true, 0, 0},
        {"neuf", false, 0, 0},
    };
    for (const auto& c : cas) {
        int erreur = 0;
        const std::optional<Dossier> dossier = copie->sousDossier(c.nom, c.cree, erreur);
        // erreur counts only when no Dossier came back; 0 stands for opened, as in the table.
        const int vu = dossier ? 0 : erreur;
        EXPECT_TRUE(vu == c.erreur || vu == c.ouBien) << c.nom << ": " << vu;
        if (dossier) {
            EXPECT_EQ(dossier->chemin(), QStringLiteral("C:\\COPIE\\") + QLatin1String(c.nom));
        }
    }
    struct stat neuf;
    ASSERT_EQ(::stat(QFile::encodeName(lecteurs.natif("C:\\COPIE\\neuf")).constData(), &neuf), 0);
    // The mask is taken into account: with 022, 0700 & ~022 stays 0700, so group and others get
    // nothing.
    EXPECT_EQ(neuf.st_mode & 0777, 0700u & ~masque);
    EXPECT_FALSE(lecteurs.existe("C:\\DEHORS\\absent"));
    // A creation that had gone through the link would have left its entry here.
    EXPECT_EQ(QDir(lecteurs.natif("C:\\DEHORS")).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
              QStringList());
}

} // namespace
