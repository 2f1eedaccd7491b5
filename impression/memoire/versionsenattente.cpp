#include "impression/memoire/versionsimprimees.h"

#include "impression/memoire/magasinversions.h"

#include "systeme/dossier.h"
#include "systeme/temporaires.h"

#include <QSet>

#include <algorithm>

// Versions of a print whose job was still at the printer when the print ended: kept aside until the printing
// system says how the job ended.

namespace brivelle {

using namespace magasin;

namespace {

// The source directory that the map of a waiting version names.
QString sourceDuPlan(const Dossier& attente, const QByteArray& fichier) {
    const std::optional<QByteArray> texte = litPetitFichier(attente, fichier + ".pages");
    const std::optional<PlanClasseur> plan = texte ? PlanClasseur::lit(*texte) : std::nullopt;
    return plan ? plan->source : QString();
}

// The server that took the job, on a line of its own between the date and the versions, which a reader that
// does not know it passes over; empty in a note written before servers were named.
const QByteArray LigneServeur = "serveur ";

QString serveurDeLaNote(const QList<QByteArray>& lignes) {
    for (const QByteArray& ligne : lignes) {
        if (ligne.startsWith(LigneServeur))
            return QString::fromUtf8(QByteArray::fromHex(ligne.sliced(LigneServeur.size())));
    }
    return {};
}

} // namespace

Resultat VersionsImprimees::metEnAttente(const QString& file, const QString& serveur, int travail,
                                         const QDateTime& instant) {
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
        int erreur = 0;
        const std::optional<Dossier> attente = magasin->versions->sousDossier(NomAttente, true, erreur);
        if (!attente)
            return echec(erreur);
        // Held until the note is written: what this print moves in before then is not a leftover to a print
        // that settles the jobs meanwhile.
        const std::shared_ptr<Proprietaire> ecrivain = Proprietaire::cree(attente->fd());
        if (!ecrivain)
            return echec(errno);
        // Each version and its map go beside the note of the job, which is written last: a version without
        // a note is a leftover.
        QByteArray note = EnTeteAttente + '\n' + "file " + file.toUtf8().toHex() + '\n' + "travail " +
                          QByteArray::number(travail) + '\n' + "date " +
                          QByteArray::number(instant.toSecsSinceEpoch()) + '\n' + LigneServeur +
                          serveur.toUtf8().toHex() + '\n';
        int rang = 0;
        for (const Magasin::EnAttente& version : magasin->enAttente) {
            const QByteArray nom = QByteArray::number(travail) + '-' + QByteArray::number(++rang);
            erreur = magasin->versions->renomme(version.version, *attente, nom);
            if (erreur == 0)
                erreur = magasin->pages->renomme(version.pages, *attente, nom + ".pages");
            if (erreur != 0)
                return echec(erreur);
            note += "version " + version.nom.toHex() + ' ' + nom + '\n';
        }
        magasin->enAttente.clear();
        note += "fin\n";
        if (const int erreurNote = attente->remplace("travail-" + QByteArray::number(travail), note, 0600);
            erreurNote != 0)
            return echec(erreurNote);
    }
    return Resultat::succes();
}

// The jobs that were still at the printer: the versions of a job that completed take their names (unless a
// later print kept newer ones), those of a job lost go; the others wait on.
void VersionsImprimees::regle(Magasin& magasin) {
    const std::optional<Dossier> attente = ouvreDossier(*magasin.versions, NomAttente, false);
    if (!attente)
        return;
    attente->retireRestes();
    std::vector<QByteArray> notes;
    QSet<QByteArray> gardes;
    for (const QByteArray& nom : attente->noms()) {
        if (nom.startsWith("travail-"))
            notes.push_back(nom);
    }
    bool change = false;
    for (const QByteArray& note : notes) {
        const QList<QByteArray> lignes = litPetitFichier(*attente, note).value_or(QByteArray()).split('\n');
        if (lignes.size() < 6 || lignes[0] != EnTeteAttente || !lignes[1].startsWith("file ") ||
            !lignes[2].startsWith("travail ") || !lignes[3].startsWith("date ") ||
            lignes[lignes.size() - 2] != "fin") {
            attente->retire(note);
            continue;
        }
        const QString file = QString::fromUtf8(QByteArray::fromHex(lignes[1].sliced(5)));
        const int travail = lignes[2].sliced(8).toInt();
        const qint64 date = lignes[3].sliced(5).toLongLong();
        const EtatEnAttente reponse =
            etat_ ? etat_(serveurDeLaNote(lignes), file, travail) : EtatEnAttente::EnAttente;
        sansReponse_ += reponse == EtatEnAttente::SansReponse ? 1 : 0;
        const EtatEnAttente etat = reponse == EtatEnAttente::SansReponse ? EtatEnAttente::EnAttente : reponse;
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
            int erreur = 0;
            const std::optional<InfoFichier> actuelle = magasin.versions->infoEntree(nom, erreur);
            const bool plusRecente = actuelle && actuelle->modification > date;
            const bool prend = etat == EtatEnAttente::Imprimee && !plusRecente && !nom.isEmpty() &&
                               !nom.contains('/') && magasin.pages;
            if (prend)
                metDeCote(*magasin.versions, *magasin.pages, nom, sourceDuPlan(*attente, fichier));
            if (prend && attente->renomme(fichier, *magasin.versions, nom) == 0) {
                attente->renomme(fichier + ".pages", *magasin.pages, nom);
                change = true;
            }
            attente->retire(fichier);
            attente->retire(fichier + ".pages");
        }
        if (etat == EtatEnAttente::EnAttente)
            gardes.insert(note);
        else
            attente->retire(note);
    }
    // What no note names is what a print cut short left, unless a print still at work is moving its versions
    // in (it holds a lock here until its note is written) or has just written its note.
    std::vector<QByteArray> restes;
    for (const QByteArray& nom : attente->noms()) {
        if (!gardes.contains(nom) && !nom.startsWith(".~brivelle-"))
            restes.push_back(nom);
    }
    const auto noteNouvelle = [&](const QByteArray& nom) {
        return nom.startsWith("travail-") && std::find(notes.begin(), notes.end(), nom) == notes.end();
    };
    if (!restes.empty() && !ecrivainPresent(attente->fd())) {
        const QList<QByteArray> presents = attente->noms();
        if (std::none_of(presents.begin(), presents.end(), noteNouvelle)) {
            for (const QByteArray& nom : restes)
                attente->retire(nom);
        }
    }
    if (change) {
        magasin.pages->rendDurable();
        magasin.versions->rendDurable();
    }
    attente->rendDurable();
}

QString VersionsImprimees::attenteNonReglee() const {
    if (sansReponse_ == 0)
        return {};
    return sansReponse_ == 1
               ? QStringLiteral("Le service d'impression (CUPS) ne répond pas : l'impression encore à "
                                "l'imprimante sera réglée par une prochaine impression.")
               : QStringLiteral("Le service d'impression (CUPS) ne répond pas : les %1 impressions "
                                "encore à l'imprimante seront réglées par une prochaine impression.")
                     .arg(sansReponse_);
}

} // namespace brivelle
