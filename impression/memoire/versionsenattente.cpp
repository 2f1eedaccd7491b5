#include "impression/memoire/versionsimprimees.h"

#include "impression/memoire/magasinversions.h"
#include "impression/memoire/noteattente.h"

#include "systeme/dossier.h"
#include "systeme/echecs.h"
#include "systeme/lecteurs.h"
#include "systeme/raisonsysteme.h"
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

// Why the entry `nom` of ".attente" is not a file that the store's owner put there, worded to follow « car »;
// nothing when it is one.
std::optional<QString> refusEntree(const Dossier& attente, const QByteArray& nom, unsigned proprietaire,
                                   EntreeDossier* vue = nullptr) {
    const QString cite = QStringLiteral("« ") + QString::fromUtf8(nom) + QStringLiteral(" »");
    int erreur = 0;
    const std::optional<EntreeDossier> entree = attente.entree(nom, erreur);
    if (!entree)
        return erreur == ENOENT ? cite + QStringLiteral(" n'y est pas")
                                : cite + QStringLiteral(" : ") + raisonSysteme(erreur);
    if (vue)
        *vue = *entree;
    if (entree->genre == EntreeDossier::Genre::Lien)
        return cite + QStringLiteral(" est un lien");
    if (entree->genre != EntreeDossier::Genre::Fichier)
        return cite + QStringLiteral(" n'est pas un fichier ordinaire");
    if (entree->proprietaire != proprietaire)
        return cite + QStringLiteral(" appartient à un autre utilisateur");
    // Another name elsewhere would make the store read or keep a file that is not its own.
    if (entree->liens != 1)
        return cite + QStringLiteral(" a d'autres noms hors du dossier");
    return std::nullopt;
}

// A small file of ".attente" checked first, then read from the very entry that was checked.
Valeur<QByteArray> litEntree(const Dossier& attente, const QByteArray& nom, unsigned proprietaire) {
    EntreeDossier vue;
    if (const std::optional<QString> refus = refusEntree(attente, nom, proprietaire, &vue))
        return Resultat::echec(*refus);
    const auto illisible = [&] {
        return Resultat::echec(QStringLiteral("« ") + QString::fromUtf8(nom) +
                               QStringLiteral(" » ne se lit pas"));
    };
    const Valeur<FichierLu> lu = FichierLu::ouvreDans(attente.fd(), nom, QString());
    if (!lu || lu->identite().inode != vue.inode || lu->identite().peripherique != vue.peripherique ||
        lu->info().taille > 1024 * 1024)
        return illisible();
    QByteArray texte(lu->info().taille, Qt::Uninitialized);
    if (const Valeur<qint64> n = lu->lit(0, texte.data(), texte.size()); !n || *n != texte.size())
        return illisible();
    return texte;
}

// The note `nom` of ".attente", checked whole: its form, and each version it names, an entry of ".attente"
// of the store's owner with its map beside it, of the size and date that map gives it. Why it is none, to
// follow « car ».
Valeur<NoteAttente> litNote(const Dossier& attente, const QByteArray& nom, unsigned proprietaire) {
    const Valeur<QByteArray> texte = litEntree(attente, nom, proprietaire);
    if (!texte)
        return Resultat::echec(texte.raison());
    Valeur<NoteAttente> note = NoteAttente::lit(*texte);
    if (!note)
        return note;
    for (const NoteAttente::Version& version : note->versions) {
        EntreeDossier vue;
        if (const std::optional<QString> refus = refusEntree(attente, version.fichier, proprietaire, &vue))
            return Resultat::echec(*refus);
        const Valeur<QByteArray> carte = litEntree(attente, version.fichier + ".pages", proprietaire);
        if (!carte)
            return Resultat::echec(carte.raison());
        const std::optional<PlanClasseur> plan = PlanClasseur::lit(*carte);
        if (!plan || plan->version != nomDeVersion(vue.taille, note->date) || vue.modification != note->date)
            return Resultat::echec(QStringLiteral("« ") + QString::fromUtf8(version.fichier) +
                                   QStringLiteral(" » n'a pas la taille ou la date que son plan des pages "
                                                  "lui donne"));
    }
    return note;
}

