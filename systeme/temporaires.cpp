#include "systeme/temporaires.h"

#include "systeme/lecturerepertoire.h"

#include <QFile>
#include <QRandomGenerator>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <map>
#include <sys/stat.h>
#include <unistd.h>

namespace brivelle {

namespace {

constexpr char PrefixeTemporaire[] = ".~brivelle-";
constexpr qsizetype LongueurPrefixe = sizeof PrefixeTemporaire - 1;

// The lock file that a name answers to: ".~brivelle-<process>-<key>" for a temporary
// ".~brivelle-<process>-<key>-<n>"; a name of fewer parts (a lock file, a temporary of an older form) is
// its own.
QByteArray nomDuVerrou(const QByteArray& nom) {
    const qsizetype premier = nom.indexOf('-', LongueurPrefixe);
    const qsizetype second = premier < 0 ? -1 : nom.indexOf('-', premier + 1);
    return second < 0 ? nom : nom.left(second);
}

// Where a file system keeps no locks, the process number of the name is all there is to go by.
bool processusVivant(const QByteArray& nom) {
    const qsizetype tiret = nom.indexOf('-', LongueurPrefixe);
    if (tiret < 0)
        return false;
    bool nombre = false;
    const long pid = nom.mid(LongueurPrefixe, tiret - LongueurPrefixe).toLong(&nombre);
    if (!nombre || pid <= 0)
        return false;
    return pid == ::getpid() || ::kill(pid_t(pid), 0) == 0 || errno == EPERM;
}

// Whether the writer of a lock file still holds it. The file of a writer that is gone stays locked here (a
// read lock, which a writer that has just made it cannot take from under the sweep) while its files go.
struct Jugement {
    bool vivant = true;
    Descripteur verrou;
};

Jugement juge(int dossier, const QByteArray& nom) {
    Descripteur fd(::openat(dossier, nom.constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK));
    if (!fd.valide()) {
        // No lock file: nobody holds these temporaries. One that cannot be opened is someone else's.
        return {errno != ENOENT, Descripteur()};
    }
    struct stat s;
    if (::fstat(fd.get(), &s) != 0 || !S_ISREG(s.st_mode))
        return {true, Descripteur()};
    struct flock verrou = {};
    verrou.l_type = F_RDLCK;
    verrou.l_whence = SEEK_SET;
    if (::fcntl(fd.get(), F_OFD_SETLK, &verrou) == 0)
        return {false, std::move(fd)};
    if (errno == EAGAIN || errno == EACCES)
        return {true, Descripteur()};
    return {processusVivant(nom), Descripteur()};
}

// The names of a directory that are Brivelle's temporaries or lock files.
QList<QByteArray> nomsTemporaires(int dossier, QSet<size_t>* autres) {
    QList<QByteArray> noms;
    parcourtEntrees(dossier, [&](const dirent& entree) {
        if (std::strncmp(entree.d_name, PrefixeTemporaire, LongueurPrefixe) == 0)
            noms.append(QByteArray(entree.d_name));
        else if (autres)
            autres->insert(qHash(QByteArrayView(entree.d_name)));
    });
    return noms;
}

bool memeFichier(const struct stat& a, const struct stat& b) {
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

} // namespace

Descripteur::~Descripteur() {
    if (fd_ >= 0)
        ::close(fd_);
}

Descripteur& Descripteur::operator=(Descripteur&& autre) noexcept {
    if (this != &autre) {
        if (fd_ >= 0)
            ::close(fd_);
        fd_ = autre.fd_;
        autre.fd_ = -1;
    }
    return *this;
}

int Descripteur::relache() {
    const int fd = fd_;
    fd_ = -1;
    return fd;
}

int ecritTout(int fd, QByteArrayView octets) {
    const char* donnees = octets.data();
    qint64 taille = octets.size();
    while (taille > 0) {
        const ssize_t n = ::write(fd, donnees, size_t(std::min<qint64>(taille, 1 << 30)));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return errno;
        if (n == 0)
            return ENOSPC;
        donnees += n;
        taille -= n;
    }
    return 0;
}

int Descripteur::ferme() {
    const int fd = fd_;
    fd_ = -1;
    return fd < 0 || ::close(fd) == 0 ? 0 : errno;
}

std::optional<mode_t> masqueDepuisStatut(const QByteArray& statut) {
    for (const QByteArray& ligne : statut.split('\n')) {
        if (!ligne.startsWith("Umask:"))
            continue;
        bool octal = false;
        const uint masque = ligne.mid(6).trimmed().toUInt(&octal, 8);
        if (octal && masque <= 0777)
            return mode_t(masque);
        return std::nullopt;
    }
    return std::nullopt;
}

mode_t masqueCreation() {
    static const mode_t masque = [] {
        QFile statut(QStringLiteral("/proc/self/status"));
        if (statut.open(QIODevice::ReadOnly)) {
            if (const std::optional<mode_t> lu = masqueDepuisStatut(statut.readAll()))
                return *lu;
        }
        // Without /proc (before Linux 4.7, or not mounted) the mask is set and put back: a file another
        // thread creates in that instant would take no mask, so this is done once, at the first need.
        const mode_t m = ::umask(0);
        ::umask(m);
        return m;
    }();
    return masque;
}

int creeTemporaireSeul(int dossier, mode_t mode, QByteArray& nom) {
    // Asked each time: a process made by fork must not take its parent's names.
    const QByteArray processus = QByteArray::number(qint64(::getpid()));
    for (int essai = 0; essai < 100; ++essai) {
        nom = PrefixeTemporaire + processus + '-' +
              QByteArray::number(QRandomGenerator::global()->generate64(), 36);
        Descripteur fd(
            ::openat(dossier, nom.constData(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, mode));
        if (!fd.valide()) {
            if (errno == EEXIST)
                continue;
            return -1;
        }
        struct flock ecriture = {};
        ecriture.l_type = F_WRLCK;
        ecriture.l_whence = SEEK_SET;
        // A sweep that judges the file this very moment removes it: another name is taken. A file system
        // without locks leaves the name alone to say whose the file is.
        if (::fcntl(fd.get(), F_OFD_SETLK, &ecriture) != 0 && (errno == EAGAIN || errno == EACCES))
            continue;
        struct stat ouvert;
        struct stat nomme;
        if (::fstat(fd.get(), &ouvert) != 0 ||
            ::fstatat(dossier, nom.constData(), &nomme, AT_SYMLINK_NOFOLLOW) != 0 ||
            !memeFichier(ouvert, nomme))
            continue;
        return fd.relache();
    }
    errno = EEXIST;
    return -1;
}

std::shared_ptr<Proprietaire> Proprietaire::cree(int dossier) {
    Descripteur repertoire(::fcntl(dossier, F_DUPFD_CLOEXEC, 0));
    if (!repertoire.valide())
        return nullptr;
    QByteArray nom;
    Descripteur verrou(creeTemporaireSeul(dossier, 0644, nom));
    if (!verrou.valide())
        return nullptr;
    return std::shared_ptr<Proprietaire>(
        new Proprietaire(std::move(repertoire), std::move(verrou), std::move(nom)));
}

Proprietaire::~Proprietaire() {
    ::unlinkat(dossier_.get(), nom_.constData(), 0);
}

int Proprietaire::creeTemporaire(mode_t mode, QByteArray& nom) {
    for (int essai = 0; essai < 100; ++essai) {
        nom = nom_ + '-' + QByteArray::number(suivant_++, 36);
        const int fd =
            ::openat(dossier_.get(), nom.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
        if (fd >= 0 || errno != EEXIST)
            return fd;
    }
    errno = EEXIST;
    return -1;
}

int Proprietaire::ecritTemporaire(mode_t mode, QByteArrayView contenu, QByteArray& nom) {
    Descripteur fd(creeTemporaire(mode, nom));
    if (!fd.valide()) {
        const int erreur = errno;
        nom.clear();
        return erreur;
    }
    int erreur = ecritTout(fd.get(), contenu);
    if (erreur == 0)
        erreur = rendFichierDurable(fd.get(), mode);
    if (const int fermeture = fd.ferme(); erreur == 0)
        erreur = fermeture;
    if (erreur != 0) {
        ::unlinkat(dossier_.get(), nom.constData(), 0);
        nom.clear();
    }
    return erreur;
}

bool ecrivainPresent(int dossier) {
    for (const QByteArray& nom : nomsTemporaires(dossier, nullptr)) {
        struct stat s;
        if (nomDuVerrou(nom) == nom && ::fstatat(dossier, nom.constData(), &s, AT_SYMLINK_NOFOLLOW) == 0 &&
            S_ISREG(s.st_mode) && juge(dossier, nom).vivant)
            return true;
    }
    return false;
}

void retireDossierCache(int dossier, const QByteArray& nom) {
    const Descripteur fd(
        ::openat(dossier, nom.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK));
    if (fd.valide()) {
        QList<QByteArray> dedans;
        parcourtEntrees(fd.get(), [&](const dirent& entree) {
            if (std::strcmp(entree.d_name, ".") != 0 && std::strcmp(entree.d_name, "..") != 0)
                dedans.append(QByteArray(entree.d_name));
        });
        for (const QByteArray& entree : dedans)
            ::unlinkat(fd.get(), entree.constData(), 0);
    }
    ::unlinkat(dossier, nom.constData(), AT_REMOVEDIR);
}

void retireRestes(int dossier, QSet<size_t>* autres) {
    const QList<QByteArray> noms = nomsTemporaires(dossier, autres);
    std::map<QByteArray, Jugement> jugements;
    for (const QByteArray& nom : noms) {
        struct stat s;
        if (::fstatat(dossier, nom.constData(), &s, AT_SYMLINK_NOFOLLOW) != 0)
            continue;
        const QByteArray verrou = nomDuVerrou(nom);
        // A directory is a writer's only under one of its lock files' names, never as the lock file itself.
        const bool repertoire = S_ISDIR(s.st_mode) && verrou != nom;
        if (!S_ISREG(s.st_mode) && !repertoire)
            continue;
        auto jugement = jugements.find(verrou);
        if (jugement == jugements.end())
            jugement = jugements.emplace(verrou, juge(dossier, verrou)).first;
        if (jugement->second.vivant)
            continue;
        if (repertoire)
            retireDossierCache(dossier, nom);
        else
            ::unlinkat(dossier, nom.constData(), 0);
    }
}

Remplacement::~Remplacement() {
    if (!temporaire_.isEmpty() && !fait_)
        ::unlinkat(dossier_, temporaire_.constData(), 0);
}

int Remplacement::ouvre(mode_t mode) {
    fd_ = Descripteur(creeTemporaireSeul(dossier_, mode, temporaire_));
    if (!fd_.valide()) {
        const int erreur = errno;
        temporaire_.clear();
        return erreur;
    }
    return 0;
}

int rendFichierDurable(int fd, mode_t mode) {
    // The creation mask may have taken bits that the replaced file had.
    if ((mode & masqueCreation()) != 0 && ::fchmod(fd, mode) != 0)
        return errno;
    if (::fsync(fd) != 0)
        return errno;
    return 0;
}

int Remplacement::termine(mode_t mode) {
    if (const int erreur = rendFichierDurable(fd_.get(), mode); erreur != 0)
        return erreur;
    if (const int erreur = fd_.ferme(); erreur != 0)
        return erreur;
    if (::renameat(dossier_, temporaire_.constData(), dossier_, nom_.constData()) != 0)
        return errno;
    fait_ = true;
    // Until the directory is on the disk, a power cut brings the old file back under the name.
    return rendRepertoireDurable(dossier_);
}

int remplaceEntier(int dossier, const QByteArray& nom, QByteArrayView contenu, mode_t mode) {
    Remplacement remplacement(dossier, nom);
    int erreur = remplacement.ouvre(mode);
    if (erreur == 0)
        erreur = ecritTout(remplacement.fd(), contenu);
    if (erreur == 0)
        erreur = remplacement.termine(mode);
    return erreur;
}

int rendRepertoireDurable(int dossier) {
    if (::fsync(dossier) == 0 || errno == EINVAL)
        return 0;
    return errno;
}

int rendRepertoireNatifDurable(const QByteArray& natif) {
    const Descripteur repertoire(::open(natif.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    return repertoire.valide() ? rendRepertoireDurable(repertoire.get()) : errno;
}

} // namespace brivelle
