#include "versionsimprimees.h"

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

namespace {

const QByteArray NomMagasin = DossierVersionsImprimees.toUtf8();
const QByteArray NomPages = ".pages";
const QByteArray NomAttente = ".attente";
const QByteArray EnTeteAttente = "brivelle-attente 1";

Resultat echecRetenue(const QString& dossier, const QString& raison) {
    return Resultat::echec(
        QStringLiteral("Les versions imprimées n'ont pas pu être retenues dans ") + dossier +
        QStringLiteral(" : ") + raison +
        QStringLiteral("\nLa prochaine impression ne pourra pas marquer les changements."));
}

// A version's name in its map: its size and its date, which the print gives it.
QString nomDeVersion(qint64 taille, qint64 date) {
    return QString::number(taille) + QLatin1Char(' ') + QString::number(date);
}

bool ecritTout(int fd, const char* donnees, qint64 taille) {
    while (taille > 0) {
        const ssize_t n = ::write(fd, donnees, size_t(taille));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            if (n == 0)
                errno = ENOSPC;
            return false;
        }
        donnees += n;
        taille -= n;
    }
    return true;
}

// A folder of the store, opened from its parent, never through a link, created for its owner alone when
// asked: the descriptor, or -1 with errno set (ELOOP or ENOTDIR for a link or a file in its place).
int ouvreDossier(int parent, const QByteArray& nom, bool cree) {
    int fd = ::openat(parent, nom.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0 && errno == ENOENT && cree) {
        if (::mkdirat(parent, nom.constData(), 0700) != 0 && errno != EEXIST)
            return -1;
        fd = ::openat(parent, nom.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    }
    return fd;
}

} // namespace

struct VersionsImprimees::Magasin {
    QString chemin; // of the store, drive form
    Descripteur dossier;
    Descripteur versions;
    Descripteur pages;
    bool ouvert = false; // for writing: created, swept, owned
    std::optional<Resultat> refus;
    std::shared_ptr<Proprietaire> proprietaireVersions;
    std::shared_ptr<Proprietaire> proprietairePages;
    struct EnAttente {
        QByteArray nom;
        QByteArray version; // temporary of the store
        QByteArray pages;   // temporary of its ".pages", once written
        qint64 taille = 0;
        PlanClasseur classeur;
    };
    std::vector<EnAttente> enAttente;
    std::vector<QByteArray> oublies;

    // Why the store cannot be trusted: a link or something else at its name, a folder of another user.
    std::optional<Resultat> examine(int erreur) {
        if (erreur == ELOOP || erreur == ENOTDIR)
            return Resultat::echec(chemin +
                                   QStringLiteral(" n'est pas un dossier mais un lien ou un fichier : "
                                                  "Brivelle n'y lit ni n'y écrit rien."));
        if (erreur != 0)
            return echecLectureRepertoire(chemin, erreur);
        struct stat s;
        if (::fstat(versions.get(), &s) == 0 && s.st_uid != ::geteuid())
            return Resultat::echec(chemin +
                                   QStringLiteral(" appartient à un autre utilisateur : Brivelle y lit "
                                                  "les versions imprimées mais n'y écrit rien."));
        return std::nullopt;
    }

    void abandonne() {
        for (const EnAttente& attente : enAttente) {
            ::unlinkat(versions.get(), attente.version.constData(), 0);
            if (!attente.pages.isEmpty())
                ::unlinkat(pages.get(), attente.pages.constData(), 0);
        }
        enAttente.clear();
        oublies.clear();
    }
};

VersionsImprimees::VersionsImprimees(QString repertoire, EtatTravail etat)
    : repertoire_(std::move(repertoire)), etat_(std::move(etat)) {}

VersionsImprimees::~VersionsImprimees() {
    abandonne();
}

