#include "systemes.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <csignal>
#include <cstdio>
#include <optional>
#include <sys/mount.h>
#include <unistd.h>

namespace brivelle::mesure {

namespace {

// Quiet, and with what would otherwise be done in the background after mounting done now: ext4 would go on
// zeroing its inode tables during the timed runs. No discard of the whole device when it is made: it would
// make the image sparse again (see SystemeDeFichiers::prepare).
const QList<std::pair<QString, QStringList>> Fabriques{
    {QStringLiteral("ext4"),
     {QStringLiteral("mkfs.ext4"), QStringLiteral("-q"), QStringLiteral("-F"), QStringLiteral("-E"),
      QStringLiteral("nodiscard,lazy_itable_init=0,lazy_journal_init=0")}},
    {QStringLiteral("xfs"),
     {QStringLiteral("mkfs.xfs"), QStringLiteral("-q"), QStringLiteral("-f"), QStringLiteral("-K")}},
    {QStringLiteral("btrfs"),
     {QStringLiteral("mkfs.btrfs"), QStringLiteral("-q"), QStringLiteral("-f"), QStringLiteral("-K")}},
};

const int SignauxDArret[] = {SIGINT, SIGTERM, SIGHUP};

// Empty when it went well, else what it printed.
QString lance(const QString& programme, const QStringList& arguments, QString* sortie = nullptr) {
    QProcess processus;
    processus.start(programme, arguments);
    if (!processus.waitForFinished(120000) || processus.exitStatus() != QProcess::NormalExit ||
        processus.exitCode() != 0) {
        const QString dit = QString::fromLocal8Bit(processus.readAllStandardError()).trimmed();
        return programme + QStringLiteral(" : ") + (dit.isEmpty() ? processus.errorString() : dit);
    }
    if (sortie)
        *sortie = QString::fromLocal8Bit(processus.readAllStandardOutput()).trimmed();
    return {};
}

sigset_t signauxDArret() {
    sigset_t ensemble;
    sigemptyset(&ensemble);
    for (const int signal : SignauxDArret)
        sigaddset(&ensemble, signal);
    return ensemble;
}

// A signal that asked the bench to stop, 0 if none came.
int signalRecu() {
    const sigset_t ensemble = signauxDArret();
    const timespec aucuneAttente{0, 0};
    const int recu = ::sigtimedwait(&ensemble, nullptr, &aucuneAttente);
    return recu > 0 ? recu : 0;
}

// One image made, attached and mounted; taken apart in the reverse order, whatever happened.
class SystemeDeFichiers {
public:
    SystemeDeFichiers(const QString& dossierImages)
        : dossier_(dossierImages + QStringLiteral("/brivelle-fs-XXXXXX")) {}
    ~SystemeDeFichiers() {
        if (monte_) {
            // A run just killed may still hold the mount for an instant.
            for (int essai = 0; essai < 50 && ::umount(QFile::encodeName(montage()).constData()) != 0;
                 ++essai)
                ::usleep(100000);
        }
        if (!peripherique_.isEmpty())
            lance(QStringLiteral("losetup"), {QStringLiteral("-d"), peripherique_});
    }

    QString prepare(const QString& type, int gio) {
        const auto fabrique =
            std::find_if(Fabriques.begin(), Fabriques.end(), [&](const auto& f) { return f.first == type; });
        if (fabrique == Fabriques.end())
            return QStringLiteral("système de fichiers inconnu : ") + type;
        if (!dossier_.isValid() || !QDir().mkpath(montage()))
            return QStringLiteral("pas de dossier pour l'image dans ") + dossier_.path();
        // Written whole, and read by the loop device past the page cache: like a disk, a write there costs
        // the same whether the block was used before or not (a sparse image makes first writes pay for the
        // allocation in the file that holds it, which rewrites in place do not).
        if (const QString raison = ecritImage(gio); !raison.isEmpty())
            return raison;
        QStringList mkfs = fabrique->second;
        const QString programme = mkfs.takeFirst();
        if (const QString raison = lance(programme, mkfs << cheminImage()); !raison.isEmpty())
            return raison;
        if (const QString raison = lance(QStringLiteral("losetup"),
                                         {QStringLiteral("--find"), QStringLiteral("--show"),
                                          QStringLiteral("--direct-io=on"), cheminImage()},
                                         &peripherique_);
            !raison.isEmpty())
            return raison;
        if (const QString raison = lance(QStringLiteral("mount"), {peripherique_, montage()});
            !raison.isEmpty())
            return raison;
        monte_ = true;
        return {};
    }

    QString montage() const { return dossier_.path() + QStringLiteral("/montage"); }

private:
    QString ecritImage(int gio) const {
        QFile image(cheminImage());
        if (!image.open(QIODevice::WriteOnly))
            return QStringLiteral("image impossible à créer : ") + image.errorString();
        const QByteArray zeros(1 << 20, '\0');
        for (qint64 i = 0; i < qint64(gio) << 10; ++i) {
            if (image.write(zeros) != zeros.size())
                return QStringLiteral("image impossible à écrire : ") + image.errorString();
        }
        if (!image.flush() || ::fsync(image.handle()) != 0)
            return QStringLiteral("image impossible à écrire : ") + image.errorString();
        return {};
    }

