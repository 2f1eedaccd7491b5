#include "commandes/impressionpdf.h"
#include "commandes/preparationimpression.h"
#include "impression/memoire/noteorigines.h"
#include "impression/memoire/originescopie.h"
#include "impression/page/miseenpagefeuille.h"

#include "dates.h"
#include "lecteurstemporaires.h"
#include "textepdf.h"

#include <QFile>

#include <gtest/gtest.h>

#include <functional>
#include <sys/stat.h>
#include <unistd.h>

using namespace brivelle;

namespace {

const QString Copie = QStringLiteral("D:\\COPIE");
const QString Magasin = QStringLiteral("D:\\COPIE\\.brivelle-impressions");
const QString Note = QStringLiteral("D:\\COPIE\\.brivelle-impressions\\.origines");
const QString Projet1 = QStringLiteral("C:\\PROJET1");
const QString Projet2 = QStringLiteral("C:\\PROJET2");
const QDateTime Modification = le(2026, 12, 13, 14, 30);
const QDateTime Instant = le(2026, 12, 14, 9, 5);

QByteArray encode(const LecteursTemporaires& lecteurs, const QString& chemin) {
    return QFile::encodeName(lecteurs.natif(chemin));
}

QByteArray hex(const char* texte) {
    return QByteArray(texte).toHex();
}

// a.c printed from project 1, then changed in the copy directory: a print that is told no origin compares it
// with the binder of the origin its copy directory notes for it.
class OriginesCopie : public testing::Test {
protected:
    void SetUp() override {
        lecteurs_.creeRepertoire(Copie);
        lecteurs_.creeRepertoire(QStringLiteral("D:\\DEHORS"));
        lecteurs_.ecrit(Copie + QStringLiteral("\\a.c"), "int a;\n", Modification);
        ASSERT_TRUE(imprime(Projet1));
        lecteurs_.ecrit(Copie + QStringLiteral("\\a.c"), "int b;\nint c;\n", Modification.addSecs(60));
    }

    // Prints a.c into a PDF: the first page's header and summary rows, and the remarks of the store.
    Resultat imprime(const QString& source = {}) {
        const QString pdf = lecteurs_.natif(QStringLiteral("D:\\sortie.pdf"));
        QFile::remove(pdf);
        const auto travail = PrepareTravail(Copie, {QStringLiteral("a.c")}, TypeSource::C, {},
                                            MiseEnPageParDefaut(), Instant, {source, {}});
        ImprimeEnPdf(*travail, pdf, MiseEnPageParDefaut(), QStringLiteral("essai"));
        const QStringList pages = pagesPdf(pdf);
        const QString premiere = pages.value(0).trimmed();
        entete_ = premiere.section(QLatin1Char('\n'), 0, 0);
        resume_ = premiere.section(QLatin1Char('\n'), 1).trimmed().section(QLatin1Char('\n'), 0, 0).trimmed();
        remarques_ = travail->remarquesVersions();
        return travail->valideVersions();
    }
    QByteArray natif(const QString& chemin) const { return QFile::encodeName(lecteurs_.natif(chemin)); }

