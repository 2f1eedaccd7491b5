#include "terminal/impressionterminal.h"

#include "commandes/etattravailcups.h"
#include "commandes/imprimetravail.h"
#include "impression/page/optionsimpression.h"
#include "impression/sortie/nompdf.h"
#include "impression/travail/impression.h"
#include "settings/configuration.h"
#include "systeme/horloge.h"
#include "systeme/lecteurs.h"
#include "systeme/nomsnatifs.h"
#include "terminal/chemins.h"
#include "terminal/typographie.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>

namespace brivelle {

namespace {

// How long a command waits for the printer to finish its job before it leaves the versions waiting.
constexpr qint64 AttenteImprimanteMs = 20000;

// The progress window's text, on the terminal's line. A command waits a while for the printer's pages, then
// leaves the versions waiting.
class SuiviTerminal : public SuiviEnvoi {
public:
    SuiviTerminal(const QStringList& noms, LigneProgression& progression, Rapporteur& rapporteur)
        : noms_(noms), progression_(progression), rapporteur_(rapporteur) {}
    // A signal stops the job as the progress window's Annuler does: nothing printed, nothing kept, the
    // temporary PDF removed.
    bool continuer(int fichier, int nombreFichiers, int pages) override {
        if (rapporteur_.arretDemande())
            return false;
        progression_.montre([&] {
            return typographie(QStringLiteral("Impression de %1 (fichier %2 sur %3, %4 pages faites)"))
                .arg(noms_.value(fichier), QString::number(fichier + 1), QString::number(nombreFichiers),
                     QString::number(pages));
        });
        return true;
    }
    bool envoiContinue() override {
        if (rapporteur_.arretDemande())
            return false;
        progression_.montre([] { return QStringLiteral("Envoi à l'imprimante…"); });
        return true;
    }
    void attendFin(int travail) override {
        progression_.montre([travail] {
            return typographie(QStringLiteral("Travail n° %1 à l'imprimante : en attente de ses pages…"))
                .arg(travail);
        });
        attente_.start();
    }
    // Stopped, the job prints on and its versions wait, as after the twenty seconds.
    bool attenteContinue() override {
        return !rapporteur_.arretDemande() && attente_.elapsed() <= AttenteImprimanteMs;
    }
    void termine() override { progression_.efface(); }

private:
    const QStringList& noms_;
    LigneProgression& progression_;
    Rapporteur& rapporteur_;
    QElapsedTimer attente_;
};

// The kind's options as brivelle.ini keeps them, with what the command line changed for this run.
OptionsImpression OptionsDuLancementSur(OptionsImpression options, const OptionsDuLancement& lancement) {
    options.deuxPagesParFeuille = lancement.deuxPagesParFeuille.value_or(options.deuxPagesParFeuille);
    options.pagesModifieesSeulement =
        lancement.pagesModifieesSeulement.value_or(options.pagesModifieesSeulement);
    options.tableDesMatieres = lancement.tableDesMatieres.value_or(options.tableDesMatieres);
    options.marquerChangements = lancement.marquerChangements.value_or(options.marquerChangements);
    return options;
}

} // namespace

void ImprimeDepuisTerminal(TypeSource type, const QString& repertoire, const QStringList& noms,
                           const DestinationImpression& destination, const OptionsDuLancement& lancement,
                           const QString& repertoireCopie, RapporteurTerminal& rapporteur,
                           LigneProgression& progression, const OrigineCopie& origine) {
    const OptionsImpression options =
        OptionsDuLancementSur(LitOptionsImpression(configuration().cheminConfiguration, type), lancement);
    const QDateTime instant = maintenant();
    const QString nomPdf = NomPdfLibre(type, repertoireCopie, instant);
    const QString titre = QFileInfo(nomPdf).completeBaseName();
    const QPageLayout miseEnPage = MiseEnPageParDefaut();
    std::unique_ptr<TravailImpression> travail =
        PrepareTravail(repertoire, noms, type, options, miseEnPage, instant, origine, EtatTravailDeCups());

    DestinationTravail vers;
    vers.versPdf = destination.sorte != DestinationImpression::Sorte::Imprimante;
    vers.imprimante = destination.imprimante;
    vers.miseEnPage = miseEnPage;
    vers.titre = titre;
    vers.feuilles.copies = lancement.copies;
    vers.reglages.rectoVerso = lancement.rectoVerso;
    QByteArray natif;
    if (vers.versPdf) {
        if (destination.sorte == DestinationImpression::Sorte::Pdf) {
            natif = cheminNatifDeLaLigne(destination.pdf);
            vers.cheminPdf = natif.isEmpty() ? QString::fromUtf8(destination.pdf) : QFile::decodeName(natif);
        } else {
            const QString chemin = joint(repertoireCopie, nomPdf);
            natif = cheminNatif(chemin).value_or(QByteArray());
            vers.cheminPdf = natif.isEmpty() ? chemin : QFile::decodeName(natif);
        }
        if (natif.isEmpty())
            vers.refus = QStringLiteral("Le lecteur de %1 n'existe pas.").arg(vers.cheminPdf);
    }
    SuiviTerminal suivi(noms, progression, rapporteur);
    const BilanImpression bilan = ImprimeTravail(*travail, vers, suivi, rapporteur);
    // A print that left a file out, or printed nothing, did not do what was asked; with only the changed
    // pages asked for and none changed, there was nothing to do.
    if (bilan.echec || !bilan.sautes.isEmpty() || bilan.travailPerdu ||
        (bilan.feuilles == 0 && !bilan.rienAImprimer))
        rapporteur.signale(Issue::Echec);
    else if (bilan.rienAImprimer)
        rapporteur.signale(Issue::RienAFaire);
    if (vers.versPdf && !bilan.echec && bilan.feuilles > 0)
        rapporteur.ecritSortie(depuisNatif(natif));
}

} // namespace brivelle
