/*
 * Keeps the last printed version of each file, with its page map, in a store inside the copy
 * directory, one store per subfolder. magasin() finds or opens the store for the lookups and for
 * retient and oublie. During a print, retient copies bytes to temporaries and oublie lists names
 * to drop; prepare then writes the maps and dates, and valide renames everything into place. The
 * first failure in retient stays in echec_ and turns later calls into no-ops until prepare reports
 * it or abandonne clears it.
 */
#include "versionsimprimees.h"

#include "magasinversions.h"

#include "systeme/echecs.h"
#include "systeme/lecteurs.h"
#include "systeme/lecturerepertoire.h"
#include "systeme/nomsnatifs.h"
#include "systeme/raisonsysteme.h"
#include "systeme/temporaires.h"

#include <QSet>

#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace brivelle {

using namespace magasin;

namespace {

// The page map `nom` of a folder of maps, if it is one and goes with that version.
std::optional<PlanClasseur> litPlan(int pages, const QByteArray& nom, const FichierLu& version) {
    const std::optional<QByteArray> texte = litPetitFichier(pages, nom);
    std::optional<PlanClasseur> plan = texte ? PlanClasseur::lit(*texte) : std::nullopt;
    // A map names its version by size and modification time, so a map left by another version of
    // the same name is refused.
    if (!plan || plan->version != nomDeVersion(version.info().taille, version.info().modification))
        return std::nullopt;
    return plan;
}

} // namespace

VersionsImprimees::VersionsImprimees(QString repertoire, EtatTravail etat)
    : repertoire_(std::move(repertoire)), etat_(std::move(etat)) {}

VersionsImprimees::~VersionsImprimees() {
    abandonne();
}

// Returns the store for the subfolder part of nom, with the native file name, or a null store when
// that name is empty or holds a slash. The first call for a subfolder only opens what exists;
// creating folders waits for a call with pourEcrire. The pointer stays good as magasins_ grows,
// because the map holds each store through a unique_ptr.
std::pair<VersionsImprimees::Magasin*, QByteArray> VersionsImprimees::magasin(const QString& nom,
                                                                              bool pourEcrire) {
    // "a\b\c.txt" gives the subfolder "a\b" and the name "c.txt". Without a backslash, barre is
    // -1, the subfolder is empty and sliced(0) keeps the whole name.
    const qsizetype barre = nom.lastIndexOf(QLatin1Char('\\'));
    const QString sousDossier = barre < 0 ? QString() : nom.left(barre);
    const QByteArray dernier = versNatif(nom.sliced(barre + 1));
    auto& place = magasins_[sousDossier];
    if (!place) {
        place = std::make_unique<Magasin>();
        const QString dossier = sousDossier.isEmpty() ? repertoire_ : joint(repertoire_, sousDossier);
        place->chemin = joint(dossier, DossierVersionsImprimees);
        const std::optional<QByteArray> natif = cheminNatif(dossier);
        place->dossier =
            Descripteur(natif ? ::open(natif->constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC) : -1);
        if (!place->dossier.valide()) {
            place->refus = natif ? echecLectureRepertoire(dossier, errno) : echecChemin(dossier);
        } else {
            place->versions = Descripteur(ouvreDossier(place->dossier.get(), NomMagasin, false));
            if (place->versions.valide()) {
                place->refus = place->examine(0);
                // Opened before regle runs, because regle places no version unless the maps folder
                // is valid.
                place->pages = Descripteur(ouvreDossier(place->versions.get(), NomPages, false));
                if (!place->refus)
                    regle(*place);
            } else if (errno != ENOENT) {
                // ENOENT only means that nothing has been kept here yet, so it is no refusal; any
                // other error is.
                place->refus = place->examine(errno);
            }
        }
    }
    Magasin* magasin = place.get();
    if (dernier.isEmpty() || dernier.contains('/'))
        return {nullptr, dernier};
    if (pourEcrire && !magasin->ouvert && !magasin->refus) {
        if (!magasin->versions.valide()) {
            magasin->versions = Descripteur(ouvreDossier(magasin->dossier.get(), NomMagasin, true));
            // ELOOP and ENOTDIR mean that something other than a plain folder holds the name,
            // which is reported differently from a failed creation.
            if (!magasin->versions.valide())
                magasin->refus = errno == ELOOP || errno == ENOTDIR
                                     ? magasin->examine(errno)
                                     : echecCreationRepertoire(magasin->chemin, errno);
        }
        if (!magasin->refus && !magasin->pages.valide()) {
            magasin->pages = Descripteur(ouvreDossier(magasin->versions.get(), NomPages, true));
            if (!magasin->pages.valide())
                magasin->refus = magasin->examine(errno == ELOOP || errno == ENOTDIR ? errno : 0)
                                     .value_or(echecCreationRepertoire(
                                         joint(magasin->chemin, QStringLiteral(".pages")), errno));
        }
        if (!magasin->refus) {
            // What a print cut short left behind goes, whoever's process number it had.
            retireRestes(magasin->versions.get());
            retireRestes(magasin->pages.get());
            magasin->proprietaireVersions = Proprietaire::cree(magasin->versions.get());
            // Left null when the first owner could not be created, so the single test below covers
            // both.
            magasin->proprietairePages =
                magasin->proprietaireVersions ? Proprietaire::cree(magasin->pages.get()) : nullptr;
            if (!magasin->proprietairePages)
                magasin->refus = echecEcriture(magasin->chemin, errno);
        }
        // Set even on failure, so that opening for writing is tried once per store; refus keeps
        // the reason for later calls.
        magasin->ouvert = true;
    }
    return {magasin, dernier};
}

