#include "lecteurstemporaires.h"
#include "rapporteurenregistreur.h"

#include "operations/copie.h"
#include "settings/datemaj.h"
#include "systeme/lecteurs.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <csignal>
#include <fcntl.h>
#include <linux/ioctl.h>
#include <sys/ioctl.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

namespace brivelle {
namespace {

// Power cuts, for real: the copy directory and the source directory are on a small ext4 file system of their
// own (an image on a loop device), cut with the file-system shutdown call without flushing its journal at
// random moments during and after a run over an earlier copy, then mounted again, which replays the journal
// as a start after a power cut does. Each time: every copy is its earlier version or its source, whole; the
// date is new only if every copy is; it is new if the run had said it was done; and the next run leaves
// nothing hidden behind it. Mounting needs root: the test is skipped otherwise, except in CI (CI=true), where
// it must run and fails if it cannot.

// The shutdown call of ext4 and XFS, not in every kernel header.
constexpr unsigned long ArretSysteme = _IOR('X', 125, quint32);
constexpr quint32 SansViderLeJournal = 0x2;

const QString Source = QStringLiteral("C:\\SRC");
const QString Copie = QStringLiteral("C:\\COPIE");
const QString FichierDate = QStringLiteral("C:\\SRC\\@maj_c.dat");
const QByteArray DateAvant = "#1999-01-01 00:00:00#\r\n";
constexpr int NombreDeFichiers = 40;
constexpr int Coupures = 90;

QString lance(const QString& programme, const QStringList& arguments) {
    QProcess processus;
    processus.setProcessChannelMode(QProcess::MergedChannels);
    processus.start(programme, arguments);
    if (!processus.waitForFinished(60000))
        return programme + QStringLiteral(" ne répond pas");
    if (processus.exitStatus() != QProcess::NormalExit || processus.exitCode() != 0)
        return programme + QStringLiteral(" : ") + QString::fromLocal8Bit(processus.readAll()).trimmed();
    return {};
}

// An ext4 image of its own, mounted through a loop device.
class Image {
public:
    // Empty when all went well, or why not.
    QString prepare() {
        if (::geteuid() != 0)
            return QStringLiteral("il faut être root pour monter une image");
        if (!dossier_.isValid() || !QDir().mkpath(montage()))
            return QStringLiteral("pas de dossier temporaire");
        QFile image(cheminImage());
        if (!image.open(QIODevice::WriteOnly) || !image.resize(qint64(160) << 20))
            return QStringLiteral("image impossible à créer");
        image.close();
        if (const QString raison = lance(QStringLiteral("mkfs.ext4"),
                                         {QStringLiteral("-q"), QStringLiteral("-F"), QStringLiteral("-E"),
                                          QStringLiteral("lazy_itable_init=0"), cheminImage()});
            !raison.isEmpty())
            return raison;
        return monte();
    }
    QString monte() {
        const QString raison = lance(QStringLiteral("mount"), {QStringLiteral("-o"), QStringLiteral("loop"),
                                                               cheminImage(), montage()});
        monte_ = raison.isEmpty();
        return raison;
    }
    void demonte() {
        if (monte_ && ::umount2(QFile::encodeName(montage()).constData(), 0) == 0)
            monte_ = false;
    }
    // The power goes: nothing the journal has not committed reaches the disk.
    bool coupe() const {
        const int fd = ::open(QFile::encodeName(montage()).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        quint32 drapeaux = SansViderLeJournal;
        const bool fait = fd >= 0 && ::ioctl(fd, ArretSysteme, &drapeaux) == 0;
        if (fd >= 0)
            ::close(fd);
        return fait;
    }
    bool synchronise() const {
        const int fd = ::open(QFile::encodeName(montage()).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        const bool fait = fd >= 0 && ::syncfs(fd) == 0;
        if (fd >= 0)
            ::close(fd);
        return fait;
    }
    ~Image() { demonte(); }

    QString montage() const { return dossier_.path() + QStringLiteral("/montage"); }

private:
    QString cheminImage() const { return dossier_.path() + QStringLiteral("/ext4.img"); }

    QTemporaryDir dossier_;
    bool monte_ = false;
};

// Some large files among small ones, each of its own bytes: more than a run lets wait to be placed, so that
// its last copies are written over the earlier copies that its first ones swapped out.
QByteArray source(int i) {
    const qsizetype taille = i % 8 == 0 ? (4 << 20) + i : 3000 + 97 * i;
    return QByteArray(taille, char('a' + i % 26));
}

QByteArray ancienne(int i) {
    return "ancienne " + QByteArray::number(i) + QByteArray(i % 8 == 0 ? 3 << 20 : 500 * (i % 5), 'z');
}

QString nom(int i) {
    return QStringLiteral("f%1.c").arg(i);
}

// A run in a child process, so that the power can go under it: it writes 'o' in the pipe as soon as the run
// has said it is done without a message, then waits for the removal of the old copies.
pid_t lanceCopie(int tube) {
    const pid_t enfant = ::fork();
    if (enfant != 0)
        return enfant;
    RapporteurEnregistreur rapporteur;
    EtatCopie etat{Source, Copie, {"c"}, FichierDate, QStringLiteral("01/01/99 00:00")};
    CopieFichiers(etat, rapporteur);
    const bool fini = rapporteur.messages.empty() && rapporteur.entrees.size() == NombreDeFichiers;
    if (fini) {
        const char octet = 'o';
        [[maybe_unused]] const ssize_t e = ::write(tube, &octet, 1);
    }
    etat.remplaces->attends();
    ::_exit(fini ? 0 : 1);
}

TEST(CoupureDeCourant, uneCopieCoupeeNImporteQuandLaisseDesFichiersEntiersEtUneDateJuste) {
    Image image;
    if (const QString raison = image.prepare(); !raison.isEmpty()) {
        if (qEnvironmentVariable("CI") == QStringLiteral("true"))
            FAIL() << "la CI doit pouvoir couper le courant : " << raison.toStdString();
        GTEST_SKIP() << raison.toStdString();
    }
    const LecteursTemporaires lecteurs;
    definitCarteLecteurs({{QLatin1Char('C'), image.montage()}});
    const auto natif = [&](const QString& chemin) {
        return image.montage() + QString(chemin).mid(2).replace(QLatin1Char('\\'), QLatin1Char('/'));
    };
    const auto ecrit = [&](const QString& chemin, const QByteArray& contenu) {
        QFile fichier(natif(chemin));
        return fichier.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
               fichier.write(contenu) == contenu.size();
    };
    const auto lit = [&](const QString& chemin) {
        QFile fichier(natif(chemin));
        return fichier.open(QIODevice::ReadOnly) ? fichier.readAll() : QByteArray("(illisible)");
    };
    for (const QString& dossier :
         {QStringLiteral("/BRIVELLE"), QStringLiteral("/SRC"), QStringLiteral("/COPIE")})
        ASSERT_TRUE(QDir().mkpath(image.montage() + dossier));
    definitRepertoireProgramme(QStringLiteral("C:\\BRIVELLE"));
    for (int i = 0; i < NombreDeFichiers; ++i) {
        ASSERT_TRUE(ecrit(joint(Source, nom(i)), source(i)));
        const QDateTime date(QDate(2001, 1, 1), QTime(0, 0));
        QFile fichier(natif(joint(Source, nom(i))));
        ASSERT_TRUE(fichier.open(QIODevice::ReadWrite) &&
                    fichier.setFileTime(date, QFileDevice::FileModificationTime));
    }
    // Every time the same start: an earlier copy of every file, the old date, all of it on the disk.
    const auto remetAvant = [&] {
        QDir(natif(Copie)).removeRecursively();
        QDir().mkpath(natif(Copie));
        for (int i = 0; i < NombreDeFichiers; ++i)
            ASSERT_TRUE(ecrit(joint(Copie, nom(i)), ancienne(i)));
        ASSERT_TRUE(ecrit(FichierDate, DateAvant));
        ASSERT_TRUE(image.synchronise());
    };

    // How long a whole run takes here, the removal of the old copies included.
    remetAvant();
    int tube[2];
    ASSERT_EQ(::pipe2(tube, O_CLOEXEC), 0);
    QElapsedTimer chrono;
    chrono.start();
    pid_t enfant = lanceCopie(tube[1]);
    int etat = 0;
    ASSERT_EQ(::waitpid(enfant, &etat, 0), enfant);
    ASSERT_TRUE(WIFEXITED(etat) && WEXITSTATUS(etat) == 0);
    const qint64 duree = std::max<qint64>(chrono.nsecsElapsed() / 1000, 20000);
    char octet = 0;
    ASSERT_EQ(::read(tube[0], &octet, 1), 1);

    int apresLaFin = 0;
    ::fcntl(tube[0], F_SETFL, O_NONBLOCK);
    for (int coupure = 0; coupure < Coupures; ++coupure) {
        remetAvant();
        enfant = lanceCopie(tube[1]);
        // During the run, and up to as long again after it.
        const qint64 attente = QRandomGenerator::global()->bounded(2 * duree);
        ::usleep(useconds_t(attente));
        const bool finiAvant = ::read(tube[0], &octet, 1) == 1;
        ASSERT_TRUE(image.coupe());
        ::kill(enfant, SIGKILL);
        ::waitpid(enfant, nullptr, 0);
        while (::read(tube[0], &octet, 1) == 1) {
        }
        image.demonte();
        ASSERT_EQ(image.monte(), QString());
        apresLaFin += finiAvant;
        SCOPED_TRACE(QStringLiteral("coupure %1 à %2 µs sur %3%4")
                         .arg(coupure)
                         .arg(attente)
                         .arg(duree)
                         .arg(finiAvant ? QStringLiteral(", après la fin annoncée") : QString())
                         .toStdString());

        const QByteArray date = lit(FichierDate);
        const bool dateNouvelle = date != DateAvant;
        EXPECT_TRUE(!dateNouvelle || litFormeActuelle(date)) << date.toStdString();
        int nouvelles = 0;
        for (int i = 0; i < NombreDeFichiers; ++i) {
            const QByteArray copie = lit(joint(Copie, nom(i)));
            const bool nouvelle = copie == source(i);
            EXPECT_TRUE(nouvelle || copie == ancienne(i)) << nom(i).toStdString() << " : " << copie.size();
            nouvelles += nouvelle;
        }
        if (dateNouvelle) {
            EXPECT_EQ(nouvelles, NombreDeFichiers) << "date nouvelle avant les copies";
        }
        if (finiAvant) {
            EXPECT_TRUE(dateNouvelle) << "la copie avait dit qu'elle était finie";
        }

        // The next run copies what is left to copy and leaves nothing hidden.
        RapporteurEnregistreur rapporteur;
        EtatCopie suivante{Source, Copie, {"c"}, FichierDate, QStringLiteral("01/01/99 00:00")};
        CopieFichiers(suivante, rapporteur);
        suivante.remplaces->attends();
        EXPECT_TRUE(rapporteur.messages.empty()) << rapporteur.messages.front().texte.toStdString();
        for (int i = 0; i < NombreDeFichiers; ++i)
            EXPECT_EQ(lit(joint(Copie, nom(i))), source(i)) << nom(i).toStdString();
        for (const QString& repertoire : {Copie, Source}) {
            EXPECT_EQ(
                QDir(natif(repertoire)).entryList({QStringLiteral(".~*")}, QDir::AllEntries | QDir::Hidden),
                QStringList())
                << repertoire.toStdString();
        }
        if (HasFailure())
            break;
    }
    ::close(tube[0]);
    ::close(tube[1]);
    // Cuts fell on both sides of the end.
    EXPECT_GT(apresLaFin, 0);
    EXPECT_LT(apresLaFin, Coupures);
}

} // namespace
} // namespace brivelle
