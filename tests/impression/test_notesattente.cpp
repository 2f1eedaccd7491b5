/*
 * Checks what becomes of notes in ".attente" when a new VersionsImprimees is asked for the version
 * of a.c. The fixture prints a.c once so that the store holds "int a;\n", then empties ".attente"
 * and puts a bystander file with its map in a folder outside. Each test plants a note, takes a
 * snapshot of that folder, calls version() with a lambda standing in for the printer, and then
 * compares the disk and the remarks. Since the store lives on disk, a table-driven test calls
 * SetUp() again for each row.
 */
#include "impression/memoire/versionsimprimees.h"

#include "dates.h"
#include "lecteurstemporaires.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <sys/stat.h>
#include <unistd.h>

using namespace brivelle;

namespace {

const QString Copie = QStringLiteral("D:\\COPIE");
const QString Magasin = QStringLiteral("D:\\COPIE\\.brivelle-impressions");
const QString Attente = QStringLiteral("D:\\COPIE\\.brivelle-impressions\\.attente");
// DEHORS lies beside COPIE on the same drive. From ".attente", three steps up pass
// ".brivelle-impressions" and COPIE and reach D:\, which is why the notes below use
// "../../../DEHORS/victime.txt".
const QString Dehors = QStringLiteral("D:\\DEHORS");
const QDateTime Instant = le(2026, 12, 14, 9, 5);
// The date a print gave the versions of its job still at the printer.
const qint64 DateAttente = le(2026, 12, 15, 10, 0).toSecsSinceEpoch();
const QByteArray Nouvelle = "int a, b;\n";

// The map that goes with a version: its "version" line gives a size in bytes, here whatever the
// caller claims, and the date DateAttente. A version fits its map only if both agree with the
// file.
QByteArray carte(qint64 taille) {
    return "brivelle-classeur 1\nmise-en-page m\ngouttiere 3\nversion " + QByteArray::number(taille) + ' ' +
           QByteArray::number(DateAttente) + "\nsource \npage 1 0 0 0\nfin\n";
}

// A complete note for one job and one version: the printer's name and "a.c" are in hexadecimal,
// while `fichier` goes in as it is, so that a case can put a path there. `travail` is text and not
// a number for the same reason.
QByteArray note(const QByteArray& fichier, const QByteArray& travail = "7") {
    return "brivelle-attente 1\nfile " + QByteArray("brivelle-pdf").toHex() + "\ntravail " + travail +
           "\ndate " + QByteArray::number(DateAttente) + "\nversion " + QByteArray("a.c").toHex() + ' ' +
           fichier + "\nfin\n";
}

// A note in ".attente" is a file from outside like any other: whoever could write where the user's files end
// up may have planted it. Only a note that names versions of ".attente" itself, files of the store's owner of
// the size and date their maps give them, moves anything; any other is dropped with one message, and nothing
// outside the store is read, moved or removed.
class NotesAttente : public testing::Test {
public:
    void SetUp() override {
        lecteurs_.ecrit(Copie + QStringLiteral("\\a.c"), "int a;\n");
        VersionsImprimees versions(Copie);
        const Valeur<FichierLu> fichier = FichierLu::ouvre(Copie + QStringLiteral("\\a.c"));
        ASSERT_TRUE(fichier);
        PlanClasseur plan;
        plan.miseEnPage = QStringLiteral("m");
        plan.largeurGouttiere = 3;
        plan.pages.push_back({QStringLiteral("1"), {}, 0});
        versions.retient(QStringLiteral("a.c"), *fichier, plan);
        ASSERT_TRUE(versions.valide(Instant));
        // Starts each round with an empty ".attente", whatever links, FIFOs or files of another
        // user the last one left there. The links themselves go, not the files they point to.
        QDir(lecteurs_.natif(Attente)).removeRecursively();
        lecteurs_.creeRepertoire(Attente);
        lecteurs_.ecrit(Dehors + QStringLiteral("\\victime.txt"), "victime\n");
        // The victim gets a map too, with its true size: "victime\n" is 8 bytes. A name leading
        // here is thus not refused merely for want of a map.
        lecteurs_.ecrit(Dehors + QStringLiteral("\\victime.txt.pages"), carte(8));
    }

