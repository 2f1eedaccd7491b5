#pragma once

#include "impression/page/optionsimpression.h"
#include "impression/travail/travailimpression.h"
#include "settings/typesource.h"

#include <QDateTime>
#include <QPageLayout>
#include <QString>
#include <QStringList>

#include <memory>

namespace brivelle {

// What every print begins with, whichever front end asks for it: the kind's options as brivelle.ini keeps
// them, the print's instant, the page layout proposed, and the name of a PDF free in the copy directory,
// whose base is the job's title.
struct DebutImpression {
    OptionsImpression options;
    QDateTime instant;
    QPageLayout miseEnPage;
    QString nomPdf;
    QString titre;
};
DebutImpression CommenceImpression(TypeSource type, const QString& repertoireCopie);

// The job ready to plan, on sheets of that layout; `origine` is the copy run that brought the files, if one
// did. The jobs that earlier prints left waiting at a CUPS printer are settled as it is planned.
std::unique_ptr<TravailImpression> PrepareTravail(const QString& repertoire, const QStringList& noms,
                                                  TypeSource type, const OptionsImpression& options,
                                                  const QPageLayout& miseEnPage, const QDateTime& instant,
                                                  const OrigineCopie& origine = {});

// The progress of a print in the same words in the window and on the terminal's line. The front end may set
// `modele` first (the terminal's typography), before the names are put in.
inline const QString ModeleProgression =
    QStringLiteral("Impression de %1 (fichier %2 sur %3, %4 pages faites)");
QString TexteProgression(const QString& modele, const QStringList& noms, int fichier, int nombreFichiers,
                         int pages);
inline const QString TexteEnvoi = QStringLiteral("Envoi à l'imprimante…");
// %1: the job's number at the printer.
inline const QString ModeleAttente =
    QStringLiteral("Travail n° %1 à l'imprimante : en attente de ses pages…");

} // namespace brivelle
