/*
 * Runs EcritListe on temporary directories that stand for drives C: and D:, then compares the
 * listing it leaves with the expected bytes. A listing test puts its files in place, sets the
 * extensions to list for one source type in the shared configuration(), runs the command with a
 * recording reporter, and reads back the listing and the messages. The last tests call the text
 * helpers on their own: column width, control characters and grouped sizes. The source type
 * decides which extension list is used and the name of the listing file, so the two must agree in
 * a test.
 */
#include "dates.h"
#include "impressionqt.h"
#include "lecteurstemporaires.h"
#include "rapporteurenregistreur.h"

#include "operations/liste.h"
#include "operations/texteliste.h"
#include "settings/configuration.h"
#include "settings/texte.h"
#include "systeme/lecteurs.h"
#include "systeme/nomsnatifs.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace brivelle {
namespace {

const QString Source = QStringLiteral("D:\\SRC");
const QString Impression = QStringLiteral("C:\\IMPRIM");
// The listing's name comes from the source type: this one is for TypeSource::C, while a run for
// TypeSource::PAS leaves @lst_pas.doc.
const QString Listing = QStringLiteral("C:\\IMPRIM\\@lst_c.doc");

// A file whose name is bytes, not text: the fixture's own calls only take valid UTF-8, and its temporary
// directory cannot remove such a name, so the file goes with the guard.
class NomBrut {
public:
    // Takes the full path on disk, as bytes, not a path with a drive letter.
    explicit NomBrut(QByteArray chemin) : chemin_(std::move(chemin)) {}
    // The result is ignored, so a guard may be made before its file exists, as the tests do.
    // Declared after the temporary drives, it is destroyed before them, and the name is gone when
    // their directory is removed.
    ~NomBrut() { ::unlink(chemin_.constData()); }
    // A copy would delete the file when it dies, perhaps before the test has read it. A container
    // therefore has to hold these guards through pointers.
    NomBrut(const NomBrut&) = delete;
    NomBrut& operator=(const NomBrut&) = delete;

private:
    QByteArray chemin_;
};

// The directory is a path on disk and goes through encodeName; the name is appended byte for byte,
// so it may hold bytes that are not UTF-8, a backslash or a line feed. The function returns void
// because the ASSERT macros need it, and a failed one leaves this helper, not the test that called
// it.
void ecritNomBrut(const QString& repertoireNatif, const QByteArray& nom, const QByteArray& contenu,
                  const QDateTime& date) {
    const QByteArray chemin = QFile::encodeName(repertoireNatif) + '/' + nom;
    const int fd = ::open(chemin.constData(), O_CREAT | O_WRONLY | O_TRUNC, 0644);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::write(fd, contenu.constData(), size_t(contenu.size())), contenu.size());
    // futimens takes the access time first, then the modification time. They are set after the
    // write, which would otherwise move the modification time to now.
    const timespec dates[2] = {{date.toSecsSinceEpoch(), 0}, {date.toSecsSinceEpoch(), 0}};
    ASSERT_EQ(::futimens(fd, dates), 0);
    ::close(fd);
}

// Gives a file a large size without writing its content: it is made empty, then stretched. The
// date comes last because resizing changes the modification time.
void grossit(const LecteursTemporaires& lecteurs, const QString& chemin, qint64 taille,
             const QDateTime& date) {
    lecteurs.ecrit(chemin, "");
    ASSERT_TRUE(QFile::resize(lecteurs.natif(chemin), taille));
    lecteurs.dateModification(chemin, date);
}

// Checks what a run must leave behind: C: as the current drive, in the program's directory, with
// D: keeping its own current directory, D:\SRC. It therefore suits runs whose source is D:\SRC. An
// empty pointer record is accepted, but if there is one it must be true once, then false once.
void verifieEtatRendu(const RapporteurEnregistreur& rapporteur) {
    EXPECT_EQ(lecteurCourant(), QLatin1Char('C'));
    EXPECT_EQ(repertoireCourant(), QStringLiteral("C:\\BRIVELLE"));
    EXPECT_EQ(repertoireCourant(QLatin1Char('D')), QStringLiteral("D:\\SRC"));
    if (!rapporteur.pointeurs.empty()) {
        EXPECT_EQ(rapporteur.pointeurs, (std::vector<bool>{true, false}));
    }
}