    // The POSIX calls take bytes in the file system's encoding, not a QString. Used as
    // natif(...).constData() inside a call, the temporary lives until that call returns.
    QByteArray natif(const QString& chemin) const { return QFile::encodeName(lecteurs_.natif(chemin)); }
    // A version of the job as a print leaves it, under `nom` in ".attente".
    void versionEnAttente(const QString& nom, const QByteArray& contenu = Nouvelle,
                          qint64 tailleDeLaCarte = Nouvelle.size()) const {
        // The file's date must be DateAttente, the one carte() writes in the map; with the date of
        // the moment, even the good note would name a version that does not fit its map.
        lecteurs_.ecrit(Attente + QLatin1Char('\\') + nom, contenu,
                        QDateTime::fromSecsSinceEpoch(DateAttente));
        lecteurs_.ecrit(Attente + QLatin1Char('\\') + nom + QStringLiteral(".pages"), carte(tailleDeLaCarte));
    }
    // Names and contents of all that is outside, so that comparing two snapshots shows a file
    // added, removed or rewritten. Hidden and System bring in dot files, FIFOs and broken links,
    // which entryList would otherwise leave out.
    std::map<QString, QByteArray> dehors() const {
        std::map<QString, QByteArray> fichiers;
        for (const QString& nom :
             QDir(lecteurs_.natif(Dehors))
                 .entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot | QDir::System))
            fichiers[nom] = lecteurs_.lit(Dehors + QLatin1Char('\\') + nom);
        return fichiers;
    }

    LecteursTemporaires lecteurs_;
};

TEST_F(NotesAttente, SeulesLesVersionsDeLAttenteSontPrises) {
    const struct {
        const char* cas;
        std::function<QByteArray(NotesAttente&)> plante; // plants what the note names; its text
        EtatEnAttente etat;                              // what the printer answers
        bool prise;                                      // the version the note names becomes a.c's
    } cas[] = {
        {"a name that goes up out of the store, the job printed",
         [](NotesAttente&) { return note("../../../DEHORS/victime.txt"); }, EtatEnAttente::Imprimee, false},
        {"a name that goes up out of the store, the job lost",
         [](NotesAttente&) { return note("../../../DEHORS/victime.txt"); }, EtatEnAttente::Perdue, false},
        {"an absolute path",
         [](NotesAttente& t) { return note(t.natif(Dehors + QStringLiteral("\\victime.txt"))); },
         EtatEnAttente::Imprimee, false},
        {"a link to a file outside",
         [](NotesAttente& t) {
             // Both the version and its map are links, so the pair looks complete when followed.
             // EXPECT_EQ and not ASSERT_EQ, because ASSERT_EQ returns without a value and this
             // lambda returns the note's text.
             for (const char* suffixe : {"", ".pages"})
                 EXPECT_EQ(::symlink(t.natif(Dehors + QStringLiteral("\\victime.txt") + suffixe).constData(),
                                     t.natif(Attente + QStringLiteral("\\7-1") + suffixe).constData()),
                           0);
             return note("7-1");
         },
         EtatEnAttente::Imprimee, false},
        {"a FIFO",
         [](NotesAttente& t) {
             t.versionEnAttente(QStringLiteral("7-1"));
             // mkfifo fails on a name already taken, so the regular file goes first; its map
             // stays. A plain open of the FIFO for reading would wait for a writer and hang the
             // test.
             QFile::remove(QString::fromLocal8Bit(t.natif(Attente + QStringLiteral("\\7-1"))));
             EXPECT_EQ(::mkfifo(t.natif(Attente + QStringLiteral("\\7-1")).constData(), 0600), 0);
             return note("7-1");
         },
         EtatEnAttente::Imprimee, false},
        {"a version whose map gives another size",
         [](NotesAttente& t) {
             // Nouvelle is 10 bytes and the map says 11; name, date and owner are as in the good
             // case, so the size alone decides.
             t.versionEnAttente(QStringLiteral("7-1"), Nouvelle, Nouvelle.size() + 1);
             return note("7-1");
         },
         EtatEnAttente::Imprimee, false},
        {"a job number no printer gives",
         [](NotesAttente& t) {
             t.versionEnAttente(QStringLiteral("7-1"));
             return note("7-1", "sept");
         },
         EtatEnAttente::EnAttente, false},
        {"a note as a print writes it",
         [](NotesAttente& t) {
             t.versionEnAttente(QStringLiteral("7-1"));
             return note("7-1");
         },
         EtatEnAttente::Imprimee, true},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(c.cas);
        SetUp();
        // Planting comes first because it returns the note's text, and the snapshot is taken after
        // both, so that it holds only what the store itself changes.
        const QByteArray texte = c.plante(*this);
        lecteurs_.ecrit(Attente + QStringLiteral("\\travail-7"), texte);
        const std::map<QString, QByteArray> avant = dehors();
        int questions = 0;
        VersionsImprimees versions(Copie, [&](const QString&, const QString&, int) {
            ++questions;
            return c.etat;
        });
        // The returned version is not looked at: what counts is the state of the disk and the
        // remarks once the call is over.
        versions.version(QStringLiteral("a.c"));

        EXPECT_EQ(dehors(), avant);
        const QFileInfo version(lecteurs_.natif(Magasin + QStringLiteral("\\a.c")));
        // isFile() follows links, so a link to a regular file would pass it; isSymLink() tells the
        // two apart.
        EXPECT_TRUE(version.isFile() && !version.isSymLink());
        EXPECT_EQ(lecteurs_.lit(Magasin + QStringLiteral("\\a.c")),
                  c.prise ? Nouvelle : QByteArray("int a;\n"));
        // Taken or refused, the note goes, so the next run does not meet it again.
        EXPECT_FALSE(lecteurs_.existe(Attente + QStringLiteral("\\travail-7")));
        if (c.prise) {
            EXPECT_EQ(versions.remarques(), QStringList());
        } else {
            EXPECT_EQ(questions, 0) << "a note that is none is never asked about";
            // ASSERT and not EXPECT, since the next check reads element 0. Only the start of the
            // message is compared: the reason after "car " differs from case to case.
            ASSERT_EQ(versions.remarques().size(), 1) << versions.remarques().join('\n').toStdString();
            EXPECT_TRUE(versions.remarques()[0].startsWith(
                QStringLiteral("D:\\COPIE\\.brivelle-impressions\\.attente\\travail-7 : note d'impression en "
                               "attente ignorée et retirée, car ")))
                << versions.remarques()[0].toStdString();
        }
    }
}