std::optional<FichierLu> VersionsImprimees::version(const QString& nom) {
    const auto [magasin, dernier] = this->magasin(nom, false);
    if (!magasin || !magasin->versions.valide())
        return std::nullopt;
    Valeur<FichierLu> lu =
        FichierLu::ouvreDans(magasin->versions.get(), dernier, joint(magasin->chemin, depuisNatif(dernier)));
    // A version that cannot be opened is treated like one never kept, without a message.
    if (!lu)
        return std::nullopt;
    return std::move(lu).operator*();
}

std::optional<PlanClasseur> VersionsImprimees::classeur(const QString& nom, const FichierLu& version) {
    const auto [magasin, dernier] = this->magasin(nom, false);
    if (!magasin || !magasin->pages.valide())
        return std::nullopt;
    // The map is checked against the file the caller already holds open, not against whatever
    // bears the name by now.
    return litPlan(magasin->pages.get(), dernier, version);
}

// Looks for the version kept aside for another source directory, under a folder named from that
// source. Each folder is opened relative to the one before, and a missing one ends the search with
// nothing.
std::optional<FichierLu> VersionsImprimees::versionDe(const QString& nom, const QString& source) {
    const auto [magasin, dernier] = this->magasin(nom, false);
    if (!magasin || !magasin->versions.valide() || source.isEmpty())
        return std::nullopt;
    const Descripteur autres(ouvreDossier(magasin->versions.get(), NomAutres, false));
    const Descripteur dossier(autres.valide() ? ouvreDossier(autres.get(), nomDeSource(source), false) : -1);
    if (!dossier.valide())
        return std::nullopt;
    Valeur<FichierLu> lu = FichierLu::ouvreDans(dossier.get(), dernier, magasin->chemin);
    if (!lu)
        return std::nullopt;
    return std::move(lu).operator*();
}

std::optional<PlanClasseur> VersionsImprimees::classeurDe(const QString& nom, const QString& source,
                                                          const FichierLu& version) {
    const auto [magasin, dernier] = this->magasin(nom, false);
    if (!magasin || !magasin->versions.valide() || source.isEmpty())
        return std::nullopt;
    const Descripteur autres(ouvreDossier(magasin->versions.get(), NomAutres, false));
    const Descripteur dossier(autres.valide() ? ouvreDossier(autres.get(), nomDeSource(source), false) : -1);
    // The maps of a source kept aside lie in a folder inside that source's own, so the chain of
    // openings goes one level deeper than in versionDe.
    const Descripteur pages(dossier.valide() ? ouvreDossier(dossier.get(), NomPages, false) : -1);
    if (!pages.valide())
        return std::nullopt;
    return litPlan(pages.get(), dernier, version);
}

