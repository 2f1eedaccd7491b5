/*
 * Keeps a directory open as a descriptor and reads, dates, renames, removes or replaces its
 * entries relative to it. The path kept beside the descriptor serves for messages and for building
 * the paths of links and subdirectories. Each object owns its descriptor: a move hands it over and
 * the destructor closes it. Methods taking a QString name report worded failures, those taking
 * bytes report an errno. A write first examines what stands at the name, then goes through a link
 * to its target's directory or replaces the entry here.
 */
#include "systeme/dossier.h"

#include "systeme/echecs.h"
#include "systeme/lecteurs.h"
#include "systeme/lecturerepertoire.h"
#include "systeme/nomsnatifs.h"
#include "systeme/temporaires.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace brivelle {

namespace {

enum class Genre { Fichier, Repertoire };

// The visible entries of one genre; a link counts as what it points to, a broken one as nothing.
Valeur<QStringList> entrees(int fd, const QString& chemin, Genre genre) {
    const unsigned char typeVoulu = genre == Genre::Fichier ? DT_REG : DT_DIR;
    QStringList noms;
    // The callback runs once per entry. The type given by the directory read settles most cases;
    // only links and entries of unknown type, which some file systems report, cost an fstatat,
    // whose zero flags follow the link.
    const int erreur = parcourtEntrees(fd, [&](const dirent& entree) {
        if (entree.d_name[0] == '.')
            return;
        bool retenu = entree.d_type == typeVoulu;
        if (entree.d_type == DT_LNK || entree.d_type == DT_UNKNOWN) {
            struct stat s;
            retenu = ::fstatat(fd, entree.d_name, &s, 0) == 0 &&
                     (genre == Genre::Fichier ? S_ISREG(s.st_mode) : S_ISDIR(s.st_mode));
        }
        if (retenu)
            noms.append(depuisNatif(QByteArray(entree.d_name)));
    });
    // A read that fails midway discards the names already gathered, so callers get a complete list
    // or a failure, unlike noms().
    if (erreur != 0)
        return echecLectureRepertoire(chemin, erreur);
    return noms;
}

// What stands at a name that a written file is about to replace.
struct Cible {
    int erreur = 0;    // what forbids the replacement, or 0
    mode_t mode = 0;   // the mode the new file takes
    bool lien = false; // a link, replaced through what it points to
};

Cible examineCible(int dossier, const QByteArray& nom) {
    Cible cible;
    // The mode for a name that is free or a broken link: with a mask of 022, 0666 becomes 0644.
    cible.mode = 0666 & ~masqueCreation();
    struct stat existant;
    if (::fstatat(dossier, nom.constData(), &existant, AT_SYMLINK_NOFOLLOW) != 0) {
        // A missing entry is no obstacle, as the write will create it; another errno forbids the
        // write.
        cible.erreur = errno == ENOENT ? 0 : errno;
        return cible;
    }
    // The permissions of a link's target are not looked at here: ecrit() calls itself on the
    // target, which is examined then.
    if (S_ISLNK(existant.st_mode))
        cible.lien = true;
    else if (S_ISDIR(existant.st_mode))
        cible.erreur = EISDIR;
    else if (::faccessat(dossier, nom.constData(), W_OK, AT_EACCESS) != 0)
        cible.erreur = errno;
    else
        cible.mode = existant.st_mode & 07777;
    return cible;
}

} // namespace

QDateTime InfoFichier::dateModification() const {
    return QDateTime::fromSecsSinceEpoch(modification);
}

Dossier::Dossier(int fd, QString chemin) : fd_(fd), chemin_(std::move(chemin)) {}

Dossier::Dossier(Dossier&& autre) noexcept : fd_(autre.fd_), chemin_(std::move(autre.chemin_)) {
    // Without this, both destructors would close the same number, which may by then belong to
    // another open file.
    autre.fd_ = -1;
}

Dossier& Dossier::operator=(Dossier&& autre) noexcept {
    if (this != &autre) {
        // The descriptor held so far is closed before the new one is taken; the test above keeps a
        // self-assignment from closing its own.
        if (fd_ >= 0)
            ::close(fd_);
        fd_ = std::exchange(autre.fd_, -1);
        chemin_ = std::move(autre.chemin_);
    }
    return *this;
}