    LecteursTemporaires lecteurs_;
    QString entete_;
    QString resume_;
    QStringList remarques_;
};

// The copy run's note gives the file its origin: a first print of project 2's binder whose pages name
// project 2, never a reprint of project 1's; project 1 copied back is compared with its own binder again.
TEST_F(OriginesCopie, UneImpressionSansOrigineSuitLaCopie) {
    ASSERT_TRUE(RetientOriginesCopie(Copie, Projet2, {QStringLiteral("a.c")}));
    ASSERT_TRUE(imprime());
    EXPECT_EQ(resume_, QStringLiteral("Première impression depuis ce répertoire source (la version imprimée "
                                      "venait de C:\\PROJET1)"));
    EXPECT_TRUE(entete_.contains(QStringLiteral("a.c   C:\\PROJET2"))) << entete_.toStdString();
    EXPECT_TRUE(remarques_.isEmpty()) << remarques_.join(QLatin1Char('\n')).toStdString();

    lecteurs_.ecrit(Copie + QStringLiteral("\\a.c"), "int a;\n", Modification.addSecs(120));
    ASSERT_TRUE(RetientOriginesCopie(Copie, Projet1, {QStringLiteral("a.c")}));
    ASSERT_TRUE(imprime());
    EXPECT_TRUE(resume_.startsWith(QStringLiteral("Inchangé depuis l'impression du")))
        << resume_.toStdString();
    EXPECT_TRUE(entete_.contains(QStringLiteral("a.c   C:\\PROJET1"))) << entete_.toStdString();
}

// A note of origins is read as a format from outside: only what a copy run writes, as a regular file of the
// store's owner with no other name, gives an origin. Anything else is said once and counts as no note: the
// file is compared with what was printed last, as before copy runs noted anything.
TEST_F(OriginesCopie, UneNoteFabriqueeEstRefusee) {
    const QByteArray valide =
        "brivelle-origines 1\norigine " + hex("C:\\PROJET2") + "\nfichier " + hex("a.c") + "\nfin\n";
    const auto texte = [](const QByteArray& contenu) {
        return [contenu](const LecteursTemporaires& lecteurs) { lecteurs.ecrit(Note, contenu); };
    };
    const struct {
        const char* cas;
        std::function<void(const LecteursTemporaires&)> prepare;
        QString raison; // empty: the note is one
    } cas[] = {
        {"the note a copy run writes", texte(valide), {}},
        {"a link to a note elsewhere",
         [&](const LecteursTemporaires& lecteurs) {
             lecteurs.ecrit(QStringLiteral("D:\\DEHORS\\note"), valide);
             ASSERT_EQ(::symlink(encode(lecteurs, QStringLiteral("D:\\DEHORS\\note")).constData(),
                                 encode(lecteurs, Note).constData()),
                       0);
         },
         QStringLiteral("c'est un lien")},
        {"a second name of a file elsewhere",
         [&](const LecteursTemporaires& lecteurs) {
             lecteurs.ecrit(QStringLiteral("D:\\DEHORS\\note"), valide);
             ASSERT_EQ(::link(encode(lecteurs, QStringLiteral("D:\\DEHORS\\note")).constData(),
                              encode(lecteurs, Note).constData()),
                       0);
         },
         QStringLiteral("elle a d'autres noms hors du dossier")},
        {"a folder", [](const LecteursTemporaires& lecteurs) { lecteurs.creeRepertoire(Note); },
         QStringLiteral("ce n'est pas un fichier ordinaire")},
        {"cut short", texte(valide.chopped(4)),
         QStringLiteral("elle n'a pas la forme d'une note des origines des copies")},
        {"a file before any origin", texte("brivelle-origines 1\nfichier " + hex("a.c") + "\nfin\n"),
         QStringLiteral("elle n'a pas la forme d'une note des origines des copies")},
        {"a name in capital hexadecimal",
         texte("brivelle-origines 1\norigine " + hex("C:\\PROJET2") + "\nfichier " + hex("a.c").toUpper() +
               "\nfin\n"),
         QStringLiteral("elle n'a pas la forme d'une note des origines des copies")},
        {"an origin that breaks the header's line",
         texte("brivelle-origines 1\norigine " + hex("C:\\PROJET2\nfaux") + "\nfichier " + hex("a.c") +
               "\nfin\n"),
         QStringLiteral("elle nomme un répertoire source qui n'en est pas un")},
        {"an origin that is no drive-form directory",
         texte("brivelle-origines 1\norigine " + hex("/etc") + "\nfichier " + hex("a.c") + "\nfin\n"),
         QStringLiteral("elle nomme un répertoire source qui n'en est pas un")},
        {"a name that leaves the folder",
         texte("brivelle-origines 1\norigine " + hex("C:\\PROJET2") + "\nfichier " + hex("../a.c") +
               "\nfin\n"),
         QStringLiteral("elle nomme « ../a.c », qui n'est pas un fichier copié de ce dossier")},
        {"a name of a folder below",
         texte("brivelle-origines 1\norigine " + hex("C:\\PROJET2") + "\nfichier " + hex("un\\a.c") +
               "\nfin\n"),
         QStringLiteral("elle nomme « un\\a.c », qui n'est pas un fichier copié de ce dossier")},
        {"a name of the store's own",
         texte("brivelle-origines 1\norigine " + hex("C:\\PROJET2") + "\nfichier " + hex(".pages") +
               "\nfin\n"),
         QStringLiteral("elle nomme « .pages », qui n'est pas un fichier copié de ce dossier")},
        {"a name twice",
         texte("brivelle-origines 1\norigine " + hex("C:\\PROJET2") + "\nfichier " + hex("a.c") +
               "\norigine " + hex("C:\\PROJET1") + "\nfichier " + hex("a.c") + "\nfin\n"),
         QStringLiteral("elle nomme « a.c », qui n'est pas un fichier copié de ce dossier")},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(c.cas);
        QFile::remove(lecteurs_.natif(Note));
        ::rmdir(natif(Note).constData());
        ASSERT_NO_FATAL_FAILURE(c.prepare(lecteurs_));
        imprime();
        if (c.raison.isEmpty()) {
            EXPECT_TRUE(resume_.startsWith(QStringLiteral("Première impression depuis ce répertoire source")))
                << resume_.toStdString();
            EXPECT_TRUE(entete_.contains(QStringLiteral("a.c   C:\\PROJET2"))) << entete_.toStdString();
            EXPECT_TRUE(remarques_.isEmpty()) << remarques_.join(QLatin1Char('\n')).toStdString();
        } else {
            EXPECT_TRUE(resume_.startsWith(QStringLiteral("Modifié depuis l'impression du")))
                << resume_.toStdString();
            EXPECT_FALSE(entete_.contains(QStringLiteral("PROJET2"))) << entete_.toStdString();
            EXPECT_EQ(remarques_, QStringList{Note + QStringLiteral(" : origines des copies ignorées, car ") +
                                              c.raison + QLatin1Char('.')});
        }
        // The binder left as it was for the next case: a.c printed from project 1, then changed.
        QFile::remove(lecteurs_.natif(Note));
        ::rmdir(natif(Note).constData());
        lecteurs_.ecrit(Copie + QStringLiteral("\\a.c"), "int a;\n", Modification);
        ASSERT_TRUE(imprime(Projet1));
        lecteurs_.ecrit(Copie + QStringLiteral("\\a.c"), "int b;\nint c;\n", Modification.addSecs(60));
    }
}

// A copy run writes its note whole in place of a link there, for the store's owner alone: the file the link
// pointed to is never written; names no longer in the copy directory are forgotten.
TEST_F(OriginesCopie, LaNoteNEstJamaisEcriteAuTraversDUnLien) {
    lecteurs_.ecrit(QStringLiteral("D:\\DEHORS\\cible"), "à garder\n");
    ASSERT_EQ(::symlink(natif(QStringLiteral("D:\\DEHORS\\cible")).constData(), natif(Note).constData()), 0);
    lecteurs_.ecrit(Copie + QStringLiteral("\\parti.c"), "int p;\n");
    ASSERT_TRUE(RetientOriginesCopie(Copie, Projet1, {QStringLiteral("a.c"), QStringLiteral("parti.c")}));
    EXPECT_EQ(lecteurs_.lit(QStringLiteral("D:\\DEHORS\\cible")), QByteArray("à garder\n"));
    QFile::remove(lecteurs_.natif(Copie + QStringLiteral("\\parti.c")));
    ASSERT_TRUE(RetientOriginesCopie(Copie, Projet2, {QStringLiteral("a.c")}));
    struct stat etat {};
    ASSERT_EQ(::lstat(natif(Note).constData(), &etat), 0);
    EXPECT_TRUE(S_ISREG(etat.st_mode));
    EXPECT_EQ(etat.st_mode & 0777, 0600u);
    const Valeur<NoteOrigines> note = NoteOrigines::lit(lecteurs_.lit(Note));
    ASSERT_TRUE(note) << note.raison().toStdString();
    EXPECT_EQ(note->sources, (std::map<QByteArray, QString>{{"a.c", Projet2}}));

    // A source directory that is none is never noted.
    EXPECT_FALSE(RetientOriginesCopie(Copie, QStringLiteral("C:\\X\nY"), {QStringLiteral("a.c")}));
    EXPECT_EQ(NoteOrigines::lit(lecteurs_.lit(Note))->sources, note->sources);
}

} // namespace
