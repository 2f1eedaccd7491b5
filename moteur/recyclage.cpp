#include "moteur/recyclage.h"

#include "moteur/dossiersecrivains.h"
#include "moteur/effaceur.h"
#include "systeme/temporaires.h"

#include <csignal>
#include <fcntl.h>
#include <set>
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

// An exchange changes two directories when the earlier copy comes into a writer's own (see
// DossiersEcrivains): that one is made durable too, so that the exchange is whole on the disk on any file
// system, journal or not.
bool dossiersDurables(const std::vector<std::pair<QByteArray, off_t>>& sortis, int dossier) {
    std::set<QByteArray> dossiers;
    for (const auto& [nom, taille] : sortis) {
        if (const QByteArray de = DossiersEcrivains::dossierDe(nom); !de.isEmpty())
            dossiers.insert(de);
    }
    for (const QByteArray& nom : dossiers) {
        const Descripteur fd(
            ::openat(dossier, nom.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
        if (!fd.valide() || ::fsync(fd.get()) != 0)
            return false;
    }
    return true;
}

} // namespace

Recyclage::Recyclage(int dossier, Effaceur& effaceur, bool actif)
    : dossier_(dossier), effaceur_(effaceur), utilisateur_(::geteuid()), groupe_(::getegid()),
      // A new file of such a directory takes its mode from the list, the creation mask left aside, and may
      // be given an access list of its own. Working that out again for a file written over would mean
      // reading the list as the kernel does; none is written over there, which only costs the removals.
      reprise_(actif && !listeDAccesParDefaut(dossier)) {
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
    // Flushed even when none is to be written over: they may be removed as soon as they are handed over.
    // Strictly, a file system that answers that it cannot flush a directory gives no order to count on.
    const bool durables = ::fsync(dossier_) == 0 && dossiersDurables(sortis, dossier_);
    if (!reprise_ || !durables) {
        for (auto& [nom, taille] : sortis)
            effaceur_.efface(std::move(nom));
        return;
    }
    deposeDurables(std::move(sortis));
}

void Recyclage::deposeDurables(std::vector<std::pair<QByteArray, off_t>> sortis) {
    const std::lock_guard verrou(mutex_);
    for (auto& [nom, taille] : sortis) {
        // A link (no size) is only removed.
        if (reprise_ && taille >= 0)
            fichiers_.emplace(taille, std::move(nom));
        else
            effaceur_.efface(std::move(nom));
    }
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

bool Recyclage::convient(int fd, const struct stat& etat) {
    return S_ISREG(etat.st_mode) && etat.st_nlink == 1 && etat.st_uid == utilisateur_ &&
           etat.st_gid == groupe_ && attributsConviennent(fd) && personneNeLOuvre(fd);
}

bool Recyclage::attributsConviennent(int fd) {
    const ssize_t taille = ::flistxattr(fd, nullptr, 0);
    if (taille <= 0)
        return taille == 0;
    // Where every new file is given some (a security label), a file made here shows which: one of this
    // writer's, made once and removed at once.
    std::call_once(neufLu_, [this] {
        QByteArray nom;
        const Descripteur neuf(creeTemporaireSeul(dossier_, 0600, nom));
        if (!neuf.valide())
            return;
        neuf_ = litAttributs(neuf.get());
        ::unlinkat(dossier_, nom.constData(), 0);
    });
    const std::optional<Attributs> attributs = litAttributs(fd);
    return neuf_ && attributs && attributsDeNeuf(*attributs, *neuf_);
}

bool Recyclage::personneNeLOuvre(int fd) {
    // A program that opened the earlier copy before it was swapped out (a pager, a mapping, a print) reads
    // it still: it must go on reading those bytes. The kernel grants a write lease only to the one opening
    // of a file; it is let go at once. Were the file opened in that instant, the kernel would signal this
    // process: with a signal ignored by default, not SIGIO, which ends it.
    if (::fcntl(fd, F_SETSIG, SIGURG) != 0 || ::fcntl(fd, F_SETLEASE, F_WRLCK) != 0)
        return false;
    // An opening since then is held back until the lease goes, and is told by the lease being broken: were
    // it let go unseen, that program would read the file as it is written over.
    const bool tenu = ::fcntl(fd, F_GETLEASE) == F_WRLCK;
    ::fcntl(fd, F_SETLEASE, F_UNLCK);
    return tenu;
}

void Recyclage::vide() {
    const std::lock_guard verrou(mutex_);
    for (auto& [taille, nom] : fichiers_)
        effaceur_.efface(std::move(nom));
    fichiers_.clear();
}

} // namespace brivelle