Dossier::~Dossier() {
    if (fd_ >= 0)
        ::close(fd_);
}

Valeur<Dossier> Dossier::courant() {
    return ouvre(repertoireCourant());
}

std::optional<Dossier> Dossier::ouvre(const QString& chemin, int& erreur) {
    const std::optional<QByteArray> natif = cheminNatif(chemin);
    const int fd = natif ? ::open(natif->constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC) : -1;
    if (fd < 0) {
        // Without a native path open() was not called and errno means nothing, so a code is
        // chosen: ENODEV if the path is possible, else ENOENT.
        erreur = natif ? errno : cheminPossible(chemin) ? ENODEV : ENOENT;
        return std::nullopt;
    }
    return Dossier(fd, chemin);
}

Valeur<Dossier> Dossier::ouvre(const QString& chemin) {
    // Tested first so that a path without native form gets its own message rather than that of a
    // failed opening.
    if (!cheminNatif(chemin))
        return echecChemin(chemin);
    int erreur = 0;
    std::optional<Dossier> dossier = ouvre(chemin, erreur);
    if (!dossier)
        return echecOuvertureRepertoire(chemin, erreur);
    return *std::move(dossier);
}

Valeur<QStringList> Dossier::fichiersOrdinaires() const {
    return entrees(fd_, chemin_, Genre::Fichier);
}

Valeur<QStringList> Dossier::sousRepertoires() const {
    return entrees(fd_, chemin_, Genre::Repertoire);
}

Valeur<InfoFichier> Dossier::info(const QString& nom) const {
    struct stat s;
    // Follows a link, so size and date are the target's; infoEntree() gives those of the link
    // itself.
    if (::fstatat(fd_, versNatif(nom).constData(), &s, 0) != 0)
        return echecAttributs(joint(chemin_, nom), errno);
    return InfoFichier{qint64(s.st_size), qint64(s.st_mtim.tv_sec)};
}

void Dossier::retireRestes(QSet<size_t>* autres) const {
    // The qualified name is needed: inside the class, the plain one would find this method and not
    // the free function.
    brivelle::retireRestes(fd_, autres);
}

