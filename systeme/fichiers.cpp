#include "systeme/fichiers.h"

#include "systeme/lecteurs.h"
#include "systeme/nomsnatifs.h"

#include <QHash>
#include <QRandomGenerator>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace brivelle {

namespace {


Resultat echecChemin(const QString& chemin) {
    return Resultat::echec(QStringLiteral("Le chemin %1 désigne un lecteur inconnu.").arg(chemin));
}

mode_t masqueCreation() {
    static const mode_t masque = [] {
        const mode_t m = ::umask(0);
        ::umask(m);
        return m;
    }();
    return masque;
}

class Descripteur {
public:
    explicit Descripteur(int fd = -1) : fd_(fd) {}
    ~Descripteur() {
        if (fd_ >= 0)
            ::close(fd_);
    }
    Descripteur(const Descripteur&) = delete;
    Descripteur& operator=(const Descripteur&) = delete;
    int get() const { return fd_; }
    bool valide() const { return fd_ >= 0; }
    // Closes now, so that a late write error (NFS, quota) is seen.
    bool ferme() {
        const int fd = fd_;
        fd_ = -1;
        return ::close(fd) == 0;
    }

private:
    int fd_;
};

class RepertoireOuvert {
public:
    explicit RepertoireOuvert(const QByteArray& natif) : dir_(::opendir(natif.constData())) {}
    ~RepertoireOuvert() {
        if (dir_)
            ::closedir(dir_);
    }
    RepertoireOuvert(const RepertoireOuvert&) = delete;
    RepertoireOuvert& operator=(const RepertoireOuvert&) = delete;
    DIR* get() const { return dir_; }

private:
    DIR* dir_;
};

// A temporary file beside the target that becomes the target by rename, or disappears.
class FichierTemporaire {
public:
    explicit FichierTemporaire(const QByteArray& cible) {
        const qsizetype barre = cible.lastIndexOf('/');
        modele_ = cible.left(barre + 1) + ".~brivelle-XXXXXX";
        fd_ = ::mkostemp(modele_.data(), O_CLOEXEC);
        if (fd_ < 0)
            erreur_ = errno;
    }
    ~FichierTemporaire() {
        if (fd_ >= 0)
            ::close(fd_);
        if (!renomme_ && erreur_ == 0)
            ::unlink(modele_.constData());
    }
    FichierTemporaire(const FichierTemporaire&) = delete;
    FichierTemporaire& operator=(const FichierTemporaire&) = delete;

    bool cree() const { return fd_ >= 0; }
    int fd() const { return fd_; }
    int erreurCreation() const { return erreur_; }
    // Returns 0 or the errno of the failing step.
    int termine(const QByteArray& cible, mode_t mode) {
        if (::fchmod(fd_, mode) != 0)
            return errno;
        const int fd = fd_;
        fd_ = -1;
        if (::close(fd) != 0)
            return errno;
        if (::rename(modele_.constData(), cible.constData()) != 0)
            return errno;
        renomme_ = true;
        return 0;
    }

private:
    QByteArray modele_;
    int fd_ = -1;
    int erreur_ = 0;
    bool renomme_ = false;
};

bool ecritTout(int fd, const char* donnees, qint64 taille) {
    while (taille > 0) {
        const ssize_t n = ::write(fd, donnees, size_t(std::min<qint64>(taille, 1 << 30)));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        donnees += n;
        taille -= n;
    }
    return true;
}

bool copieContenu(int source, int destination, int& erreur, bool& erreurLecture) {
    bool copieNoyau = true;
    for (;;) {
        if (copieNoyau) {
            const ssize_t n = ::copy_file_range(source, nullptr, destination, nullptr, 1 << 30, 0);
            if (n > 0)
                continue;
            if (n == 0)
                return true;
            if (errno == EINTR)
                continue;
            if (errno == ENOSYS || errno == EXDEV || errno == EINVAL || errno == EOPNOTSUPP) {
                copieNoyau = false;
                continue;
            }
            // copy_file_range does not say which side failed; a source that reads badly says EIO.
            erreur = errno;
            erreurLecture = errno == EIO || errno == EBADF;
            return false;
        }
        static thread_local char tampon[1 << 16];
        const ssize_t lu = ::read(source, tampon, sizeof tampon);
        if (lu == 0)
            return true;
        if (lu < 0) {
            if (errno == EINTR)
                continue;
            erreur = errno;
            erreurLecture = true;
            return false;
        }
        if (!ecritTout(destination, tampon, lu)) {
            erreur = errno;
            erreurLecture = false;
            return false;
        }
    }
}

// Where a write must land: the target of a link, so that the link itself survives.
QByteArray cibleReelle(const QByteArray& natif) {
    struct stat s;
    if (::lstat(natif.constData(), &s) == 0 && S_ISLNK(s.st_mode)) {
        char tampon[PATH_MAX];
        if (::realpath(natif.constData(), tampon))
            return QByteArray(tampon);
    }
    return natif;
}

// Checks an existing target before replacing it; gives its mode, or the default one for a new file.
Resultat verifieCible(const QByteArray& natif, const QString& chemin, mode_t& mode) {
    struct stat s;
    if (::stat(natif.constData(), &s) != 0) {
        if (errno != ENOENT)
            return Resultat::echec(
                QStringLiteral("Impossible d'écrire %1 : %2").arg(chemin, raisonSysteme(errno)));
        mode = 0666 & ~masqueCreation();
        return Resultat::succes();
    }
    if (S_ISDIR(s.st_mode))
        return Resultat::echec(QStringLiteral("Impossible d'écrire %1 : c'est un répertoire.").arg(chemin));
    if (::faccessat(AT_FDCWD, natif.constData(), W_OK, AT_EACCESS) != 0)
        return Resultat::echec(
            QStringLiteral("Impossible d'écrire %1 : %2").arg(chemin, raisonSysteme(errno)));
    mode = s.st_mode & 07777;
    return Resultat::succes();
}

} // namespace

