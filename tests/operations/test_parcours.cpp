/*
 * Checks the steps that choose the files of a run: reading the current directory, taking the
 * extension of a name, selecting by extension and by floor date, and sorting. The directory is
 * read without a path argument, so those tests first make it current; selection with a floor needs
 * the same, as it gets bare names. What works on names alone is driven by tables, and the rest
 * runs on temporary drives.
 */
#include "impressionqt.h"
#include "lecteurstemporaires.h"

#include "operations/parcours.h"
#include "settings/tri.h"
#include "systeme/lecteurs.h"

#include <QFile>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

namespace brivelle {
namespace {

// The directory may give its names in any order, so they are sorted before the comparison. The
// sort goes by character code, capitals before small letters.
QStringList enOrdre(QStringList noms) {
    noms.sort();
    return noms;
}

// The extension is all that follows the first dot, not the last: x.tar.gz gives tar.gz and
// .profile gives profile. A name with no dot, or with nothing after it, gives an empty one.
TEST(ExtensionDe, suitLePremierPoint) {
    const struct {
        const char* nom;
        const char* extension;
    } cas[] = {
        {"MAIN.C", "C"},
        {"a.b.c", "b.c"},
        {"x.tar.gz", "tar.gz"},
        {".profile", "profile"},
        {"README", ""},
        {"A.", ""},
        {"a", ""},
        {".", ""},
        {"été.pas", "pas"},
    };
    for (const auto& c : cas)
        EXPECT_EQ(ExtensionDe(QString::fromUtf8(c.nom)), QString::fromUtf8(c.extension)) << c.nom;
}

// Kept are regular files, even empty or read-only ones, and a link that leads to one. The hidden
// file, the directory, the broken link and the pipe must be left out although their names end in
// .c.
TEST(ParcourtRepertoire, neGardeQueLesFichiersOrdinaires) {
    LecteursTemporaires lecteurs;
    lecteurs.ecrit(QStringLiteral("C:\\SRC\\MAIN.C"), "int main;");
    lecteurs.ecrit(QStringLiteral("C:\\SRC\\LISEZMOI"), "");
    lecteurs.ecrit(QStringLiteral("C:\\SRC\\.cache.c"), "cache");
    lecteurs.ecrit(QStringLiteral("C:\\SRC\\lecture.seule.h"), "h");
    lecteurs.creeRepertoire(QStringLiteral("C:\\SRC\\sous.c"));
    const QByteArray src = QFile::encodeName(lecteurs.natif(QStringLiteral("C:\\SRC")));
    ASSERT_EQ(::chmod(src + "/lecture.seule.h", 0444), 0);
    // The target is relative to the link's own directory, so this link reaches MAIN.C and the next
    // one reaches nothing.
    ASSERT_EQ(::symlink("MAIN.C", src + "/lien.c"), 0);
    ASSERT_EQ(::symlink("absent.c", src + "/casse.c"), 0);
    ASSERT_EQ(::mkfifo(src + "/tube.c", 0644), 0);

    ASSERT_TRUE(rendCourant(QStringLiteral("C:\\SRC")));
    const Valeur<QStringList> noms = ParcourtRepertoire();
    ASSERT_TRUE(noms) << noms.raison().toStdString();
    EXPECT_EQ(enOrdre(*noms), (QStringList{"LISEZMOI", "MAIN.C", "lecture.seule.h", "lien.c"}));
}

// A directory that holds nothing but directories is a success with an empty list, not a failure.
TEST(ParcourtRepertoire, repertoireSansFichierDonneUneListeVide) {
    LecteursTemporaires lecteurs;
    lecteurs.creeRepertoire(QStringLiteral("C:\\SRC\\A"));
    lecteurs.creeRepertoire(QStringLiteral("C:\\SRC\\B.C"));
    ASSERT_TRUE(rendCourant(QStringLiteral("C:\\SRC")));
    const Valeur<QStringList> noms = ParcourtRepertoire();
    ASSERT_TRUE(noms);
    EXPECT_TRUE(noms->isEmpty());
}

TEST(RendCourant, changeDeLecteurPuisDeRepertoire) {
    LecteursTemporaires lecteurs;
    lecteurs.creeRepertoire(QStringLiteral("D:\\SRC"));
    // The small letter is accepted, and the drive is then reported as a capital.
    ASSERT_TRUE(rendCourant(QStringLiteral("d:\\SRC")));
    EXPECT_EQ(lecteurCourant(), QLatin1Char('D'));
    EXPECT_EQ(repertoireCourant(), QStringLiteral("D:\\SRC"));

    const Resultat absent = rendCourant(QStringLiteral("C:\\ABSENT"));
    ASSERT_FALSE(absent);
    EXPECT_TRUE(absent.raison().contains(QStringLiteral("C:\\ABSENT"))) << absent.raison().toStdString();
    const Resultat lecteurInconnu = rendCourant(QStringLiteral("Q:\\SRC"));
    ASSERT_FALSE(lecteurInconnu);
    // A drive that is not there gets its own reason, different from that of a missing directory.
    EXPECT_EQ(lecteurInconnu.raison(),
              QStringLiteral("Impossible d'ouvrir le répertoire Q:\\SRC : le lecteur q: n'est pas prêt."));
}

// A name is taken once for each extension that matches it, so c and C together give main.c twice.
// Case is ignored, accents included: ÉLÉ matches élé but not ELE.
TEST(SelectionneFichiers, uneFoisParExtensionCorrespondante) {
    const struct {
        const char* cas;
        QStringList noms;
        ListeExtensions extensions;
        // The result follows the order of the names and not that of the extensions: with h before
        // c, z.c still comes ahead of a.h.
        QStringList attendu;
    } cas[] = {
        {"extension répétée", {"main.c", "util.h"}, {"c", "C"}, {"main.c", "main.c"}},
        {"extension à point", {"a.b.c", "a.c"}, {"b.c"}, {"a.b.c"}},
        {"article vide", {"README", "A.", "a", "x.c", "b.c"}, {""}, {"README", "A.", "a"}},
        {"ordre d'énumération", {"z.c", "a.h", "m.C"}, {"h", "c"}, {"z.c", "a.h", "m.C"}},
        {"majuscules accentuées", {"f.élé", "g.ELE"}, {"ÉLÉ"}, {"f.élé"}},
        {"liste vide", {"a.c"}, {}, {}},
    };
    for (const auto& c : cas)
        EXPECT_EQ(SelectionneFichiers(c.noms, c.extensions), c.attendu) << c.cas;
}

TEST(SelectionneFichiers, plancherStrictALaSeconde) {
    LecteursTemporaires lecteurs;
    // The files are dated around this moment: a minute before, equal, half a second after and one
    // second after.
    const QDateTime plancher(QDate(1996, 6, 2), QTime(12, 45, 0));
    lecteurs.ecrit(QStringLiteral("C:\\SRC\\avant.c"), "", plancher.addSecs(-60));
    lecteurs.ecrit(QStringLiteral("C:\\SRC\\egal.c"), "", plancher);
    lecteurs.ecrit(QStringLiteral("C:\\SRC\\fraction.c"), "", plancher.addMSecs(500));
    lecteurs.ecrit(QStringLiteral("C:\\SRC\\apres.c"), "", plancher.addSecs(1));
    lecteurs.ecrit(QStringLiteral("C:\\SRC\\apres.txt"), "", plancher.addSecs(1));
    ASSERT_TRUE(rendCourant(QStringLiteral("C:\\SRC")));

    const QStringList noms{"avant.c", "egal.c", "fraction.c", "apres.c", "apres.txt"};
    // Half a second after the floor is still the same second, so fraction.c is not newer.
    // apres.txt is newer but its extension is not asked for.
    EXPECT_EQ(SelectionneFichiers(noms, {"c"}, plancher), QStringList{"apres.c"});
    // The fraction of the floor itself is dropped too.
    EXPECT_EQ(SelectionneFichiers(noms, {"c"}, plancher.addMSecs(999)), QStringList{"apres.c"});
    // With the floor 61 seconds earlier, avant.c, at 60 seconds, is newer by one second and the
    // five names pass.
    EXPECT_EQ(SelectionneFichiers(noms, {"c", "txt"}, plancher.addSecs(-61)),
              (QStringList{"avant.c", "egal.c", "fraction.c", "apres.c", "apres.txt"}));
}

// Names compare in capitals first, and equal ones then by their own characters, so MAIN.C comes
// before Main.c and main.c. Capitals matter for the underscore: B comes before it and a small b
// after, hence ab.c ahead of a_b.c.
TEST(TriRapide, ordreDesMajusculesPuisDesOctets) {
    const struct {
        const char* cas;
        QStringList noms;
        QStringList attendu;
    } cas[] = {
        {"casse ignorée", {"b.c", "A.h", "c.C", "a.c"}, {"a.c", "A.h", "b.c", "c.C"}},
        {"égaux en majuscules", {"main.c", "MAIN.C", "Main.c"}, {"MAIN.C", "Main.c", "main.c"}},
        {"doublons côte à côte", {"b.c", "a.c", "b.c", "a.c"}, {"a.c", "a.c", "b.c", "b.c"}},
        {"accents après l'ASCII", {"été.c", "z.c", "Eu.c"}, {"Eu.c", "z.c", "été.c"}},
        {"point avant les lettres", {"ab.c", "a.c", "a_b.c"}, {"a.c", "ab.c", "a_b.c"}},
        {"vide", {}, {}},
    };
    for (const auto& c : cas) {
        // The sort works in place and the rows are const, so it gets a copy.
        QStringList noms = c.noms;
        TriRapide(noms);
        EXPECT_EQ(noms, c.attendu) << c.cas;
    }
}

// Sorted and reversed input is the worst case for a quicksort that takes its pivot at one end: the
// time grows with the square of the length and the recursion can go as deep as the list is long.
TEST(TriRapide, grandeListeDejaTrieeOuInverse) {
    QStringList croissant;
    // Zero padding to seven digits, as in F0000042.C, makes the order of the texts the same as
    // that of the numbers.
    for (int i = 0; i < 200000; ++i)
        croissant.append(QStringLiteral("F%1.C").arg(i, 7, 10, QLatin1Char('0')));
    QStringList decroissant(croissant.rbegin(), croissant.rend());
    QStringList noms = croissant;
    TriRapide(noms);
    EXPECT_EQ(noms, croissant);
    TriRapide(decroissant);
    EXPECT_EQ(decroissant, croissant);
}

} // namespace
} // namespace brivelle
