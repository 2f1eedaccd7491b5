#include "commandes/impressionpdf.h"
#include "commandes/preparationimpression.h"
#include "impression/memoire/versionsimprimees.h"
#include "impression/page/miseenpagefeuille.h"

#include "systeme/temporaires.h"

#include "dates.h"
#include "lecteurstemporaires.h"
#include "textepdf.h"

#include <QDir>
#include <QFile>

#include <functional>

#include <gtest/gtest.h>

#include <csignal>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace brivelle;

namespace {

const QString Copie = QStringLiteral("D:\\COPIE");
const QString Magasin = QStringLiteral("D:\\COPIE\\.brivelle-impressions");
const QDateTime Modification = le(2026, 12, 13, 14, 30);
const QDateTime Instant = le(2026, 12, 14, 9, 5);

// The store of printed versions must stay inside the copy directory, as private as the files it copies, and
// hold only versions that a later print may compare with.
class MemoireImpressions : public testing::Test {
protected:
    void SetUp() override {
        lecteurs_.creeRepertoire(Copie);
        lecteurs_.creeRepertoire(QStringLiteral("D:\\DEHORS"));
        lecteurs_.ecrit(Copie + QStringLiteral("\\a.c"), "int a;\n", Modification);
    }

    // Prints the names into a PDF; the summary line under the first header of each page, and what keeping
    // the versions said.
    Resultat imprime(const QStringList& noms, const QString& repertoire = Copie, const QString& source = {}) {
        const QString pdf = lecteurs_.natif(QStringLiteral("D:\\sortie.pdf"));
        QFile::remove(pdf);
        const auto travail =
            PrepareTravail(repertoire, noms, TypeSource::C, {}, MiseEnPageParDefaut(), Instant, {source, {}});
        bilan_ = ImprimeEnPdf(*travail, pdf, MiseEnPageParDefaut(), QStringLiteral("essai"));
        resumes_.clear();
        pages_ = pagesPdf(pdf);
        for (const QString& page : pages_)
            resumes_.append(page.trimmed()
                                .section(QLatin1Char('\n'), 1)
                                .trimmed()
                                .section(QLatin1Char('\n'), 0, 0)
                                .trimmed());
        return travail->valideVersions();
    }
    QString natif(const QString& chemin) const { return lecteurs_.natif(chemin); }

