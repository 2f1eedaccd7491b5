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
    if (!cheminPossible(chemin))
        return Resultat::echec(QStringLiteral("Le chemin %1 est introuvable.").arg(chemin));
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

// Replaces a name of a directory whole or not at all: the bytes go to a temporary file of the same directory,
// which is renamed over the name at the end, or removed.
class Remplacement {
public:
    Remplacement(int dossier, QByteArray nom) : dossier_(dossier), nom_(std::move(nom)) {}
    ~Remplacement() {
        if (fd_ >= 0)
            ::close(fd_);
        if (cree_ && !fait_)
            ::unlinkat(dossier_, temporaire_.constData(), 0);
    }
    Remplacement(const Remplacement&) = delete;
    Remplacement& operator=(const Remplacement&) = delete;

    // 0, or the errno of the failure.
    int ouvre(mode_t mode) {
        for (int essai = 0; essai < 100; ++essai) {
            temporaire_ = ".~brivelle-" + QByteArray::number(QRandomGenerator::global()->generate(), 36);
            fd_ = ::openat(dossier_, temporaire_.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
            if (fd_ >= 0) {
                cree_ = true;
                return 0;
            }
            if (errno != EEXIST)
                return errno;
        }
        return EEXIST;
    }
    int fd() const { return fd_; }
    // The file takes its mode, is closed (a late write error shows there) and takes the name.
    int termine(mode_t mode) {
        // The creation mask may have taken bits that the replaced file had.
        if ((mode & masqueCreation()) != 0 && ::fchmod(fd_, mode) != 0)
            return errno;
        const int fd = fd_;
        fd_ = -1;
        if (::close(fd) != 0 ||
            ::renameat(dossier_, temporaire_.constData(), dossier_, nom_.constData()) != 0)
            return errno;
        fait_ = true;
        return 0;
    }

private:
    int dossier_;
    QByteArray nom_;
    QByteArray temporaire_;
    int fd_ = -1;
    bool cree_ = false;
    bool fait_ = false;
};

// What stands at a name that a file is about to replace.
struct Cible {
    int erreur = 0;           // what forbids the replacement, or 0
    mode_t mode = 0;          // the mode the new file takes
    bool lien = false;        // a link, replaced through what it points to
    bool memeFichier = false; // the very file being copied
};

Cible examineCible(int dossier, const QByteArray& nom, const struct stat* source) {
    Cible cible;
    cible.mode = 0666 & ~masqueCreation();
    struct stat existant;
    if (::fstatat(dossier, nom.constData(), &existant, AT_SYMLINK_NOFOLLOW) != 0) {
        cible.erreur = errno == ENOENT ? 0 : errno;
        return cible;
    }
    if (S_ISLNK(existant.st_mode)) {
        cible.lien = true;
    } else if (source && existant.st_dev == source->st_dev && existant.st_ino == source->st_ino) {
        cible.memeFichier = true;
    } else if (S_ISDIR(existant.st_mode)) {
        cible.erreur = EISDIR;
    } else if (::faccessat(dossier, nom.constData(), W_OK, AT_EACCESS) != 0) {
        // A copy kept read-only by its owner stays as it is.
        cible.erreur = errno;
    } else {
        cible.mode = existant.st_mode & 07777;
    }
    return cible;
}

// The directory and the name of a drive-form path.
struct Emplacement {
    QString repertoire;
    QString nom;
};

std::optional<Emplacement> emplacement(const QString& chemin) {
    const std::optional<QString> absolu = cheminAbsolu(chemin);
    if (!absolu)
        return std::nullopt;
    const qsizetype barre = absolu->lastIndexOf(QLatin1Char('\\'));
    return Emplacement{absolu->left(std::max<qsizetype>(barre, 3)), absolu->mid(barre + 1)};
}

} // namespace