TEST(EcritListe, fichierCompletTrieEtAligne) {
    LecteursTemporaires lecteurs;
    // The empty string selects names without an extension, here LISEZMOI. Case does not count when
    // matching: "c" also takes MAIN.C.
    configuration().extensionsListe[TypeSource::C] = {"c", "h", "cpp", "asm", ""};
    lecteurs.ecrit(QStringLiteral("D:\\SRC\\MAIN.C"), QByteArray(1234, 'x'), le(2024, 3, 5, 14, 7, 9));
    lecteurs.ecrit(QStringLiteral("D:\\SRC\\main.c"), QByteArray(10, 'x'), le(2024, 3, 6, 9, 0, 59));
    lecteurs.ecrit(QStringLiteral("D:\\SRC\\vide.h"), "", le(1999, 12, 31, 23, 59, 59));
    lecteurs.ecrit(QStringLiteral("D:\\SRC\\LISEZMOI"), "abc", le(2003, 2, 1, 4, 5));
    lecteurs.ecrit(QStringLiteral("D:\\SRC\\un_nom_de_fichier_bien_trop_long.cpp"), QByteArray(100, 'x'),
                   le(1979, 8, 15, 12, 30));
    lecteurs.ecrit(QStringLiteral("D:\\SRC\\été_numéro.c"), "1234567", le(1980, 1, 1, 0, 0));
    grossit(lecteurs, QStringLiteral("D:\\SRC\\prog.asm"), 12345678, le(2000, 2, 29, 0, 0));
    // E9 alone is not valid UTF-8, so this name shows that the listing gives back the bytes found
    // on disk.
    const NomBrut efface(QFile::encodeName(lecteurs.natif(Source)) + "/caf\xE9.c");
    ecritNomBrut(lecteurs.natif(Source), "caf\xE9.c", "12345", le(2026, 1, 13, 8, 5));
    // From here on, entries that must stay out of the listing: a hidden file and a directory,
    // though both end in .c, and a file whose extension is not in the list.
    lecteurs.ecrit(QStringLiteral("D:\\SRC\\.cache.c"), "caché");
    lecteurs.ecrit(QStringLiteral("D:\\SRC\\notes.txt"), "pas dans la liste");
    lecteurs.creeRepertoire(QStringLiteral("D:\\SRC\\sous.c"));
    lecteurs.creeRepertoire(Impression);

    RapporteurEnregistreur rapporteur;
    EcritListe(TypeSource::C, Source, Impression, rapporteur);

    // Names take 30 columns, extensions 4 and sizes 10, with a space between columns. Sorting
    // ignores case, MAIN.C coming before main.c, and the initial é sorts after v. A name cut at 30
    // still shows its extension in the next column. Seconds are dropped, not rounded: 09:00:59
    // gives 09:00. The total is 5 + 3 + 1234 + 10 + 12345678 + 100 + 0 + 7 = 12347037,
    // right-aligned on 11 columns under the dashes.
    const QByteArray attendu =
        "     Fichiers du r\xC3\xA9pertoire D:\\SRC\r\n"
        "\r\n"
        "caf\xE9.c                         .c            5 13/01/26 08:05\r\n"
        "LISEZMOI                       .             3 01/02/03 04:05\r\n"
        "MAIN.C                         .C        1 234 05/03/24 14:07\r\n"
        "main.c                         .c           10 06/03/24 09:00\r\n"
        "prog.asm                       .asm 12 345 678 29/02/00 00:00\r\n"
        "un_nom_de_fichier_bien_trop_lo .cpp        100 15/08/79 12:30\r\n"
        "vide.h                         .h            0 31/12/99 23:59\r\n"
        "\xC3\xA9t\xC3\xA9_num\xC3\xA9ro.c                   .c            7 01/01/80 00:00\r\n"
        "                                   -----------\r\n"
        "                                    12 347 037 octets\r\n";
    EXPECT_EQ(lecteurs.lit(Listing), attendu);
    ASSERT_EQ(rapporteur.messages.size(), 1u);
    EXPECT_EQ(rapporteur.messages[0].icone, Icone::Information);
    EXPECT_EQ(rapporteur.messages[0].titre, QStringLiteral("Brivelle"));
    EXPECT_EQ(rapporteur.messages[0].texte,
              QStringLiteral("Le fichier de liste @lst_c.doc a été écrit dans le répertoire C:\\IMPRIM"));
    EXPECT_EQ(rapporteur.pointeurs, (std::vector<bool>{true, false}));
    verifieEtatRendu(rapporteur);
    // The listing must be the sole entry, hidden ones included, so a working file left beside it
    // would fail here.
    EXPECT_EQ(
        QDir(lecteurs.natif(Impression)).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
        QStringList{"@lst_c.doc"});

    // Rewritten whole on the next run, with the same bytes when nothing changed.
    lecteurs.ecrit(Listing, QByteArray(100000, 'z'));
    // The old content is far longer than the listing: writing over it without truncating would
    // leave a tail of z after the total.
    EcritListe(TypeSource::C, Source, Impression, rapporteur);
    EXPECT_EQ(lecteurs.lit(Listing), attendu);
}