Valeur<Dossier> Dossier::versLeLien(const QString& nom, QString& nomReel) const {
    const QByteArray lien = cheminNatif(joint(chemin_, nom)).value_or(QByteArray());
    char reel[PATH_MAX];
    // Resolves the whole chain of links, so the name returned is not itself a link when resolved,
    // and fails if the target does not exist.
    if (!::realpath(lien.constData(), reel))
        return echecLecture(joint(chemin_, nom), errno);
    const QByteArray natif(reel);
    const qsizetype barre = natif.lastIndexOf('/');
    // Keeps at least the leading slash: for "/notes" the slash is at 0 and the parent is "/", for
    // "/a/b" it is at 2 and the parent is "/a".
    const QByteArray parent = natif.left(std::max<qsizetype>(barre, 1));
    nomReel = depuisNatif(natif.mid(barre + 1));
    const int fd = ::open(parent.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return echecOuvertureRepertoire(joint(chemin_, nom), errno);
    return Dossier(fd, cheminDepuisNatif(parent).value_or(chemin_));
}

Resultat Dossier::ecrit(const QString& nom, const QByteArray& contenu) const {
    const QByteArray natif = versNatif(nom);
    const Cible cible = examineCible(fd_, natif);
    if (cible.erreur != 0)
        return echecEcriture(joint(chemin_, nom), cible.erreur);
    if (cible.lien) {
        // Written where the link points, so that the link survives; a broken link is replaced.
        QString nomReel;
        // The call on the target's directory makes the cleaning and the replacement happen there,
        // with the target's own mode. It goes one level deep, the resolved name being no link.
        if (const Valeur<Dossier> reel = versLeLien(nom, nomReel))
            return reel->ecrit(nomReel, contenu);
    }
    retireRestes();
    if (const int erreur = remplace(natif, contenu, cible.mode); erreur != 0)
        return echecEcriture(joint(chemin_, nom), erreur);
    return Resultat::succes();
}

std::optional<Dossier> Dossier::sousDossier(const QByteArray& nom, bool cree, int& erreur) const {
    constexpr int Ouverture = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;
    int fd = ::openat(fd_, nom.constData(), Ouverture);
    // If mkdirat fails for a reason other than EEXIST, fd stays negative and errno still holds
    // that reason for the caller.
    if (fd < 0 && errno == ENOENT && cree) {
        // Another run may make it in the same instant: whoever made it, it is opened.
        if (::mkdirat(fd_, nom.constData(), 0700) == 0 || errno == EEXIST)
            fd = ::openat(fd_, nom.constData(), Ouverture);
    }
    if (fd < 0) {
        erreur = errno;
        return std::nullopt;
    }
    return Dossier(fd, joint(chemin_, depuisNatif(nom)));
}

QList<QByteArray> Dossier::noms() const {
    QList<QByteArray> noms;
    parcourtEntrees(fd_, [&](const dirent& entree) {
        const QByteArrayView nom(entree.d_name);
        if (nom != "." && nom != "..")
            noms.append(nom.toByteArray());
    });
    return noms;
}

std::optional<InfoFichier> Dossier::infoEntree(const QByteArray& nom, int& erreur) const {
    struct stat s;
    if (::fstatat(fd_, nom.constData(), &s, AT_SYMLINK_NOFOLLOW) != 0) {
        erreur = errno;
        return std::nullopt;
    }
    return InfoFichier{qint64(s.st_size), qint64(s.st_mtim.tv_sec)};
}

int Dossier::dateLe(const QByteArray& nom, qint64 secondes) const {
    // Access time, then modification time. With zero nanoseconds, the date set is the whole second
    // that infoEntree() reads back.
    const timespec dates[2] = {{time_t(secondes), 0}, {time_t(secondes), 0}};
    return ::utimensat(fd_, nom.constData(), dates, AT_SYMLINK_NOFOLLOW) == 0 ? 0 : errno;
}

int Dossier::renomme(const QByteArray& nom, const Dossier& vers, const QByteArray& nouveau) const {
    // An existing file at the new name is replaced in one step, as rename does.
    return ::renameat(fd_, nom.constData(), vers.fd_, nouveau.constData()) == 0 ? 0 : errno;
}

int Dossier::retire(const QByteArray& nom) const {
    // With zero flags a directory is refused, and a link is removed without touching its target.
    return ::unlinkat(fd_, nom.constData(), 0) == 0 ? 0 : errno;
}

int Dossier::remplace(const QByteArray& nom, QByteArrayView contenu, unsigned mode) const {
    return remplaceEntier(fd_, nom, contenu, mode_t(mode));
}

int Dossier::rendDurable() const {
    return rendRepertoireDurable(fd_);
}

bool Dossier::aUnAutreProprietaire() const {
    struct stat s;
    // When fstat fails the answer is false, which agrees with proprietaire() falling back to the
    // effective user.
    return ::fstat(fd_, &s) == 0 && s.st_uid != ::geteuid();
}

unsigned Dossier::proprietaire() const {
    struct stat s;
    return ::fstat(fd_, &s) == 0 ? unsigned(s.st_uid) : unsigned(::geteuid());
}

std::optional<EntreeDossier> Dossier::entree(const QByteArray& nom, int& erreur) const {
    struct stat s;
    if (::fstatat(fd_, nom.constData(), &s, AT_SYMLINK_NOFOLLOW) != 0) {
        erreur = errno;
        return std::nullopt;
    }
    using Genre = EntreeDossier::Genre;
    // The mode read is that of the entry itself, so a link shows as Lien whatever it points to;
    // sockets, pipes and devices fall under Autre.
    const Genre genre = S_ISREG(s.st_mode)   ? Genre::Fichier
                        : S_ISLNK(s.st_mode) ? Genre::Lien
                        : S_ISDIR(s.st_mode) ? Genre::Repertoire
                                             : Genre::Autre;
    return EntreeDossier{genre,
                         unsigned(s.st_uid),
                         quint64(s.st_nlink),
                         quint64(s.st_dev),
                         quint64(s.st_ino),
                         qint64(s.st_size),
                         qint64(s.st_mtim.tv_sec)};
}

} // namespace brivelle