QDateTime InfoFichier::dateModification() const { return QDateTime::fromSecsSinceEpoch(modification); }

QString raisonSysteme(int erreur) {
    static const QHash<int, QString> raisons = {
        {ENOENT, QStringLiteral("fichier ou répertoire introuvable")},
        {EACCES, QStringLiteral("accès refusé")},
        {EPERM, QStringLiteral("opération non permise")},
        {ENOSPC, QStringLiteral("disque plein")},
        {EDQUOT, QStringLiteral("quota de disque dépassé")},
        {EFBIG, QStringLiteral("fichier trop grand")},
        {EROFS, QStringLiteral("système de fichiers en lecture seule")},
        {EEXIST, QStringLiteral("le fichier existe déjà")},
        {ENOTDIR, QStringLiteral("un élément du chemin n'est pas un répertoire")},
        {EISDIR, QStringLiteral("c'est un répertoire")},
        {EIO, QStringLiteral("erreur d'entrée-sortie")},
        {ENAMETOOLONG, QStringLiteral("nom trop long")},
        {EMFILE, QStringLiteral("trop de fichiers ouverts")},
        {ENFILE, QStringLiteral("trop de fichiers ouverts")},
        {ELOOP, QStringLiteral("trop de liens symboliques")},
        {EINVAL, QStringLiteral("argument invalide")},
        {EBUSY, QStringLiteral("ressource occupée")},
        {ETXTBSY, QStringLiteral("fichier occupé")},
        {ENOMEM, QStringLiteral("mémoire insuffisante")},
        {EXDEV, QStringLiteral("lien entre systèmes de fichiers différents")},
        {ENOTEMPTY, QStringLiteral("répertoire non vide")},
    };
    const auto it = raisons.constFind(erreur);
    if (it != raisons.constEnd())
        return *it;
    return QStringLiteral("erreur système %1 (%2)").arg(erreur).arg(QString::fromLocal8Bit(std::strerror(erreur)));
}