// Copies the bytes of the open file to a temporary in the store and keeps the map in memory;
// nothing in place changes. A failure is not returned but put in echec_, for prepare to report.
void VersionsImprimees::retient(const QString& nom, const FichierLu& fichier, const PlanClasseur& classeur) {
    const auto [magasin, dernier] = this->magasin(nom, true);
    if (!magasin || echec_)
        return;
    if (magasin->refus) {
        echec_ = echecRetenue(magasin->chemin, magasin->refus->raison());
        return;
    }
    // The two empty names are for the temporaries: the version's is filled just below, the map's
    // in prepare, which takes an empty one to mean that the map is still to be written.
    Magasin::EnAttente attente{dernier, {}, {}, fichier.info().taille, classeur};
    // Never wider than the file printed; the store's own folder is for its owner alone anyway.
    const mode_t mode = mode_t(fichier.mode() & 0666);
    const Descripteur version(magasin->proprietaireVersions->creeTemporaire(mode, attente.version));
    if (!version.valide()) {
        echec_ = echecRetenue(magasin->chemin, echecEcriture(magasin->chemin, errno).raison());
        return;
    }
    // Listed before the copy starts, so that a failure midway still leaves the temporary's name on
    // record for abandonne.
    magasin->enAttente.push_back(attente);
    QByteArray tampon(256 * 1024, Qt::Uninitialized);
    // Reads by position until a read returns 0. With full reads, a file of 614400 bytes comes as
    // 262144, 262144 and 90112 bytes, then 0.
    for (qint64 position = 0;;) {
        const Valeur<qint64> lus = fichier.lit(position, tampon.data(), tampon.size());
        if (!lus) {
            echec_ = echecRetenue(magasin->chemin, lus.raison());
            return;
        }
        if (*lus == 0)
            break;
        if (!ecritTout(version.get(), tampon.constData(), *lus)) {
            echec_ = echecRetenue(magasin->chemin, echecEcriture(magasin->chemin, errno).raison());
            return;
        }
        position += *lus;
    }
    // fchmod gives the exact mode whatever the creation mask took off: a source of mode 0755 ends
    // as 0644. The fsync must precede the rename in valide, or a crash could leave the final name
    // on incomplete bytes.
    if (::fchmod(version.get(), mode) != 0 || ::fsync(version.get()) != 0) {
        echec_ = echecRetenue(magasin->chemin, echecEcriture(magasin->chemin, errno).raison());
        return;
    }
}

// Only records the name: the deletion waits for valide, so the version stays until the print is
// known to have ended well.
void VersionsImprimees::oublie(const QString& nom) {
    const auto [magasin, dernier] = this->magasin(nom, false);
    if (magasin && magasin->versions.valide() && !magasin->refus)
        magasin->oublies.push_back(dernier);
}

// Does all the work that can fail before anything in place is touched. A failure drops what was
// put aside in every store, not just the one at fault. Entries whose map is already written are
// skipped, so a repeated call does not write it twice.
Resultat VersionsImprimees::prepare(const QDateTime& instant) {
    if (echec_) {
        // Copied first, because abandonne resets echec_.
        const Resultat echec = *echec_;
        abandonne();
        return echec;
    }
    // The date of each version is the date of the print.
    const qint64 date = instant.toSecsSinceEpoch();
    // Access and modification times both get whole seconds, so the file's date is exactly the one
    // nomDeVersion puts in the map. They are set after the bytes are written, since writing would
    // move the modification time.
    const timespec dates[2] = {{date, 0}, {date, 0}};
    for (auto& [sousDossier, magasin] : magasins_) {
        for (Magasin::EnAttente& attente : magasin->enAttente) {
            if (!attente.pages.isEmpty())
                continue;
            // The map names its version, which takes the print's date.
            attente.classeur.version = nomDeVersion(attente.taille, date);
            const QByteArray texte = attente.classeur.enTexte();
            int erreur = 0;
            {
                // errno is saved inside this block, before closing the descriptor can change it.
                const Descripteur fd(magasin->proprietairePages->creeTemporaire(0600, attente.pages));
                if (!fd.valide() || !ecritTout(fd.get(), texte.constData(), texte.size()) ||
                    ::fsync(fd.get()) != 0)
                    erreur = errno;
            }
            if (erreur == 0 && ::utimensat(magasin->versions.get(), attente.version.constData(), dates,
                                           AT_SYMLINK_NOFOLLOW) != 0)
                erreur = errno;
            if (erreur != 0) {
                abandonne();
                return echecRetenue(magasin->chemin, raisonSysteme(erreur));
            }
        }
    }
    return Resultat::succes();
}

