/*
 * Gathers what a print needs before it is planned, then builds the job and words its progress.
 * CommenceImpression supplies the options, instant and layout that a front end can hand on to
 * PrepareTravail, which returns a job the caller owns.
 */
#include "commandes/preparationimpression.h"

#include "commandes/etattravailcups.h"
#include "impression/page/miseenpagefeuille.h"
#include "impression/sortie/nompdf.h"
#include "settings/configuration.h"
#include "systeme/horloge.h"

#include <QFileInfo>

namespace brivelle {

DebutImpression CommenceImpression(TypeSource type, const QString& repertoireCopie) {
    DebutImpression debut;
    debut.options = LitOptionsImpression(configuration().cheminConfiguration, type);
    debut.instant = maintenant();
    debut.miseEnPage = MiseEnPageParDefaut();
    // The name takes the instant set above, and the title below is cut from the name, so these
    // three steps keep their order.
    debut.nomPdf = NomPdfLibre(type, repertoireCopie, debut.instant);
    debut.titre = QFileInfo(debut.nomPdf).completeBaseName();
    return debut;
}

std::unique_ptr<TravailImpression> PrepareTravail(const QString& repertoire, const QStringList& noms,
                                                  TypeSource type, const OptionsImpression& options,
                                                  const QPageLayout& miseEnPage, const QDateTime& instant,
                                                  const OrigineCopie& origine) {
    // The job gets the size in points of the printable area, margins taken off, of the sheet as
    // adapted to one or two pages a sheet.
    const QPageLayout feuille = MiseEnPageFeuille(miseEnPage, options.deuxPagesParFeuille);
    auto travail = std::make_unique<TravailImpression>(repertoire, noms, type, options,
                                                       feuille.paintRectPoints().size().toSizeF(), instant,
                                                       EtatTravailDeCups());
    travail->definitOrigine(origine);
    return travail;
}

QString TexteProgression(const QString& modele, const QStringList& noms, int fichier, int nombreFichiers,
                         int pages) {
    // `fichier` counts from 0 and is shown from 1: index 0 of 3 reads « fichier 1 sur 3 ». An
    // index outside the list gives an empty name, and a « %2 » inside a file name stays as it is,
    // since all four places are filled at once.
    return modele.arg(noms.value(fichier), QString::number(fichier + 1), QString::number(nombreFichiers),
                      QString::number(pages));
}

} // namespace brivelle
