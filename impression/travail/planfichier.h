#pragma once

#include "impression/coloration/coloration.h"
#include "impression/memoire/classeur.h"
#include "impression/memoire/marques.h"
#include "impression/memoire/versionsimprimees.h"
#include "impression/page/gabarit.h"
#include "impression/page/miseenpage.h"
#include "impression/page/pagination.h"
#include "impression/page/resumefichier.h"
#include "impression/texte/pagecode.h"
#include "impression/travail/reimpressionclasseur.h"
#include "settings/typesource.h"
#include "systeme/dossier.h"
#include "systeme/fichierlu.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <algorithm>
#include <memory>
#include <optional>
#include <vector>

namespace brivelle {

// Beyond this size a file and its printed version are not compared: both must be held to compare them.
constexpr qint64 TailleComparee = 32 * 1024 * 1024;

// What every file of a job is planned with: where the files are read and where they come from, the options,
// the sheet's template, the decoders and the highlighting.
struct CadrePlan {
    CadrePlan(QString repertoire, TypeSource type, const OptionsImpression& options, const Gabarit& gabarit)
        : repertoire(std::move(repertoire)), options(options), gabarit(gabarit), decodeur(options.pageCode),
          decodeurListe(PageCode::Utf8), coloration(type) {}

    QString repertoire;
    // The copy run that brought the files, when one did: its source directory and when it chose its files.
    QString source;
    QDateTime instantCopie;
    OptionsImpression options;
    Gabarit gabarit;
    Decodeur decodeur;
    Decodeur decodeurListe; // the listing is written in the system's encoding
    Coloration coloration;

    // Every page keeps a row under its header for a note (what changed, what to do with the binder) while
    // changes are marked, so that a page laid out again for a reprint holds what it held.
    bool noteReservee() const { return options.marquerChangements; }
    // Rows of code on a page: the note's row is kept while changes are marked.
    int rangeesParPage() const { return std::max(1, gabarit.rangees() - (noteReservee() ? 1 : 0)); }
    int feuillesDe(int pages) const { return gabarit.deuxPages ? (pages + 1) / 2 : pages; }
};

// The plan of one file of a job: opened, compared with its version last printed, its pages counted a step at
// a time, and when only its changed pages print, its reprint for the binder. Once planned, any of its pages
// can be laid out again alone.
class PlanFichier {
public:
    PlanFichier(const CadrePlan& cadre, QString nom, bool liste)
        : cadre_(cadre), nom_(std::move(nom)), liste_(liste) {}

    // Opens the file and compares it with its version in `versions`, once; `raison` then says why it is
    // skipped, if it is.
    void ouvre(VersionsImprimees& versions);
    // Plans a little more of an open file; `faites` counts the pages planned.
    void planifie(int& faites);

    const QString& nom() const { return nom_; }
    bool ouvert() const { return ouvert_; }
    // Why it is skipped, when it is.
    const QString& raison() const { return raison_; }
    bool complet() const { return complet_; }
    // The pages that print (so far, until complete).
    int pages() const { return reimpression_ ? reimpression_->pages() : pages_; }
    // The pages of a fresh print of the file, for a file in the binder: 0 when not counted.
    int pagesNeuves() const { return pagesNeuves_; }
    const IdentiteFichier& identite() const { return identite_; }
    // Only the changed pages print, each in the place of leaves of the binder.
    bool enPartie() const { return reimpression_.has_value(); }
    // What to do with the binder's leaves of it.
    const ConsigneClasseur& consigne() const {
        return reimpression_ ? reimpression_->consigne() : reedition_;
    }
    // Its leaves in the binder once this print is filed.
    int feuillesDansClasseur() const {
        return reimpression_ ? int(classeur_.pages.size()) : cadre_.feuillesDe(pages());
    }

    // A pagination of the file as planned, read from `fichier`.
    std::unique_ptr<Pagination> pagination(const FichierLu& fichier) const {
        return std::make_unique<Pagination>(fichier, decodeur(), coloration(), colonnes_, rangees_);
    }
    // Lays out planned page `page` on a pagination of the file, placed anywhere.
    void pageDe(int page, Pagination& pagination, QList<Rangee>& rangees) const;
    EnteteFichier entete(int page) const;
    MarquesPage marquesPage(int page) const;
    const Gouttiere& gouttiere() const { return gouttiere_; }
    // Where a page's sheet goes in the binder, for a footer without a note row.
    QString notePied(int page) const;
    // The file's row in the table of contents, but for its sheet.
    LigneTable ligneTable() const;

    // Keeps the version of the file printed (see VersionsImprimees::retient), read from the very file read
    // for the pages; false when the file changed while it printed.
    bool gardeVersion(VersionsImprimees& versions, const FichierLu& lu) const;

private:
    // The marks against the printed version, the summary, and when only the changed pages print the binder's
    // map of that version, if it can be used.
    std::optional<PlanClasseur> compare(VersionsImprimees& versions, const FichierLu& fichier,
                                        QString& refus);
    void choisitClasseur(std::optional<PlanClasseur> ancien, const QString& refus);
    void reedite(const QString& pourquoi);
    void planifiePageEntiere(int& faites);
    void termine();
    int comptePagesNeuves() const;
    QString raisonReedition() const;
    QString noteReedition() const;
    QString miseEnPage() const;
    const Decodeur& decodeur() const { return liste_ ? cadre_.decodeurListe : cadre_.decodeur; }
    const Coloration* coloration() const {
        return liste_ || !cadre_.options.coloration ? nullptr : &cadre_.coloration;
    }

    const CadrePlan& cadre_;
    QString nom_;
    bool liste_ = false;
    bool ouvert_ = false;
    QString raison_;
    QString source_; // the source directory it came from, when known: its binder is that directory's
    InfoFichier info_;
    IdentiteFichier identite_; // of the bytes planned; the print reads these or skips the file
    Gouttiere gouttiere_;
    int colonnes_ = 1;
    int rangees_ = 0; // of code on each page, under the header and the note row
    int pages_ = 0;   // of a print of the whole file
    bool complet_ = false;
    // Where every EcartReperes-th page starts, counted over all pages: few enough for a file of gigabytes.
    std::vector<PositionPagination> reperes_;
    // Against the version last printed, when there is one.
    std::optional<MarquesChangement> marques_;
    int lignesAvant_ = 0; // of the version last printed
    int lignesMaintenant_ = 0;
    bool inchange_ = false; // only the changed pages print, and none changed
    ResumeFichier resume_;
    // The binder's pages as they will stand once this print is done.
    PlanClasseur classeur_;
    std::optional<ReimpressionClasseur> reimpression_;
    // The file printed whole for a binder that holds an older print of it.
    ConsigneClasseur reedition_;
    int pagesNeuves_ = 0;
    int lignes_ = 0;
    // While the file is being planned.
    std::optional<FichierLu> fichier_;
    std::unique_ptr<Pagination> pagination_;
};

} // namespace brivelle
