#include "moteur/recyclage.h"

#include "moteur/effaceur.h"
#include "systeme/temporaires.h"

#include <csignal>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

namespace brivelle {

namespace {

// Blocks of the usual size: a file written over with as many keeps them all, and frees none, which a disk
// told of each freeing pays for.
off_t blocs(off_t taille) {
    return (taille + 4095) / 4096;
}

} // namespace

Recyclage::Recyclage(int dossier, Effaceur& effaceur, bool actif)
    : dossier_(dossier), actif_(actif), effaceur_(effaceur), utilisateur_(::geteuid()), groupe_(::getegid()) {
    struct stat etat;
    if (::fstat(dossier, &etat) == 0 && (etat.st_mode & S_ISGID))
        groupe_ = etat.st_gid;
}

Recyclage::~Recyclage() {
    vide();
}

void Recyclage::depose(std::vector<std::pair<QByteArray, off_t>> sortis) {
    if (sortis.empty())
        return;
    // Strictly: a file system that answers that it cannot flush a directory gives no order to count on.
    if (!actif_ || ::fsync(dossier_) != 0) {
        for (auto& [nom, taille] : sortis)
            effaceur_.efface(std::move(nom));
        return;
    }
    const std::lock_guard verrou(mutex_);
    for (auto& [nom, taille] : sortis)
        fichiers_.emplace(taille, std::move(nom));
}

int Recyclage::reprend(off_t taille, mode_t mode, QByteArray& nom, off_t& ancienneTaille) {
    for (;;) {
        {
            const std::lock_guard verrou(mutex_);
            if (fichiers_.empty())
                return -1;
            auto choisi = fichiers_.lower_bound(taille);
            const bool memesBlocs = choisi != fichiers_.end() && blocs(choisi->first) == blocs(taille);
            if (!memesBlocs && choisi != fichiers_.begin())
                choisi = std::prev(choisi);
            nom = std::move(choisi->second);
            fichiers_.erase(choisi);
        }
        Descripteur fd(::openat(dossier_, nom.constData(), O_WRONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK));
        struct stat etat;
        const mode_t voulu = mode & 0777 & ~masqueCreation();
        if (fd.valide() && ::fstat(fd.get(), &etat) == 0 && convient(fd.get(), etat) &&
            ((etat.st_mode & 07777) == voulu || ::fchmod(fd.get(), voulu) == 0)) {
            ancienneTaille = etat.st_size;
            return fd.relache();
        }
        effaceur_.efface(std::move(nom));
    }
}

bool Recyclage::convient(int fd, const struct stat& etat) const {
    return S_ISREG(etat.st_mode) && etat.st_nlink == 1 && etat.st_uid == utilisateur_ &&
           etat.st_gid == groupe_ && ::flistxattr(fd, nullptr, 0) == 0 && personneNeLOuvre(fd);
}

bool Recyclage::personneNeLOuvre(int fd) {
    // A program that opened the earlier copy before it was swapped out (a pager, a mapping, a print) reads
    // it still: it must go on reading those bytes. The kernel grants a write lease only to the one opening
    // of a file; it is let go at once. Were the file opened in that instant, the kernel would signal this
    // process: with a signal ignored by default, not SIGIO, which ends it.
    if (::fcntl(fd, F_SETSIG, SIGURG) != 0 || ::fcntl(fd, F_SETLEASE, F_WRLCK) != 0)
        return false;
    ::fcntl(fd, F_SETLEASE, F_UNLCK);
    return true;
}

void Recyclage::vide() {
    const std::lock_guard verrou(mutex_);
    for (auto& [taille, nom] : fichiers_)
        effaceur_.efface(std::move(nom));
    fichiers_.clear();
}

} // namespace brivelle