    QString cheminImage() const { return dossier_.path() + QStringLiteral("/image"); }

    QTemporaryDir dossier_;
    QString peripherique_;
    bool monte_ = false;
};

// The bench itself on one file system; the signals that stop the parent are left to the child as they
// came.
int mesureDans(const QString& racine, const QStringList& arguments, int& signal) {
    QProcess processus;
    processus.setProcessChannelMode(QProcess::ForwardedChannels);
    processus.setChildProcessModifier([] {
        const sigset_t ensemble = signauxDArret();
        ::sigprocmask(SIG_UNBLOCK, &ensemble, nullptr);
    });
    processus.start(QCoreApplication::applicationFilePath(), QStringList(arguments)
                                                                 << QStringLiteral("--racine") << racine);
    if (!processus.waitForStarted()) {
        std::printf("  non mesuré : %s\n", qPrintable(processus.errorString()));
        return 2;
    }
    while (!processus.waitForFinished(200)) {
        if (processus.state() == QProcess::NotRunning)
            break;
        if (const int recu = signalRecu(); recu != 0) {
            signal = recu;
            ::kill(pid_t(processus.processId()), SIGTERM);
            processus.waitForFinished(-1);
            return 128 + recu;
        }
    }
    std::fflush(stdout);
    if (processus.exitStatus() != QProcess::NormalExit) {
        std::printf("  mesure interrompue : %s\n", qPrintable(processus.errorString()));
        return 2;
    }
    return processus.exitCode();
}

} // namespace

namespace {

// The mount that holds `chemin`: its source, its point, its type and its options; empty when unknown.
QStringList montageDe(const QString& chemin) {
    QFile montages(QStringLiteral("/proc/self/mounts"));
    if (!montages.open(QIODevice::ReadOnly))
        return {};
    const QString reel = QFileInfo(chemin).canonicalFilePath();
    QStringList meilleur;
    for (const QByteArray& ligne : montages.readAll().split('\n')) {
        const QStringList champs = QString::fromUtf8(ligne).split(QLatin1Char(' '));
        if (champs.size() < 4)
            continue;
        const QString point = QString(champs[1]).replace(QStringLiteral("\\040"), QStringLiteral(" "));
        const bool contient =
            reel == point || reel.startsWith(point == QStringLiteral("/") ? point : point + QLatin1Char('/'));
        if (contient && (meilleur.isEmpty() || point.size() >= meilleur[1].size()))
            meilleur = {champs[0], point, champs[2], champs[3]};
    }
    return meilleur;
}

} // namespace

QString decritSysteme(const QString& chemin) {
    const QStringList montage = montageDe(chemin);
    if (montage.isEmpty())
        return QStringLiteral("système de fichiers inconnu");
    return QStringLiteral("%1 sur %2 (%3), options %4").arg(montage[2], montage[1], montage[0], montage[3]);
}

qint64 vidagesDuPeripherique(const QString& chemin) {
    const QStringList montage = montageDe(chemin);
    if (montage.isEmpty() || !montage[0].startsWith(QStringLiteral("/dev/")))
        return -1;
    // The 16th figure of the device's statistics: flushes completed (Linux 5.5 and later).
    QFile statistiques(QStringLiteral("/sys/class/block/%1/stat")
                           .arg(QFileInfo(montage[0]).canonicalFilePath().section(QLatin1Char('/'), -1)));
    if (!statistiques.open(QIODevice::ReadOnly))
        return -1;
    const QList<QByteArray> champs = statistiques.readAll().simplified().split(' ');
    return champs.size() >= 17 ? champs[15].toLongLong() : -1;
}

int mesureSurSystemes(const QStringList& types, const QStringList& arguments, const QString& dossierImages,
                      int gio) {
    if (::geteuid() != 0) {
        std::printf("\nLes systèmes de fichiers %s ne sont pas mesurés : il faut être root pour monter leurs "
                    "images.\n",
                    qPrintable(types.join(QStringLiteral(", "))));
        return 0;
    }
    // Held back, so that the images are taken apart before the bench stops.
    const sigset_t ensemble = signauxDArret();
    ::sigprocmask(SIG_BLOCK, &ensemble, nullptr);
    int statut = 0;
    for (const QString& type : types) {
        std::printf("\n=== Image %s de %d Gio sur un périphérique loop\n", qPrintable(type), gio);
        std::fflush(stdout);
        int signal = 0;
        {
            SystemeDeFichiers systeme(dossierImages);
            if (const QString raison = systeme.prepare(type, gio); !raison.isEmpty()) {
                std::printf("  non mesuré : %s\n", qPrintable(raison));
                statut = statut != 0 ? statut : 2;
            } else {
                const int fin = mesureDans(systeme.montage(), arguments, signal);
                statut = statut != 0 ? statut : fin;
            }
        }
        if (signal == 0)
            signal = signalRecu();
        if (signal != 0) {
            std::fprintf(stderr, "bench : arrêté, images démontées et retirées\n");
            return 128 + signal;
        }
    }
    return statut;
}

} // namespace brivelle::mesure
