#include "versionsimprimees.h"

#include "systeme/echecs.h"
#include "systeme/fichierlu.h"
#include "systeme/fichiers.h"
#include "systeme/lecteurs.h"
#include "systeme/nomsnatifs.h"
#include "systeme/raisonsysteme.h"
#include "systeme/temporaires.h"

#include <QRandomGenerator>

#include <cerrno>
#include <csignal>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace brivelle {

namespace {

const QByteArray PrefixeTemporaire = ".~brivelle-version-";

Resultat echecRetenue(const QString& dossier, const QString& raison) {
    return Resultat::echec(
        QStringLiteral("Les versions imprimées n'ont pas pu être retenues dans ") + dossier +
        QStringLiteral(" : ") + raison +
        QStringLiteral("\nLa prochaine impression ne pourra pas marquer les changements."));
}

// A version put aside by a process that is gone: a print cut short by a crash.
void retireRestes(const QByteArray& dossier) {
    DIR* flux = ::opendir(dossier.constData());
    if (!flux)
        return;
    while (const dirent* entree = ::readdir(flux)) {
        const QByteArray nom(entree->d_name);
        if (!nom.startsWith(PrefixeTemporaire))
            continue;
        const pid_t processus = pid_t(nom.sliced(PrefixeTemporaire.size()).split('-').value(0).toLong());
        if (processus > 0 && ::kill(processus, 0) != 0 && errno == ESRCH)
            ::unlinkat(::dirfd(flux), entree->d_name, 0);
    }
    ::closedir(flux);
}

bool ecritTout(int fd, const char* donnees, qint64 taille) {
    while (taille > 0) {
        const ssize_t n = ::write(fd, donnees, size_t(taille));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        donnees += n;
        taille -= n;
    }
    return true;
}

} // namespace

VersionsImprimees::VersionsImprimees(QString repertoireCopie)
    : repertoire_(std::move(repertoireCopie)), dossier_(joint(repertoire_, DossierVersionsImprimees)),
      dossierNatif_(cheminNatif(dossier_)) {}

VersionsImprimees::~VersionsImprimees() {
    abandonne();
}

std::optional<VersionImprimee> VersionsImprimees::version(const QString& nom) const {
    const QString chemin = joint(dossier_, nom);
    const Valeur<InfoFichier> info = infoFichier(chemin);
    if (!info)
        return std::nullopt;
    return VersionImprimee{chemin, info->dateModification()};
}

Resultat VersionsImprimees::prepareDossier() {
    if (!dossierNatif_)
        return echecChemin(dossier_);
    if (::mkdir(dossierNatif_->constData(), 0777) != 0 && errno != EEXIST)
        return echecCreationRepertoire(dossier_, errno);
    if (compteur_ == 0)
        retireRestes(*dossierNatif_);
    return Resultat::succes();
}

void VersionsImprimees::retient(const QString& nom, const FichierLu& fichier) {
    if (echec_)
        return;
    if (Resultat pret = prepareDossier(); !pret) {
        echec_ = pret;
        return;
    }
    const QByteArray temporaire = *dossierNatif_ + '/' + PrefixeTemporaire + QByteArray::number(::getpid()) +
                                  '-' + QByteArray::number(++compteur_) + '-' +
                                  QByteArray::number(QRandomGenerator::global()->generate(), 16);
    const Descripteur fd(::open(temporaire.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666));
    if (!fd.valide()) {
        echec_ = echecEcriture(dossier_, errno);
        return;
    }
    enAttente_.push_back({versNatif(nom), temporaire});
    QByteArray tampon(256 * 1024, Qt::Uninitialized);
    for (qint64 position = 0;;) {
        const Valeur<qint64> lus = fichier.lit(position, tampon.data(), tampon.size());
        if (!lus) {
            echec_ = Resultat::echec(lus.raison());
            return;
        }
        if (*lus == 0)
            break;
        if (!ecritTout(fd.get(), tampon.constData(), *lus)) {
            echec_ = echecEcriture(dossier_, errno);
            return;
        }
        position += *lus;
    }
    if (::fsync(fd.get()) != 0) {
        echec_ = echecEcriture(dossier_, errno);
        return;
    }
}

Resultat VersionsImprimees::valide(const QDateTime& instant) {
    if (echec_) {
        const Resultat echec = echecRetenue(dossier_, echec_->raison());
        abandonne();
        return echec;
    }
    if (enAttente_.empty())
        return Resultat::succes();
    // The date of each version is the date of the print.
    const timespec dates[2] = {{instant.toSecsSinceEpoch(), 0}, {instant.toSecsSinceEpoch(), 0}};
    for (const EnAttente& version : enAttente_) {
        const QByteArray cible = *dossierNatif_ + '/' + version.nom;
        if (::utimensat(AT_FDCWD, version.temporaire.constData(), dates, 0) != 0 ||
            ::rename(version.temporaire.constData(), cible.constData()) != 0) {
            const int erreur = errno;
            abandonne();
            return echecRetenue(dossier_, raisonSysteme(erreur));
        }
    }
    enAttente_.clear();
    const Descripteur dossier(::open(dossierNatif_->constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (const int erreur = dossier.valide() ? rendRepertoireDurable(dossier.get()) : errno; erreur != 0)
        return echecRetenue(dossier_, raisonSysteme(erreur));
    return Resultat::succes();
}

void VersionsImprimees::abandonne() {
    for (const EnAttente& version : enAttente_)
        ::unlink(version.temporaire.constData());
    enAttente_.clear();
    echec_.reset();
}

} // namespace brivelle
