#include "systeme/temporaires.h"

#include "systeme/lecturerepertoire.h"

#include <QRandomGenerator>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace brivelle {

namespace {

constexpr char PrefixeTemporaire[] = ".~brivelle-";
constexpr qsizetype LongueurPrefixe = sizeof PrefixeTemporaire - 1;

// A leftover of a process that still runs is a file it is writing.
bool processusVivant(const QByteArray& nom) {
    // ".~brivelle-<pid>-<random>"; an older name without the process counts as a leftover.
    const qsizetype tiret = nom.indexOf('-', LongueurPrefixe);
    if (tiret < 0)
        return false;
    bool nombre = false;
    const long pid = nom.mid(LongueurPrefixe, tiret - LongueurPrefixe).toLong(&nombre);
    if (!nombre || pid <= 0)
        return false;
    if (pid == ::getpid())
        return true;
    return ::kill(pid_t(pid), 0) == 0 || errno == EPERM;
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

int Descripteur::ferme() {
    const int fd = fd_;
    fd_ = -1;
    return fd < 0 || ::close(fd) == 0 ? 0 : errno;
}

mode_t masqueCreation() {
    static const mode_t masque = [] {
        const mode_t m = ::umask(0);
        ::umask(m);
        return m;
    }();
    return masque;
}

int creeTemporaire(int dossier, mode_t mode, QByteArray& nom) {
    // Asked each time: a process made by fork must not take its parent's names.
    const QByteArray processus = QByteArray::number(qint64(::getpid()));
    for (int essai = 0; essai < 100; ++essai) {
        nom = PrefixeTemporaire + processus + '-' +
              QByteArray::number(QRandomGenerator::global()->generate(), 36);
        const int fd = ::openat(dossier, nom.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
        if (fd >= 0 || errno != EEXIST)
            return fd;
    }
    errno = EEXIST;
    return -1;
}

void retireRestes(int dossier) {
    parcourtEntrees(dossier, [&](const dirent& entree) {
        if (std::strncmp(entree.d_name, PrefixeTemporaire, LongueurPrefixe) != 0)
            return;
        struct stat s;
        if (::fstatat(dossier, entree.d_name, &s, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(s.st_mode) &&
            !processusVivant(QByteArray(entree.d_name)))
            ::unlinkat(dossier, entree.d_name, 0);
    });
}

Remplacement::~Remplacement() {
    if (!temporaire_.isEmpty() && !fait_)
        ::unlinkat(dossier_, temporaire_.constData(), 0);
}

int Remplacement::ouvre(mode_t mode) {
    fd_ = Descripteur(creeTemporaire(dossier_, mode, temporaire_));
    if (!fd_.valide()) {
        temporaire_.clear();
        return errno;
    }
    return 0;
}

int Remplacement::termine(mode_t mode) {
    // The creation mask may have taken bits that the replaced file had.
    if ((mode & masqueCreation()) != 0 && ::fchmod(fd_.get(), mode) != 0)
        return errno;
    if (::fsync(fd_.get()) != 0)
        return errno;
    if (const int erreur = fd_.ferme(); erreur != 0)
        return erreur;
    if (::renameat(dossier_, temporaire_.constData(), dossier_, nom_.constData()) != 0)
        return errno;
    fait_ = true;
    return 0;
}

} // namespace brivelle