// In a folder whose name holds a backslash (beside a folder a holding b, which must not be listed): a name
// with a backslash is written as its bytes, and a line feed or a carriage return in a name shows as "?",
// so that each file stays one line. The files keep their names on disk.
TEST(EcritListe, barresInversesEtFinsDeLigneDansLesNoms) {
    LecteursTemporaires lecteurs;
    configuration().extensionsListe[TypeSource::C] = {"c"};
    const QString racine = lecteurs.natif(QStringLiteral("D:\\"));
    ASSERT_TRUE(QDir().mkpath(racine + QStringLiteral("/a\\b")));
    lecteurs.ecrit(QStringLiteral("D:\\a\\b\\autre.c"), "pas celui-ci");
    lecteurs.creeRepertoire(Impression);
    const QString dossier = racine + QStringLiteral("/a\\b");
    const QByteArray noms[] = {"x\\y.c", "deux\nlignes.c", "retour\r.c"};
    // Pointers, because NomBrut cannot be copied or moved into the vector.
    std::vector<std::unique_ptr<NomBrut>> effaces;
    for (const QByteArray& nom : noms) {
        effaces.push_back(std::make_unique<NomBrut>(QFile::encodeName(dossier) + '/' + nom));
        ecritNomBrut(dossier, nom, "123", le(2026, 1, 13, 8, 5));
    }

    RapporteurEnregistreur rapporteur;
    // depuisNatif turns the name on disk into one component whose backslash is not a separator.
    // Written plainly, D:\a\b would mean folder b inside a, and autre.c would be listed instead.
    const QString source = QStringLiteral("D:\\") + depuisNatif("a\\b");
    EcritListe(TypeSource::C, source, Impression, rapporteur);

    const QByteArray attendu = "     Fichiers du r\xC3\xA9pertoire D:\\a\\b\r\n"
                               "\r\n"
                               "deux?lignes.c                  .c            3 13/01/26 08:05\r\n"
                               "retour?.c                      .c            3 13/01/26 08:05\r\n"
                               "x\\y.c                          .c            3 13/01/26 08:05\r\n"
                               "                                   -----------\r\n"
                               "                                             9 octets\r\n";
    EXPECT_EQ(lecteurs.lit(Listing), attendu);
    ASSERT_EQ(rapporteur.messages.size(), 1u);
    EXPECT_EQ(rapporteur.messages[0].icone, Icone::Information);
    QStringList restants = QDir(dossier).entryList(QDir::Files);
    restants.sort();
    EXPECT_EQ(restants, (QStringList{"deux\nlignes.c", "retour\r.c", "x\\y.c"}));
}

TEST(EcritListe, grandesTaillesEtLonguesExtensionsNeSontJamaisCoupees) {
    LecteursTemporaires lecteurs;
    configuration().extensionsListe[TypeSource::PAS] = {"pas", "html"};
    // 3221225472 is above 2147483647, the largest signed 32-bit value, so a size or a total held
    // in an int would come out wrong.
    grossit(lecteurs, QStringLiteral("D:\\SRC\\enorme.pas"), 3221225472, le(2020, 5, 4, 3, 2));
    lecteurs.ecrit(QStringLiteral("D:\\SRC\\page.html"), QByteArray(1234, 'x'), le(2020, 5, 4, 3, 2));
    lecteurs.creeRepertoire(Impression);

    RapporteurEnregistreur rapporteur;
    // The trailing backslash must not be doubled in the listing's path, yet the message repeats
    // the directory just as it was given.
    EcritListe(TypeSource::PAS, Source, QStringLiteral("C:\\IMPRIM\\"), rapporteur);

    // Columns widen rather than lose characters. The first size takes 13 columns instead of 10 and
    // pushes its date three to the right; .html takes five instead of four and moves its line by
    // one.
    EXPECT_EQ(lecteurs.lit(QStringLiteral("C:\\IMPRIM\\@lst_pas.doc")),
              "     Fichiers du r\xC3\xA9pertoire D:\\SRC\r\n"
              "\r\n"
              "enorme.pas                     .pas 3 221 225 472 04/05/20 03:02\r\n"
              "page.html                      .html      1 234 04/05/20 03:02\r\n"
              "                                   -----------\r\n"
              "                                   3 221 226 706 octets\r\n");
    ASSERT_EQ(rapporteur.messages.size(), 1u);
    EXPECT_EQ(rapporteur.messages[0].texte,
              QStringLiteral("Le fichier de liste @lst_pas.doc a été écrit dans le répertoire C:\\IMPRIM\\"));
}

