#include "commandes/imprimetravail.h"

#include "commandes/impressionpdf.h"
#include "commandes/messageimpression.h"
#include "impression/sortie/imprimanteconnue.h"

#include "systeme/raisonsysteme.h"

#include <QDir>
#include <QTemporaryFile>

#include <cerrno>
#include <optional>

namespace brivelle {

namespace {

BilanImpression echec(const QString& raison) {
    BilanImpression bilan;
    bilan.echec = true;
    bilan.raisonEchec = raison;
    return bilan;
}

// The printer gets nothing of a job that was cancelled or failed half-way: it is drawn whole first.
BilanImpression imprimeParCups(TravailImpression& travail, const DestinationTravail& destination,
                               SuiviEnvoi& suivi, ResultatEnvoi& envoi) {
    QTemporaryFile temporaire(QDir::tempPath() + QStringLiteral("/brivelle-XXXXXX.pdf"));
    errno = 0;
    if (!temporaire.open()) {
        const int erreur = errno;
        return echec(erreur != 0
                         ? QStringLiteral("Le fichier temporaire de l'impression n'a pas pu être créé "
                                          "dans %1 : %2")
                               .arg(QDir::toNativeSeparators(QDir::tempPath()), raisonSysteme(erreur))
                         : temporaire.errorString());
    }
    temporaire.close();
    ReglagesEnvoi reglages = destination.reglages;
    reglages.titre = destination.titre;
    // The queue counts the pages of the document it gets, not the job's sheets: the sheets chosen, odd or
    // even ones among them, are drawn here; the order and the copies of that document are the queue's work.
    ChoixFeuilles dessinees;
    dessinees.intervalles = destination.feuilles.intervalles;
    dessinees.parite = destination.feuilles.parite;
    reglages.copies = std::max(1, destination.feuilles.copies);
    reglages.assembler = destination.feuilles.assemblees;
    reglages.inverse = destination.feuilles.inverse;
    BilanImpression bilan =
        ImprimeEnPdf(travail, temporaire.fileName(), destination.miseEnPage, destination.titre, dessinees,
                     &suivi, reglages.rectoVerso != ReglagesEnvoi::RectoVerso::Non);
    if (bilan.echec || bilan.annule || bilan.feuilles == 0)
        return bilan;
    envoi = EnvoieACups(destination.imprimante, temporaire.fileName(), reglages,
                        [&suivi] { return !suivi.envoiContinue(); });
    bilan.annule = envoi.annule;
    if (!envoi.raison.isEmpty()) {
        bilan.echec = true;
        bilan.raisonEchec = envoi.raison;
    } else if (!envoi.annule) {
        // Taken is not printed: the versions wait for the job's pages.
        suivi.attendFin(envoi.travail);
        const SuiviTravail fin = SuitTravailCups(envoi.serveur, destination.imprimante, envoi.travail,
                                                 [&suivi] { return !suivi.attenteContinue(); });
        bilan.travailPerdu = fin.issue == IssueTravail::Perdu;
        bilan.enAttente = fin.issue == IssueTravail::EnAttente;
        bilan.raisonEchec = fin.raison;
    }
    return bilan;
}

// Counts the job's sheets, planning it whole if the preview did not, and asks before a long one goes to the
// printer. False when the user stopped the planning or said Non.
bool confirmeLongTravail(TravailImpression& travail, const DestinationTravail& destination, SuiviEnvoi& suivi,
                         Rapporteur& rapporteur) {
    const int fichiers = int(travail.noms().size());
    if (!travail.planifieTout([&](int fichier) { return suivi.continuer(fichier, fichiers, 0); }))
        return false;
    if (travail.rienAImprimer())
        return true;
    const qint64 feuilles = destination.feuilles.nombre(travail.feuilles());
    if (feuilles < FeuillesSansQuestion)
        return true;
    return rapporteur.question(
        TitreProgramme, QuestionLongTravail(feuilles, destination.feuilles.copies, destination.imprimante));
}

} // namespace

FinImpression FinDe(const BilanImpression& bilan) {
    if (bilan.echec || bilan.travailPerdu)
        return FinImpression::Echec;
    if (!bilan.sautes.isEmpty())
        return FinImpression::Incomplete;
    if (bilan.rienAImprimer)
        return FinImpression::RienAImprimer;
    if (bilan.feuilles == 0)
        return FinImpression::RienImprime;
    return bilan.annule ? FinImpression::Annulee : FinImpression::Imprimee;
}

ResultatImpression ImprimeTravail(TravailImpression& travail, const DestinationTravail& destination,
                                  SuiviEnvoi& suivi, Rapporteur& rapporteur) {
    rapporteur.pointeurOccupe(true);
    BilanImpression bilan;
    ResultatEnvoi envoi;
    // A printer the print service does not know is said at once, before a long job is drawn for it.
    std::optional<QString> refus;
    if (!destination.refus.isEmpty())
        refus = destination.refus;
    else if (!destination.versPdf)
        refus = RefusImprimante(destination.imprimante);
    if (refus)
        bilan = echec(*refus);
    else if (destination.versPdf)
        bilan = ImprimeEnPdf(travail, destination.cheminPdf, destination.miseEnPage, destination.titre,
                             destination.feuilles, &suivi);
    else if (!confirmeLongTravail(travail, destination, suivi, rapporteur))
        bilan.annule = true;
    else
        bilan = imprimeParCups(travail, destination, suivi, envoi);
    suivi.termine();

    // Only a print that ended well becomes the version the next one compares with.
    QString versions;
    if (!bilan.echec && !bilan.annule && !bilan.travailPerdu && bilan.feuilles > 0) {
        const Resultat retenues =
            bilan.enAttente ? travail.versionsEnAttente(destination.imprimante, envoi.serveur, envoi.travail)
                            : travail.valideVersions();
        if (!retenues)
            versions = retenues.raison();
    }
    if (const QString attente = travail.attenteNonReglee(); !attente.isEmpty())
        versions = versions.isEmpty() ? attente : versions + QStringLiteral("\n\n") + attente;
    rapporteur.pointeurOccupe(false);

    // What the store set aside is said on its own, whatever became of the print.
    if (const QStringList remarques = travail.remarquesVersions(); !remarques.isEmpty())
        rapporteur.message(Icone::Exclamation, remarques.join(QStringLiteral("\n")));
    const MessageImpression fin = MessageFinImpression(bilan, destination.versPdf, destination.cheminPdf,
                                                       destination.imprimante, envoi.travail, versions);
    rapporteur.message(fin.icone, fin.texte);
    return {bilan, FinDe(bilan)};
}

} // namespace brivelle
