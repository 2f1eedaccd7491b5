/*
 * Opens regular files for reading and records what identified them at that moment. Both ways of
 * opening end in depuis, which takes over the descriptor and questions the open file, not its
 * path, so the size, date, mode and identity kept all come from one fstat. identiteActuelle
 * repeats that fstat on the same descriptor, for comparison with the identity kept.
 */
#include "systeme/fichierlu.h"

#include "systeme/echecs.h"
#include "systeme/lecteurs.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace brivelle {

Valeur<FichierLu> FichierLu::ouvre(const QString& chemin) {
    const std::optional<QByteArray> natif = cheminNatif(chemin);
    if (!natif)
        return echecChemin(chemin);
    // Without O_NONBLOCK, opening a FIFO that has no writer would hang here, before depuis could
    // refuse it.
    return depuis(Descripteur(::open(natif->constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK)), chemin);
}

Valeur<FichierLu> FichierLu::ouvreDans(int dossier, const QByteArray& nom, const QString& chemin) {
    return depuis(
        Descripteur(::openat(dossier, nom.constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOFOLLOW)),
        chemin);
}

Valeur<FichierLu> FichierLu::depuis(Descripteur fd, const QString& chemin) {
    struct stat s;
    // An invalid descriptor skips fstat, which would replace the open's errno with EBADF.
    if (!fd.valide() || ::fstat(fd.get(), &s) != 0)
        return echecLecture(chemin, errno);
    if (!S_ISREG(s.st_mode))
        return pasUnFichier(chemin);
    const IdentiteFichier identite{quint64(s.st_dev), quint64(s.st_ino), qint64(s.st_size),
                                   qint64(s.st_mtim.tv_sec), qint64(s.st_mtim.tv_nsec)};
    return FichierLu(chemin, std::move(fd), InfoFichier{qint64(s.st_size), qint64(s.st_mtim.tv_sec)},
                     identite, unsigned(s.st_mode & 07777));
}

std::optional<IdentiteFichier> FichierLu::identiteActuelle() const {
    struct stat s;
    if (::fstat(fd_.get(), &s) != 0)
        return std::nullopt;
    return IdentiteFichier{quint64(s.st_dev), quint64(s.st_ino), qint64(s.st_size), qint64(s.st_mtim.tv_sec),
                           qint64(s.st_mtim.tv_nsec)};
}

Valeur<qint64> FichierLu::lit(qint64 position, char* tampon, qint64 taille) const {
    for (;;) {
        // pread leaves the descriptor's offset alone, so no call depends on an earlier one; it may
        // return fewer bytes than asked before the end.
        const ssize_t n = ::pread(fd_.get(), tampon, size_t(taille), off_t(position));
        if (n >= 0)
            return qint64(n);
        if (errno != EINTR)
            return echecLecture(chemin_, errno);
    }
}

} // namespace brivelle
