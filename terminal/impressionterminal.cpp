#include "terminal/impressionterminal.h"

#include "impression/envoicups.h"
#include "impression/impression.h"
#include "impression/messageimpression.h"
#include "impression/nompdf.h"
#include "impression/optionsimpression.h"
#include "settings/configuration.h"
#include "systeme/horloge.h"
#include "systeme/lecteurs.h"
#include "systeme/nomsnatifs.h"
#include "terminal/chemins.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

namespace brivelle {

namespace {

// How long a command waits for the printer to finish its job before it leaves the versions waiting.
constexpr qint64 AttenteImprimanteMs = 20000;

// The progress window's text, on the terminal's line.
class SuiviTerminal : public SuiviImpression {
public:
    SuiviTerminal(const QStringList& noms, LigneProgression& progression)
        : noms_(noms), progression_(progression) {}
    bool continuer(int fichier, int nombreFichiers, int pages) override {
        progression_.montre([&] {
            return QStringLiteral("Impression de %1 (fichier %2 sur %3, %4 pages faites)")
                .arg(noms_.value(fichier), QString::number(fichier + 1), QString::number(nombreFichiers),
                     QString::number(pages));
        });
        return true;
    }

private:
    const QStringList& noms_;
    LigneProgression& progression_;
};

BilanImpression echec(const QString& raison) {
    BilanImpression bilan;
    bilan.echec = true;
    bilan.raisonEchec = raison;
    return bilan;
}

} // namespace

void ImprimeDepuisTerminal(TypeSource type, const QString& repertoire, const QStringList& noms,
                           const DestinationImpression& destination, const QString& repertoireCopie,
                           RapporteurTerminal& rapporteur, LigneProgression& progression,
                           const OrigineCopie& origine) {
    const OptionsImpression options = LitOptionsImpression(configuration().cheminConfiguration, type);
    const QDateTime instant = maintenant();
    const QString nomPdf = NomPdfLibre(type, repertoireCopie, instant);
    const QString titre = QFileInfo(nomPdf).completeBaseName();
    const QPageLayout miseEnPage = MiseEnPageParDefaut();
    std::unique_ptr<TravailImpression> travail =
        PrepareTravail(repertoire, noms, type, options, miseEnPage, instant, origine);
    SuiviTerminal suivi(noms, progression);

    const bool versPdf = destination.sorte != DestinationImpression::Sorte::Imprimante;
    QString cheminPdf;
    QByteArray natif;
    BilanImpression bilan;
    ResultatEnvoi envoi;
    if (versPdf) {
        if (destination.sorte == DestinationImpression::Sorte::Pdf) {
            natif = cheminNatifDeLaLigne(destination.pdf);
            cheminPdf = natif.isEmpty() ? QString::fromUtf8(destination.pdf) : QFile::decodeName(natif);
        } else {
            const QString chemin = joint(repertoireCopie, nomPdf);
            natif = cheminNatif(chemin).value_or(QByteArray());
            cheminPdf = natif.isEmpty() ? chemin : QFile::decodeName(natif);
        }
        if (natif.isEmpty())
            bilan = echec(QStringLiteral("Le lecteur de %1 n'existe pas.").arg(cheminPdf));
        else
            bilan = ImprimeEnPdf(*travail, cheminPdf, miseEnPage, titre, {}, &suivi);
    } else {
        // The printer gets nothing of a job that failed half-way: it is drawn whole into a PDF first.
        QTemporaryFile temporaire(QDir::tempPath() + QStringLiteral("/brivelle-XXXXXX.pdf"));
        if (!temporaire.open()) {
            bilan = echec(temporaire.errorString());
        } else {
            temporaire.close();
            bilan = ImprimeEnPdf(*travail, temporaire.fileName(), miseEnPage, titre, {}, &suivi);
            if (!bilan.echec && bilan.feuilles > 0) {
                progression.montre([] { return QStringLiteral("Envoi à l'imprimante…"); });
                ReglagesEnvoi reglages;
                reglages.titre = titre;
                envoi = EnvoieACups(destination.imprimante, temporaire.fileName(), reglages);
                if (!envoi.raison.isEmpty()) {
                    bilan = echec(envoi.raison);
                } else {
                    // Taken is not printed: the versions wait for the job's pages, a while; then they wait
                    // beside the store, and the next print asks CUPS again.
                    progression.montre([&envoi] {
                        return QStringLiteral("Travail n° %1 à l'imprimante : en attente de ses pages…")
                            .arg(envoi.travail);
                    });
                    QElapsedTimer attente;
                    attente.start();
                    const SuiviTravail fin =
                        SuitTravailCups(destination.imprimante, envoi.travail,
                                        [&attente] { return attente.elapsed() > AttenteImprimanteMs; });
                    bilan.travailPerdu = fin.issue == IssueTravail::Perdu;
                    bilan.enAttente = fin.issue == IssueTravail::EnAttente;
                    bilan.raisonEchec = fin.raison;
                }
            }
        }
    }
    progression.efface();
    // Only a print that ended well becomes the version the next one compares with.
    QString versions;
    if (!bilan.echec && !bilan.travailPerdu && bilan.feuilles > 0) {
        const Resultat retenues = bilan.enAttente
                                      ? travail->versionsEnAttente(destination.imprimante, envoi.travail)
                                      : travail->valideVersions();
        if (!retenues)
            versions = retenues.raison();
    }

    const MessageImpression fin =
        MessageFinImpression(bilan, versPdf, cheminPdf, destination.imprimante, envoi.travail, versions);
    rapporteur.message(fin.icone, fin.texte);
    // A print that left a file out, or printed nothing, did not do what was asked; with only the changed
    // pages asked for and none changed, there was nothing to do.
    if (!bilan.sautes.isEmpty() || bilan.travailPerdu || (bilan.feuilles == 0 && !bilan.rienAImprimer))
        rapporteur.signale(Issue::Echec);
    else if (bilan.rienAImprimer)
        rapporteur.signale(Issue::RienAFaire);
    if (versPdf && !bilan.echec && bilan.feuilles > 0)
        rapporteur.ecritSortie(depuisNatif(natif));
}

} // namespace brivelle
