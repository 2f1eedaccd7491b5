#include "impressioncopie.h"

#include "choiximpression.h"
#include "dialogueimpression.h"
#include "fenetreprogression.h"

#include "commandes/fichiersaimprimer.h"
#include "commandes/imprimetravail.h"
#include "commandes/nonimprimes.h"
#include "commandes/preparationimpression.h"
#include "impression/sortie/envoicups.h"
#include "settings/configuration.h"
#include "systeme/lecteurs.h"
#include "systeme/nomsnatifs.h"

#include <QCoreApplication>
#include <QPrinter>
#include <QPrinterInfo>
#include <QProgressDialog>

namespace brivelle {

namespace {

// Keeps the progress window up to date and says whether the user pressed Annuler.
class SuiviFenetre : public SuiviEnvoi {
public:
    SuiviFenetre(const QStringList& noms, QWidget* parent)
        : noms_(noms), progression_(QStringLiteral("Impression…"), QStringLiteral("Annuler"), 0,
                                    int(noms.size()), parent) {
        prepareFenetreProgression(progression_, QStringLiteral("dlgProgressionImpression"), Qt::WindowModal,
                                  500);
    }
    bool continuer(int fichier, int nombreFichiers, int pages) override {
        progression_.setValue(fichier);
        progression_.setLabelText(TexteProgression(ModeleProgression, noms_, fichier, nombreFichiers, pages));
        QCoreApplication::processEvents();
        return !progression_.wasCanceled();
    }
    bool envoiContinue() override {
        progression_.setLabelText(TexteEnvoi);
        QCoreApplication::processEvents();
        return !progression_.wasCanceled();
    }
    // The job is at the printer: Annuler now only stops the waiting, the job prints on.
    void attendFin(int travail) override {
        progression_.reset();
        progression_.setRange(0, 0);
        progression_.setCancelButtonText(QStringLiteral("Ne plus attendre"));
        progression_.setLabelText(
            (ModeleAttente + QStringLiteral("\nCe qui est imprimé sera retenu quand elles seront sorties."))
                .arg(travail));
        // A progress window shows itself only as its value moves, and a wait has none: without this a short
        // job that never showed its drawing would wait unseen, with no way to stop waiting.
        progression_.show();
    }
    bool attenteContinue() override {
        QCoreApplication::processEvents();
        return !progression_.wasCanceled();
    }
    void termine() override {
        progression_.reset();
        progression_.hide();
    }

private:
    // A reference, not a copy: the list given to the constructor must outlive this object.
    const QStringList& noms_;
    QProgressDialog progression_;
};

// Copies and collation come with the sheets (FeuillesDe): a PDF repeats the sheets, a printer is told.
ReglagesEnvoi reglagesDe(const QPrinter& imprimante) {
    ReglagesEnvoi reglages;
    switch (imprimante.duplex()) {
    case QPrinter::DuplexLongSide:
    case QPrinter::DuplexAuto:
        reglages.rectoVerso = ReglagesEnvoi::RectoVerso::BordLong;
        break;
    case QPrinter::DuplexShortSide:
        reglages.rectoVerso = ReglagesEnvoi::RectoVerso::BordCourt;
        break;
    case QPrinter::DuplexNone:
        break;
    }
    reglages.titre = imprimante.docName();
    reglages.autres = OptionsCupsDe(imprimante);
    return reglages;
}

} // namespace

namespace {

void imprimeFichiers(TypeSource type, const OrigineCopie& origine, const QString& repertoireCopie,
                     const QStringList& noms, ChoixImpression& choix, Rapporteur& rapporteur,
                     QWidget* parent) {
    const DebutImpression debut = CommenceImpression(type, repertoireCopie);
    OptionsImpression options = debut.options;
    const QDateTime& instant = debut.instant;

    QPrinter imprimante(QPrinter::HighResolution);
    imprimante.setDocName(debut.titre);
    imprimante.setCreator(TitreProgramme);
    imprimante.setPageLayout(debut.miseEnPage);
    if (const std::optional<QByteArray> natif = cheminNatif(joint(repertoireCopie, debut.nomPdf)))
        imprimante.setOutputFileName(depuisNatif(*natif));
    // A printer comes first when there is one; the PDF name waits in the dialog for whoever picks a file.
    if (!QPrinterInfo::availablePrinterNames().isEmpty())
        imprimante.setOutputFormat(QPrinter::NativeFormat);

    // The preview is the whole job: it is planned in the background, a sheet at a time.
    const auto prepareApercu = [&](const OptionsImpression& choisies, const QPageLayout& miseEnPage) {
        return PrepareTravail(repertoireCopie, noms, type, choisies, miseEnPage, instant, origine);
    };
    std::unique_ptr<TravailImpression> planifie;
    OptionsImpression optionsPlanifiees;
    QPageLayout miseEnPagePlanifiee;
    const auto garde = [&](std::unique_ptr<TravailImpression> travail, const OptionsImpression& choisies,
                           const QPageLayout& miseEnPage) {
        planifie = std::move(travail);
        optionsPlanifiees = choisies;
        miseEnPagePlanifiee = miseEnPage;
    };
    ChoixFeuilles feuilles;
    if (!choix.choisit(parent, imprimante, options, {prepareApercu, garde}, feuilles))
        return;
    SauveOptionsImpression(configuration().cheminConfiguration, type, options);

    DestinationTravail destination;
    destination.versPdf =
        imprimante.outputFormat() == QPrinter::PdfFormat || !imprimante.outputFileName().isEmpty();
    destination.cheminPdf = imprimante.outputFileName();
    destination.imprimante = imprimante.printerName();
    destination.miseEnPage = imprimante.pageLayout();
    destination.titre = imprimante.docName();
    destination.feuilles = feuilles;
    destination.reglages = reglagesDe(imprimante);
    // The preview's job prints as it is unless the print dialog changed the sheets.
    std::unique_ptr<TravailImpression> travail =
        planifie && optionsPlanifiees == options && miseEnPagePlanifiee == destination.miseEnPage
            ? std::move(planifie)
            : PrepareTravail(repertoireCopie, noms, type, options, destination.miseEnPage, instant, origine);
    SuiviFenetre suivi(noms, parent);
    ImprimeTravail(*travail, destination, suivi, rapporteur);
}

} // namespace

void ImprimeCopie(TypeSource type, const OrigineCopie& origine, const QString& repertoireCopie,
                  const QStringList& copies, ChoixImpression& choix, Rapporteur& rapporteur,
                  QWidget* parent) {
    imprimeFichiers(type, origine, repertoireCopie, FichiersAImprimer(type, repertoireCopie, copies), choix,
                    rapporteur, parent);
}

void ImprimeNonImprimes(TypeSource type, const QString& repertoireCopie, ChoixImpression& choix,
                        Rapporteur& rapporteur, QWidget* parent) {
    const Rattrapage rattrapage = ChoisitRattrapage(type, repertoireCopie, rapporteur);
    if (!rattrapage.fin)
        imprimeFichiers(type, OrigineCopie(), repertoireCopie, rattrapage.noms, choix, rapporteur, parent);
}

void ImprimeFichier(TypeSource type, const QString& chemin, ChoixImpression& choix, Rapporteur& rapporteur,
                    QWidget* parent) {
    const Valeur<FichiersImpression> fichier = FichiersDesChemins({chemin});
    if (!fichier) {
        rapporteur.message(Icone::Critique, fichier.raison());
        return;
    }
    imprimeFichiers(type, OrigineCopie(), fichier->repertoire, fichier->noms, choix, rapporteur, parent);
}

} // namespace brivelle
