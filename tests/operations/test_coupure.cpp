#include "dates.h"
#include "lanceprogramme.h"
#include "lecteurstemporaires.h"
#include "rapporteurenregistreur.h"

#include "operations/copie.h"
#include "settings/datemaj.h"
#include "systeme/lecteurs.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <climits>
#include <csignal>
#include <fcntl.h>
#include <limits>
#include <linux/ioctl.h>
#include <memory>
#include <optional>
#include <ostream>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

namespace brivelle {
namespace {

// Power cuts, for real: the copy directory is on a small file system of its own (an image on a loop device,
// ext4 with its journal or XFS), cut with the file-system shutdown call without flushing its journal at
// random moments during and after a run, then mounted again, which replays the journal as a start after a
// power cut does. Each time: every copy is its earlier version or its source, whole; the date is new only if
// every copy is; it is new if the run had said it was done; and the next run leaves nothing hidden behind it.
// Mounting needs root and the file system's mkfs: the test is skipped otherwise, except in CI (CI=true),
// where it must run and fails if it cannot.

// The shutdown call of ext4 and XFS, not in every kernel header.
constexpr unsigned long ArretSysteme = _IOR('X', 125, quint32);
constexpr quint32 SansViderLeJournal = 0x2;

enum class Systeme { Ext4, Xfs };

// Where the run writes, and what the power takes.
enum class Disposition {
    // Source, copy directory and date on the image, over an earlier copy of every file: the run exchanges
    // and writes over earlier copies.
    SurUneCopieAnterieure,
    // Only the copy directory is on the image, and it starts empty; the source and the date are on a disk
    // that keeps what it is given. On one file system, the flush of the date's directory would commit the
    // copies' new names with it, and so would the flush that follows an exchange: here only the flush of the
    // copy directory makes them durable, and a new date with copies missing shows that it was left out.
    // Half the cuts come as soon as the run has said it was done.
    CopieSeuleCoupee,
};

struct Cas {
    const char* nom;
    Systeme systeme;
    Disposition disposition;
    int coupures; // each costs two runs and a mount: up to a second and a half under AddressSanitizer
};

void PrintTo(const Cas& cas, std::ostream* sortie) {
    *sortie << cas.nom;
}

struct Format {
    QString programme;
    QStringList options;
    qint64 taille; // XFS wants 300 MiB at least; the image is sparse
};

Format formatDe(Systeme systeme) {
    if (systeme == Systeme::Xfs)
        return {QStringLiteral("mkfs.xfs"), {QStringLiteral("-q"), QStringLiteral("-f")}, qint64(300) << 20};
    return {QStringLiteral("mkfs.ext4"),
            {QStringLiteral("-q"), QStringLiteral("-F"), QStringLiteral("-E"),
             QStringLiteral("lazy_itable_init=0")},
            qint64(160) << 20};
}

const QString Source = QStringLiteral("C:\\SRC");
const QString FichierDate = QStringLiteral("C:\\SRC\\@maj_c.dat");
const QByteArray DateAvant = "#1999-01-01 00:00:00#\r\n";
constexpr int NombreDeFichiers = 40;

// An image of its own, mounted through a loop device.
class Image {
public:
    explicit Image(Format format) : format_(std::move(format)) {}
    // Empty when all went well, or why not.
    QString prepare() {
        if (::geteuid() != 0)
            return QStringLiteral("il faut être root pour monter une image");
        // Root's tools, which an ordinary PATH may leave out.
        QString mkfs = QStandardPaths::findExecutable(format_.programme);
        if (mkfs.isEmpty())
            mkfs = QStandardPaths::findExecutable(format_.programme,
                                                  {QStringLiteral("/usr/sbin"), QStringLiteral("/sbin")});
        if (mkfs.isEmpty())
            return format_.programme + QStringLiteral(" introuvable");
        if (!dossier_.isValid() || !QDir().mkpath(montage()))
            return QStringLiteral("pas de dossier temporaire");
        QFile image(cheminImage());
        if (!image.open(QIODevice::WriteOnly) || !image.resize(format_.taille))
            return QStringLiteral("image impossible à créer");
        image.close();
        if (const QString raison = lanceProgramme(mkfs, format_.options + QStringList{cheminImage()});
            !raison.isEmpty())
            return raison;
        return monte();
    }
    QString monte() {
        const QString raison =
            lanceProgramme(QStringLiteral("mount"),
                           {QStringLiteral("-o"), QStringLiteral("loop"), cheminImage(), montage()});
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
    QString cheminImage() const { return dossier_.path() + QStringLiteral("/image"); }

    Format format_;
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
// has said it is done without a message, or else what it said, then waits for the removal of the old copies.
pid_t lanceCopie(const QString& copie, int tube) {
    const pid_t enfant = ::fork();
    if (enfant != 0)
        return enfant;
    RapporteurEnregistreur rapporteur;
    EtatCopie etat{Source, copie, {"c"}, FichierDate, le(1999, 1, 1, 0, 0)};
    // Earlier copies written over whatever the image's file system, so that the order that makes it safe is
    // under the cuts too.
    etat.accelerations.recyclage = RecyclageVoulu::Toujours;
    CopieFichiers(etat, rapporteur);
    const bool fini = rapporteur.messages.empty() && rapporteur.entrees.size() == NombreDeFichiers;
    QByteArray dit =
        fini ? QByteArray("o") : "x" + QByteArray::number(rapporteur.entrees.size()) + " fichiers";
    for (const RapporteurEnregistreur::Message& message : rapporteur.messages)
        dit += " ; " + message.texte.toUtf8();
    // One write, whole, however the run ended.
    [[maybe_unused]] const ssize_t e = ::write(tube, dit.constData(), std::min<size_t>(dit.size(), PIPE_BUF));
    // A run that stopped early has nothing to remove.
    if (etat.remplaces)
        etat.remplaces->attends();
    ::_exit(fini ? 0 : 1);
}

// Waits for the run to say it is done: nothing, or why it did not (what it said instead, how it ended, or
// that it took a minute). `attendu` tells whether the child's end was waited for here.
std::optional<QString> attendsLaFin(int tube, pid_t enfant, bool& attendu) {
    const auto lit = [&]() -> std::optional<std::optional<QString>> {
        char dit[PIPE_BUF];
        const ssize_t lu = ::read(tube, dit, sizeof dit);
        if (lu <= 0)
            return std::nullopt;
        if (lu == 1 && dit[0] == 'o')
            return std::optional<QString>();
        return QString::fromUtf8(dit, lu);
    };
    for (int dixiemes = 0; dixiemes < 600; ++dixiemes) {
        pollfd attente{tube, POLLIN, 0};
        ::poll(&attente, 1, 100);
        if (const auto dit = lit())
            return *dit;
        int etat = 0;
        if (::waitpid(enfant, &etat, WNOHANG) == enfant) {
            attendu = true;
            // What it said just before it ended.
            if (const auto dit = lit())
                return *dit;
            return WIFSIGNALED(etat) ? QStringLiteral("arrêtée par le signal %1").arg(WTERMSIG(etat))
                                     : QStringLiteral("finie sans rien dire (%1)").arg(WEXITSTATUS(etat));
        }
    }
    return QStringLiteral("pas finie en une minute");
}

class CoupureDeCourant : public ::testing::TestWithParam<Cas> {
protected:
    void SetUp() override {
        image_ = std::make_unique<Image>(formatDe(GetParam().systeme));
        if (const QString raison = image_->prepare(); !raison.isEmpty()) {
            if (qEnvironmentVariable("CI") == QStringLiteral("true"))
                FAIL() << "la CI doit pouvoir couper le courant : " << raison.toStdString();
            GTEST_SKIP() << raison.toStdString();
        }
        ASSERT_TRUE(disque_.isValid());
        if (GetParam().disposition == Disposition::SurUneCopieAnterieure) {
            racines_ = {{QLatin1Char('C'), image_->montage()}};
            copie_ = QStringLiteral("C:\\COPIE");
        } else {
            racines_ = {{QLatin1Char('C'), disque_.path()}, {QLatin1Char('D'), image_->montage()}};
            copie_ = QStringLiteral("D:\\COPIE");
        }
        definitCarteLecteurs(racines_);
    }

    bool anterieures() const { return GetParam().disposition == Disposition::SurUneCopieAnterieure; }
    QString natif(const QString& chemin) const {
        return racines_.value(chemin.front().toUpper()) +
               QString(chemin).mid(2).replace(QLatin1Char('\\'), QLatin1Char('/'));
    }
    bool ecrit(const QString& chemin, const QByteArray& contenu) const {
        QFile fichier(natif(chemin));
        return fichier.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
               fichier.write(contenu) == contenu.size();
    }
    // Nothing when there is no such file.
    std::optional<QByteArray> lit(const QString& chemin) const {
        QFile fichier(natif(chemin));
        if (!fichier.exists())
            return std::nullopt;
        return fichier.open(QIODevice::ReadOnly) ? fichier.readAll() : QByteArray("(illisible)");
    }

    const LecteursTemporaires lecteurs_; // configuration and platform layer reset, and put back after
    QTemporaryDir disque_;
    std::unique_ptr<Image> image_;
    QMap<QChar, QString> racines_;
    QString copie_;
};

TEST_P(CoupureDeCourant, uneCopieCoupeeNImporteQuandLaisseDesFichiersEntiersEtUneDateJuste) {
    for (const QString& dossier : {QStringLiteral("C:\\BRIVELLE"), Source, copie_})
        ASSERT_TRUE(QDir().mkpath(natif(dossier)));
    definitRepertoireProgramme(QStringLiteral("C:\\BRIVELLE"));
    for (int i = 0; i < NombreDeFichiers; ++i) {
        ASSERT_TRUE(ecrit(joint(Source, nom(i)), source(i)));
        const QDateTime date(QDate(2001, 1, 1), QTime(0, 0));
        QFile fichier(natif(joint(Source, nom(i))));
        ASSERT_TRUE(fichier.open(QIODevice::ReadWrite) &&
                    fichier.setFileTime(date, QFileDevice::FileModificationTime));
    }
    // Every time the same start: an earlier copy of every file or none, the old date, all of it on the disk.
    const auto remetAvant = [&] {
        QDir(natif(copie_)).removeRecursively();
        QDir().mkpath(natif(copie_));
        for (int i = 0; i < NombreDeFichiers && anterieures(); ++i)
            ASSERT_TRUE(ecrit(joint(copie_, nom(i)), ancienne(i)));
        ASSERT_TRUE(ecrit(FichierDate, DateAvant));
        ASSERT_TRUE(image_->synchronise());
    };
    const auto avant = [&](int i) { return anterieures() ? std::optional(ancienne(i)) : std::nullopt; };

    // How long a whole run takes here, the removal of the old copies included: the shortest of a few, so that
    // a first run slowed down by a busy machine does not put every cut after the end.
    int tube[2];
    ASSERT_EQ(::pipe2(tube, O_CLOEXEC), 0);
    ::fcntl(tube[0], F_SETFL, O_NONBLOCK);
    qint64 duree = std::numeric_limits<qint64>::max();
    pid_t enfant = 0;
    for (int essai = 0; essai < 3; ++essai) {
        remetAvant();
        QElapsedTimer chrono;
        chrono.start();
        enfant = lanceCopie(copie_, tube[1]);
        int etat = 0;
        ASSERT_EQ(::waitpid(enfant, &etat, 0), enfant);
        duree = std::min(duree, std::max<qint64>(chrono.nsecsElapsed() / 1000, 20000));
        char dit[PIPE_BUF];
        const ssize_t lu = ::read(tube[0], dit, sizeof dit);
        ASSERT_TRUE(WIFEXITED(etat) && WEXITSTATUS(etat) == 0 && lu == 1 && dit[0] == 'o')
            << QByteArray(dit, std::max<ssize_t>(lu, 0)).toStdString();
    }

    // A cut as soon as the run says it is done finds whatever it had not made durable by then.
    const bool desLaFin = GetParam().disposition == Disposition::CopieSeuleCoupee;
    int auHasard = 0;
    int apresLaFin = 0;
    char octet = 0;
    for (int coupure = 0; coupure < GetParam().coupures; ++coupure) {
        remetAvant();
        enfant = lanceCopie(copie_, tube[1]);
        bool attendu = false;
        bool finiAvant = false;
        qint64 attente = -1;
        if (desLaFin && coupure % 2 == 0) {
            const std::optional<QString> raison = attendsLaFin(tube[0], enfant, attendu);
            finiAvant = !raison;
            EXPECT_FALSE(raison) << "la copie ne s'est pas dite finie : " << raison->toStdString();
        } else {
            // During the run, and up to as long again after it.
            attente = QRandomGenerator::global()->bounded(2 * duree);
            ::usleep(useconds_t(attente));
            finiAvant = ::read(tube[0], &octet, 1) == 1 && octet == 'o';
            ++auHasard;
            apresLaFin += finiAvant;
        }
        ASSERT_TRUE(image_->coupe());
        if (!attendu) {
            ::kill(enfant, SIGKILL);
            ::waitpid(enfant, nullptr, 0);
        }
        while (::read(tube[0], &octet, 1) == 1) {
        }
        image_->demonte();
        ASSERT_EQ(image_->monte(), QString());
        SCOPED_TRACE(
            QStringLiteral("coupure %1 %2 (une copie dure %3 µs)%4")
                .arg(coupure)
                .arg(attente < 0 ? QStringLiteral("dès la fin annoncée")
                                 : QStringLiteral("à %1 µs").arg(attente))
                .arg(duree)
                .arg(attente >= 0 && finiAvant ? QStringLiteral(", après la fin annoncée") : QString())
                .toStdString());

        const QByteArray date = lit(FichierDate).value_or("(absente)");
        const bool dateNouvelle = date != DateAvant;
        EXPECT_TRUE(!dateNouvelle || litFormeActuelle(date)) << date.toStdString();
        int nouvelles = 0;
        for (int i = 0; i < NombreDeFichiers; ++i) {
            const std::optional<QByteArray> copie = lit(joint(copie_, nom(i)));
            const bool nouvelle = copie == source(i);
            EXPECT_TRUE(nouvelle || copie == avant(i))
                << nom(i).toStdString() << " : " << (copie ? copie->size() : -1);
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
        EtatCopie suivante{Source, copie_, {"c"}, FichierDate, le(1999, 1, 1, 0, 0)};
        CopieFichiers(suivante, rapporteur);
        suivante.remplaces->attends();
        EXPECT_TRUE(rapporteur.messages.empty()) << rapporteur.messages.front().texte.toStdString();
        for (int i = 0; i < NombreDeFichiers; ++i)
            EXPECT_TRUE(lit(joint(copie_, nom(i))) == source(i)) << nom(i).toStdString();
        for (const QString& repertoire : {copie_, Source}) {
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
    // The cuts at random fell on both sides of the end (when the loop was not cut short).
    if (!HasFailure()) {
        EXPECT_GT(apresLaFin, 0);
        EXPECT_LT(apresLaFin, auHasard);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Systemes, CoupureDeCourant,
    ::testing::Values(Cas{"ext4_surUneCopieAnterieure", Systeme::Ext4, Disposition::SurUneCopieAnterieure,
                          90},
                      Cas{"ext4_copieSeuleCoupee", Systeme::Ext4, Disposition::CopieSeuleCoupee, 30},
                      Cas{"xfs_surUneCopieAnterieure", Systeme::Xfs, Disposition::SurUneCopieAnterieure, 60},
                      Cas{"xfs_copieSeuleCoupee", Systeme::Xfs, Disposition::CopieSeuleCoupee, 30}),
    [](const ::testing::TestParamInfo<Cas>& info) { return std::string(info.param.nom); });

} // namespace
} // namespace brivelle
