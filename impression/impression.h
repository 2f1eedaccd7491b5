#pragma once

#include "optionsimpression.h"
#include "settings/typesource.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

class QPagedPaintDevice;
class QPageLayout;

namespace brivelle {

// A file that was not printed, and why, in French.
struct FichierSaute {
    QString nom;
    QString raison;
};

struct BilanImpression {
    int fichiers = 0;
    int pages = 0;
    QList<FichierSaute> sautes;
    bool annule = false;
    // The device refused the job or failed as it closed: nothing usable came out.
    bool echec = false;
    QString raisonEchec;
};

// Told before each page; returns false to stop the print.
class SuiviImpression {
public:
    virtual ~SuiviImpression() = default;
    virtual bool continuer(int fichier, int nombreFichiers, int pages) = 0;
};

// The files to print after a copy: the kind's listing if it is in the copy directory, then each copied
// name once, in the order of the check list (whose entries read "N° k : name").
QStringList FichiersAImprimer(TypeSource type, const QString& repertoireCopie,
                              const QStringList& entreesControle);

// The PDF proposed by default, in the copy directory: impression_c_2026-12-13_1430.pdf.
QString NomPdfParDefaut(TypeSource type, const QDateTime& instant);

// Prints the files of a directory (drive form) on the device, one page at a time. Files that vanished, cannot
// be read or are binary are skipped and named in the result.
BilanImpression Imprime(QPagedPaintDevice& support, const QString& repertoire, const QStringList& noms,
                        const OptionsImpression& options, SuiviImpression* suivi = nullptr);

// The same into a PDF file (native path), written whole or not at all: the pages go to a temporary file
// beside it, renamed over it only when the print ends well and printed something.
BilanImpression ImprimeEnPdf(const QString& cheminPdf, const QPageLayout& miseEnPage, int resolution,
                             const QString& titre, const QString& repertoire, const QStringList& noms,
                             const OptionsImpression& options, SuiviImpression* suivi = nullptr);

} // namespace brivelle
