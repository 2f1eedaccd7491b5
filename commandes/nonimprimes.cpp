#include "commandes/nonimprimes.h"

#include "commandes/etattravailcups.h"
#include "commandes/messageimpression.h"
#include "impression/memoire/versionsimprimees.h"
#include "operations/parcours.h"
#include "settings/tri.h"
#include "systeme/dossier.h"
#include "systeme/fichierlu.h"
#include "systeme/lecteurs.h"

#include <QSet>

#include <algorithm>
#include <cstring>

namespace brivelle {

namespace {

constexpr qint64 Bloc = 256 * 1024;

// A file's bytes with each CR LF read as LF, a block at a time, as the print compares lines: a file whose
// line ends alone changed prints the same lines, and is on paper already.
class OctetsDesLignes {
public:
    explicit OctetsDesLignes(const FichierLu& fichier) : fichier_(fichier) {}

    // Adds the next piece to `octets`; false when the file could not be read.
    bool lit(QByteArray& octets) {
        QByteArray bloc(Bloc, Qt::Uninitialized);
        const Valeur<qint64> lus = fichier_.lit(position_, bloc.data(), Bloc);
        if (!lus)
            return false;
        position_ += *lus;
        bloc.truncate(*lus);
        QByteArray morceau = retenu_ + bloc;
        retenu_.clear();
        fin_ = *lus == 0;
        // A CR at the end of a block may begin a CR LF that the next one ends.
        if (!fin_ && morceau.endsWith('\r')) {
            retenu_ = "\r";
            morceau.chop(1);
        }
        octets += morceau.replace("\r\n", "\n");
        return true;
    }
    bool fin() const { return fin_; }

private:
    const FichierLu& fichier_;
    qint64 position_ = 0;
    QByteArray retenu_;
    bool fin_ = false;
};

// Whether the two files hold the same lines, their ends aside; memory stays bounded whatever their size.
bool memesLignes(const FichierLu& un, const FichierLu& autre) {
    OctetsDesLignes lignesUn(un);
    OctetsDesLignes lignesAutre(autre);
    QByteArray a;
    QByteArray b;
    for (;;) {
        if (!lignesUn.fin() && a.size() < Bloc) {
            if (!lignesUn.lit(a))
                return false;
            continue;
        }
        if (!lignesAutre.fin() && b.size() < Bloc) {
            if (!lignesAutre.lit(b))
                return false;
            continue;
        }
        const qsizetype n = std::min(a.size(), b.size());
        if (std::memcmp(a.constData(), b.constData(), size_t(n)) != 0)
            return false;
        a.remove(0, n);
        b.remove(0, n);
        // One is over: the other must be too, once what it still holds is read.
        if (lignesUn.fin() && a.isEmpty()) {
            while (b.isEmpty() && !lignesAutre.fin()) {
                if (!lignesAutre.lit(b))
                    return false;
            }
            return b.isEmpty();
        }
        if (lignesAutre.fin() && b.isEmpty()) {
            while (a.isEmpty() && !lignesUn.fin()) {
                if (!lignesUn.lit(a))
                    return false;
            }
            return a.isEmpty();
        }
    }
}

} // namespace

Valeur<QStringList> FichiersNonImprimes(TypeSource type, const QString& repertoireCopie,
                                        const ListeExtensions& extensionsCopie) {
    const Valeur<Dossier> dossier = Dossier::ouvre(repertoireCopie);
    if (!dossier)
        return Resultat::echec(dossier.raison());
    const Valeur<QStringList> noms = ParcourtRepertoire(*dossier);
    if (!noms)
        return Resultat::echec(noms.raison());
    QStringList choisis = SelectionneFichiers(*noms, extensionsCopie);
    choisis.removeDuplicates();
    TriRapide(choisis);
    const QString liste = description(type).fichierListe;
    if (noms->contains(liste)) {
        choisis.removeAll(liste);
        choisis.prepend(liste);
    }
    // Only the jobs that printed are settled here: one lost is left to the print that follows, which says so.
    VersionsImprimees versions(
        repertoireCopie,
        [etat = EtatTravailDeCups()](const QString& serveur, const QString& file, int travail) {
            const EtatEnAttente reponse = etat(serveur, file, travail);
            return reponse == EtatEnAttente::Imprimee ? reponse : EtatEnAttente::EnAttente;
        });
    QStringList nonImprimes;
    for (const QString& nom : std::as_const(choisis)) {
        const Valeur<FichierLu> fichier = FichierLu::ouvre(joint(repertoireCopie, nom));
        // One that cannot be read goes to the print, which says why it skips it.
        if (!fichier) {
            nonImprimes.append(nom);
            continue;
        }
        std::optional<FichierLu> version = versions.version(nom);
        // On paper is in the binder of the file's own source directory, as its copy directory noted it.
        const QString origine = versions.origine(nom);
        if (version && !origine.isEmpty()) {
            const std::optional<PlanClasseur> carte = versions.classeur(nom, *version);
            if (carte && !carte->source.isEmpty() && !MemeRepertoireSource(carte->source, origine))
                version = versions.versionDe(nom, origine);
        }
        if (!version || !memesLignes(*fichier, *version))
            nonImprimes.append(nom);
    }
    return nonImprimes;
}

Rattrapage ChoisitRattrapage(TypeSource type, const QString& repertoireCopie, Rapporteur& rapporteur) {
    rapporteur.pointeurOccupe(true);
    const Valeur<QStringList> noms =
        FichiersNonImprimes(type, repertoireCopie, configuration().extensionsCopie[type]);
    rapporteur.pointeurOccupe(false);
    if (!noms) {
        rapporteur.message(Icone::Critique, noms.raison());
        return {{}, FinImpression::Echec};
    }
    if (noms->isEmpty()) {
        rapporteur.message(Icone::Information, RienAImprimer);
        return {{}, FinImpression::RienAImprimer};
    }
    return {*noms, std::nullopt};
}

} // namespace brivelle