Valeur<QStringList> fichiersOrdinaires() {
    const QString courant = repertoireCourant();
    const std::optional<QByteArray> natif = cheminNatif(courant);
    if (!natif)
        return echecChemin(courant);
    RepertoireOuvert repertoire(*natif);
    if (!repertoire.get()) {
        return Resultat::echec(
            QStringLiteral("Impossible de lire le répertoire %1 : %2").arg(courant, raisonSysteme(errno)));
    }
    const int fd = ::dirfd(repertoire.get());
    QStringList noms;
    errno = 0;
    while (const dirent* entree = ::readdir(repertoire.get())) {
        if (entree->d_name[0] == '.')
            continue;
        bool ordinaire = entree->d_type == DT_REG;
        if (entree->d_type == DT_LNK || entree->d_type == DT_UNKNOWN) {
            struct stat s;
            ordinaire = ::fstatat(fd, entree->d_name, &s, 0) == 0 && S_ISREG(s.st_mode);
        }
        if (ordinaire)
            noms.append(depuisNatif(QByteArray(entree->d_name)));
        errno = 0;
    }
    if (errno != 0) {
        return Resultat::echec(
            QStringLiteral("Impossible de lire le répertoire %1 : %2").arg(courant, raisonSysteme(errno)));
    }
    return noms;
}

Valeur<InfoFichier> infoFichier(const QString& chemin) {
    const std::optional<QByteArray> natif = cheminNatif(chemin);
    if (!natif)
        return echecChemin(chemin);
    struct stat s;
    if (::stat(natif->constData(), &s) != 0) {
        return Resultat::echec(
            QStringLiteral("Impossible de lire les attributs de %1 : %2").arg(chemin, raisonSysteme(errno)));
    }
    return InfoFichier{qint64(s.st_size), qint64(s.st_mtim.tv_sec)};
}

