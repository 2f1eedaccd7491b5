#include "impressioncopie.h"

#include "choiximpression.h"
#include "erreurcups.h"

#include "impression/impression.h"
#include "settings/configuration.h"
#include "systeme/horloge.h"
#include "systeme/lecteurs.h"
#include "systeme/nomsnatifs.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QPrinter>
#include <QPrinterInfo>
#include <QProgressDialog>

namespace brivelle {

namespace {

// Files shown in the preview: enough to judge the layout, never the wait of a thousand files.
constexpr int FichiersApercu = 20;

// Keeps the progress window up to date and says whether the user pressed Annuler.
class SuiviFenetre : public SuiviImpression {
public:
    SuiviFenetre(const QStringList& noms, QWidget* parent)
        : noms_(noms), progression_(QStringLiteral("Impression…"), QStringLiteral("Annuler"), 0,
                                    int(noms.size()), parent) {
        progression_.setObjectName(QStringLiteral("dlgProgressionImpression"));
        progression_.setWindowTitle(TitreProgramme);
        progression_.setWindowModality(Qt::WindowModal);
        progression_.setMinimumDuration(500);
        progression_.setAutoClose(false);
        progression_.setAutoReset(false);
    }
    bool continuer(int fichier, int nombreFichiers, int pages) override {
        progression_.setValue(fichier);
        progression_.setLabelText(QStringLiteral("Impression de %1 (fichier %2 sur %3, %4 pages faites)")
                                      .arg(noms_.value(fichier))
                                      .arg(fichier + 1)
                                      .arg(nombreFichiers)
                                      .arg(pages));
        QCoreApplication::processEvents();
        return !progression_.wasCanceled();
    }

private:
    const QStringList& noms_;
    QProgressDialog progression_;
};

QString nombre(int n, const QString& singulier, const QString& pluriel) {
    return QStringLiteral("%1 %2").arg(n).arg(n > 1 ? pluriel : singulier);
}

QString texteBilan(const BilanImpression& bilan) {
    QString texte = QStringLiteral("%1 et %2 imprimés.")
                        .arg(nombre(bilan.fichiers, QStringLiteral("fichier"), QStringLiteral("fichiers")),
                             nombre(bilan.pages, QStringLiteral("page"), QStringLiteral("pages")));
    if (!bilan.sautes.isEmpty()) {
        texte += QStringLiteral("\n\nFichiers non imprimés :");
        for (const FichierSaute& saute : bilan.sautes)
            texte += QStringLiteral("\n%1 : %2").arg(saute.nom, saute.raison);
    }
    return texte;
}

} // namespace

void ImprimeCopie(TypeSource type, const QString& repertoireCopie, const QStringList& entreesControle,
                  ChoixImpression& choix, Rapporteur& rapporteur, QWidget* parent) {
    const QStringList noms = FichiersAImprimer(type, repertoireCopie, entreesControle);
    const QString fichierConfiguration = configuration().cheminConfiguration;
    OptionsImpression options = LitOptionsImpression(fichierConfiguration);

    const QString nomPdf = NomPdfParDefaut(type, maintenant());
    QPrinter imprimante(QPrinter::HighResolution);
    imprimante.setDocName(QFileInfo(nomPdf).completeBaseName());
    imprimante.setCreator(TitreProgramme);
    // Room for the holes of a binder and for the printer's own unprintable edge.
    imprimante.setPageMargins(QMarginsF(15, 12, 12, 12), QPageLayout::Millimeter);
    if (const std::optional<QByteArray> natif = cheminNatif(joint(repertoireCopie, nomPdf)))
        imprimante.setOutputFileName(depuisNatif(*natif));
    // A printer comes first when there is one; the PDF name waits in the dialog for whoever picks a file.
    if (!QPrinterInfo::availablePrinterNames().isEmpty())
        imprimante.setOutputFormat(QPrinter::NativeFormat);

    const QStringList apercu = noms.first(std::min<qsizetype>(noms.size(), FichiersApercu));
    const auto peintApercu = [&](QPrinter& support, const OptionsImpression& choisies) {
        // Two pages per sheet turn the sheet; turning the option off in the preview turns it back.
        if (!choisies.deuxPagesParFeuille)
            support.setPageOrientation(QPageLayout::Portrait);
        Imprime(support, repertoireCopie, apercu, choisies);
    };
    QString remarque;
    if (apercu.size() < noms.size())
        remarque = QStringLiteral("L'aperçu montre les %1 premiers fichiers sur %2.")
                       .arg(apercu.size())
                       .arg(noms.size());
    if (!choix.choisit(parent, imprimante, options, {peintApercu, remarque}))
        return;
    SauveOptionsImpression(fichierConfiguration, options);

    rapporteur.pointeurOccupe(true);
    BilanImpression bilan;
    {
        SuiviFenetre suivi(noms, parent);
        // A file chosen in the dialog is a PDF, written whole or not at all, whatever the printer's format.
        if (imprimante.outputFormat() == QPrinter::PdfFormat || !imprimante.outputFileName().isEmpty()) {
            bilan =
                ImprimeEnPdf(imprimante.outputFileName(), imprimante.pageLayout(), imprimante.resolution(),
                             imprimante.docName(), repertoireCopie, noms, options, &suivi);
        } else {
            bilan = Imprime(imprimante, repertoireCopie, noms, options, &suivi);
            if (bilan.annule)
                imprimante.abort();
            else if (imprimante.printerState() == QPrinter::Error)
                bilan.echec = true;
            else if (const std::optional<QString> refus = refusCups(); refus && bilan.fichiers > 0) {
                bilan.echec = true;
                bilan.raisonEchec = *refus;
            }
        }
    }
    rapporteur.pointeurOccupe(false);

    if (bilan.echec) {
        const bool pdf = !imprimante.outputFileName().isEmpty();
        QString texte = pdf ? QStringLiteral("Le fichier PDF « %1 » n'a pas pu être écrit.")
                                  .arg(imprimante.outputFileName())
                            : QStringLiteral("L'imprimante « %1 » n'a pas accepté l'impression.")
                                  .arg(imprimante.printerName());
        if (!bilan.raisonEchec.isEmpty())
            texte += QStringLiteral("\n") + bilan.raisonEchec;
        rapporteur.message(Icone::Critique, texte);
    } else if (bilan.annule) {
        rapporteur.message(Icone::Information, QStringLiteral("Impression annulée : rien n'a été imprimé."));
    } else {
        rapporteur.message(Icone::Information, texteBilan(bilan));
    }
}

} // namespace brivelle