    LecteursTemporaires lecteurs_;
    BilanImpression bilan_;
    QStringList resumes_;
    QStringList pages_;
};

// A link at the store's name, or at a version's, is never followed: nothing outside the copy directory is
// read as a version or written.
TEST_F(MemoireImpressions, UnLienNEstJamaisSuivi) {
    lecteurs_.ecrit(QStringLiteral("D:\\DEHORS\\a.c"), "dehors\n");
    ASSERT_EQ(::symlink(QFile::encodeName(natif(QStringLiteral("D:\\DEHORS"))).constData(),
                        QFile::encodeName(natif(Magasin)).constData()),
              0);
    const Resultat retenues = imprime({QStringLiteral("a.c")});
    EXPECT_EQ(resumes_, QStringList{"Première impression"});
    ASSERT_FALSE(retenues);
    EXPECT_TRUE(retenues.raison().contains(QStringLiteral("n'est pas un dossier mais un lien")))
        << retenues.raison().toStdString();
    EXPECT_EQ(lecteurs_.lit(QStringLiteral("D:\\DEHORS\\a.c")), QByteArray("dehors\n"));
    EXPECT_EQ(QDir(natif(QStringLiteral("D:\\DEHORS")))
                  .entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList{"a.c"});

    // A link inside the store: not a version, and replaced by one, not written through.
    QFile::remove(natif(Magasin));
    lecteurs_.creeRepertoire(Magasin);
    ASSERT_EQ(::symlink(QFile::encodeName(natif(QStringLiteral("D:\\DEHORS\\a.c"))).constData(),
                        QFile::encodeName(natif(Magasin + QStringLiteral("\\a.c"))).constData()),
              0);
    ASSERT_TRUE(imprime({QStringLiteral("a.c")}));
    EXPECT_EQ(resumes_, QStringList{"Première impression"});
    EXPECT_EQ(lecteurs_.lit(QStringLiteral("D:\\DEHORS\\a.c")), QByteArray("dehors\n"));
    EXPECT_FALSE(QFileInfo(natif(Magasin + QStringLiteral("\\a.c"))).isSymLink());
    EXPECT_EQ(lecteurs_.lit(Magasin + QStringLiteral("\\a.c")), QByteArray("int a;\n"));
}

// A link at the name of one of the store's folders is said as such, and the message names that folder, not
// the store; nothing is written through it.
TEST_F(MemoireImpressions, UnLienDansLeMagasinEstNomme) {
    for (const char* dossier : {".pages", ".attente"}) {
        SCOPED_TRACE(dossier);
        QDir(natif(Magasin)).removeRecursively();
        ASSERT_TRUE(imprime({QStringLiteral("a.c")}));
        const QString entree = Magasin + QLatin1Char('\\') + QString::fromLatin1(dossier);
        QDir(natif(entree)).removeRecursively();
        ASSERT_EQ(::symlink(QFile::encodeName(natif(QStringLiteral("D:\\DEHORS"))).constData(),
                            QFile::encodeName(natif(entree)).constData()),
                  0);
        VersionsImprimees versions(Copie);
        const Valeur<FichierLu> fichier = FichierLu::ouvre(Copie + QStringLiteral("\\a.c"));
        ASSERT_TRUE(fichier);
        PlanClasseur plan;
        plan.largeurGouttiere = 3;
        plan.pages.push_back({QStringLiteral("1"), {}, 0});
        versions.retient(QStringLiteral("a.c"), *fichier, plan);
        const Resultat retenues =
            versions.metEnAttente(QStringLiteral("brivelle-pdf"), QString(), 7, Instant);
        ASSERT_FALSE(retenues);
        EXPECT_TRUE(retenues.raison().contains(entree + QStringLiteral(" n'est pas un dossier mais un lien")))
            << retenues.raison().toStdString();
        EXPECT_EQ(
            QDir(natif(QStringLiteral("D:\\DEHORS"))).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
            QStringList());
    }
}

// A version is never more readable than its file; the store is its owner's alone.
TEST_F(MemoireImpressions, DroitsJamaisPlusLargesQueLeFichier) {
    for (const mode_t mode : {mode_t(0600), mode_t(0640)}) {
        ASSERT_EQ(::chmod(QFile::encodeName(natif(Copie + QStringLiteral("\\a.c"))).constData(), mode), 0);
        ASSERT_TRUE(imprime({QStringLiteral("a.c")}));
        struct stat version;
        struct stat magasin;
        ASSERT_EQ(::stat(QFile::encodeName(natif(Magasin + QStringLiteral("\\a.c"))).constData(), &version),
                  0);
        ASSERT_EQ(::stat(QFile::encodeName(natif(Magasin)).constData(), &magasin), 0);
        EXPECT_EQ(version.st_mode & 0777, mode & ~::umask(::umask(0))) << std::oct << mode;
        EXPECT_EQ(magasin.st_mode & 0777, 0700u);
    }
}

// After a print that ended well, the versions of files that left the copy directory go, with their pages.
TEST_F(MemoireImpressions, LesVersionsDesFichiersPartisSontOubliees) {
    lecteurs_.ecrit(Copie + QStringLiteral("\\b.c"), "int b;\n", Modification);
    ASSERT_TRUE(imprime({QStringLiteral("a.c"), QStringLiteral("b.c")}));
    ASSERT_TRUE(lecteurs_.existe(Magasin + QStringLiteral("\\b.c")));
    QFile::remove(natif(Copie + QStringLiteral("\\b.c")));
    ASSERT_TRUE(imprime({QStringLiteral("a.c")}));
    EXPECT_FALSE(lecteurs_.existe(Magasin + QStringLiteral("\\b.c")));
    EXPECT_FALSE(lecteurs_.existe(Magasin + QStringLiteral("\\.pages\\b.c")));
    EXPECT_TRUE(lecteurs_.existe(Magasin + QStringLiteral("\\a.c")));
    EXPECT_TRUE(lecteurs_.existe(Magasin + QStringLiteral("\\.pages\\a.c")));
}

// Files of several folders printed in one job: each version is kept beside its file and found again there.
TEST_F(MemoireImpressions, FichiersDeDeuxDossiers) {
    lecteurs_.ecrit(QStringLiteral("D:\\COPIE\\un\\x.c"), "int un;\n", Modification);
    lecteurs_.ecrit(QStringLiteral("D:\\COPIE\\deux\\x.c"), "int deux;\n", Modification);
    const QStringList noms{QStringLiteral("un\\x.c"), QStringLiteral("deux\\x.c")};
    ASSERT_TRUE(imprime(noms));
    EXPECT_EQ(lecteurs_.lit(QStringLiteral("D:\\COPIE\\un\\.brivelle-impressions\\x.c")),
              QByteArray("int un;\n"));
    EXPECT_EQ(lecteurs_.lit(QStringLiteral("D:\\COPIE\\deux\\.brivelle-impressions\\x.c")),
              QByteArray("int deux;\n"));
    EXPECT_FALSE(lecteurs_.existe(Magasin));
    lecteurs_.ecrit(QStringLiteral("D:\\COPIE\\deux\\x.c"), "int deux, trois;\n", Modification.addSecs(60));
    ASSERT_TRUE(imprime(noms));
    ASSERT_EQ(resumes_.size(), 2);
    EXPECT_TRUE(resumes_[0].startsWith(QStringLiteral("Inchangé depuis l'impression du 14/12/2026 09:05")))
        << resumes_[0].toStdString();
    EXPECT_TRUE(resumes_[1].startsWith(QStringLiteral("Modifié depuis l'impression du 14/12/2026 09:05")))
        << resumes_[1].toStdString();
}

// A store that another user made is read, never written: one true message.
TEST_F(MemoireImpressions, MagasinDUnAutreUtilisateur) {
    if (::geteuid() != 0)
        GTEST_SKIP() << "changing a folder's owner needs root";
    ASSERT_TRUE(imprime({QStringLiteral("a.c")}));
    const QByteArray magasin = QFile::encodeName(natif(Magasin));
    ASSERT_EQ(::chown(magasin.constData(), 65534, 65534), 0);
    lecteurs_.ecrit(Copie + QStringLiteral("\\a.c"), "int a, b;\n", Modification.addSecs(60));
    const Resultat retenues = imprime({QStringLiteral("a.c")});
    EXPECT_TRUE(resumes_.value(0).startsWith(QStringLiteral("Modifié depuis l'impression du")))
        << resumes_.value(0).toStdString();
    ASSERT_FALSE(retenues);
    EXPECT_TRUE(retenues.raison().contains(QStringLiteral("appartient à un autre utilisateur")))
        << retenues.raison().toStdString();
    EXPECT_EQ(lecteurs_.lit(Magasin + QStringLiteral("\\a.c")), QByteArray("int a;\n"));
}

// Two projects of a kind share its copy directory: a file is never compared with the version printed from
// another source directory, each project's version is kept and found again, and each page names the source
// directory, so that two binders' sheets differ.
TEST_F(MemoireImpressions, DeuxProjetsNeSeComparentPas) {
    const QString projet1 = QStringLiteral("C:\\PROJET1");
    const QString projet2 = QStringLiteral("C:\\PROJET2");
    ASSERT_TRUE(imprime({QStringLiteral("a.c")}, Copie, projet1));
    ASSERT_EQ(pages_.size(), 1);
    EXPECT_TRUE(pages_[0].contains(QStringLiteral("a.c   C:\\PROJET1"))) << pages_[0].toStdString();

    lecteurs_.ecrit(Copie + QStringLiteral("\\a.c"), "int autre;\nint b;\n", Modification.addSecs(60));
    ASSERT_TRUE(imprime({QStringLiteral("a.c")}, Copie, projet2));
    EXPECT_EQ(resumes_.value(0), QStringLiteral("Première impression depuis ce répertoire source (la version "
                                                "imprimée venait de C:\\PROJET1)"));
    EXPECT_TRUE(pages_.value(0).contains(QStringLiteral("a.c   C:\\PROJET2")))
        << pages_.value(0).toStdString();

    const struct {
        const char* etape;
        QByteArray contenu;
        QString source;
        QString resume; // how the summary starts
    } suite[] = {
        {"second project again", "int autre;\nint c;\n", projet2,
         QStringLiteral("Modifié depuis l'impression du 14/12/2026 09:05 : 1 ligne ajoutée ou changée")},
        // Back to the first project: its version was kept aside, and its file is compared with it.
        {"first project again", "int a;\nint e;\n", projet1,
         QStringLiteral(
             "Modifié depuis l'impression du 14/12/2026 09:05 : 1 ligne ajoutée ou changée, 0 retirée")},
        // And the second project's is aside now, found again the same way.
        {"second project, unchanged", "int autre;\nint c;\n", projet2,
         QStringLiteral("Inchangé depuis l'impression du")},
        // Printed from a place that does not say where it came from: compared with what was printed last.
        {"no source", "int autre;\nint d;\n", QString(), QStringLiteral("Modifié depuis")},
    };
    int secondes = 60;
    for (const auto& etape : suite) {
        SCOPED_TRACE(etape.etape);
        lecteurs_.ecrit(Copie + QStringLiteral("\\a.c"), etape.contenu, Modification.addSecs(secondes += 60));
        ASSERT_TRUE(imprime({QStringLiteral("a.c")}, Copie, etape.source));
        EXPECT_TRUE(resumes_.value(0).startsWith(etape.resume)) << resumes_.value(0).toStdString();
    }
}

// Two projects whose source directories lie deep (names too long for a folder name of their own) or are
// named with the drive letter in the other case: each project's version is still kept aside and compared
// with, one rule telling the same directory in the comparison and in the store.
TEST_F(MemoireImpressions, LesVersionsMisesDeCoteSeRetrouvent) {
    const QString profond = QStringLiteral("C:\\") + QString(150, QLatin1Char('p')) + QStringLiteral("\\");
    const struct {
        const char* cas;
        QString projet1;
        QString projet1Ensuite; // the same directory, as a later run names it
        QString projet2;
    } cas[] = {
        {"deep source directories", profond + QStringLiteral("UN"), profond + QStringLiteral("UN"),
         profond + QStringLiteral("DEUX")},
        {"the drive letter in the other case", QStringLiteral("C:\\PROJET1"), QStringLiteral("c:\\PROJET1"),
         QStringLiteral("C:\\PROJET2")},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(c.cas);
        QDir(natif(Magasin)).removeRecursively();
        lecteurs_.ecrit(Copie + QStringLiteral("\\a.c"), "int a;\n", Modification);
        ASSERT_TRUE(imprime({QStringLiteral("a.c")}, Copie, c.projet1));
        lecteurs_.ecrit(Copie + QStringLiteral("\\a.c"), "int deux;\n", Modification.addSecs(60));
        ASSERT_TRUE(imprime({QStringLiteral("a.c")}, Copie, c.projet2));
        EXPECT_TRUE(resumes_.value(0).startsWith(QStringLiteral("Première impression depuis ce répertoire")))
            << resumes_.value(0).toStdString();
        lecteurs_.ecrit(Copie + QStringLiteral("\\a.c"), "int a;\nint b;\n", Modification.addSecs(120));
        ASSERT_TRUE(imprime({QStringLiteral("a.c")}, Copie, c.projet1Ensuite));
        EXPECT_EQ(resumes_.value(0),
                  QStringLiteral("Modifié depuis l'impression du 14/12/2026 09:05 : 1 ligne "
                                 "ajoutée ou changée, 0 retirée"));
    }
}

// A version kept aside by an earlier Brivelle, under the folder name it gave (the directory in hexadecimal),
// is still found again.
TEST_F(MemoireImpressions, UnDossierMisDeCoteSousSonAncienNomSeLitEncore) {
    const QString projet1 = QStringLiteral("C:\\PROJET1");
    ASSERT_TRUE(imprime({QStringLiteral("a.c")}, Copie, projet1));
    lecteurs_.ecrit(Copie + QStringLiteral("\\a.c"), "int deux;\n", Modification.addSecs(60));
    ASSERT_TRUE(imprime({QStringLiteral("a.c")}, Copie, QStringLiteral("C:\\PROJET2")));
    QDir autres(natif(Magasin + QStringLiteral("\\.autres")));
    const QStringList dossiers = autres.entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    ASSERT_EQ(dossiers.size(), 1);
    ASSERT_TRUE(autres.rename(dossiers[0], QString::fromLatin1(projet1.toUtf8().toHex())));
    lecteurs_.ecrit(Copie + QStringLiteral("\\a.c"), "int a;\nint b;\n", Modification.addSecs(120));
    ASSERT_TRUE(imprime({QStringLiteral("a.c")}, Copie, projet1));
    EXPECT_TRUE(
        resumes_.value(0).startsWith(QStringLiteral("Modifié depuis l'impression du 14/12/2026 09:05")))
        << resumes_.value(0).toStdString();
}

// A print moves the versions of a job still at the printer beside the store before it writes the job's note.
// What it moved is its own while it lives, whichever process it runs in: a print meanwhile leaves it; once
// that print is killed, the next one removes it, with the lock file it left.
TEST_F(MemoireImpressions, LesVersionsSansNoteDUneImpressionVivanteRestent) {
    ASSERT_TRUE(imprime({QStringLiteral("a.c")}));
    const QString attente = Magasin + QStringLiteral("\\.attente");
    lecteurs_.creeRepertoire(attente);
    const Descripteur dossier(
        ::open(QFile::encodeName(natif(attente)).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    ASSERT_TRUE(dossier.valide());
    const QStringList enChemin = {QStringLiteral("7-1"), QStringLiteral("7-1.pages")};
    const auto entrees = [&] {
        return QDir(natif(attente)).entryList(QDir::Files | QDir::Hidden, QDir::Name);
    };

    int pret[2];
    int fin[2];
    ASSERT_EQ(::pipe(pret), 0);
    ASSERT_EQ(::pipe(fin), 0);
    const pid_t enfant = ::fork();
    ASSERT_GE(enfant, 0);
    if (enfant == 0) {
        const std::shared_ptr<Proprietaire> ecrivain = Proprietaire::cree(dossier.get());
        bool fait = bool(ecrivain);
        for (const QString& nom : enChemin) {
            const Descripteur fichier(
                ::openat(dossier.get(), nom.toLatin1().constData(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600));
            fait = fait && fichier.valide();
        }
        const char octet = fait ? 'o' : 'n';
        [[maybe_unused]] const ssize_t e = ::write(pret[1], &octet, 1);
        char rien;
        [[maybe_unused]] const ssize_t l = ::read(fin[0], &rien, 1);
        ::_exit(0);
    }
    char octet = 0;
    ASSERT_EQ(::read(pret[0], &octet, 1), 1);
    ASSERT_EQ(octet, 'o');
    const QStringList duVivant = entrees();
    ASSERT_EQ(duVivant.size(), 3) << duVivant.join(' ').toStdString();

    ASSERT_TRUE(imprime({QStringLiteral("a.c")}));
    EXPECT_EQ(entrees(), duVivant);

    ::kill(enfant, SIGKILL);
    ::waitpid(enfant, nullptr, 0);
    ASSERT_TRUE(imprime({QStringLiteral("a.c")}));
    EXPECT_EQ(entrees(), QStringList()) << entrees().join(' ').toStdString();
    for (const int f : {pret[0], pret[1], fin[0], fin[1]})
        ::close(f);
}

// A file written while its pages are painted (an editor saving in place, a log that grows): the version kept
// would not be what is on the paper, so none is, and the print says so; in the job's order and sheet by
// sheet.
TEST_F(MemoireImpressions, UnFichierChangePendantLImpressionNEstPasRetenu) {
    // Three pages of AVANT; in place, the same length of APRES, or more lines at the end.
    QByteArray avant;
    for (int ligne = 0; ligne < 200; ++ligne)
        avant += "int AVANT_" + QByteArray::number(ligne).rightJustified(3, '0') + ";\n";
    const QByteArray apres = QByteArray(avant).replace("AVANT", "APRES");
    const QString chemin = natif(Copie + QStringLiteral("\\a.c"));
    ChoixFeuilles dansLOrdre;
    ChoixFeuilles inverse;
    inverse.inverse = true;
    const struct {
        const char* cas;
        std::function<void()> change; // while the second page is painted; nothing for a file left alone
        ChoixFeuilles choix;
    } cas[] = {
        {"inchangé", {}, dansLOrdre},
        {"réécrit sur place",
         [&] {
             QFile fichier(chemin);
             ASSERT_TRUE(fichier.open(QIODevice::ReadWrite));
             ASSERT_EQ(fichier.write(apres), apres.size());
         },
         dansLOrdre},
        {"allongé",
         [&] {
             QFile fichier(chemin);
             ASSERT_TRUE(fichier.open(QIODevice::Append));
             ASSERT_GT(fichier.write("int ajoutee;\n"), 0);
         },
         dansLOrdre},
        {"réécrit sur place, dernière feuille d'abord",
         [&] {
             QFile fichier(chemin);
             ASSERT_TRUE(fichier.open(QIODevice::ReadWrite));
             ASSERT_EQ(fichier.write(apres), apres.size());
         },
         inverse},
    };
    class Pendant : public SuiviImpression {
    public:
        explicit Pendant(const std::function<void()>& change) : change_(change) {}
        bool continuer(int, int, int pages) override {
            if (pages == 1 && change_ && !fait_) {
                fait_ = true;
                change_();
            }
            return true;
        }

    private:
        const std::function<void()>& change_;
        bool fait_ = false;
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(c.cas);
        // Dated earlier, so that a write now changes its date.
        lecteurs_.ecrit(Copie + QStringLiteral("\\a.c"), avant, Modification);
        QFile::remove(natif(Magasin + QStringLiteral("\\a.c")));
        const auto travail =
            PrepareTravail(Copie, {QStringLiteral("a.c")}, TypeSource::C, {}, MiseEnPageParDefaut(), Instant);
        Pendant pendant(c.change);
        const BilanImpression bilan =
            ImprimeEnPdf(*travail, natif(QStringLiteral("D:\\sortie.pdf")), MiseEnPageParDefaut(),
                         QStringLiteral("essai"), c.choix, &pendant);
        ASSERT_GE(bilan.pages, 3);
        ASSERT_TRUE(travail->valideVersions());
        const bool change = bool(c.change);
        EXPECT_EQ(lecteurs_.existe(Magasin + QStringLiteral("\\a.c")), !change);
        if (!change) {
            EXPECT_EQ(lecteurs_.lit(Magasin + QStringLiteral("\\a.c")), avant);
        }
        EXPECT_EQ(bilan.sautes.size(), change ? 1 : 0);
        if (change && !bilan.sautes.isEmpty()) {
            EXPECT_EQ(bilan.sautes.first().nom, QStringLiteral("a.c"));
            EXPECT_EQ(
                bilan.sautes.first().raison,
                QStringLiteral("le fichier a changé pendant l'impression : ses pages ne sont pas retenues "
                               "comme imprimées ; imprimez-le de nouveau"));
        }
    }
}

} // namespace