std::pair<VersionsImprimees::Magasin*, QByteArray> VersionsImprimees::magasin(const QString& nom,
                                                                              bool pourEcrire) {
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
                place->pages = Descripteur(ouvreDossier(place->versions.get(), NomPages, false));
                if (!place->refus)
                    regle(*place);
            } else if (errno != ENOENT) {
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
            magasin->proprietairePages =
                magasin->proprietaireVersions ? Proprietaire::cree(magasin->pages.get()) : nullptr;
            if (!magasin->proprietairePages)
                magasin->refus = echecEcriture(magasin->chemin, errno);
        }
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
    if (!lu)
        return std::nullopt;
    return std::move(lu).operator*();
}

std::optional<PlanClasseur> VersionsImprimees::classeur(const QString& nom, const FichierLu& version) {
    const auto [magasin, dernier] = this->magasin(nom, false);
    if (!magasin || !magasin->pages.valide())
        return std::nullopt;
    const Valeur<FichierLu> lu = FichierLu::ouvreDans(magasin->pages.get(), dernier, magasin->chemin);
    // A map is a few lines a page: one far larger is not one.
    if (!lu || lu->info().taille > 16 * 1024 * 1024)
        return std::nullopt;
    QByteArray texte(lu->info().taille, Qt::Uninitialized);
    const Valeur<qint64> n = lu->lit(0, texte.data(), texte.size());
    if (!n || *n != texte.size())
        return std::nullopt;
    std::optional<PlanClasseur> plan = PlanClasseur::lit(texte);
    if (!plan || plan->version != nomDeVersion(version.info().taille, version.info().modification))
        return std::nullopt;
    return plan;
}

void VersionsImprimees::retient(const QString& nom, const FichierLu& fichier, const PlanClasseur& classeur) {
    const auto [magasin, dernier] = this->magasin(nom, true);
    if (!magasin || echec_)
        return;
    if (magasin->refus) {
        echec_ = echecRetenue(magasin->chemin, magasin->refus->raison());
        return;
    }
    Magasin::EnAttente attente{dernier, {}, {}, fichier.info().taille, classeur};
    // Never wider than the file printed; the store's own folder is for its owner alone anyway.
    const mode_t mode = mode_t(fichier.mode() & 0666);
    const Descripteur version(magasin->proprietaireVersions->creeTemporaire(mode, attente.version));
    if (!version.valide()) {
        echec_ = echecRetenue(magasin->chemin, echecEcriture(magasin->chemin, errno).raison());
        return;
    }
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
        if (!ecritTout(version.get(), tampon.constData(), *lus)) {
            echec_ = echecRetenue(magasin->chemin, echecEcriture(magasin->chemin, errno).raison());
            return;
        }
        position += *lus;
    }
    if (::fchmod(version.get(), mode) != 0 || ::fsync(version.get()) != 0) {
        echec_ = echecRetenue(magasin->chemin, echecEcriture(magasin->chemin, errno).raison());
        return;
    }
}

void VersionsImprimees::oublie(const QString& nom) {
    const auto [magasin, dernier] = this->magasin(nom, false);
    if (magasin && magasin->versions.valide() && !magasin->refus)
        magasin->oublies.push_back(dernier);
}

