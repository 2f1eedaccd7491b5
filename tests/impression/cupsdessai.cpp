/*
 * Runs a private cupsd for a test and points libcups at it. The constructor goes through demarre,
 * which builds the folders and tries up to five ports; each try is a call to lance, which writes
 * the configuration, starts the process and polls until the server knows its own queue. A failure
 * leaves its text in raison_, which is what pret() reads. gele and degele stop and resume the
 * process by signal, and the destructor resumes it before ending it. ServeurCupsCourant takes the
 * text given by adresse() and must outlive the libcups calls it redirects.
 */
#include "cupsdessai.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QThread>
#include <QUuid>

#include <cups/cups.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

namespace brivelle {

namespace {

const QString Programme = QStringLiteral("/usr/sbin/cupsd");
constexpr int AttenteDemarrageMs = 15000;

// A port nobody listens on now, as the kernel hands one out.
int portLibre() {
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    if (fd < 0)
        return 0;
    // sin_port stays 0, which asks bind for any free port; getsockname then tells which one was
    // chosen. A failure at either step returns 0, and demarre stops trying.
    sockaddr_in adresse{};
    adresse.sin_family = AF_INET;
    adresse.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t taille = sizeof adresse;
    int port = 0;
    if (bind(fd, reinterpret_cast<sockaddr*>(&adresse), sizeof adresse) == 0 &&
        getsockname(fd, reinterpret_cast<sockaddr*>(&adresse), &taille) == 0)
        port = ntohs(adresse.sin_port);
    // The port has to be released here, or cupsd could not listen on it.
    close(fd);
    return port;
}

bool ecrit(const QString& chemin, const QByteArray& contenu) {
    QFile fichier(chemin);
    return fichier.open(QIODevice::WriteOnly) && fichier.write(contenu) == contenu.size();
}

} // namespace

CupsdEssai::CupsdEssai() {
    if (!demarre() && cupsd_.state() != QProcess::NotRunning) {
        cupsd_.kill();
        cupsd_.waitForFinished();
    }
}

CupsdEssai::~CupsdEssai() {
    if (cupsd_.state() == QProcess::NotRunning)
        return;
    // A stopped process does not act on SIGTERM until it is continued: left frozen, it would use
    // up the 10 seconds and then be killed.
    degele();
    cupsd_.terminate();
    if (!cupsd_.waitForFinished(10000)) {
        cupsd_.kill();
        cupsd_.waitForFinished();
    }
}

QString CupsdEssai::adresse() const {
    return QStringLiteral("127.0.0.1:%1").arg(port_);
}

void CupsdEssai::gele() {
    // processId() is 0 when nothing runs, and kill() with 0 would signal the test's whole process
    // group.
    if (cupsd_.processId() > 0 && !gele_ && kill(pid_t(cupsd_.processId()), SIGSTOP) == 0)
        gele_ = true;
}

void CupsdEssai::degele() {
    if (cupsd_.processId() > 0 && gele_ && kill(pid_t(cupsd_.processId()), SIGCONT) == 0)
        gele_ = false;
}

bool CupsdEssai::demarre() {
    if (!QFileInfo(Programme).isExecutable()) {
        raison_ = Programme + QStringLiteral(" absent (paquet cups)");
        return false;
    }
    if (!dossier_.isValid()) {
        raison_ = QStringLiteral("dossier de cupsd introuvable");
        return false;
    }
    // cupsd started by root runs its helpers as lp, who must reach these folders.
    QFile::setPermissions(dossier_.path(), QFile::permissions(dossier_.path()) | QFile::ReadOther |
                                               QFile::ExeOther | QFile::ReadGroup | QFile::ExeGroup);
    const QDir racine(dossier_.path());
    // These names are repeated in the paths lance writes to cups-files.conf, so both must change
    // together.
    for (const char* nom : {"serveur", "serveur/ppd", "requetes", "temporaire", "cache", "etat", "journal"})
        racine.mkpath(QString::fromLatin1(nom));
    // A port found free may be taken by another test's cupsd before this one listens on it: this one is known
    // by a queue of its own name, and tries another port if another server answers.
    const QByteArray marque = "brivelle-" + QUuid::createUuid().toByteArray(QUuid::Id128);
    for (int essai = 0; essai < 5; ++essai) {
        if ((port_ = portLibre()) == 0)
            break;
        if (lance(marque))
            return true;
        // The process of a failed try must be gone before the next one, since cupsd_ can hold only
        // one.
        if (cupsd_.state() != QProcess::NotRunning) {
            cupsd_.kill();
            cupsd_.waitForFinished();
        }
    }
    // Keeps the more precise reason lance may have given; this one covers a server that started
    // but was never recognised.
    if (raison_.isEmpty())
        raison_ = QStringLiteral("cupsd ne répond pas (journal dans %1)").arg(racine.filePath("journal"));
    return false;
}

bool CupsdEssai::lance(const QByteArray& marque) {
    const QString serveur = QDir(dossier_.path()).filePath(QStringLiteral("serveur"));
    const QByteArray chemin = QFile::encodeName(dossier_.path());
    const QByteArray conf =
        "Listen 127.0.0.1:" + QByteArray::number(port_) +
        "\nLogLevel warn\nBrowsing No\nWebInterface No\nDefaultAuthType None\n"
        "<Location />\nOrder allow,deny\nAllow all\n</Location>\n"
        "<Policy default>\n<Limit All>\nOrder allow,deny\nAllow all\n</Limit>\n</Policy>\n";
    // FileDevice Yes makes cupsd accept file: devices, which the queues below need for /dev/null.
    const QByteArray fichiers =
        "ServerRoot " + chemin + "/serveur\nRequestRoot " + chemin + "/requetes\nTempDir " + chemin +
        "/temporaire\nCacheDir " + chemin + "/cache\nStateDir " + chemin +
        "/etat\nServerBin /usr/lib/cups\nDataDir /usr/share/cups\nErrorLog " + chemin +
        "/journal/error_log\nAccessLog " + chemin + "/journal/access_log\nPageLog " + chemin +
        "/journal/page_log\nFileDevice Yes\n";
    // Every queue accepts jobs, even a stopped one, so a job sent to "arretee" is taken and then
    // waits.
    const auto file = [](const QByteArray& nom, const QByteArray& etat) {
        return "<Printer " + nom + ">\nState " + etat +
               "\nAccepting Yes\nShared No\nDeviceURI file:///dev/null\n</Printer>\n";
    };
    if (!ecrit(serveur + QStringLiteral("/cupsd.conf"), conf) ||
        !ecrit(serveur + QStringLiteral("/cups-files.conf"), fichiers) ||
        !ecrit(serveur + QStringLiteral("/printers.conf"),
               file("essai", "Idle") + file("arretee", "Stopped") + file(marque, "Stopped"))) {
        raison_ = QStringLiteral("configuration de cupsd non écrite");
        return false;
    }
    cupsd_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    cupsd_.setStandardOutputFile(QProcess::nullDevice());
    // -f keeps cupsd in the foreground. Without it the process started here would detach, and
    // cupsd_ could no longer signal or await the real server.
    cupsd_.start(Programme,
                 {QStringLiteral("-f"), QStringLiteral("-c"), serveur + QStringLiteral("/cupsd.conf"),
                  QStringLiteral("-s"), serveur + QStringLiteral("/cups-files.conf")});
    if (!cupsd_.waitForStarted()) {
        raison_ = QStringLiteral("cupsd ne démarre pas : ") + cupsd_.errorString();
        return false;
    }
    // Ready when it answers for its own queue.
    const QByteArray hote = "127.0.0.1";
    QElapsedTimer attente;
    attente.start();
    // The deadline is checked between rounds only: a round begun at 14990 ms still runs to its
    // end.
    while (attente.elapsed() < AttenteDemarrageMs && cupsd_.state() == QProcess::Running) {
        if (http_t* http = httpConnect2(hote.constData(), port_, nullptr, AF_INET, HTTP_ENCRYPTION_NEVER, 1,
                                        1000, nullptr)) {
            // Null means that whoever answered does not have the queue, either another server or
            // this one not yet ready, so the loop goes on.
            cups_dest_t* destination = cupsGetNamedDest(http, marque.constData(), nullptr);
            const bool sienne = destination != nullptr;
            cupsFreeDests(1, destination);
            httpClose(http);
            if (sienne)
                return true;
        }
        QThread::msleep(100);
    }
    return false;
}

ServeurCupsCourant::ServeurCupsCourant(const QString& adresse) {
    cupsSetServer(adresse.toUtf8().constData());
}

ServeurCupsCourant::~ServeurCupsCourant() {
    // Null returns libcups to its default server, not to one set earlier, so these objects must
    // not be nested.
    cupsSetServer(nullptr);
}

} // namespace brivelle