TEST(EcritListe, extensionRepeteeDonneDesLignesCoteACote) {
    LecteursTemporaires lecteurs;
    // Both entries match the same files and the repeat is not removed. Each file is listed and
    // counted twice, giving 4 files and 1 + 1 + 2 + 2 = 6 bytes. The lines are sorted together,
    // not one extension after the other, which is why the twins are neighbours.
    configuration().extensionsListe[TypeSource::C] = {"c", "C"};
    lecteurs.ecrit(QStringLiteral("D:\\SRC\\b.c"), "bb", le(2001, 1, 1, 1, 1));
    lecteurs.ecrit(QStringLiteral("D:\\SRC\\a.c"), "a", le(2001, 1, 1, 1, 1));
    lecteurs.creeRepertoire(Impression);

    RapporteurEnregistreur rapporteur;
    const BilanListe bilan = EcritListe(TypeSource::C, Source, Impression, rapporteur);

    EXPECT_EQ(bilan.fin, Aboutissement::Fait);
    EXPECT_EQ(bilan.fichiers, 4);
    EXPECT_EQ(lecteurs.lit(Listing), "     Fichiers du r\xC3\xA9pertoire D:\\SRC\r\n"
                                     "\r\n"
                                     "a.c                            .c            1 01/01/01 01:01\r\n"
                                     "a.c                            .c            1 01/01/01 01:01\r\n"
                                     "b.c                            .c            2 01/01/01 01:01\r\n"
                                     "b.c                            .c            2 01/01/01 01:01\r\n"
                                     "                                   -----------\r\n"
                                     "                                             6 octets\r\n");
}

TEST(EcritListe, rienATraiterLaisseLAncienneListe) {
    // The two messages tell apart a directory with no file to offer, where a hidden file and a
    // subdirectory do not count, from one whose files all have other extensions.
    const struct {
        const char* cas;
        QStringList fichiers;
        QString message;
    } cas[] = {
        {"aucun fichier", {".cache.c"}, QStringLiteral("Pas de fichier à traiter !")},
        {"aucune extension de liste",
         {"notes.txt", "a.o"},
         QStringLiteral("Pas de fichier à traiter avec les extensions de liste !")},
    };
    for (const auto& c : cas) {
        LecteursTemporaires lecteurs;
        lecteurs.creeRepertoire(QStringLiteral("D:\\SRC\\sous.c"));
        for (const QString& fichier : c.fichiers)
            lecteurs.ecrit(joint(Source, fichier), "x");
        // An earlier listing is put in place to show that a run with nothing to list neither
        // empties nor removes it.
        lecteurs.ecrit(Listing, "ancienne liste");
        configuration().extensionsListe[TypeSource::C] = {"c", "h"};

        RapporteurEnregistreur rapporteur;
        EXPECT_EQ(EcritListe(TypeSource::C, Source, Impression, rapporteur).fin, Aboutissement::RienAFaire)
            << c.cas;

        EXPECT_EQ(lecteurs.lit(Listing), "ancienne liste") << c.cas;
        // ASSERT rather than EXPECT, since the lines below read messages[0], which must exist.
        ASSERT_EQ(rapporteur.messages.size(), 1u) << c.cas;
        EXPECT_EQ(rapporteur.messages[0].icone, Icone::Exclamation) << c.cas;
        EXPECT_EQ(rapporteur.messages[0].titre, QStringLiteral("Brivelle")) << c.cas;
        EXPECT_EQ(rapporteur.messages[0].texte, c.message) << c.cas;
        EXPECT_EQ(rapporteur.pointeurs, (std::vector<bool>{true, false})) << c.cas;
        verifieEtatRendu(rapporteur);
    }
}

