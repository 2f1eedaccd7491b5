/*
 * Carries one print job from its destination to the closing message. A refusal stops it before
 * anything is drawn; otherwise the job is drawn into the chosen PDF, or into a temporary one that
 * is sent to CUPS and followed. Each branch fills the same BilanImpression, which then decides
 * whether the printed versions are kept and what the message says. The job number travels beside
 * it in ResultatEnvoi, as both of those steps need it.
 */
#include "commandes/imprimetravail.h"

#include "impression/travail/impression.h"
#include "impression/travail/messageimpression.h"

#include "systeme/raisonsysteme.h"

#include <QDir>
#include <QTemporaryFile>

#include <cerrno>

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
    // Cleared first, so that a nonzero value after the failed open comes from this attempt; when
    // it stays 0, Qt's own error text is used.
    errno = 0;
    if (!temporaire.open()) {
        const int erreur = errno;
        return echec(erreur != 0
                         ? QStringLiteral("Le fichier temporaire de l'impression n'a pas pu être créé "
                                          "dans %1 : %2")
                               .arg(QDir::toNativeSeparators(QDir::tempPath()), raisonSysteme(erreur))
                         : temporaire.errorString());
    }
    // Closing keeps the file and its name; it is deleted when temporaire goes out of scope, after
    // CUPS has been dealt with.
    temporaire.close();
    ReglagesEnvoi reglages = destination.reglages;
    reglages.titre = destination.titre;
    BilanImpression bilan =
        ImprimeEnPdf(travail, temporaire.fileName(), destination.miseEnPage, destination.titre,
                     destination.plage, &suivi, reglages.rectoVerso != ReglagesEnvoi::RectoVerso::Non);
    if (bilan.echec || bilan.annule || bilan.feuilles == 0)
        return bilan;
    // The callback answers true to stop, while SuiviEnvoi answers true to go on, hence the
    // negation.
    envoi = EnvoieACups(destination.imprimante, temporaire.fileName(), reglages,
                        [&suivi] { return !suivi.envoiContinue(); });
    bilan.annule = envoi.annule;
    if (!envoi.raison.isEmpty()) {
        bilan.echec = true;
        bilan.raisonEchec = envoi.raison;
    } else if (!envoi.annule) {
        // Taken is not printed: the versions wait for the job's pages.
        suivi.attendFin(envoi.travail);
        const SuiviTravail fin = SuitTravailCups(destination.imprimante, envoi.travail,
                                                 [&suivi] { return !suivi.attenteContinue(); });
        bilan.travailPerdu = fin.issue == IssueTravail::Perdu;
        bilan.enAttente = fin.issue == IssueTravail::EnAttente;
        // Copied whatever the issue, so a reason can be present while echec is false.
        bilan.raisonEchec = fin.raison;
    }
    return bilan;
}

} // namespace

BilanImpression ImprimeTravail(TravailImpression& travail, const DestinationTravail& destination,
                               SuiviEnvoi& suivi, Rapporteur& rapporteur) {
    rapporteur.pointeurOccupe(true);
    BilanImpression bilan;
    ResultatEnvoi envoi;
    if (!destination.refus.isEmpty())
        bilan = echec(destination.refus);
    else if (destination.versPdf)
        bilan = ImprimeEnPdf(travail, destination.cheminPdf, destination.miseEnPage, destination.titre,
                             destination.plage, &suivi);
    else
        bilan = imprimeParCups(travail, destination, suivi, envoi);
    suivi.termine();

    // Only a print that ended well becomes the version the next one compares with.
    QString versions;
    if (!bilan.echec && !bilan.annule && !bilan.travailPerdu && bilan.feuilles > 0) {
        // A job still waiting has its versions handed over with its queue and number instead of
        // being validated now.
        const Resultat retenues = bilan.enAttente
                                      ? travail.versionsEnAttente(destination.imprimante, envoi.travail)
                                      : travail.valideVersions();
        // A failure here leaves bilan as it is and only reaches the user through the message.
        if (!retenues)
            versions = retenues.raison();
    }
    rapporteur.pointeurOccupe(false);

    const MessageImpression fin = MessageFinImpression(bilan, destination.versPdf, destination.cheminPdf,
                                                       destination.imprimante, envoi.travail, versions);
    rapporteur.message(fin.icone, fin.texte);
    return bilan;
}

} // namespace brivelle