QDateTime InfoFichier::dateModification() const {
    return QDateTime::fromSecsSinceEpoch(modification);
}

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
        {ENODEV, QStringLiteral("lecteur non prêt")},
    };
    const auto it = raisons.constFind(erreur);
    if (it != raisons.constEnd())
        return *it;
    return QStringLiteral("erreur système %1 (%2)")
        .arg(erreur)
        .arg(QString::fromLocal8Bit(std::strerror(erreur)));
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
        return Resultat::echec(
            QStringLiteral("Impossible de lire %1 : %2").arg(chemin, raisonSysteme(errno)));
    if (!S_ISREG(s.st_mode))
        return Resultat::echec(
            QStringLiteral("Impossible de lire %1 : ce n'est pas un fichier.").arg(chemin));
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
            return Resultat::echec(
                QStringLiteral("Impossible de lire %1 : %2").arg(chemin, raisonSysteme(errno)));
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
        return Resultat::echec(
            QStringLiteral("Impossible d'écrire %1 : %2").arg(chemin, raisonSysteme(erreur)));
    return dossier->ecrit(lieu->nom, contenu);
}

Resultat copieFichier(const QString& source, const QString& destination) {
    const std::optional<Emplacement> depart = emplacement(source);
    const std::optional<Emplacement> arrivee = emplacement(destination);
    if (!depart)
        return echecChemin(source);
    if (!arrivee)
        return echecChemin(destination);
    int erreur = 0;
    const std::optional<Dossier> dossierSource = Dossier::ouvre(depart->repertoire, erreur);
    if (!dossierSource)
        return Resultat::echec(
            QStringLiteral("Impossible de lire %1 : %2").arg(source, raisonSysteme(erreur)));
    const std::optional<Dossier> dossierCible = Dossier::ouvre(arrivee->repertoire, erreur);
    if (!dossierCible) {
        return Resultat::echec(
            QStringLiteral("Impossible d'écrire %1 : %2").arg(destination, raisonSysteme(erreur)));
    }
    return dossierSource->copie(depart->nom, *dossierCible, arrivee->nom);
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

std::optional<Dossier> Dossier::ouvre(const QString& chemin, int& erreur) {
    const std::optional<QByteArray> natif = cheminNatif(chemin);
    const int fd = natif ? ::open(natif->constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC) : -1;
    if (fd < 0) {
        erreur = natif ? errno : cheminPossible(chemin) ? ENODEV : ENOENT;
        return std::nullopt;
    }
    return Dossier(fd, chemin);
}

Valeur<Dossier> Dossier::ouvre(const QString& chemin) {
    if (!cheminNatif(chemin))
        return echecChemin(chemin);
    int erreur = 0;
    std::optional<Dossier> dossier = ouvre(chemin, erreur);
    if (!dossier) {
        return Resultat::echec(
            QStringLiteral("Impossible d'ouvrir le répertoire %1 : %2").arg(chemin, raisonSysteme(erreur)));
    }
    return *std::move(dossier);
}

Valeur<InfoFichier> Dossier::info(const QString& nom) const {
    struct stat s;
    if (::fstatat(fd_, versNatif(nom).constData(), &s, 0) != 0) {
        return Resultat::echec(QStringLiteral("Impossible de lire les attributs de %1 : %2")
                                   .arg(joint(chemin_, nom), raisonSysteme(errno)));
    }
    return InfoFichier{qint64(s.st_size), qint64(s.st_mtim.tv_sec)};
}

Valeur<Dossier> Dossier::versLeLien(const QString& nom, QString& nomReel) const {
    const QByteArray lien = cheminNatif(joint(chemin_, nom)).value_or(QByteArray());
    char reel[PATH_MAX];
    if (!::realpath(lien.constData(), reel))
        return Resultat::echec(raisonSysteme(errno));
    const QByteArray natif(reel);
    const qsizetype barre = natif.lastIndexOf('/');
    const QByteArray parent = natif.left(std::max<qsizetype>(barre, 1));
    nomReel = depuisNatif(natif.mid(barre + 1));
    const int fd = ::open(parent.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return Resultat::echec(raisonSysteme(errno));
    return Dossier(fd, cheminDepuisNatif(parent).value_or(chemin_));
}

Resultat Dossier::ecrit(const QString& nom, const QByteArray& contenu) const {
    const QByteArray natif = versNatif(nom);
    const auto echec = [&](int erreur) {
        return Resultat::echec(
            QStringLiteral("Impossible d'écrire %1 : %2").arg(joint(chemin_, nom), raisonSysteme(erreur)));
    };
    const Cible cible = examineCible(fd_, natif, nullptr);
    if (cible.erreur != 0)
        return echec(cible.erreur);
    if (cible.lien) {
        // Written where the link points, so that the link survives; a broken link is replaced.
        QString nomReel;
        if (const Valeur<Dossier> reel = versLeLien(nom, nomReel))
            return reel->ecrit(nomReel, contenu);
    }
    Remplacement remplacement(fd_, natif);
    if (const int erreur = remplacement.ouvre(cible.mode); erreur != 0)
        return echec(erreur);
    if (!ecritTout(remplacement.fd(), contenu.constData(), contenu.size()) || ::fsync(remplacement.fd()) != 0)
        return echec(errno);
    if (const int erreur = remplacement.termine(cible.mode); erreur != 0)
        return echec(erreur);
    return Resultat::succes();
}

Resultat Dossier::copie(const QString& nom, const Dossier& cible) const {
    return copie(nom, cible, nom);
}

Resultat Dossier::copie(const QString& nom, const Dossier& cible, const QString& nomCible) const {
    const auto echecLecture = [&](int erreur) {
        return Resultat::echec(
            QStringLiteral("Impossible de lire %1 : %2").arg(joint(chemin_, nom), raisonSysteme(erreur)));
    };
    const auto echecEcriture = [&](int erreur) {
        return Resultat::echec(QStringLiteral("Impossible d'écrire %1 : %2")
                                   .arg(joint(cible.chemin_, nomCible), raisonSysteme(erreur)));
    };

    Descripteur entree(::openat(fd_, versNatif(nom).constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
    struct stat s;
    if (!entree.valide() || ::fstat(entree.get(), &s) != 0)
        return echecLecture(errno);
    if (!S_ISREG(s.st_mode)) {
        return Resultat::echec(
            QStringLiteral("Impossible de lire %1 : ce n'est pas un fichier.").arg(joint(chemin_, nom)));
    }

    const QByteArray natifCible = versNatif(nomCible);
    const Cible etatCible = examineCible(cible.fd_, natifCible, &s);
    if (etatCible.erreur != 0)
        return echecEcriture(etatCible.erreur);
    if (etatCible.memeFichier)
        return Resultat::succes();
    if (etatCible.lien) {
        // Copied where the link points, so that the link survives; a broken link is replaced.
        QString nomReel;
        if (const Valeur<Dossier> reel = cible.versLeLien(nomCible, nomReel))
            return copie(nom, *reel, nomReel);
    }

    Remplacement remplacement(cible.fd_, natifCible);
    if (const int erreur = remplacement.ouvre(etatCible.mode); erreur != 0)
        return echecEcriture(erreur);
    int erreur = 0;
    bool erreurLecture = false;
    if (!copieContenu(entree.get(), remplacement.fd(), erreur, erreurLecture))
        return erreurLecture ? echecLecture(erreur) : echecEcriture(erreur);
    const timespec dates[2] = {s.st_atim, s.st_mtim};
    if (::futimens(remplacement.fd(), dates) != 0)
        return echecEcriture(errno);
    if (const int fin = remplacement.termine(etatCible.mode); fin != 0)
        return echecEcriture(fin);
    return Resultat::succes();
}

} // namespace brivelle