TEST(EcritListe, unEchecDitPourquoiEtNEcritRien) {
    const struct {
        const char* cas;
        QString source;
        QString copie;
        QString raison;
    } cas[] = {
        {"source absente", QStringLiteral("D:\\ABSENT"), Impression,
         QStringLiteral("Impossible d'ouvrir le répertoire D:\\ABSENT : fichier ou répertoire introuvable")},
        {"lecteur inconnu", QStringLiteral("Q:\\SRC"), Impression,
         QStringLiteral("Impossible d'ouvrir le répertoire Q:\\SRC : le lecteur q: n'est pas prêt.")},
        {"copie absente", Source, QStringLiteral("C:\\ABSENT"),
         QStringLiteral("Impossible d'écrire C:\\ABSENT\\@lst_c.doc : fichier ou répertoire introuvable")},
        {"copie dans un fichier", Source, QStringLiteral("C:\\FICHIER"),
         QStringLiteral("Impossible d'écrire C:\\FICHIER\\@lst_c.doc : un élément du chemin n'est pas un "
                        "répertoire")},
        {"liste remplacée par un répertoire", Source, QStringLiteral("C:\\BLOQUE"),
         QStringLiteral("Impossible d'écrire C:\\BLOQUE\\@lst_c.doc : c'est un répertoire")},
    };
    for (const auto& c : cas) {
        LecteursTemporaires lecteurs;
        configuration().extensionsListe[TypeSource::C] = {"c"};
        lecteurs.ecrit(QStringLiteral("D:\\SRC\\main.c"), "x");
        lecteurs.creeRepertoire(Impression);
        lecteurs.ecrit(QStringLiteral("C:\\FICHIER"), "un fichier");
        // A directory bearing the listing's own name, so that the path exists but cannot be opened
        // for writing.
        lecteurs.creeRepertoire(QStringLiteral("C:\\BLOQUE\\@lst_c.doc"));
        lecteurs.creeRepertoire(QStringLiteral("D:\\SRC"));
        // Left where the previous command put it: the failure must still bring the program's directory back.
        ASSERT_TRUE(changeRepertoire(QStringLiteral("D:\\SRC")));

        RapporteurEnregistreur rapporteur;
        const BilanListe bilan = EcritListe(TypeSource::C, c.source, c.copie, rapporteur);

        EXPECT_EQ(bilan.fin, Aboutissement::Echec) << c.cas;
        ASSERT_EQ(rapporteur.messages.size(), 1u) << c.cas;
        EXPECT_EQ(rapporteur.messages[0].icone, Icone::Critique) << c.cas;
        EXPECT_EQ(rapporteur.messages[0].texte,
                  QStringLiteral("Le fichier de liste @lst_c.doc n'a pas été écrit.\n") + c.raison)
            << c.cas;
        // For the two source failures, this shows that nothing is created in the print directory
        // when the source cannot be read. For the others, it shows that the listing does not end
        // up there instead of in the directory asked for.
        EXPECT_FALSE(lecteurs.existe(Listing)) << c.cas;
        EXPECT_EQ(lecteurCourant(), QLatin1Char('C')) << c.cas;
        EXPECT_EQ(repertoireCourant(), QStringLiteral("C:\\BRIVELLE")) << c.cas;
        // Unlike the successful runs, just the last state is checked: however the failure came
        // about, the pointer must not be left on.
        if (!rapporteur.pointeurs.empty()) {
            EXPECT_EQ(rapporteur.pointeurs.back(), false) << c.cas;
        }
    }
}

