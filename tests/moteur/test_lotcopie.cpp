#include "lecteurstemporaires.h"
#include "pannessysteme.h"

#include "moteur/effaceur.h"
#include "moteur/lotcopie.h"
#include "systeme/dossier.h"
#include "systeme/lecteurs.h"
#include "systeme/temporaires.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QScopeGuard>

#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

namespace brivelle {
namespace {

// Whatever this machine's file system, so that what is written over earlier copies is seen.
const AccelerationsCopie RecyclagePartout{true, RecyclageVoulu::Toujours};

// A lot of copies from C:\SRC to D:\COPIE, in the hands of the test between preparation and placement.

const QString Source = QStringLiteral("C:\\SRC");
const QString Copie = QStringLiteral("D:\\COPIE");

class Lot : public ::testing::Test {
protected:
    void SetUp() override {
        lecteurs.creeRepertoire(Source);
        lecteurs.creeRepertoire(Copie);
    }
    // Every entry of the copy directory, hidden ones included.
    QStringList entrees() const {
        return QDir(lecteurs.natif(Copie))
            .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
    }
    QString natif(const QString& nom) const { return lecteurs.natif(joint(Copie, nom)); }

    LecteursTemporaires lecteurs;
};

// Between a copy's preparation and its placement, its name may be given to something else. A file or a link
// is replaced as the earlier copy would have been; anything else takes its name back, with what it holds, and
// the run stops there with a message that names it. Nothing stays under a hidden name.
TEST_F(Lot, ceQuiPrendLaPlaceDUneCopiePrepareeLaGardeSaufUnFichierOuUnLien) {
    enum class Intrus { Repertoire, Tube, Fichier, Lien };
    const struct {
        const char* cas;
        Intrus intrus;
        QString message; // empty: the copy takes the name
    } cas[] = {
        {"répertoire", Intrus::Repertoire,
         QStringLiteral("Impossible d'écrire D:\\COPIE\\b.c : c'est un répertoire")},
        {"tube nommé", Intrus::Tube,
         QStringLiteral("Impossible d'écrire D:\\COPIE\\b.c : ce nom n'est ni un fichier ni un lien.")},
        {"autre fichier", Intrus::Fichier, QString()},
        {"lien", Intrus::Lien, QString()},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(c.cas);
        QDir(lecteurs.natif(Copie)).removeRecursively();
        lecteurs.creeRepertoire(Copie);
        for (const char* nom : {"a.c", "b.c", "c.c"}) {
            lecteurs.ecrit(joint(Source, QString::fromLatin1(nom)), QByteArray("source ") + nom);
            lecteurs.ecrit(joint(Copie, QString::fromLatin1(nom)), QByteArray("ancienne ") + nom);
        }
        lecteurs.ecrit(QStringLiteral("D:\\AILLEURS\\cible"), "cible du lien");
        QStringList placees;
        {
            const Valeur<Dossier> source = Dossier::ouvre(Source);
            const Valeur<Dossier> cible = Dossier::ouvre(Copie);
            ASSERT_TRUE(source && cible);
            Effaceur remplaces(cible->fd());
            LotDeCopie lot(*source, *cible, remplaces);
            for (const char* nom : {"a.c", "b.c", "c.c"})
                ASSERT_TRUE(lot.prepare(QString::fromLatin1(nom), QString::fromLatin1(nom)));

            const QString b = natif(QStringLiteral("b.c"));
            ASSERT_TRUE(QFile::remove(b));
            switch (c.intrus) {
            case Intrus::Repertoire:
                ASSERT_TRUE(QDir().mkdir(b));
                lecteurs.ecrit(joint(Copie, QStringLiteral("b.c\\dedans.txt")), "à garder");
                break;
            case Intrus::Tube:
                ASSERT_EQ(::mkfifo(QFile::encodeName(b).constData(), 0600), 0);
                break;
            case Intrus::Fichier:
                lecteurs.ecrit(joint(Copie, QStringLiteral("b.c")), "écrit entre-temps");
                break;
            case Intrus::Lien:
                ASSERT_TRUE(QFile::link(lecteurs.natif(QStringLiteral("D:\\AILLEURS\\cible")), b));
                break;
            }

            const Resultat place = lot.place([&](const LotDeCopie::Preparee&) { placees.append(QString()); });
            EXPECT_EQ(place.reussi(), c.message.isEmpty());
            EXPECT_EQ(place.raison(), c.message);
            EXPECT_TRUE(lot.termine());
        }
        EXPECT_EQ(lecteurs.lit(joint(Copie, "a.c")), "source a.c");
        EXPECT_EQ(lecteurs.lit(QStringLiteral("D:\\AILLEURS\\cible")), "cible du lien");
        const QFileInfo b(natif(QStringLiteral("b.c")));
        switch (c.intrus) {
        case Intrus::Repertoire:
            EXPECT_TRUE(b.isDir());
            EXPECT_EQ(lecteurs.lit(joint(Copie, QStringLiteral("b.c\\dedans.txt"))), "à garder");
            break;
        case Intrus::Tube:
            EXPECT_FALSE(b.isFile() || b.isDir() || b.isSymLink());
            EXPECT_TRUE(b.exists());
            break;
        case Intrus::Fichier:
        case Intrus::Lien:
            EXPECT_FALSE(b.isSymLink());
            EXPECT_EQ(lecteurs.lit(joint(Copie, "b.c")), "source b.c");
            break;
        }
        const bool arrete = !c.message.isEmpty();
        EXPECT_EQ(placees.size(), arrete ? 1 : 3);
        EXPECT_EQ(lecteurs.lit(joint(Copie, "c.c")), arrete ? "ancienne c.c" : "source c.c");
        EXPECT_EQ(entrees(), (QStringList{"a.c", "b.c", "c.c"}));
    }
}

// Where syncfs is missing (a sandbox that filters it, an old kernel), the copies are flushed one by one:
// those prepared before that was known when the lot is placed, the later ones as they are made. Where a
// directory cannot be flushed (EINVAL), the names are as durable as the file system makes them. Any other
// failure stops the lot and is told in French.
TEST_F(Lot, lesVidagesRefusesOuManquantsOntUnRecours) {
    using Appel = PanneSysteme::Appel;
    const struct {
        const char* cas;
        Appel appel;
        int erreur;
        int fichiersVides; // regular files flushed, at least
        QString echec;     // the message of a failure, or empty
    } cas[] = {
        {"syncfs manquant", Appel::Syncfs, ENOSYS, 6, QString()},
        {"syncfs refusé par un bac à sable", Appel::Syncfs, EPERM, 6, QString()},
        {"répertoire qui ne se vide pas", Appel::FsyncRepertoire, EINVAL, 0, QString()},
        {"erreur d'écriture au vidage", Appel::Syncfs, EIO, 0,
         QStringLiteral("Impossible d'écrire D:\\COPIE\\f0.c : erreur d'entrée-sortie")},
        {"erreur d'écriture au vidage du répertoire", Appel::FsyncRepertoire, EIO, 0,
         QStringLiteral("Impossible d'écrire D:\\COPIE : erreur d'entrée-sortie")},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(c.cas);
        QDir(lecteurs.natif(Copie)).removeRecursively();
        lecteurs.creeRepertoire(Copie);
        for (int i = 0; i < 6; ++i)
            lecteurs.ecrit(joint(Source, QStringLiteral("f%1.c").arg(i)), "source " + QByteArray::number(i));
        const PanneSysteme panne(c.appel, c.erreur);
        const PanneSysteme fichiers(Appel::FsyncFichier, 0);
        Resultat resultat = Resultat::succes();
        {
            const Valeur<Dossier> source = Dossier::ouvre(Source);
            const Valeur<Dossier> cible = Dossier::ouvre(Copie);
            Effaceur remplaces(cible->fd());
            LotDeCopie lot(*source, *cible, remplaces);
            // Two batches: the first learns what the file system lacks, the second is made knowing it.
            for (int lot1 = 0; lot1 < 2 && resultat; ++lot1) {
                for (int i = 3 * lot1; i < 3 * lot1 + 3; ++i)
                    ASSERT_TRUE(lot.prepare(QStringLiteral("f%1.c").arg(i), QStringLiteral("f%1.c").arg(i)));
                resultat = lot.place({});
            }
            if (resultat)
                resultat = lot.termine();
        }
        EXPECT_EQ(resultat.raison(), c.echec);
        EXPECT_GE(fichiers.appels(Appel::FsyncFichier), c.fichiersVides);
        if (c.echec.isEmpty()) {
            for (int i = 0; i < 6; ++i)
                EXPECT_EQ(lecteurs.lit(joint(Copie, QStringLiteral("f%1.c").arg(i))),
                          "source " + QByteArray::number(i));
        }
        for (const QString& entree : entrees())
            EXPECT_FALSE(entree.startsWith(QLatin1Char('.'))) << entree.toStdString();
    }
}

// Once a lot is placed and the next one's flush has made its exchanges durable, the earlier copies it swapped
// out are written over by the copies prepared after: each of these must be its source's bytes, mode and date
// alone, whatever size the file it was written over had.
TEST_F(Lot, uneAncienneCopieReecriteNeGardeRienDeCeQuElleEtait) {
    const struct {
        const char* cas;
        qsizetype ancienne;
        qsizetype nouvelle;
    } cas[] = {
        {"plus longue", 200 * 1024, 9},
        {"plus courte", 100, 300 * 1024},
        {"autant de blocs", 5000, 7000},
        {"vide", 5000, 0},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(c.cas);
        QDir(lecteurs.natif(Copie)).removeRecursively();
        lecteurs.creeRepertoire(Copie);
        const QDateTime date(QDate(2003, 4, 5), QTime(6, 7, 8));
        lecteurs.ecrit(joint(Source, "a.c"), "source a", date);
        lecteurs.ecrit(joint(Copie, "a.c"), QByteArray(c.ancienne, 'z'));
        lecteurs.ecrit(joint(Source, "b.c"), QByteArray(c.nouvelle, 'b'), date);
        lecteurs.ecrit(joint(Copie, "b.c"), "ancienne b");
        lecteurs.ecrit(joint(Source, "c.c"), "source c", date);
        ASSERT_TRUE(QFile::setPermissions(lecteurs.natif(joint(Source, "b.c")),
                                          QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup));
        struct stat ancienneA;
        ASSERT_EQ(::stat(QFile::encodeName(natif("a.c")).constData(), &ancienneA), 0);
        {
            const Valeur<Dossier> source = Dossier::ouvre(Source);
            const Valeur<Dossier> cible = Dossier::ouvre(Copie);
            ASSERT_TRUE(source && cible);
            Effaceur remplaces(cible->fd());
            LotDeCopie lot(*source, *cible, remplaces, RecyclagePartout);
            ASSERT_TRUE(lot.prepare("a.c", "a.c"));
            ASSERT_TRUE(lot.place(nullptr));
            ASSERT_TRUE(lot.prepare("c.c", "c.c"));
            ASSERT_TRUE(lot.place(nullptr));
            ASSERT_TRUE(lot.prepare("b.c", "b.c"));
            ASSERT_TRUE(lot.place(nullptr));
            ASSERT_TRUE(lot.termine());
        }
        struct stat b;
        ASSERT_EQ(::stat(QFile::encodeName(natif("b.c")).constData(), &b), 0);
        EXPECT_EQ(b.st_ino, ancienneA.st_ino) << "l'ancienne a.c n'a pas été réécrite";
        EXPECT_EQ(lecteurs.lit(joint(Copie, "b.c")), QByteArray(c.nouvelle, 'b'));
        EXPECT_EQ(b.st_mode & 0777, 0640 & ~masqueCreation());
        EXPECT_EQ(QFileInfo(natif("b.c")).lastModified(), date);
        EXPECT_EQ(lecteurs.lit(joint(Copie, "a.c")), "source a");
        EXPECT_EQ(entrees(), (QStringList{"a.c", "b.c", "c.c"}));
    }
}

// In a directory that gives its new files a default access list, a new file takes its mode from that list and
// not from the creation mask: a copy made where an earlier copy swapped out could be written over comes out
// with the mode of a new copy all the same.
TEST_F(Lot, dansUnRepertoireAListeDAccesParDefautToutesLesCopiesOntLesDroitsDUneCopieNeuve) {
    const mode_t masque = ::umask(022);
    const auto remetMasque = qScopeGuard([&] { ::umask(masque); });
    QProcess setfacl;
    setfacl.start(QStringLiteral("setfacl"), {QStringLiteral("-d"), QStringLiteral("-m"),
                                              QStringLiteral("u::rwx,g::rwx,o::rx"), lecteurs.natif(Copie)});
    if (!setfacl.waitForFinished() || setfacl.exitStatus() != QProcess::NormalExit || setfacl.exitCode() != 0)
        GTEST_SKIP() << "pas de liste d'accès par défaut ici : " << setfacl.readAll().toStdString();
    for (const char* nom : {"a.c", "b.c", "c.c"}) {
        const QString source = joint(Source, QString::fromLatin1(nom));
        lecteurs.ecrit(source, QByteArray("source ") + nom);
        ASSERT_EQ(::chmod(QFile::encodeName(lecteurs.natif(source)).constData(), 0664), 0);
        lecteurs.ecrit(joint(Copie, QString::fromLatin1(nom)), QByteArray(3000, 'z'));
    }
    {
        const Valeur<Dossier> source = Dossier::ouvre(Source);
        const Valeur<Dossier> cible = Dossier::ouvre(Copie);
        ASSERT_TRUE(source && cible);
        Effaceur remplaces(cible->fd());
        LotDeCopie lot(*source, *cible, remplaces, RecyclagePartout);
        // The earlier a.c, swapped out by the first placement, is free for b.c once the second is flushed.
        ASSERT_TRUE(lot.prepare("a.c", "a.c"));
        ASSERT_TRUE(lot.place(nullptr));
        ASSERT_TRUE(lot.prepare("c.c", "c.c"));
        ASSERT_TRUE(lot.place(nullptr));
        ASSERT_TRUE(lot.prepare("b.c", "b.c"));
        ASSERT_TRUE(lot.place(nullptr));
        ASSERT_TRUE(lot.termine());
    }
    for (const char* nom : {"a.c", "b.c", "c.c"}) {
        struct stat copie;
        ASSERT_EQ(::stat(QFile::encodeName(natif(QString::fromLatin1(nom))).constData(), &copie), 0);
        EXPECT_EQ(copie.st_mode & 07777, 0664u) << nom;
        EXPECT_EQ(lecteurs.lit(joint(Copie, QString::fromLatin1(nom))), QByteArray("source ") + nom);
    }
    EXPECT_EQ(entrees(), (QStringList{"a.c", "b.c", "c.c"}));
}

// While a copy is written, something else may be put under its hidden temporary name (a directory, a pipe, a
// link, another file). That is not the copy: it never takes the copy's name, whether an earlier copy is
// there or not, and it stays where it was put, untouched; the lot stops at that copy, which its message
// names.
TEST_F(Lot, ceQuiPrendLaPlaceDUnTemporaireNePrendPasLeNomDeLaCopie) {
    enum class Intrus { Repertoire, Tube, Lien, Fichier };
    const struct {
        const char* cas;
        Intrus intrus;
        bool ancienne; // an earlier b.c, which the copy would be exchanged with
    } cas[] = {
        {"répertoire, sur une ancienne copie", Intrus::Repertoire, true},
        {"répertoire, sans ancienne copie", Intrus::Repertoire, false},
        {"tube, sur une ancienne copie", Intrus::Tube, true},
        {"tube, sans ancienne copie", Intrus::Tube, false},
        {"lien, sur une ancienne copie", Intrus::Lien, true},
        {"lien, sans ancienne copie", Intrus::Lien, false},
        {"autre fichier, sur une ancienne copie", Intrus::Fichier, true},
        {"autre fichier, sans ancienne copie", Intrus::Fichier, false},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(c.cas);
        QDir(lecteurs.natif(Copie)).removeRecursively();
        lecteurs.creeRepertoire(Copie);
        for (const char* nom : {"a.c", "b.c", "c.c"})
            lecteurs.ecrit(joint(Source, QString::fromLatin1(nom)), QByteArray("source ") + nom);
        lecteurs.ecrit(joint(Copie, "a.c"), "ancienne a.c");
        lecteurs.ecrit(joint(Copie, "c.c"), "ancienne c.c");
        if (c.ancienne)
            lecteurs.ecrit(joint(Copie, "b.c"), "ancienne b.c");
        lecteurs.ecrit(QStringLiteral("D:\\AILLEURS\\cible"), "cible du lien");
        QStringList placees;
        QString temporaire;
        {
            const Valeur<Dossier> source = Dossier::ouvre(Source);
            const Valeur<Dossier> cible = Dossier::ouvre(Copie);
            ASSERT_TRUE(source && cible);
            Effaceur remplaces(cible->fd());
            LotDeCopie lot(*source, *cible, remplaces);
            Valeur<LotDeCopie::Preparee> a = lot.ecrit("a.c", "a.c");
            Valeur<LotDeCopie::Preparee> b = lot.ecrit("b.c", "b.c");
            Valeur<LotDeCopie::Preparee> cc = lot.ecrit("c.c", "c.c");
            ASSERT_TRUE(a && b && cc);
            temporaire = QFile::decodeName(b->temporaire);
            const QString chemin = natif(temporaire);
            ASSERT_TRUE(QFile::remove(chemin));
            switch (c.intrus) {
            case Intrus::Repertoire:
                ASSERT_TRUE(QDir().mkdir(chemin));
                lecteurs.ecrit(joint(Copie, temporaire + QStringLiteral("\\dedans.txt")), "à garder");
                break;
            case Intrus::Tube:
                ASSERT_EQ(::mkfifo(QFile::encodeName(chemin).constData(), 0600), 0);
                break;
            case Intrus::Lien:
                ASSERT_TRUE(QFile::link(lecteurs.natif(QStringLiteral("D:\\AILLEURS\\cible")), chemin));
                break;
            case Intrus::Fichier:
                lecteurs.ecrit(joint(Copie, temporaire), "mis là par un autre");
                break;
            }
            lot.ajoute(*std::move(a));
            lot.ajoute(*std::move(b));
            lot.ajoute(*std::move(cc));

            const Resultat place = lot.place([&](const LotDeCopie::Preparee&) { placees.append(QString()); });
            EXPECT_EQ(
                place.raison(),
                QStringLiteral("Impossible d'écrire D:\\COPIE\\b.c : pendant la copie, autre chose a pris la "
                               "place du fichier temporaire D:\\COPIE\\%1 où elle s'écrivait ; ce qui s'y "
                               "trouve est laissé tel quel.")
                    .arg(temporaire));
            remplaces.attends();
        }
        EXPECT_EQ(placees.size(), 1);
        EXPECT_EQ(lecteurs.lit(joint(Copie, "a.c")), "source a.c");
        EXPECT_EQ(lecteurs.lit(joint(Copie, "c.c")), "ancienne c.c");
        // Read only once known to be a file: a pipe would wait for a writer.
        const QFileInfo b(natif(QStringLiteral("b.c")));
        EXPECT_FALSE(b.isSymLink());
        if (c.ancienne) {
            ASSERT_TRUE(b.isFile());
            EXPECT_EQ(lecteurs.lit(joint(Copie, "b.c")), "ancienne b.c");
        } else {
            EXPECT_FALSE(b.exists());
        }
        const QFileInfo intrus(natif(temporaire));
        switch (c.intrus) {
        case Intrus::Repertoire:
            EXPECT_TRUE(intrus.isDir());
            EXPECT_EQ(lecteurs.lit(joint(Copie, temporaire + QStringLiteral("\\dedans.txt"))), "à garder");
            break;
        case Intrus::Tube:
            EXPECT_TRUE(intrus.exists() && !intrus.isFile() && !intrus.isDir() && !intrus.isSymLink());
            break;
        case Intrus::Lien:
            EXPECT_TRUE(intrus.isSymLink());
            EXPECT_EQ(intrus.symLinkTarget(), lecteurs.natif(QStringLiteral("D:\\AILLEURS\\cible")));
            break;
        case Intrus::Fichier:
            EXPECT_EQ(lecteurs.lit(joint(Copie, temporaire)), "mis là par un autre");
            break;
        }
        EXPECT_EQ(lecteurs.lit(QStringLiteral("D:\\AILLEURS\\cible")), "cible du lien");
        QStringList attendues{temporaire, "a.c", "c.c"};
        if (c.ancienne)
            attendues.insert(2, "b.c");
        EXPECT_EQ(entrees(), attendues);
    }
}

// An earlier copy written over for a new one, then given a second name (a link) before the copy takes its
// own: the bytes under that other name are the copy's and stay there, the copy does not go through that file,
// and the lot stops at it with a message that names it.
TEST_F(Lot, uneAncienneCopieReecriteQuiRecoitUnAutreNomNePrendPasLeNomDeLaCopie) {
    lecteurs.ecrit(joint(Source, "a.c"), "source a.c");
    lecteurs.ecrit(joint(Source, "b.c"), "source b.c");
    lecteurs.ecrit(joint(Copie, "a.c"), QByteArray(5000, 'z'));
    lecteurs.ecrit(joint(Copie, "b.c"), "ancienne b.c");
    lecteurs.ecrit(joint(Source, "c.c"), "source c.c");
    struct stat ancienneA;
    ASSERT_EQ(::stat(QFile::encodeName(natif("a.c")).constData(), &ancienneA), 0);
    {
        const Valeur<Dossier> source = Dossier::ouvre(Source);
        const Valeur<Dossier> cible = Dossier::ouvre(Copie);
        ASSERT_TRUE(source && cible);
        Effaceur remplaces(cible->fd());
        LotDeCopie lot(*source, *cible, remplaces, RecyclagePartout);
        ASSERT_TRUE(lot.prepare("a.c", "a.c"));
        ASSERT_TRUE(lot.place(nullptr));
        ASSERT_TRUE(lot.prepare("c.c", "c.c"));
        ASSERT_TRUE(lot.place(nullptr));
        Valeur<LotDeCopie::Preparee> b = lot.ecrit("b.c", "b.c");
        ASSERT_TRUE(b);
        const QByteArray temporaire = QFile::encodeName(natif(QFile::decodeName(b->temporaire)));
        struct stat ecrite;
        ASSERT_EQ(::stat(temporaire.constData(), &ecrite), 0);
        ASSERT_EQ(ecrite.st_ino, ancienneA.st_ino) << "b.c ne s'est pas écrite sur l'ancienne a.c";
        ASSERT_EQ(::link(temporaire.constData(), QFile::encodeName(natif("autre")).constData()), 0);
        lot.ajoute(*std::move(b));

        const Resultat place = lot.place(nullptr);
        EXPECT_EQ(place.raison(),
                  QStringLiteral("Impossible d'écrire D:\\COPIE\\b.c : l'ancienne copie réécrite "
                                 "pour elle a reçu un autre nom pendant la copie ; elle reste "
                                 "sous cet autre nom."));
        remplaces.attends();
    }
    EXPECT_EQ(lecteurs.lit(joint(Copie, "a.c")), "source a.c");
    EXPECT_EQ(lecteurs.lit(joint(Copie, "b.c")), "ancienne b.c");
    EXPECT_EQ(lecteurs.lit(joint(Copie, "autre")), "source b.c");
    EXPECT_EQ(entrees(), (QStringList{"a.c", "autre", "b.c", "c.c"}));
}

} // namespace
} // namespace brivelle