bool fichierLisible(const QString& chemin) {
    const std::optional<QByteArray> natif = cheminNatif(chemin);
    if (!natif)
        return false;
    Descripteur fd(::open(natif->constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
    struct stat s;
    return fd.valide() && ::fstat(fd.get(), &s) == 0 && !S_ISDIR(s.st_mode);
}

bool repertoireExiste(const QString& chemin) {
    const std::optional<QByteArray> natif = cheminNatif(chemin);
    struct stat s;
    return natif && ::stat(natif->constData(), &s) == 0 && S_ISDIR(s.st_mode);
}

Valeur<QStringList> sousRepertoires(const QString& chemin) {
    const std::optional<QByteArray> natif = cheminNatif(chemin);
    if (!natif)
        return echecChemin(chemin);
    RepertoireOuvert repertoire(*natif);
    if (!repertoire.get()) {
        return Resultat::echec(
            QStringLiteral("Impossible de lire le répertoire %1 : %2").arg(chemin, raisonSysteme(errno)));
    }
    const int fd = ::dirfd(repertoire.get());
    QStringList noms;
    while (const dirent* entree = ::readdir(repertoire.get())) {
        if (entree->d_name[0] == '.')
            continue;
        bool dossier = entree->d_type == DT_DIR;
        if (entree->d_type == DT_LNK || entree->d_type == DT_UNKNOWN) {
            struct stat s;
            dossier = ::fstatat(fd, entree->d_name, &s, 0) == 0 && S_ISDIR(s.st_mode);
        }
        if (dossier)
            noms.append(depuisNatif(QByteArray(entree->d_name)));
    }
    return noms;
}

Valeur<QByteArray> litFichier(const QString& chemin) {
    const std::optional<QByteArray> natif = cheminNatif(chemin);
    if (!natif)
        return echecChemin(chemin);
    Descripteur fd(::open(natif->constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
    struct stat s;
    if (!fd.valide() || ::fstat(fd.get(), &s) != 0)
        return Resultat::echec(QStringLiteral("Impossible de lire %1 : %2").arg(chemin, raisonSysteme(errno)));
    if (!S_ISREG(s.st_mode))
        return Resultat::echec(QStringLiteral("Impossible de lire %1 : ce n'est pas un fichier.").arg(chemin));
    QByteArray contenu;
    contenu.reserve(qsizetype(s.st_size));
    char tampon[1 << 16];
    for (;;) {
        const ssize_t n = ::read(fd.get(), tampon, sizeof tampon);
        if (n == 0)
            break;
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return Resultat::echec(QStringLiteral("Impossible de lire %1 : %2").arg(chemin, raisonSysteme(errno)));
        }
        contenu.append(tampon, n);
    }
    return contenu;
}

Resultat ecritFichier(const QString& chemin, const QByteArray& contenu) {
    const std::optional<QByteArray> natif = cheminNatif(chemin);
    if (!natif)
        return echecChemin(chemin);
    const QByteArray cible = cibleReelle(*natif);
    mode_t mode = 0;
    if (Resultat verification = verifieCible(cible, chemin, mode); !verification)
        return verification;
    FichierTemporaire temporaire(cible);
    if (!temporaire.cree()) {
        return Resultat::echec(
            QStringLiteral("Impossible d'écrire %1 : %2").arg(chemin, raisonSysteme(temporaire.erreurCreation())));
    }
    int erreur = 0;
    if (!ecritTout(temporaire.fd(), contenu.constData(), contenu.size()) || ::fsync(temporaire.fd()) != 0)
        erreur = errno;
    if (erreur == 0)
        erreur = temporaire.termine(cible, mode);
    if (erreur != 0)
        return Resultat::echec(QStringLiteral("Impossible d'écrire %1 : %2").arg(chemin, raisonSysteme(erreur)));
    return Resultat::succes();
}

Resultat copieFichier(const QString& source, const QString& destination) {
    const std::optional<QByteArray> natifSource = cheminNatif(source);
    const std::optional<QByteArray> natifDestination = cheminNatif(destination);
    if (!natifSource)
        return echecChemin(source);
    if (!natifDestination)
        return echecChemin(destination);
    Descripteur entree(::open(natifSource->constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
    struct stat s;
    if (!entree.valide() || ::fstat(entree.get(), &s) != 0)
        return Resultat::echec(QStringLiteral("Impossible de lire %1 : %2").arg(source, raisonSysteme(errno)));
    if (!S_ISREG(s.st_mode))
        return Resultat::echec(QStringLiteral("Impossible de lire %1 : ce n'est pas un fichier.").arg(source));

    const QByteArray cible = cibleReelle(*natifDestination);
    struct stat existant;
    if (::stat(cible.constData(), &existant) == 0 && existant.st_dev == s.st_dev && existant.st_ino == s.st_ino)
        return Resultat::succes();
    mode_t mode = 0;
    if (Resultat verification = verifieCible(cible, destination, mode); !verification)
        return verification;

    FichierTemporaire temporaire(cible);
    if (!temporaire.cree()) {
        return Resultat::echec(QStringLiteral("Impossible d'écrire %1 : %2")
                                   .arg(destination, raisonSysteme(temporaire.erreurCreation())));
    }
    int erreur = 0;
    bool erreurLecture = false;
    if (!copieContenu(entree.get(), temporaire.fd(), erreur, erreurLecture)) {
        if (erreurLecture)
            return Resultat::echec(QStringLiteral("Impossible de lire %1 : %2").arg(source, raisonSysteme(erreur)));
        return Resultat::echec(
            QStringLiteral("Impossible d'écrire %1 : %2").arg(destination, raisonSysteme(erreur)));
    }
    const timespec dates[2] = {s.st_atim, s.st_mtim};
    if (::futimens(temporaire.fd(), dates) != 0)
        erreur = errno;
    if (erreur == 0)
        erreur = temporaire.termine(cible, mode);
    if (erreur != 0)
        return Resultat::echec(
            QStringLiteral("Impossible d'écrire %1 : %2").arg(destination, raisonSysteme(erreur)));
    return Resultat::succes();
}

Resultat creeRepertoire(const QString& chemin) {
    const std::optional<QByteArray> natif = cheminNatif(chemin);
    if (!natif)
        return echecChemin(chemin);
    if (::mkdir(natif->constData(), 0777) != 0) {
        return Resultat::echec(
            QStringLiteral("Impossible de créer le répertoire %1 : %2").arg(chemin, raisonSysteme(errno)));
    }
    return Resultat::succes();
}

Dossier::Dossier(int fd, QString chemin) : fd_(fd), chemin_(std::move(chemin)) {}

Dossier::Dossier(Dossier&& autre) noexcept : fd_(autre.fd_), chemin_(std::move(autre.chemin_)) {
    autre.fd_ = -1;
}

Dossier::~Dossier() {
    if (fd_ >= 0)
        ::close(fd_);
}

Valeur<Dossier> Dossier::courant() {
    return ouvre(repertoireCourant());
}

Valeur<Dossier> Dossier::ouvre(const QString& chemin) {
    const std::optional<QByteArray> natif = cheminNatif(chemin);
    if (!natif)
        return echecChemin(chemin);
    const int fd = ::open(natif->constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        return Resultat::echec(
            QStringLiteral("Impossible d'ouvrir le répertoire %1 : %2").arg(chemin, raisonSysteme(errno)));
    }
    return Dossier(fd, chemin);
}

Valeur<InfoFichier> Dossier::info(const QString& nom) const {
    struct stat s;
    if (::fstatat(fd_, versNatif(nom).constData(), &s, 0) != 0) {
        return Resultat::echec(QStringLiteral("Impossible de lire les attributs de %1 : %2")
                                   .arg(joint(chemin_, nom), raisonSysteme(errno)));
    }
    return InfoFichier{qint64(s.st_size), qint64(s.st_mtim.tv_sec)};
}

Resultat Dossier::copie(const QString& nom, const Dossier& cible) const {
    const QByteArray natif = versNatif(nom);
    const auto echecLecture = [&](int erreur) {
        return Resultat::echec(
            QStringLiteral("Impossible de lire %1 : %2").arg(joint(chemin_, nom), raisonSysteme(erreur)));
    };
    const auto echecEcriture = [&](int erreur) {
        return Resultat::echec(QStringLiteral("Impossible d'écrire %1 : %2")
                                   .arg(joint(cible.chemin_, nom), raisonSysteme(erreur)));
    };

    Descripteur entree(::openat(fd_, natif.constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
    struct stat s;
    if (!entree.valide() || ::fstat(entree.get(), &s) != 0)
        return echecLecture(errno);
    if (!S_ISREG(s.st_mode)) {
        return Resultat::echec(
            QStringLiteral("Impossible de lire %1 : ce n'est pas un fichier.").arg(joint(chemin_, nom)));
    }

    mode_t mode = 0666 & ~masqueCreation();
    struct stat existant;
    if (::fstatat(cible.fd_, natif.constData(), &existant, AT_SYMLINK_NOFOLLOW) == 0) {
        // A link is replaced through its target, which the path-based copy knows how to find.
        if (S_ISLNK(existant.st_mode))
            return copieFichier(joint(chemin_, nom), joint(cible.chemin_, nom));
        if (existant.st_dev == s.st_dev && existant.st_ino == s.st_ino)
            return Resultat::succes();
        if (S_ISDIR(existant.st_mode)) {
            return Resultat::echec(QStringLiteral("Impossible d'écrire %1 : c'est un répertoire.")
                                       .arg(joint(cible.chemin_, nom)));
        }
        if (::faccessat(cible.fd_, natif.constData(), W_OK, AT_EACCESS) != 0)
            return echecEcriture(errno);
        mode = existant.st_mode & 07777;
    } else if (errno != ENOENT) {
        return echecEcriture(errno);
    }

    // A temporary name of the target directory that becomes the file by rename, or disappears.
    QByteArray temporaire;
    int fd = -1;
    for (int essai = 0; fd < 0 && essai < 100; ++essai) {
        temporaire = ".~brivelle-" + QByteArray::number(QRandomGenerator::global()->generate(), 36);
        fd = ::openat(cible.fd_, temporaire.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
        if (fd < 0 && errno != EEXIST)
            return echecEcriture(errno);
    }
    if (fd < 0)
        return echecEcriture(EEXIST);
    Descripteur sortie(fd);
    const auto abandonne = [&](Resultat echec) {
        ::unlinkat(cible.fd_, temporaire.constData(), 0);
        return echec;
    };

    int erreur = 0;
    bool erreurLecture = false;
    if (!copieContenu(entree.get(), sortie.get(), erreur, erreurLecture))
        return abandonne(erreurLecture ? echecLecture(erreur) : echecEcriture(erreur));
    const timespec dates[2] = {s.st_atim, s.st_mtim};
    // The creation mask may have taken bits that the replaced file had.
    if (::futimens(sortie.get(), dates) != 0 ||
        ((mode & masqueCreation()) != 0 && ::fchmod(sortie.get(), mode) != 0))
        return abandonne(echecEcriture(errno));
    if (!sortie.ferme())
        return abandonne(echecEcriture(errno));
    if (::renameat(cible.fd_, temporaire.constData(), cible.fd_, natif.constData()) != 0)
        return abandonne(echecEcriture(errno));
    return Resultat::succes();
}

} // namespace brivelle
