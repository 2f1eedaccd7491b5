/*
 * Answers questions about files and directories named by drive-form paths, and reads, writes or
 * creates them. Each function first turns its path into a native one or into a directory and a
 * name, and gives up there if the drive map cannot place it; only then does it reach the system.
 * Listing and writing go through a Dossier opened for that one call, the rest through direct
 * system calls.
 */
#include "systeme/fichiers.h"

#include "systeme/echecs.h"
#include "systeme/lecteurs.h"
#include "systeme/temporaires.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace brivelle {

std::optional<Emplacement> emplacement(const QString& chemin) {
    const std::optional<QString> absolu = cheminAbsolu(chemin);
    if (!absolu)
        return std::nullopt;
    return emplacementDe(*absolu);
}

Emplacement emplacementDe(const QString& absolu) {
    const qsizetype barre = absolu.lastIndexOf(QLatin1Char('\\'));
    // The floor of 3 keeps the backslash of a root: "C:\a.c" has its last one at 2, so left(3)
    // gives "C:\". In "C:\SRC\a.c" it is at 6, and left(6) gives "C:\SRC" without it. The name
    // starts after the backslash in both cases.
    return Emplacement{absolu.left(std::max<qsizetype>(barre, 3)), absolu.mid(barre + 1)};
}

Valeur<QStringList> fichiersOrdinaires() {
    const QString courant = repertoireCourant();
    // Checked apart so that a drive missing from the map is reported as a path failure, not as a
    // failed directory reading.
    if (!cheminNatif(courant))
        return echecChemin(courant);
    int erreur = 0;
    const std::optional<Dossier> dossier = Dossier::ouvre(courant, erreur);
    if (!dossier)
        return echecLectureRepertoire(courant, erreur);
    return dossier->fichiersOrdinaires();
}

Valeur<InfoFichier> infoFichier(const QString& chemin) {
    const std::optional<QByteArray> natif = cheminNatif(chemin);
    if (!natif)
        return echecChemin(chemin);
    struct stat s;
    if (::stat(natif->constData(), &s) != 0)
        return echecAttributs(chemin, errno);
    return InfoFichier{qint64(s.st_size), qint64(s.st_mtim.tv_sec)};
}

bool fichierLisible(const QString& chemin) {
    const std::optional<QByteArray> natif = cheminNatif(chemin);
    if (!natif)
        return false;
    const Descripteur fd(::open(natif->constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
    struct stat s;
    // A read-only open succeeds on a directory, so the type has to be checked as well.
    return fd.valide() && ::fstat(fd.get(), &s) == 0 && !S_ISDIR(s.st_mode);
}

bool repertoireExiste(const QString& chemin) {
    const std::optional<QByteArray> natif = cheminNatif(chemin);
    struct stat s;
    return natif && ::stat(natif->constData(), &s) == 0 && S_ISDIR(s.st_mode);
}

int erreurRepertoire(const QString& chemin) {
    const std::optional<QByteArray> natif = cheminNatif(chemin);
    if (!natif)
        return ENOENT;
    struct stat s;
    if (::stat(natif->constData(), &s) != 0)
        return errno;
    return S_ISDIR(s.st_mode) ? 0 : ENOTDIR;
}

bool entreeExiste(const QString& chemin) {
    const std::optional<QByteArray> natif = cheminNatif(chemin);
    struct stat s;
    // lstat looks at the link itself, where stat would fail on one whose target is missing.
    return natif && ::lstat(natif->constData(), &s) == 0;
}

Valeur<QStringList> sousRepertoires(const QString& chemin) {
    if (!cheminNatif(chemin))
        return echecChemin(chemin);
    int erreur = 0;
    const std::optional<Dossier> dossier = Dossier::ouvre(chemin, erreur);
    if (!dossier)
        return echecLectureRepertoire(chemin, erreur);
    return dossier->sousRepertoires();
}

Valeur<QByteArray> litFichier(const QString& chemin) {
    const std::optional<QByteArray> natif = cheminNatif(chemin);
    if (!natif)
        return echecChemin(chemin);
    const Descripteur fd(::open(natif->constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
    struct stat s;
    if (!fd.valide() || ::fstat(fd.get(), &s) != 0)
        return echecLecture(chemin, errno);
    if (!S_ISREG(s.st_mode))
        return pasUnFichier(chemin);
    QByteArray contenu;
    // The size only spares reallocations. The loop reads until read returns 0, so a file that
    // grows meanwhile, or one that reports a size of 0 as those of /proc do, is still read to its
    // end.
    contenu.reserve(qsizetype(s.st_size));
    char tampon[1 << 16];
    for (;;) {
        const ssize_t n = ::read(fd.get(), tampon, sizeof tampon);
        if (n == 0)
            break;
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return echecLecture(chemin, errno);
        }
        contenu.append(tampon, n);
    }
    return contenu;
}

Resultat ecritFichier(const QString& chemin, const QByteArray& contenu) {
    const std::optional<Emplacement> lieu = emplacement(chemin);
    if (!lieu)
        return echecChemin(chemin);
    int erreur = 0;
    const std::optional<Dossier> dossier = Dossier::ouvre(lieu->repertoire, erreur);
    if (!dossier)
        return echecEcriture(chemin, erreur);
    return dossier->ecrit(lieu->nom, contenu);
}

Resultat creeRepertoire(const QString& chemin) {
    const std::optional<QByteArray> natif = cheminNatif(chemin);
    if (!natif)
        return echecChemin(chemin);
    // The umask is taken off 0777. Only the last component is created: a missing parent gives
    // ENOENT, and a name already taken gives EEXIST.
    if (::mkdir(natif->constData(), 0777) != 0)
        return echecCreationRepertoire(chemin, errno);
    return Resultat::succes();
}

} // namespace brivelle
