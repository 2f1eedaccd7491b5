#include "moteur/lotcopie.h"

#include "moteur/effaceur.h"
#include "systeme/dossier.h"
#include "systeme/echecs.h"
#include "systeme/lecteurs.h"
#include "systeme/lecturerepertoire.h"
#include "systeme/montage.h"
#include "systeme/nomsnatifs.h"
#include "systeme/temporaires.h"

#include <QScopeGuard>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/sendfile.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <unistd.h>

namespace brivelle {

namespace {

// A source rewritten while it is copied is copied again, this many times at most.
constexpr int EssaisSourceMobile = 3;
constexpr off_t DebutEcritureAnticipee = 1 << 20;
// The bytes of copies over earlier ones that may wait to be placed: a batch of them is placed, and its
// earlier copies are free to be written over, long before the run ends; and so much more, at most, is
// flushed at once.
constexpr qint64 LimiteAttente = qint64(16) << 20;
// Rounds of placements while the copies are written: a flush each, so at most one per this time.
constexpr int IntervallePlacementsMs = 10;
// Without them: batches a quarter of a second apart.
constexpr int IntervalleLotsMs = 250;
constexpr long MagiqueXfs = 0x58465342;
constexpr long MagiqueBtrfs = 0x9123683E;

bool memeEtat(const struct stat& avant, const struct stat& apres) {
    return avant.st_size == apres.st_size && avant.st_mtim.tv_sec == apres.st_mtim.tv_sec &&
           avant.st_mtim.tv_nsec == apres.st_mtim.tv_nsec;
}

// syncfs that a sandbox filters out, or that the kernel lacks.
bool syncfsManquant(int erreur) {
    return erreur == ENOSYS || erreur == EPERM;
}

// An earlier copy being written over was given another name meanwhile (a link): what that name holds is the
// other's now, and the copy does not go through that file.
Resultat autreNomDonne(const QString& chemin) {
    return Resultat::echec(
        QStringLiteral("Impossible d'écrire %1 : l'ancienne copie réécrite pour elle a reçu "
                       "un autre nom pendant la copie ; elle reste sous cet autre nom.")
            .arg(chemin));
}

bool memeFichier(const struct stat& etat, dev_t peripherique, ino_t inode) {
    return etat.st_dev == peripherique && etat.st_ino == inode;
}

// The file system's handle of a file: its number and, on most, a generation, which a file made in the place
// of one that went does not share, unlike the number. Empty where the file system gives none.
QByteArray poignee(int dossier, const char* nom, int drapeaux) {
    alignas(file_handle) unsigned char tampon[sizeof(file_handle) + MAX_HANDLE_SZ];
    auto* entete = reinterpret_cast<file_handle*>(tampon);
    entete->handle_bytes = MAX_HANDLE_SZ;
    int montage = 0;
    if (::name_to_handle_at(dossier, nom, entete, &montage, drapeaux) != 0)
        return {};
    return QByteArray::number(entete->handle_type) + ':' +
           QByteArray(reinterpret_cast<const char*>(entete->f_handle), qsizetype(entete->handle_bytes));
}

// A name as a directory that tells neither case nor the forms of an accented letter apart sees it.
QString pli(const QByteArray& nom) {
    return depuisNatif(nom).normalized(QString::NormalizationForm_C).toCaseFolded();
}

// XFS, where freeing a file's inode costs more than writing a small copy over an earlier one.
bool inodesCouteux(int dossier) {
    struct statfs systeme;
    return ::fstatfs(dossier, &systeme) == 0 && long(systeme.f_type) == MagiqueXfs;
}

bool recycle(const AccelerationsCopie& accelerations, int dossier) {
    return accelerations.recyclage == RecyclageVoulu::Toujours ||
           (accelerations.recyclage == RecyclageVoulu::SelonLeMontage &&
            (libereAuDisqueAussitot(dossier) || inodesCouteux(dossier)));
}

int rendFichierDurable(int dossier, const QByteArray& nom) {
    const Descripteur fd(::openat(dossier, nom.constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW));
    if (!fd.valide())
        return errno;
    return ::fsync(fd.get()) == 0 ? 0 : errno;
}

} // namespace

LotDeCopie::LotDeCopie(const Dossier& source, const Dossier& cible, Effaceur& remplaces,
                       AccelerationsCopie accelerations)
    : source_(source), accelerations_(accelerations), cible_(cible), remplaces_(remplaces),
      proprietaire_(Proprietaire::cree(cible.fd())),
      recyclage_(cible.fd(), remplaces, recycle(accelerations, cible.fd())),
      inodesCouteux_(inodesCouteux(cible.fd())) {
    if (proprietaire_) {
        dossiers_ = std::make_shared<DossiersEcrivains>(proprietaire_);
        remplaces_.garde(dossiers_);
    } else {
        erreurProprietaire_ = errno;
    }
}

int LotDeCopie::ecrivainsConseilles() const {
    if (accelerations_.ecrivains > 0)
        return accelerations_.ecrivains;
    // Past a few, threads only wait on one another for the directory and the journal. XFS and btrfs take the
    // most from the first two and lose with more (see the README's figures).
    struct statfs systeme;
    const bool btrfs = ::fstatfs(cible_.fd(), &systeme) == 0 && long(systeme.f_type) == MagiqueBtrfs;
    return inodesCouteux_ || btrfs ? 2 : 4;
}

void LotDeCopie::prevoitEcrivains(int nombre) {
    if (dossiers_ && accelerations_.dossierParEcrivain)
        dossiers_->cree(nombre);
}

bool LotDeCopie::retraitsPendantLaCopie() const {
    return accelerations_.retraitsPendantLaCopie && !inodesCouteux_;
}

int LotDeCopie::intervallePlacementsMs() const {
    return accelerations_.placementEnCours ? IntervallePlacementsMs : IntervalleLotsMs;
}

LotDeCopie::~LotDeCopie() {
    abandonne(0);
    // A run that stopped before its last names were durable: their exchanges are made durable before the
    // earlier copies go, which the Effaceur may be removing already.
    if (!enSuspens_.empty()) {
        ::syncfs(cible_.fd());
        for (auto& [nom, taille] : enSuspens_)
            remplaces_.efface(std::move(nom));
        enSuspens_.clear();
    }
    recyclage_.vide();
    // The Effaceur may have let the hidden directories go already, having had nothing left to remove: it
    // holds them again for these names, so that they do not go on this thread.
    if (dossiers_)
        remplaces_.garde(dossiers_);
}

void LotDeCopie::abandonne(qsizetype depuis) {
    for (qsizetype i = depuis; i < attente_.size(); ++i)
        oublie(attente_.at(i));
    attente_.clear();
}

void LotDeCopie::oublie(const Preparee& copie) {
    octetsEnAttente_ -= copie.octets;
    if (!copie.temporaire.isEmpty())
        ::unlinkat(cible_.fd(), copie.temporaire.constData(), 0);
}

void LotDeCopie::connaitNomsPresents(QSet<size_t> presents) {
    presents_ = std::move(presents);
}

void LotDeCopie::quandPlaceLibre(std::function<void()> signal) {
    quandPlaceLibre_ = std::move(signal);
}

bool LotDeCopie::plein() const {
    // Only to free earlier copies early; where none is written over, a flush more would be all it gave.
    return recyclage_.actif() && clonage_ != Clonage::Possible && octetsEnAttente_ >= LimiteAttente;
}

void LotDeCopie::ajoute(Preparee copie) {
    attente_.append(std::move(copie));
}

Resultat LotDeCopie::prepare(const QString& nom, const QString& nomCible) {
    Valeur<Preparee> copie = ecrit(nom, nomCible);
    if (!copie)
        return Resultat::echec(copie.raison());
    ajoute(*std::move(copie));
    return Resultat::succes();
}

Valeur<LotDeCopie::Preparee> LotDeCopie::ecrit(const QString& nom, const QString& nomCible, int ecrivain) {
    const auto echecSource = [&](int erreur) { return echecLecture(joint(source_.chemin(), nom), erreur); };
    const auto echecCible = [&](int erreur) {
        return echecEcriture(joint(cible_.chemin(), nomCible), erreur);
    };

    const Descripteur entree(
        ::openat(source_.fd(), versNatif(nom).constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
    struct stat avant;
    if (!entree.valide() || ::fstat(entree.get(), &avant) != 0)
        return echecSource(errno);
    if (!S_ISREG(avant.st_mode))
        return pasUnFichier(joint(source_.chemin(), nom));

    Preparee copie;
    copie.nom = versNatif(nomCible);
    struct stat existant;
    if (presents_ && !presents_->contains(qHash(copie.nom))) {
        // Free when the directory was swept.
    } else if (::fstatat(cible_.fd(), copie.nom.constData(), &existant, AT_SYMLINK_NOFOLLOW) == 0) {
        if (existant.st_dev == avant.st_dev && existant.st_ino == avant.st_ino) {
            copie.taille = avant.st_size;
            return copie;
        }
        if (S_ISDIR(existant.st_mode))
            return echecCible(EISDIR);
        // A copy kept read-only by its owner stays as it is; a link is replaced, never written through.
        if (!S_ISLNK(existant.st_mode) &&
            ::faccessat(cible_.fd(), copie.nom.constData(), W_OK, AT_EACCESS) != 0)
            return echecCible(errno);
        copie.echange = S_ISREG(existant.st_mode);
    } else if (errno != ENOENT) {
        return echecCible(errno);
    }

    if (!proprietaire_)
        return echecCible(erreurProprietaire_);
    off_t tailleRecyclee = -1; // of an earlier copy written over
    Descripteur sortie(ouvreTemporaire(avant, ecrivain, copie.temporaire, tailleRecyclee));
    if (!sortie.valide())
        return echecCible(errno);
    copie.recyclee = tailleRecyclee >= 0;
    const auto retire = [&] { ::unlinkat(cible_.fd(), copie.temporaire.constData(), 0); };

    for (int essai = 1;; ++essai) {
        bool lecture = false;
        if (const int erreur = copieContenu(entree.get(), sortie.get(), avant, lecture); erreur != 0) {
            retire();
            return lecture ? echecSource(erreur) : echecCible(erreur);
        }
        struct stat apres;
        if (::fstat(entree.get(), &apres) != 0) {
            const int erreur = errno;
            retire();
            return echecSource(erreur);
        }
        if (memeEtat(avant, apres))
            break;
        if (essai == EssaisSourceMobile) {
            retire();
            return Resultat::echec(
                QStringLiteral("Le fichier %1 a changé pendant sa copie, %2 fois de suite ; "
                               "enregistrez-le puis relancez la copie.")
                    .arg(joint(source_.chemin(), nom), QString::number(EssaisSourceMobile)));
        }
        avant = apres;
        if (::ftruncate(sortie.get(), 0) != 0) {
            const int erreur = errno;
            retire();
            return echecCible(erreur);
        }
        tailleRecyclee = 0;
    }

    if (tailleRecyclee > avant.st_size && ::ftruncate(sortie.get(), avant.st_size) != 0) {
        const int erreur = errno;
        retire();
        return echecCible(erreur);
    }
    // The disk starts writing a large copy now, while the next ones are made, instead of all at the flush.
    if (accelerations_.ecritureAnticipee && avant.st_size >= DebutEcritureAnticipee)
        ::sync_file_range(sortie.get(), 0, 0, SYNC_FILE_RANGE_WRITE);
    const timespec dates[2] = {avant.st_atim, avant.st_mtim};
    int erreur = ::futimens(sortie.get(), dates) != 0 ? errno : 0;
    // Where the file system cannot be flushed whole, each copy is flushed here, on the thread that made it.
    if (erreur == 0 && fichierParFichier_) {
        erreur = ::fsync(sortie.get()) != 0 ? errno : 0;
        copie.durable = erreur == 0;
    }
    struct stat ecrite;
    if (erreur == 0 && ::fstat(sortie.get(), &ecrite) != 0)
        erreur = errno;
    if (erreur == 0) {
        copie.poignee = poignee(sortie.get(), "", AT_EMPTY_PATH);
        erreur = sortie.ferme();
    }
    if (erreur != 0) {
        retire();
        return echecCible(erreur);
    }
    // Recyclage saw no other name just before the file was written over; one given while it was written
    // already holds the copy's bytes, and one given later is seen before the copy takes its name.
    if (copie.recyclee && ecrite.st_nlink != 1) {
        retire();
        return autreNomDonne(joint(cible_.chemin(), nomCible));
    }
    copie.taille = avant.st_size;
    copie.peripherique = ecrite.st_dev;
    copie.inode = ecrite.st_ino;
    if (copie.echange) {
        copie.octets = std::max<qint64>(avant.st_size, 1);
        octetsEnAttente_ += copie.octets;
    }
    return copie;
}

int LotDeCopie::ouvreTemporaire(const struct stat& etat, int ecrivain, QByteArray& nom,
                                off_t& tailleRecyclee) {
    const bool creux = off_t(etat.st_blocks) * 512 < etat.st_size;
    // A clone writes no block: writing it over an earlier copy would only free that copy's blocks then,
    // which is worth it only where freeing the inode costs more.
    if (!creux && (clonage_ != Clonage::Possible || inodesCouteux_)) {
        if (const int fd = recyclage_.reprend(etat.st_size, etat.st_mode, nom, tailleRecyclee); fd >= 0)
            return fd;
    }
    return dossiers_->creeTemporaire(ecrivain, etat.st_mode & 0777, nom);
}

bool LotDeCopie::clone(int source, int destination) {
    if (!accelerations_.clonage || clonage_ == Clonage::Impossible)
        return false;
    if (::ioctl(destination, FICLONE, source) == 0) {
        clonage_ = Clonage::Possible;
        return true;
    }
    // Another file system, or one that does not share blocks; any other refusal is this file's alone (one
    // being written, say), and its bytes are copied.
    if (errno == EXDEV || errno == EOPNOTSUPP || errno == ENOTTY || errno == ENOSYS)
        clonage_ = Clonage::Impossible;
    return false;
}

int LotDeCopie::copieContenu(int source, int destination, const struct stat& etat, bool& lecture) {
    // Where the copy directory is on the source's file system and it shares blocks between files, the copy
    // is made in an instant and takes no room, holes and all, as cp makes it there.
    if (clone(source, destination))
        return 0;
    const off_t taille = etat.st_size;
    // Fewer blocks than bytes: the file has holes, copied as holes by skipping them.
    bool creux = off_t(etat.st_blocks) * 512 < taille;
    off_t debut = 0;
    while (debut < taille) {
        off_t fin = taille;
        if (creux) {
            const off_t donnees = ::lseek(source, debut, SEEK_DATA);
            if (donnees < 0 && errno == ENXIO)
                break;
            if (donnees < 0) {
                creux = false;
            } else {
                debut = donnees;
                const off_t trou = ::lseek(source, debut, SEEK_HOLE);
                fin = trou < 0 ? taille : std::min(trou, taille);
            }
        }
        if (debut >= fin)
            break;
        if (const int erreur = copiePlage(source, destination, debut, fin, lecture); erreur != 0)
            return erreur;
        debut = fin;
    }
    if (off_t(etat.st_blocks) * 512 < taille && ::ftruncate(destination, taille) != 0) {
        lecture = false;
        return errno;
    }
    return 0;
}

// Copies [debut, fin) at the same place, in the kernel when it can: no buffer of the program's own.
int LotDeCopie::copiePlage(int source, int destination, off_t debut, off_t fin, bool& lecture) {
    off_t lu = debut;
    off_t ecrit = debut;
    while (lu < fin) {
        const size_t reste = size_t(std::min<off_t>(fin - lu, off_t(1) << 30));
        ssize_t n = -1;
        if (methode_ == Methode::Noyau) {
            n = ::copy_file_range(source, &lu, destination, &ecrit, reste, 0);
            if (n < 0 && (errno == EXDEV || errno == ENOSYS || errno == EINVAL || errno == EOPNOTSUPP)) {
                methode_ = Methode::Envoi;
                continue;
            }
            // copy_file_range does not say which side failed; a source that reads badly says EIO.
            lecture = errno == EIO || errno == EBADF;
        } else if (methode_ == Methode::Envoi) {
            if (::lseek(destination, ecrit, SEEK_SET) < 0) {
                lecture = false;
                return errno;
            }
            n = ::sendfile(destination, source, &lu, reste);
            if (n < 0 && (errno == EINVAL || errno == ENOSYS)) {
                methode_ = Methode::Tampon;
                continue;
            }
            if (n > 0)
                ecrit += n;
            lecture = errno == EIO;
        } else {
            static thread_local char tampon[1 << 16];
            n = ::pread(source, tampon, std::min(reste, sizeof tampon), lu);
            lecture = true;
            if (n > 0) {
                for (ssize_t fait = 0; fait < n;) {
                    const ssize_t m = ::pwrite(destination, tampon + fait, size_t(n - fait), ecrit);
                    if (m < 0 && errno == EINTR)
                        continue;
                    if (m < 0) {
                        lecture = false;
                        return errno;
                    }
                    fait += m;
                    ecrit += m;
                }
                lu += n;
            }
        }
        if (n == 0)
            return 0; // the source got shorter; the check after the copy sees it
        if (n < 0 && errno != EINTR)
            return errno;
    }
    return 0;
}

Resultat LotDeCopie::place(const std::function<void(const Preparee&)>& apresChacun) {
    const auto fin = [&](qsizetype i, int erreur) {
        const QString nom = depuisNatif(attente_.at(i).nom);
        abandonne(i);
        return echecEcriture(joint(cible_.chemin(), nom), erreur);
    };
    if (attente_.isEmpty())
        return Resultat::succes();
    if (const Resultat durables = rendDurables(); !durables)
        return durables;
    // That flush made the exchanges of the batch before durable: its earlier copies may be written over.
    if (!fichierParFichier_)
        recyclage_.deposeDurables(std::exchange(enSuspens_, {}));
    // The next copies may be made while this batch goes to the disk.
    for (Preparee& copie : attente_) {
        octetsEnAttente_ -= copie.octets;
        copie.octets = 0;
    }
    if (quandPlaceLibre_)
        quandPlaceLibre_();
    // The earlier copies swapped out, to be written over or removed once their exchanges are durable (a
    // link's size is -1: it is only removed); on a failure too.
    std::vector<std::pair<QByteArray, off_t>> sortis;
    const auto enSuspens = qScopeGuard([&] {
        enSuspens_.insert(enSuspens_.end(), std::make_move_iterator(sortis.begin()),
                          std::make_move_iterator(sortis.end()));
    });
    for (qsizetype i = 0; i < attente_.size(); ++i) {
        Preparee& copie = attente_[i];
        if (!copie.temporaire.isEmpty()) {
            if (const Resultat avant = verifieAvantPlace(copie); !avant) {
                abandonne(i);
                return avant;
            }
            const char* temporaire = copie.temporaire.constData();
            bool echange = copie.echange && echangePossible_;
            if (echange && ::renameat2(cible_.fd(), temporaire, cible_.fd(), copie.nom.constData(),
                                       RENAME_EXCHANGE) != 0) {
                if (errno == EINVAL || errno == ENOSYS)
                    echangePossible_ = false;
                else if (errno != ENOENT)
                    return fin(i, errno);
                echange = false;
            }
            std::optional<off_t> tailleSortie;
            if (echange) {
                if (const Resultat sorti = verifieSorti(copie, tailleSortie); !sorti) {
                    abandonne(i);
                    return sorti;
                }
            }
            if (!echange && ::renameat(cible_.fd(), temporaire, cible_.fd(), copie.nom.constData()) != 0)
                return fin(i, errno);
            if (echange && tailleSortie)
                sortis.emplace_back(std::move(copie.temporaire), *tailleSortie);
            else if (echange)
                sortis.emplace_back(std::move(copie.temporaire), -1);
            copie.temporaire.clear();
            if (const Resultat apres = verifieApresPlace(copie); !apres) {
                abandonne(i + 1);
                return apres;
            }
        }
        if (apresChacun)
            apresChacun(copie);
    }
    attente_.clear();
    // The next flush makes these exchanges durable; without a flush of the whole file system, the
    // directories are flushed now.
    if (fichierParFichier_) {
        recyclage_.depose(std::move(sortis));
        sortis.clear();
    }
    return Resultat::succes();
}

Resultat LotDeCopie::rendDurables() {
    if (!fichierParFichier_) {
        if (::syncfs(cible_.fd()) == 0)
            return Resultat::succes();
        if (!syncfsManquant(errno)) {
            const int erreur = errno;
            const QString nom = depuisNatif(attente_.first().nom);
            abandonne(0);
            return echecEcriture(joint(cible_.chemin(), nom), erreur);
        }
        fichierParFichier_ = true;
    }
    for (qsizetype i = 0; i < attente_.size(); ++i) {
        Preparee& copie = attente_[i];
        if (copie.temporaire.isEmpty() || copie.durable)
            continue;
        if (const int erreur = rendFichierDurable(cible_.fd(), copie.temporaire); erreur != 0) {
            const QString nom = depuisNatif(copie.nom);
            abandonne(i);
            return echecEcriture(joint(cible_.chemin(), nom), erreur);
        }
        copie.durable = true;
    }
    return Resultat::succes();
}

Resultat LotDeCopie::verifieSorti(Preparee& copie, std::optional<off_t>& taille) {
    const int dossier = cible_.fd();
    struct stat sorti;
    if (::fstatat(dossier, copie.temporaire.constData(), &sorti, AT_SYMLINK_NOFOLLOW) != 0 ||
        S_ISLNK(sorti.st_mode))
        return Resultat::succes();
    if (S_ISREG(sorti.st_mode)) {
        taille = sorti.st_size;
        return Resultat::succes();
    }
    // Something else was put at the name after the copy was prepared: it takes its name back, and the copy
    // is under its temporary name again, to be dropped.
    const QString chemin = joint(cible_.chemin(), depuisNatif(copie.nom));
    const bool repertoire = S_ISDIR(sorti.st_mode);
    if (::renameat2(dossier, copie.temporaire.constData(), dossier, copie.nom.constData(), RENAME_EXCHANGE) !=
            0 &&
        ::renameat2(dossier, copie.temporaire.constData(), dossier, copie.nom.constData(),
                    RENAME_NOREPLACE) != 0) {
        // It stays where it is, named in the message; the copy keeps the name.
        const QString cache = joint(cible_.chemin(), depuisNatif(copie.temporaire));
        copie.temporaire.clear();
        return Resultat::echec(
            QStringLiteral("Impossible d'écrire %1 : %2 y a été mis pendant la copie et n'a pas "
                           "pu reprendre sa place ; il se trouve sous le nom %3.")
                .arg(chemin,
                     repertoire ? QStringLiteral("un répertoire")
                                : QStringLiteral("autre chose qu'un fichier"),
                     cache));
    }
    if (repertoire)
        return echecEcriture(chemin, EISDIR);
    return Resultat::echec(
        QStringLiteral("Impossible d'écrire %1 : ce nom n'est ni un fichier ni un lien.").arg(chemin));
}

Resultat LotDeCopie::verifieAvantPlace(Preparee& copie) {
    const int dossier = cible_.fd();
    const QString chemin = joint(cible_.chemin(), depuisNatif(copie.nom));
    struct stat temporaire;
    if (::fstatat(dossier, copie.temporaire.constData(), &temporaire, AT_SYMLINK_NOFOLLOW) != 0) {
        const int erreur = errno;
        copie.temporaire.clear();
        return echecEcriture(chemin, erreur);
    }
    if (!memeFichier(temporaire, copie.peripherique, copie.inode) ||
        (!copie.poignee.isEmpty() && poignee(dossier, copie.temporaire.constData(), 0) != copie.poignee)) {
        // Put there by someone else (a directory, a pipe, a link, a file): it is theirs, and stays.
        const QString nomTemporaire = joint(cible_.chemin(), depuisNatif(copie.temporaire));
        copie.temporaire.clear();
        return Resultat::echec(
            QStringLiteral("Impossible d'écrire %1 : pendant la copie, autre chose a pris la "
                           "place du fichier temporaire %2 où elle s'écrivait ; ce qui s'y "
                           "trouve est laissé tel quel.")
                .arg(chemin, nomTemporaire));
    }
    // A link given to an earlier copy after it was written over. (One given in the instant between this and
    // the renaming goes unseen: the window is as small as it can be made from here.)
    if (copie.recyclee && temporaire.st_nlink != 1)
        return autreNomDonne(chemin);

    struct stat present;
    if (::fstatat(dossier, copie.nom.constData(), &present, AT_SYMLINK_NOFOLLOW) != 0)
        return Resultat::succes();
    const std::optional<QByteArray> premier = dejaPlaceSousUnAutreNom(copie.nom, present);
    if (!premier)
        return Resultat::succes();
    return Resultat::echec(
        QStringLiteral("Impossible d'écrire %1 : le répertoire de copie ne distingue pas les "
                       "majuscules des minuscules, et %2, déjà copié, y porte ce nom.")
            .arg(chemin, joint(cible_.chemin(), depuisNatif(*premier))));
}

std::optional<QByteArray> LotDeCopie::dejaPlaceSousUnAutreNom(const QByteArray& nom,
                                                              const struct stat& present) {
    const int dossier = cible_.fd();
    // By the file: the name leads to a copy placed under another name. When that other name still leads to it
    // too, with no second link, the directory takes the two names for one. Otherwise that copy was replaced
    // since, and its file number may be another file's now.
    if (const auto placee = places_.find({present.st_dev, present.st_ino});
        placee != places_.end() && placee->second != nom) {
        struct stat autre;
        if (::fstatat(dossier, placee->second.constData(), &autre, AT_SYMLINK_NOFOLLOW) == 0 &&
            memeFichier(autre, present.st_dev, present.st_ino)) {
            if (present.st_nlink == 1)
                return placee->second;
        } else {
            places_.erase(placee);
        }
    }
    // By the name, where the file numbers tell nothing (a file system in user space may number each name
    // apart): a name placed that differs from this one only by case, when this one, which leads somewhere, is
    // not itself a name of the directory. The directory is read only then, which two sources that differ only
    // by case make rare.
    const auto plie = plies_.constFind(pli(nom));
    if (plie == plies_.cend() || *plie == nom)
        return std::nullopt;
    bool inscrit = false;
    const auto regarde = [&](const dirent& entree) { inscrit = inscrit || nom == entree.d_name; };
    if (parcourtEntrees(dossier, regarde) != 0 || inscrit)
        return std::nullopt;
    return *plie;
}

Resultat LotDeCopie::verifieApresPlace(const Preparee& copie) {
    struct stat place;
    if (::fstatat(cible_.fd(), copie.nom.constData(), &place, AT_SYMLINK_NOFOLLOW) != 0 ||
        !memeFichier(place, copie.peripherique, copie.inode)) {
        return Resultat::echec(
            QStringLiteral("Impossible d'écrire %1 : ce nom ne mène pas à la copie qui vient "
                           "d'y être mise.")
                .arg(joint(cible_.chemin(), depuisNatif(copie.nom))));
    }
    places_.insert_or_assign({place.st_dev, place.st_ino}, copie.nom);
    plies_.insert(pli(copie.nom), copie.nom);
    return Resultat::succes();
}

Resultat LotDeCopie::termine() {
    if (const int erreur = rendRepertoireDurable(cible_.fd()); erreur != 0)
        return echecEcriture(cible_.chemin(), erreur);
    // On a file system with a journal, the flush above has committed these too, though each call may still
    // ask the disk for a flush (the bench counts them).
    if (const int erreur = dossiers_ ? dossiers_->rendDurables() : 0; erreur != 0)
        return echecEcriture(cible_.chemin(), erreur);
    // The exchanges are durable with the names: on a file system that has a journal, one flush of the copy
    // directory commits them all; without syncfs, each was flushed at its placement.
    recyclage_.deposeDurables(std::exchange(enSuspens_, {}));
    return Resultat::succes();
}

} // namespace brivelle
