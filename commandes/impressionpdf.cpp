#include "commandes/impressionpdf.h"

#include "impression/page/miseenpagefeuille.h"
#include "systeme/raisonsysteme.h"
#include "systeme/temporaires.h"

#include <QFile>
#include <QFileInfo>
#include <QPdfWriter>
#include <QSaveFile>

#include <cerrno>

namespace brivelle {

namespace {

// Qt words its reasons in English; the system's own, when it left one, is said in French.
QString raisonDe(const QFileDevice& fichier, int erreur) {
    return erreur != 0 ? raisonSysteme(erreur) : fichier.errorString();
}

// Text is laid on a grid of points; this is fine enough that no glyph lands off it.
constexpr int ResolutionPdf = 1200;

} // namespace

BilanImpression ImprimeEnPdf(TravailImpression& travail, const QString& cheminPdf,
                             const QPageLayout& miseEnPage, const QString& titre, const ChoixFeuilles& choix,
                             SuiviImpression* suivi, bool rectoVerso) {
    QSaveFile fichier(cheminPdf);
    errno = 0;
    // Qt refuses a folder in English, without a system error: said here in the system's French words.
    const bool repertoire = QFileInfo(cheminPdf).isDir();
    if (repertoire || !fichier.open(QIODevice::WriteOnly)) {
        BilanImpression bilan;
        bilan.echec = true;
        bilan.raisonEchec = repertoire ? raisonSysteme(EISDIR) : raisonDe(fichier, errno);
        return bilan;
    }
    BilanImpression bilan;
    {
        QPdfWriter pdf(&fichier);
        pdf.setPageLayout(MiseEnPageFeuille(miseEnPage, travail.gabarit().deuxPages));
        pdf.setResolution(ResolutionPdf);
        pdf.setTitle(titre);
        pdf.setCreator(QStringLiteral("Brivelle"));
        bilan = travail.imprime(pdf, choix, suivi, rectoVerso);
    }
    if (bilan.echec || bilan.annule || bilan.feuilles == 0) {
        fichier.cancelWriting();
        return bilan;
    }
    errno = 0;
    if (!fichier.commit()) {
        bilan.echec = true;
        bilan.raisonEchec = raisonDe(fichier, errno);
        return bilan;
    }
    // The PDF's new name is durable too before the print is said to be done.
    if (const int erreur = rendRepertoireNatifDurable(QFile::encodeName(QFileInfo(cheminPdf).absolutePath()));
        erreur != 0) {
        bilan.echec = true;
        bilan.raisonEchec = raisonSysteme(erreur);
    }
    return bilan;
}

} // namespace brivelle