// Works store by store: forgotten names go, new files are renamed over the old ones, the folders
// are flushed, then stale names are swept. A failure returns at once, and the renames already done
// stay.
Resultat VersionsImprimees::valide(const QDateTime& instant) {
    if (Resultat pret = prepare(instant); !pret)
        return pret;
    for (auto& [sousDossier, magasin] : magasins_) {
        // Removal comes before placing, so a name both forgotten and kept in the same print ends
        // up with its new version.
        for (const QByteArray& nom : magasin->oublies) {
            ::unlinkat(magasin->versions.get(), nom.constData(), 0);
            if (magasin->pages.valide())
                ::unlinkat(magasin->pages.get(), nom.constData(), 0);
        }
        magasin->oublies.clear();
        if (magasin->enAttente.empty())
            continue;
        for (const Magasin::EnAttente& attente : magasin->enAttente) {
            // Has to run before the rename, which would overwrite the version now in place.
            metDeCote(magasin->versions.get(), magasin->pages.get(), attente.nom, attente.classeur.source);
            // The version first: a map whose version did not come is never used.
            if (::renameat(magasin->versions.get(), attente.version.constData(), magasin->versions.get(),
                           attente.nom.constData()) != 0 ||
                ::renameat(magasin->pages.get(), attente.pages.constData(), magasin->pages.get(),
                           attente.nom.constData()) != 0) {
                // Saved before abandonne, whose own calls may change errno.
                const int erreur = errno;
                abandonne();
                return echecRetenue(magasin->chemin, raisonSysteme(erreur));
            }
        }
        // These files now bear their final names, so a later abandonne must not find them listed
        // as temporaries.
        magasin->enAttente.clear();
        // The renames are durable only once the directories themselves are flushed.
        if (const int erreur = rendRepertoireDurable(magasin->pages.get()); erreur != 0)
            return echecRetenue(magasin->chemin, raisonSysteme(erreur));
        if (const int erreur = rendRepertoireDurable(magasin->versions.get()); erreur != 0)
            return echecRetenue(magasin->chemin, raisonSysteme(erreur));
        // The versions of files that are no longer beside the store will never be compared again, nor those
        // kept aside for other source directories.
        std::vector<Descripteur> dossiers;
        // Duplicates, because the vector closes what it holds and the store still needs its own
        // descriptors.
        dossiers.emplace_back(::fcntl(magasin->versions.get(), F_DUPFD_CLOEXEC, 0));
        dossiers.emplace_back(::fcntl(magasin->pages.get(), F_DUPFD_CLOEXEC, 0));
        if (const Descripteur autres(ouvreDossier(magasin->versions.get(), NomAutres, false));
            autres.valide()) {
            std::vector<QByteArray> sources;
            parcourtEntrees(autres.get(), [&](const dirent& entree) {
                if (entree.d_name[0] != '.')
                    sources.emplace_back(entree.d_name);
            });
            for (const QByteArray& source : sources) {
                Descripteur dossier(ouvreDossier(autres.get(), source, false));
                if (!dossier.valide())
                    continue;
                // The maps folder is opened first, since dossier gives up its descriptor when it
                // is moved into the vector on the next line.
                dossiers.emplace_back(ouvreDossier(dossier.get(), NomPages, false));
                dossiers.push_back(std::move(dossier));
            }
        }
        for (const Descripteur& dossier : dossiers) {
            if (!dossier.valide())
                continue;
            std::vector<QByteArray> partis;
            parcourtEntrees(dossier.get(), [&](const dirent& entree) {
                // Dotted names are not versions: besides "." and "..", the store's own .pages
                // folder is one.
                if (entree.d_name[0] == '.')
                    return;
                struct stat s;
                // Only ENOENT proves that the file is gone; after any other error its version is
                // kept. As links are not followed, a dangling link still counts as present.
                if (::fstatat(magasin->dossier.get(), entree.d_name, &s, AT_SYMLINK_NOFOLLOW) != 0 &&
                    errno == ENOENT)
                    partis.emplace_back(entree.d_name);
            });
            for (const QByteArray& nom : partis)
                ::unlinkat(dossier.get(), nom.constData(), 0);
        }
    }
    return Resultat::succes();
}

// Clears the recorded failure as well, so the same object can serve another print.
void VersionsImprimees::abandonne() {
    for (auto& [sousDossier, magasin] : magasins_)
        magasin->abandonne();
    echec_.reset();
}

} // namespace brivelle