// ".attente" itself a link to a folder outside: nothing there is read or settled, and the message names it.
TEST_F(NotesAttente, UnLienALaPlaceDeLAttenteEstNomme) {
    // symlink() fails where a name exists, so the real folder made by SetUp() has to go first.
    QDir(lecteurs_.natif(Attente)).removeRecursively();
    // The note outside names victime.txt beside it, which has its map: through the link, the
    // folder would look like a ".attente" with a job to settle. As the snapshot includes this
    // note, its removal would show too.
    lecteurs_.ecrit(Dehors + QStringLiteral("\\travail-7"), note("victime.txt"));
    ASSERT_EQ(::symlink(natif(Dehors).constData(), natif(Attente).constData()), 0);
    const std::map<QString, QByteArray> avant = dehors();
    VersionsImprimees versions(Copie,
                               [](const QString&, const QString&, int) { return EtatEnAttente::Perdue; });
    versions.version(QStringLiteral("a.c"));
    EXPECT_EQ(dehors(), avant);
    EXPECT_EQ(
        versions.remarques(),
        QStringList{QStringLiteral("D:\\COPIE\\.brivelle-impressions\\.attente n'est pas un dossier mais un "
                                   "lien ou un fichier : Brivelle n'y lit ni n'y écrit rien.")});
}

// A note or a version of another user's is not the store's own, even where the store's owner may remove it.
TEST_F(NotesAttente, UneEntreeDUnAutreUtilisateurNEstPasPrise) {
    if (::geteuid() != 0)
        GTEST_SKIP() << "giving a file to another user needs root";
    // One entry at a time changes owner: the note, the version, then its map. The other two stay
    // the store owner's, so each must be checked by itself.
    for (const char* entree : {"travail-7", "7-1", "7-1.pages"}) {
        SCOPED_TRACE(entree);
        SetUp();
        // Same version and note as the accepted case of the first test, with the same answer from
        // the printer: only the owner differs.
        versionEnAttente(QStringLiteral("7-1"));
        lecteurs_.ecrit(Attente + QStringLiteral("\\travail-7"), note("7-1"));
        ASSERT_EQ(::chown(natif(Attente + QLatin1Char('\\') + QString::fromLatin1(entree)).constData(), 65534,
                          65534),
                  0);
        VersionsImprimees versions(
            Copie, [](const QString&, const QString&, int) { return EtatEnAttente::Imprimee; });
        versions.version(QStringLiteral("a.c"));
        EXPECT_EQ(lecteurs_.lit(Magasin + QStringLiteral("\\a.c")), QByteArray("int a;\n"));
        ASSERT_EQ(versions.remarques().size(), 1);
        EXPECT_TRUE(versions.remarques()[0].contains(QStringLiteral("appartient à un autre utilisateur")))
            << versions.remarques()[0].toStdString();
    }
}

} // namespace
