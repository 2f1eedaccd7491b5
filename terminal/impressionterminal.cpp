#include "terminal/impressionterminal.h"

#include "commandes/imprimetravail.h"
#include "commandes/preparationimpression.h"
#include "systeme/lecteurs.h"
#include "systeme/nomsnatifs.h"
#include "terminal/chemins.h"
#include "terminal/typographie.h"

#include <QElapsedTimer>
#include <QFile>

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
            return TexteProgression(typographie(ModeleProgression), noms_, fichier, nombreFichiers, pages);
        });
        return true;
    }
    bool envoiContinue() override {
        if (rapporteur_.arretDemande())
            return false;
        progression_.montre([] { return TexteEnvoi; });
        return true;
    }
    void attendFin(int travail) override {
        progression_.montre([travail] { return typographie(ModeleAttente).arg(travail); });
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

// The sides chosen, as CUPS is told them.
ReglagesEnvoi::RectoVerso rectoVersoCups(RectoVerso cotes) {
    switch (cotes) {
    case RectoVerso::BordLong:
        return ReglagesEnvoi::RectoVerso::BordLong;
    case RectoVerso::BordCourt:
        return ReglagesEnvoi::RectoVerso::BordCourt;
    case RectoVerso::Non:
        break;
    }
    return ReglagesEnvoi::RectoVerso::Non;
}

} // namespace

void ImprimeDepuisTerminal(TypeSource type, const QString& repertoire, const QStringList& noms,
                           const DestinationImpression& destination, const OptionsDuLancement& lancement,
                           const QString& repertoireCopie, RapporteurTerminal& rapporteur,
                           LigneProgression& progression, const OrigineCopie& origine) {
    const DebutImpression debut = CommenceImpression(type, repertoireCopie);
    const OptionsImpression options = OptionsDuLancementSur(debut.options, lancement);
    const QPageLayout& miseEnPage = debut.miseEnPage;
    std::unique_ptr<TravailImpression> travail =
        PrepareTravail(repertoire, noms, type, options, miseEnPage, debut.instant, origine);

    DestinationTravail vers;
    vers.versPdf = destination.sorte != DestinationImpression::Sorte::Imprimante;
    vers.imprimante = destination.imprimante;
    vers.miseEnPage = miseEnPage;
    vers.titre = debut.titre;
    vers.feuilles.copies = lancement.copies;
    vers.reglages.rectoVerso = rectoVersoCups(lancement.rectoVerso);
    QByteArray natif;
    if (vers.versPdf) {
        if (destination.sorte == DestinationImpression::Sorte::Pdf) {
            natif = cheminNatifDeLaLigne(destination.pdf);
            vers.cheminPdf = natif.isEmpty() ? QString::fromUtf8(destination.pdf) : QFile::decodeName(natif);
        } else {
            const QString chemin = joint(repertoireCopie, debut.nomPdf);
            natif = cheminNatif(chemin).value_or(QByteArray());
            vers.cheminPdf = natif.isEmpty() ? chemin : QFile::decodeName(natif);
        }
        if (natif.isEmpty())
            vers.refus = QStringLiteral("Le lecteur de %1 n'existe pas.").arg(vers.cheminPdf);
    }
    SuiviTerminal suivi(noms, progression, rapporteur);
    const ResultatImpression resultat = ImprimeTravail(*travail, vers, suivi, rapporteur);
    const BilanImpression& bilan = resultat.bilan;
    // A print that left a file out, or printed nothing, did not do what was asked; with only the changed
    // pages asked for and none changed, there was nothing to do. Stopped by a signal after some sheets, the
    // signal says how the command ended.
    switch (resultat.fin) {
    case FinImpression::Imprimee:
    case FinImpression::Annulee:
        break;
    case FinImpression::RienAImprimer:
        rapporteur.signale(Issue::RienAFaire);
        break;
    case FinImpression::Incomplete:
    case FinImpression::RienImprime:
    case FinImpression::Echec:
        rapporteur.signale(Issue::Echec);
        break;
    }
    if (vers.versPdf && !bilan.echec && bilan.feuilles > 0)
        rapporteur.ecritSortie(depuisNatif(natif));
}

} // namespace brivelle
