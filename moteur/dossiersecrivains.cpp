/*
 * Keeps a list of hidden directories indexed by writing thread, in which each thread creates its
 * temporaries. The threads read that list without a lock, so cree must have finished before they
 * start; only the counter that numbers the files is atomic. Names stay relative to the copy
 * directory's descriptor.
 */
#include "moteur/dossiersecrivains.h"

#include "systeme/temporaires.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace brivelle {

DossiersEcrivains::DossiersEcrivains(std::shared_ptr<Proprietaire> proprietaire)
    : proprietaire_(std::move(proprietaire)) {}

DossiersEcrivains::~DossiersEcrivains() {
    for (const QByteArray& dossier : dossiers_) {
        if (!dossier.isEmpty())
            retireDossierCache(proprietaire_->dossier(), dossier);
    }
}

void DossiersEcrivains::cree(int nombre) {
    while (int(dossiers_.size()) < nombre) {
        QByteArray nom = proprietaire_->nom() + "-_" + QByteArray::number(qulonglong(dossiers_.size()), 36);
        // A failure leaves an empty entry rather than none, so that later directories keep the
        // index of their thread.
        if (::mkdirat(proprietaire_->dossier(), nom.constData(), 0700) != 0)
            nom.clear();
        dossiers_.push_back(std::move(nom));
    }
}

int DossiersEcrivains::creeTemporaire(int ecrivain, mode_t mode, QByteArray& nom) {
    if (ecrivain < 0 || std::size_t(ecrivain) >= dossiers_.size() ||
        dossiers_[std::size_t(ecrivain)].isEmpty())
        return proprietaire_->creeTemporaire(mode, nom);
    const QByteArray& dossier = dossiers_[std::size_t(ecrivain)];
    for (int essai = 0; essai < 100; ++essai) {
        // The counter is shared by all the threads, so a number is not reused in another
        // directory; a name already taken just moves on to the next.
        nom = dossier + '/' + QByteArray::number(suivant_++, 36);
        const int fd = ::openat(proprietaire_->dossier(), nom.constData(),
                                O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
        if (fd >= 0 || errno != EEXIST)
            return fd;
    }
    errno = EEXIST;
    return -1;
}

int DossiersEcrivains::rendDurables() const {
    for (const QByteArray& dossier : dossiers_) {
        // That thread wrote in the copy directory itself, which LotDeCopie::termine flushes
        // separately.
        if (dossier.isEmpty())
            continue;
        const Descripteur fd(::openat(proprietaire_->dossier(), dossier.constData(),
                                      O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
        if (!fd.valide())
            return errno;
        if (const int erreur = rendRepertoireDurable(fd.get()); erreur != 0)
            return erreur;
    }
    return 0;
}

// For example, "x-_2/1f" gives "x-_2", and "x" gives an empty name.
QByteArray DossiersEcrivains::dossierDe(const QByteArray& nom) {
    const qsizetype barre = nom.indexOf('/');
    return barre < 0 ? QByteArray() : nom.left(barre);
}

} // namespace brivelle