TEST(TexteListe, largeurEnCaracteres) {
    // Holds 29 letters, so whatever is appended first is the thirtieth character, the last one
    // kept.
    const QString trente(29, QLatin1Char('a'));
    // Width is counted in visible characters, not in QChar units. An e followed by U+0301 and the
    // surrogate pair of U+1F600 are two units each but fill one column, and the cut must not split
    // them. A byte that is not UTF-8 also fills one: 28 letters plus E9 and E8 make 30, and E7 is
    // dropped.
    const struct {
        const char* cas;
        QString texte;
        QString attendu;
    } cas[] = {
        {"complété", QStringLiteral("ab"), QStringLiteral("ab") + QString(28, QLatin1Char(' '))},
        {"juste", QString(30, QLatin1Char('x')), QString(30, QLatin1Char('x'))},
        {"coupé", QString(35, QLatin1Char('x')), QString(30, QLatin1Char('x'))},
        {"accent à la coupe", trente + QStringLiteral("éxyz"), trente + QStringLiteral("é")},
        {"accent combinant à la coupe", trente + QStringLiteral("e\u0301xyz"),
         trente + QStringLiteral("e\u0301")},
        {"hors du plan de base", trente + QStringLiteral("\U0001F600xyz"),
         trente + QStringLiteral("\U0001F600")},
        {"accents comptés une fois", QStringLiteral("été"),
         QStringLiteral("été") + QString(27, QLatin1Char(' '))},
        {"octet non UTF-8 compté une fois", depuisNatif("caf\xE9"),
         depuisNatif("caf\xE9") + QString(26, QLatin1Char(' '))},
        {"octets non UTF-8 à la coupe", depuisNatif(QByteArray(28, 'a') + "\xE9\xE8\xE7"),
         depuisNatif(QByteArray(28, 'a') + "\xE9\xE8")},
    };
    for (const auto& c : cas) {
        const QString ajuste = ajusteLargeur(c.texte, 30);
        EXPECT_EQ(ajuste, c.attendu) << c.cas;
        // Compared as bytes too, since bytes are what the listing file holds.
        EXPECT_EQ(versNatif(ajuste), versNatif(c.attendu)) << c.cas;
    }
    // completeLargeur pads but does not cut: "tar.gz" comes back whole from a width of 3. The
    // listing needs this for extensions longer than their column.
    EXPECT_EQ(completeLargeur(QString(), 3), QStringLiteral("   "));
    EXPECT_EQ(completeLargeur(QStringLiteral("é"), 3), QStringLiteral("é  "));
    EXPECT_EQ(completeLargeur(QStringLiteral("tar.gz"), 3), QStringLiteral("tar.gz"));
}

// What the listing does to a name, a print's page header does too: one line, whatever the name holds.
TEST(SansControles, chaqueCaractereDeControleDevientUnPointDInterrogation) {
    // Replacement is one for one: CR LF gives two question marks, and an escape sequence loses its
    // first character while "[0m" stays. The cases cover NUL, U+001F and DEL; spaces, accents,
    // backslashes and stray bytes pass through. Names holding %1 or %L2 must come out as they are,
    // not be taken for format markers.
    const struct {
        const char* cas;
        QString nom;
        QString attendu;
    } cas[] = {
        {"nom ordinaire", QStringLiteral("main.c"), QStringLiteral("main.c")},
        {"fin de ligne", QStringLiteral("deux\nlignes.c"), QStringLiteral("deux?lignes.c")},
        {"retour chariot", QStringLiteral("retour\r.c"), QStringLiteral("retour?.c")},
        {"CR LF", QStringLiteral("a\r\nb.c"), QStringLiteral("a??b.c")},
        {"tabulation, échappement, DEL", QStringLiteral("\ta\x1B[0mb\x7F.c"), QStringLiteral("?a?[0mb?.c")},
        {"NUL et U+001F", QString(QChar(0)) + QStringLiteral("x\x1F"), QStringLiteral("?x?")},
        {"accents et espaces gardés", QStringLiteral("été à Noël.c"), QStringLiteral("été à Noël.c")},
        {"barre inverse et octet non UTF-8 gardés", depuisNatif("a\\b\xE9.c"), depuisNatif("a\\b\xE9.c")},
        {"placeholders gardés", QStringLiteral("%1 %L2 100%.c"), QStringLiteral("%1 %L2 100%.c")},
    };
    for (const auto& c : cas)
        EXPECT_EQ(sansControles(c.nom), c.attendu) << c.cas;
}

// The width is a minimum and includes the grouping spaces. 123456789 becomes 11 characters, which
// fills a width of 11 exactly and overruns a width of 10 without being cut. The last two sizes are
// one more than the largest signed 32-bit value and the largest qint64.
TEST(TexteListe, taillesGroupeesParTrois) {
    const struct {
        qint64 taille;
        int largeur;
        const char* attendu;
    } cas[] = {
        {0, 10, "         0"},
        {999, 10, "       999"},
        {1000, 10, "     1 000"},
        {1234, 10, "     1 234"},
        {12345678, 10, "12 345 678"},
        {123456789, 11, "123 456 789"},
        {123456789, 10, "123 456 789"},
        {2147483648, 11, "2 147 483 648"},
        {9223372036854775807, 11, "9 223 372 036 854 775 807"},
    };
    for (const auto& c : cas)
        EXPECT_EQ(tailleGroupee(c.taille, c.largeur), QByteArray(c.attendu)) << c.taille;
}

} // namespace
} // namespace brivelle
