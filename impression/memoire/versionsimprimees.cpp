/*
 * Keeps a copy of each printed file and its page map in a store beside the file, and hands both
 * back for comparison at a later print. The methods that take a name start with magasin(), which
 * finds the store and opens it on first use. Writing has two stages: retient copies files under
 * temporary names, then valide gives them their final names, or metEnAttente moves them aside
 * while the job is still at the printer. Both begin with prepare, which also returns the failure
 * that retient left in echec_. abandonne gives up what is pending.
 */
#include "impression/memoire/versionsimprimees.h"

#include "impression/memoire/magasinversions.h"

#include "systeme/dossier.h"
#include "systeme/echecs.h"
#include "systeme/lecteurs.h"
#include "systeme/nomsnatifs.h"
#include "systeme/raisonsysteme.h"
#include "systeme/temporaires.h"

#include <cerrno>
#include <vector>

namespace brivelle {

using namespace magasin;

namespace {

// The page map `nom` of a folder of maps, if it is one and goes with that version.
std::optional<PlanClasseur> litPlan(const Dossier& pages, const QByteArray& nom, const FichierLu& version) {
    const std::optional<QByteArray> texte = litPetitFichier(pages, nom);
    std::optional<PlanClasseur> plan = texte ? PlanClasseur::lit(*texte) : std::nullopt;
    // A map names its version by size and date. One left from an earlier version of the same file
    // gives another name and is dropped, so its pages are not matched with the wrong content.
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

// Splits the name at its last backslash: "a\plan.pdf" gives the store of "a" and "plan.pdf";
// without one, lastIndexOf returns -1 and the whole name goes with the directory's own store. The
// pointer is null when the last part is empty or holds a slash. A store that could not be opened
// is still returned, with refus set.
std::pair<VersionsImprimees::Magasin*, QByteArray> VersionsImprimees::magasin(const QString& nom,
                                                                              bool pourEcrire) {
    const qsizetype barre = nom.lastIndexOf(QLatin1Char('\\'));
    const QString sousDossier = barre < 0 ? QString() : nom.left(barre);
    const QByteArray dernier = versNatif(nom.sliced(barre + 1));
    auto& place = magasins_[sousDossier];
    // Runs once per subfolder: the entry stays in magasins_, refusal included, so a later call
    // neither reopens the folder nor settles its waiting jobs again.
    if (!place) {
        place = std::make_unique<Magasin>();
        const QString dossier = sousDossier.isEmpty() ? repertoire_ : joint(repertoire_, sousDossier);
        place->chemin = joint(dossier, DossierVersionsImprimees);
        int erreur = 0;
        if (!cheminNatif(dossier)) {
            place->refus = echecChemin(dossier);
        } else if (place->dossier = Dossier::ouvre(dossier, erreur); !place->dossier) {
            place->refus = echecLectureRepertoire(dossier, erreur);
        } else {
            // Opened without being created, so that a mere lookup leaves no store behind. ENOENT
            // is therefore no refusal: the write branch below creates the store when it is needed.
            place->versions = place->dossier->sousDossier(NomMagasin, false, erreur);
            if (place->versions) {
                place->refus = place->examine(0);
                // Opened before regle runs, as regle takes the version of a printed job only when
                // the folder of maps is there.
                place->pages = ouvreDossier(*place->versions, NomPages, false);
                if (!place->refus)
                    regle(*place);
            } else if (erreur != ENOENT) {
                place->refus = place->examine(erreur);
            }
        }
    }
    Magasin* magasin = place.get();
    if (dernier.isEmpty() || dernier.contains('/'))
        return {nullptr, dernier};
    // A store first opened for reading comes through here at its first write. ouvert is set even
    // after a refusal, so the attempt is made once.
    if (pourEcrire && !magasin->ouvert && !magasin->refus) {
        int erreur = 0;
        if (!magasin->versions) {
            magasin->versions = magasin->dossier->sousDossier(NomMagasin, true, erreur);
            if (!magasin->versions)
                magasin->refus = erreur == ELOOP || erreur == ENOTDIR
                                     ? magasin->examine(erreur)
                                     : echecCreationRepertoire(magasin->chemin, erreur);
        }
        if (!magasin->refus && !magasin->pages) {
            magasin->pages = magasin->versions->sousDossier(NomPages, true, erreur);
            const QString cheminPages = joint(magasin->chemin, QString::fromUtf8(NomPages));
            if (!magasin->pages)
                magasin->refus =
                    magasin->examine(erreur == ELOOP || erreur == ENOTDIR ? erreur : 0, cheminPages)
                        .value_or(echecCreationRepertoire(cheminPages, erreur));
        }
        if (!magasin->refus) {
            // What a print cut short left behind goes, as the lock of its writer says.
            magasin->versions->retireRestes();
            magasin->pages->retireRestes();
            magasin->proprietaireVersions = Proprietaire::cree(magasin->versions->fd());
            // Null when either owner could not be created, so the one test below covers both.
            magasin->proprietairePages =
                magasin->proprietaireVersions ? Proprietaire::cree(magasin->pages->fd()) : nullptr;
            if (!magasin->proprietairePages)
                magasin->refus = echecEcriture(magasin->chemin, errno);
        }
        magasin->ouvert = true;
    }
    return {magasin, dernier};
}

std::optional<FichierLu> VersionsImprimees::version(const QString& nom) {
    const auto [magasin, dernier] = this->magasin(nom, false);
    if (!magasin || !magasin->versions)
        return std::nullopt;
    Valeur<FichierLu> lu =
        FichierLu::ouvreDans(magasin->versions->fd(), dernier, joint(magasin->chemin, depuisNatif(dernier)));
    if (!lu)
        return std::nullopt;
    return std::move(lu).operator*();
}

std::optional<PlanClasseur> VersionsImprimees::classeur(const QString& nom, const FichierLu& version) {
    const auto [magasin, dernier] = this->magasin(nom, false);
    if (!magasin || !magasin->pages)
        return std::nullopt;
    return litPlan(*magasin->pages, dernier, version);
}

// Looks among the versions set aside by source directory, not at the current one. An empty source
// names none, and a folder missing on the way gives the same answer as a missing version.
std::optional<FichierLu> VersionsImprimees::versionDe(const QString& nom, const QString& source) {
    const auto [magasin, dernier] = this->magasin(nom, false);
    if (!magasin || !magasin->versions || source.isEmpty())
        return std::nullopt;
    const std::optional<Dossier> autres = ouvreDossier(*magasin->versions, NomAutres, false);
    const std::optional<Dossier> dossier = autres ? dossierDeSource(*autres, source) : std::nullopt;
    if (!dossier)
        return std::nullopt;
    Valeur<FichierLu> lu = FichierLu::ouvreDans(dossier->fd(), dernier, magasin->chemin);
    if (!lu)
        return std::nullopt;
    return std::move(lu).operator*();
}

std::optional<PlanClasseur> VersionsImprimees::classeurDe(const QString& nom, const QString& source,
                                                          const FichierLu& version) {
    const auto [magasin, dernier] = this->magasin(nom, false);
    if (!magasin || !magasin->versions || source.isEmpty())
        return std::nullopt;
    const std::optional<Dossier> autres = ouvreDossier(*magasin->versions, NomAutres, false);
    const std::optional<Dossier> dossier = autres ? dossierDeSource(*autres, source) : std::nullopt;
    const std::optional<Dossier> pages = dossier ? ouvreDossier(*dossier, NomPages, false) : std::nullopt;
    if (!pages)
        return std::nullopt;
    return litPlan(*pages, dernier, version);
}

// Copies one printed file under a temporary name; valide gives it the real one. The first failure
// is kept in echec_ and makes later calls return without copying, then prepare hands it back: one
// file that could not be copied fails the record of the whole print.
void VersionsImprimees::retient(const QString& nom, const FichierLu& fichier, const PlanClasseur& classeur) {
    const auto [magasin, dernier] = this->magasin(nom, true);
    if (!magasin || echec_)
        return;
    if (magasin->refus) {
        echec_ = echecRetenue(magasin->chemin, magasin->refus->raison());
        return;
    }
    // The empty pages field marks a version whose map is not written yet; prepare and ecarte both
    // test it.
    Magasin::EnAttente attente{dernier, {}, {}, fichier.info().taille, classeur};
    // Never wider than the file printed; the store's own folder is for its owner alone anyway.
    const mode_t mode = mode_t(fichier.mode() & 0666);
    const Descripteur version(magasin->proprietaireVersions->creeTemporaire(mode, attente.version));
    if (!version.valide()) {
        echec_ = echecRetenue(magasin->chemin, echecEcriture(magasin->chemin, errno).raison());
        return;
    }
    // Listed before its content is copied, so that the temporary file of a copy that fails midway
    // is still known to the store.
    magasin->enAttente.push_back(attente);
    QByteArray tampon(256 * 1024, Qt::Uninitialized);
    for (qint64 position = 0;;) {
        const Valeur<qint64> lus = fichier.lit(position, tampon.data(), tampon.size());
        if (!lus) {
            echec_ = echecRetenue(magasin->chemin, lus.raison());
            return;
        }
        if (*lus == 0)
            break;
        if (const int erreur = ecritTout(version.get(), QByteArrayView(tampon.constData(), *lus));
            erreur != 0) {
            echec_ = echecRetenue(magasin->chemin, echecEcriture(magasin->chemin, erreur).raison());
            return;
        }
        position += *lus;
    }
    if (const int erreur = rendFichierDurable(version.get(), mode); erreur != 0)
        echec_ = echecRetenue(magasin->chemin, echecEcriture(magasin->chemin, erreur).raison());
}

void VersionsImprimees::ecarte(const QString& nom) {
    const auto [magasin, dernier] = this->magasin(nom, false);
    if (!magasin)
        return;
    // Drops each pending copy of the name, whether or not prepare has written its map. An entry
    // comes from retient after a successful write opening, so versions and pages are open here.
    std::erase_if(magasin->enAttente, [&](const Magasin::EnAttente& attente) {
        if (attente.nom != dernier)
            return false;
        magasin->versions->retire(attente.version);
        if (!attente.pages.isEmpty())
            magasin->pages->retire(attente.pages);
        return true;
    });
}

// Takes note of the name without removing anything. valide removes the old version before it
// renames the new ones, so a name both forgotten and retained ends with its new version;
// metEnAttente drops the request.
void VersionsImprimees::oublie(const QString& nom) {
    const auto [magasin, dernier] = this->magasin(nom, false);
    if (magasin && magasin->versions && !magasin->refus)
        magasin->oublies.push_back(dernier);
}

Resultat VersionsImprimees::prepare(const QDateTime& instant) {
    if (echec_) {
        // Copied first, since abandonne resets echec_.
        const Resultat echec = *echec_;
        abandonne();
        return echec;
    }
    // The date of each version is the date of the print.
    const qint64 date = instant.toSecsSinceEpoch();
    for (auto& [sousDossier, magasin] : magasins_) {
        for (Magasin::EnAttente& attente : magasin->enAttente) {
            if (!attente.pages.isEmpty())
                continue;
            // The map names its version, which takes the print's date.
            attente.classeur.version = nomDeVersion(attente.taille, date);
            // The version is dated now that retient has finished writing it, as a later write
            // would change the date. litPlan will compare this date, with the size, to the name in
            // the map.
            int erreur =
                magasin->proprietairePages->ecritTemporaire(0600, attente.classeur.enTexte(), attente.pages);
            if (erreur == 0)
                erreur = magasin->versions->dateLe(attente.version, date);
            if (erreur != 0) {
                abandonne();
                return echecRetenue(magasin->chemin, raisonSysteme(erreur));
            }
        }
    }
    return Resultat::succes();
}

Resultat VersionsImprimees::valide(const QDateTime& instant) {
    // Prepares the versions of all stores before the first rename, so a failed copy or map leaves
    // the current versions in place.
    if (Resultat pret = prepare(instant); !pret)
        return pret;
    for (auto& [sousDossier, magasin] : magasins_) {
        for (const QByteArray& nom : magasin->oublies) {
            magasin->versions->retire(nom);
            if (magasin->pages)
                magasin->pages->retire(nom);
        }
        magasin->oublies.clear();
        if (magasin->enAttente.empty())
            continue;
        for (const Magasin::EnAttente& attente : magasin->enAttente) {
            // Must come before the rename, which replaces the version now holding the name.
            metDeCote(*magasin->versions, *magasin->pages, attente.nom, attente.classeur.source);
            // The version first: a map whose version did not come is never used.
            int erreur = magasin->versions->renomme(attente.version, *magasin->versions, attente.nom);
            if (erreur == 0)
                erreur = magasin->pages->renomme(attente.pages, *magasin->pages, attente.nom);
            if (erreur != 0) {
                abandonne();
                return echecRetenue(magasin->chemin, raisonSysteme(erreur));
            }
        }
        magasin->enAttente.clear();
        if (const int erreur = magasin->pages->rendDurable(); erreur != 0)
            return echecRetenue(magasin->chemin, raisonSysteme(erreur));
        if (const int erreur = magasin->versions->rendDurable(); erreur != 0)
            return echecRetenue(magasin->chemin, raisonSysteme(erreur));
        // The versions of files that are no longer beside the store will never be compared again, nor those
        // kept aside for other source directories.
        std::vector<Dossier> autres;
        std::vector<const Dossier*> dossiers{&*magasin->versions, &*magasin->pages};
        if (const std::optional<Dossier> deCote = ouvreDossier(*magasin->versions, NomAutres, false)) {
            for (const QByteArray& source : deCote->noms()) {
                if (source.startsWith('.'))
                    continue;
                std::optional<Dossier> dossier = ouvreDossier(*deCote, source, false);
                if (!dossier)
                    continue;
                if (std::optional<Dossier> sesPages = ouvreDossier(*dossier, NomPages, false))
                    autres.push_back(*std::move(sesPages));
                autres.push_back(*std::move(dossier));
            }
        }
        // Addresses are taken once autres is full: a push_back may move its elements and leave
        // earlier pointers dangling.
        for (const Dossier& autre : autres)
            dossiers.push_back(&autre);
        for (const Dossier* dossier : dossiers) {
            std::vector<QByteArray> partis;
            for (const QByteArray& nom : dossier->noms()) {
                // A version and its map both bear the file's name, so one test serves all these
                // folders. Names with a leading dot, such as ".origines", belong to the store and
                // stay. An error other than ENOENT does not prove that the file is gone, so its
                // versions stay too.
                int erreur = 0;
                if (!nom.startsWith('.') && !magasin->dossier->infoEntree(nom, erreur) && erreur == ENOENT)
                    partis.push_back(nom);
            }
            for (const QByteArray& nom : partis)
                dossier->retire(nom);
        }
    }
    return Resultat::succes();
}

// Puts an ASCII drive letter in upper case and leaves the rest alone: "c:\plans" becomes
// "C:\plans", while "C:\Plans" remains another source. The size is tested first, so an empty or
// one-letter string comes back unchanged.
QString FormeDeSource(const QString& source) {
    const bool lecteur = source.size() >= 2 && source[1] == QLatin1Char(':') && source[0].isLetter() &&
                         source[0].unicode() < 128;
    return lecteur ? source[0].toUpper() + source.sliced(1) : source;
}

bool MemeRepertoireSource(const QString& un, const QString& autre) {
    return FormeDeSource(un) == FormeDeSource(autre);
}

const QStringList& VersionsImprimees::remarques() const {
    return remarques_;
}

// Clears echec_ as well, so that a later retient is not stopped by a failure already dealt with.
void VersionsImprimees::abandonne() {
    for (auto& [sousDossier, magasin] : magasins_)
        magasin->abandonne();
    echec_.reset();
}

} // namespace brivelle