Resultat VersionsImprimees::prepare(const QDateTime& instant) {
    if (echec_) {
        const Resultat echec = *echec_;
        abandonne();
        return echec;
    }
    // The date of each version is the date of the print.
    const qint64 date = instant.toSecsSinceEpoch();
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

Resultat VersionsImprimees::valide(const QDateTime& instant) {
    if (Resultat pret = prepare(instant); !pret)
        return pret;
    for (auto& [sousDossier, magasin] : magasins_) {
        for (const QByteArray& nom : magasin->oublies) {
            ::unlinkat(magasin->versions.get(), nom.constData(), 0);
            if (magasin->pages.valide())
                ::unlinkat(magasin->pages.get(), nom.constData(), 0);
        }
        magasin->oublies.clear();
        if (magasin->enAttente.empty())
            continue;
        for (const Magasin::EnAttente& attente : magasin->enAttente) {
            // The version first: a map whose version did not come is never used.
            if (::renameat(magasin->versions.get(), attente.version.constData(), magasin->versions.get(),
                           attente.nom.constData()) != 0 ||
                ::renameat(magasin->pages.get(), attente.pages.constData(), magasin->pages.get(),
                           attente.nom.constData()) != 0) {
                const int erreur = errno;
                abandonne();
                return echecRetenue(magasin->chemin, raisonSysteme(erreur));
            }
        }
        magasin->enAttente.clear();
        if (const int erreur = rendRepertoireDurable(magasin->pages.get()); erreur != 0)
            return echecRetenue(magasin->chemin, raisonSysteme(erreur));
        if (const int erreur = rendRepertoireDurable(magasin->versions.get()); erreur != 0)
            return echecRetenue(magasin->chemin, raisonSysteme(erreur));
        // The versions of files that are no longer beside the store will never be compared again.
        for (const int dossier : {magasin->versions.get(), magasin->pages.get()}) {
            std::vector<QByteArray> partis;
            parcourtEntrees(dossier, [&](const dirent& entree) {
                if (entree.d_name[0] == '.')
                    return;
                struct stat s;
                if (::fstatat(magasin->dossier.get(), entree.d_name, &s, AT_SYMLINK_NOFOLLOW) != 0 &&
                    errno == ENOENT)
                    partis.emplace_back(entree.d_name);
            });
            for (const QByteArray& nom : partis)
                ::unlinkat(dossier, nom.constData(), 0);
        }
    }
    return Resultat::succes();
}

Resultat VersionsImprimees::metEnAttente(const QString& file, int travail, const QDateTime& instant) {
    if (Resultat pret = prepare(instant); !pret)
        return pret;
    for (auto& [sousDossier, magasin] : magasins_) {
        magasin->oublies.clear();
        if (magasin->enAttente.empty())
            continue;
        const auto echec = [&](int erreur) {
            abandonne();
            return echecRetenue(magasin->chemin, raisonSysteme(erreur));
        };
        const Descripteur attente(ouvreDossier(magasin->versions.get(), NomAttente, true));
        if (!attente.valide())
            return echec(errno);
        // Each version and its map go beside the note of the job, which is written last: a version without
        // a note is a leftover.
        QByteArray note = EnTeteAttente + '\n' + "file " + file.toUtf8().toHex() + '\n' + "travail " +
                          QByteArray::number(travail) + '\n' + "date " +
                          QByteArray::number(instant.toSecsSinceEpoch()) + '\n';
        int rang = 0;
        for (const Magasin::EnAttente& version : magasin->enAttente) {
            const QByteArray nom = QByteArray::number(travail) + '-' + QByteArray::number(++rang);
            if (::renameat(magasin->versions.get(), version.version.constData(), attente.get(),
                           nom.constData()) != 0 ||
                ::renameat(magasin->pages.get(), version.pages.constData(), attente.get(),
                           (nom + ".pages").constData()) != 0)
                return echec(errno);
            note += "version " + version.nom.toHex() + ' ' + nom + '\n';
        }
        magasin->enAttente.clear();
        note += "fin\n";
        Remplacement remplacement(attente.get(), "travail-" + QByteArray::number(travail));
        int erreur = remplacement.ouvre(0600);
        if (erreur == 0 && !ecritTout(remplacement.fd(), note.constData(), note.size()))
            erreur = errno;
        if (erreur == 0)
            erreur = remplacement.termine(0600);
        if (erreur != 0)
            return echec(erreur);
    }
    return Resultat::succes();
}

// The jobs that were still at the printer: the versions of a job that completed take their names (unless a
// later print kept newer ones), those of a job lost go; the others wait on.
void VersionsImprimees::regle(Magasin& magasin) {
    const Descripteur attente(ouvreDossier(magasin.versions.get(), NomAttente, false));
    if (!attente.valide())
        return;
    retireRestes(attente.get());
    std::vector<QByteArray> notes;
    QSet<QByteArray> gardes;
    parcourtEntrees(attente.get(), [&](const dirent& entree) {
        if (QByteArrayView(entree.d_name).startsWith("travail-"))
            notes.emplace_back(entree.d_name);
    });
    bool change = false;
    for (const QByteArray& note : notes) {
        const Valeur<FichierLu> lu = FichierLu::ouvreDans(attente.get(), note, magasin.chemin);
        QByteArray texte;
        if (lu && lu->info().taille < 16 * 1024 * 1024) {
            texte.resize(lu->info().taille);
            if (const Valeur<qint64> n = lu->lit(0, texte.data(), texte.size()); !n || *n != texte.size())
                texte.clear();
        }
        const QList<QByteArray> lignes = texte.split('\n');
        if (lignes.size() < 6 || lignes[0] != EnTeteAttente || !lignes[1].startsWith("file ") ||
            !lignes[2].startsWith("travail ") || !lignes[3].startsWith("date ") ||
            lignes[lignes.size() - 2] != "fin") {
            ::unlinkat(attente.get(), note.constData(), 0);
            continue;
        }
        const QString file = QString::fromUtf8(QByteArray::fromHex(lignes[1].sliced(5)));
        const int travail = lignes[2].sliced(8).toInt();
        const qint64 date = lignes[3].sliced(5).toLongLong();
        const EtatEnAttente etat = etat_ ? etat_(file, travail) : EtatEnAttente::EnAttente;
        for (qsizetype i = 4; i < lignes.size() - 2; ++i) {
            const QList<QByteArray> champs = lignes[i].split(' ');
            if (champs.size() != 3 || champs[0] != "version")
                continue;
            const QByteArray nom = QByteArray::fromHex(champs[1]);
            const QByteArray& fichier = champs[2];
            if (etat == EtatEnAttente::EnAttente) {
                gardes.insert(fichier);
                gardes.insert(fichier + ".pages");
                continue;
            }
            struct stat actuelle;
            const bool plusRecente =
                ::fstatat(magasin.versions.get(), nom.constData(), &actuelle, AT_SYMLINK_NOFOLLOW) == 0 &&
                actuelle.st_mtim.tv_sec > date;
            if (etat == EtatEnAttente::Imprimee && !plusRecente && !nom.isEmpty() && !nom.contains('/') &&
                magasin.pages.valide() &&
                ::renameat(attente.get(), fichier.constData(), magasin.versions.get(), nom.constData()) ==
                    0) {
                ::renameat(attente.get(), (fichier + ".pages").constData(), magasin.pages.get(),
                           nom.constData());
                change = true;
            }
            ::unlinkat(attente.get(), fichier.constData(), 0);
            ::unlinkat(attente.get(), (fichier + ".pages").constData(), 0);
        }
        if (etat == EtatEnAttente::EnAttente)
            gardes.insert(note);
        else
            ::unlinkat(attente.get(), note.constData(), 0);
    }
    // What no note names is what a print cut short left.
    std::vector<QByteArray> restes;
    parcourtEntrees(attente.get(), [&](const dirent& entree) {
        const QByteArray nom(entree.d_name);
        if (nom != "." && nom != ".." && !gardes.contains(nom) && !nom.startsWith(".~brivelle-"))
            restes.push_back(nom);
    });
    for (const QByteArray& nom : restes)
        ::unlinkat(attente.get(), nom.constData(), 0);
    if (change) {
        rendRepertoireDurable(magasin.pages.get());
        rendRepertoireDurable(magasin.versions.get());
    }
    rendRepertoireDurable(attente.get());
}

void VersionsImprimees::abandonne() {
    for (auto& [sousDossier, magasin] : magasins_)
        magasin->abandonne();
    echec_.reset();
}

} // namespace brivelle