// What the user hears of a job that will never be counted as printed: its pages may be missing from the
// binder, and the next print of the changes takes them again.
QString travailNonCompte(const NoteAttente& note, EtatEnAttente etat) {
    const QString travail = QStringLiteral("Le travail d'impression n° %1 de l'imprimante « %2 »")
                                .arg(QString::number(note.travail), note.file);
    const QString suite =
        QStringLiteral(" : ses pages n'ont pas été comptées comme imprimées ; une prochaine "
                       "impression des changements les reprendra.");
    return etat == EtatEnAttente::Inconnue
               ? travail + QStringLiteral(" est inconnu du service d'impression (CUPS)") + suite
               : travail + QStringLiteral(" a été annulé ou a échoué") + suite;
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
        if (!attente) {
            const QString cheminAttente = joint(magasin->chemin, QString::fromUtf8(NomAttente));
            abandonne();
            return echecRetenue(magasin->chemin,
                                (erreur == ELOOP || erreur == ENOTDIR
                                     ? magasin->examine(erreur, cheminAttente)
                                     : std::optional(echecCreationRepertoire(cheminAttente, erreur)))
                                    ->raison());
        }
        // Held until the note is written: what this print moves in before then is not a leftover to a print
        // that settles the jobs meanwhile.
        const std::shared_ptr<Proprietaire> ecrivain = Proprietaire::cree(attente->fd());
        if (!ecrivain)
            return echec(errno);
        // Each version and its map go beside the note of the job, which is written last: a version without
        // a note is a leftover.
        NoteAttente note{file, travail, instant.toSecsSinceEpoch(), serveur, {}};
        int rang = 0;
        for (const Magasin::EnAttente& version : magasin->enAttente) {
            const QByteArray nom = QByteArray::number(travail) + '-' + QByteArray::number(++rang);
            erreur = magasin->versions->renomme(version.version, *attente, nom);
            if (erreur == 0)
                erreur = magasin->pages->renomme(version.pages, *attente, nom + ".pages");
            if (erreur != 0)
                return echec(erreur);
            note.versions.push_back({version.nom, nom});
        }
        magasin->enAttente.clear();
        if (const int erreurNote =
                attente->remplace("travail-" + QByteArray::number(travail), note.enTexte(), 0600);
            erreurNote != 0)
            return echec(erreurNote);
    }
    return Resultat::succes();
}

// The jobs that were still at the printer: the versions of a job that completed take their names (unless a
// later print kept newer ones), those of a job lost or unknown to its server go, said once; the others wait
// on. A note that is not one as a print writes it, or names anything but versions of ".attente" itself, is
// set aside and said once: nothing it names is moved, and nothing outside ".attente" is ever touched.
void VersionsImprimees::regle(Magasin& magasin) {
    int erreur = 0;
    const std::optional<Dossier> attente = magasin.versions->sousDossier(NomAttente, false, erreur);
    if (!attente) {
        if (erreur != ENOENT)
            remarques_.append(magasin.examine(erreur, joint(magasin.chemin, QString::fromUtf8(NomAttente)))
                                  .value_or(echecLectureRepertoire(
                                      joint(magasin.chemin, QString::fromUtf8(NomAttente)), erreur))
                                  .raison());
        return;
    }
    attente->retireRestes();
    const unsigned proprietaire = magasin.versions->proprietaire();
    std::vector<QByteArray> notes;
    QSet<QByteArray> gardes;
    for (const QByteArray& nom : attente->noms()) {
        if (nom.startsWith("travail-"))
            notes.push_back(nom);
    }
    bool change = false;
    for (const QByteArray& nomNote : notes) {
        const Valeur<NoteAttente> note = litNote(*attente, nomNote, proprietaire);
        if (!note) {
            remarques_.append(joint(attente->chemin(), QString::fromUtf8(nomNote)) +
                              QStringLiteral(" : note d'impression en attente ignorée et retirée, car ") +
                              note.raison() + QLatin1Char('.'));
            attente->retire(nomNote);
            continue;
        }
        const EtatEnAttente reponse =
            etat_ ? etat_(note->serveur, note->file, note->travail) : EtatEnAttente::EnAttente;
        sansReponse_ += reponse == EtatEnAttente::SansReponse ? 1 : 0;
        const EtatEnAttente etat = reponse == EtatEnAttente::SansReponse ? EtatEnAttente::EnAttente : reponse;
        // A job its server does not know will never say it printed: it is settled as lost, never kept
        // waiting.
        if (etat == EtatEnAttente::Perdue || etat == EtatEnAttente::Inconnue)
            remarques_.append(travailNonCompte(*note, etat));
        for (const NoteAttente::Version& version : note->versions) {
            const QByteArray& nom = version.nom;
            const QByteArray& fichier = version.fichier;
            if (etat == EtatEnAttente::EnAttente) {
                gardes.insert(fichier);
                gardes.insert(fichier + ".pages");
                continue;
            }
            const std::optional<InfoFichier> actuelle = magasin.versions->infoEntree(nom, erreur);
            const bool plusRecente = actuelle && actuelle->modification > note->date;
            const bool prend = etat == EtatEnAttente::Imprimee && !plusRecente && magasin.pages;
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
            gardes.insert(nomNote);
        else
            attente->retire(nomNote);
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
