#pragma once

#include "impression/coloration/coloration.h"
#include "impression/memoire/classeur.h"
#include "impression/memoire/versionsimprimees.h"
#include "impression/page/gabarit.h"
#include "impression/page/miseenpage.h"
#include "impression/texte/pagecode.h"
#include "impression/travail/choixfeuilles.h"
#include "impression/travail/feuilleconsignes.h"
#include "impression/travail/planfichier.h"
#include "settings/typesource.h"
#include "systeme/dossier.h"
#include "systeme/resultat.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

class QPagedPaintDevice;
class QPainter;

namespace brivelle {

class FichierLu;

// A file that was not printed, and why, in French.
struct FichierSaute {
    QString nom;
    QString raison;
};

// What to do with the sheets of a file of which only the changed pages printed.
struct ConsigneFichier {
    QString nom;
    QString texte;
    ConsigneClasseur consigne;
};

struct BilanImpression {
    int fichiers = 0;
    int pages = 0;
    int feuilles = 0;
    int feuillesEconomisees = 0; // by printing only the changed pages
    int feuillesConsignes = 0;   // the filing instructions at the start of the job
    QList<FichierSaute> sautes;
    QList<ConsigneFichier> consignes;
    // Only the changed pages were asked for, and no file changed since it was printed.
    bool rienAImprimer = false;
    bool annule = false;
    // The device refused the job or failed as it closed: nothing usable came out.
    bool echec = false;
    // The printer took the job, which was then cancelled or aborted: nothing came out.
    bool travailPerdu = false;
    // The printer took the job but has not finished it yet.
    bool enAttente = false;
    QString raisonEchec;
};

// Told before each page; returns false to stop the print.
class SuiviImpression {
public:
    virtual ~SuiviImpression() = default;
    virtual bool continuer(int fichier, int nombreFichiers, int pages) = 0;
};

// Where the files of a print come from when a copy run brought them: the source directory, and when the run
// chose its files.
struct OrigineCopie {
    QString repertoireSource;
    QDateTime instant;
};

// A print job: the files of a directory with the kind's options on sheets of a given size. It is planned a
// step at a time (files opened, pages counted, and for the preview the start of every page kept), so that the
// first sheet can be shown long before a huge file is counted; then any sheet can be painted, or the whole
// job printed, one page at a time, with memory bounded whatever the files' sizes.
class TravailImpression {
public:
    // The kind's listing, if among the names, prints without line numbers or highlighting. `etat` settles
    // the versions of jobs left waiting at a printer by earlier prints (see VersionsImprimees); without it
    // they wait on.
    TravailImpression(QString repertoire, QStringList noms, TypeSource type, const OptionsImpression& options,
                      const QSizeF& zoneImprimable, QDateTime instant, EtatTravail etat);
    ~TravailImpression();
    TravailImpression(const TravailImpression&) = delete;
    TravailImpression& operator=(const TravailImpression&) = delete;

    const Gabarit& gabarit() const { return cadre_.gabarit; }
    // Where the files were copied from, when a copy run brought them, before anything is planned: the pages
    // name the source directory, a file is never compared with a version printed from another one, and a
    // listing older than the run says so.
    void definitOrigine(const OrigineCopie& origine) {
        cadre_.source = origine.repertoireSource;
        cadre_.instantCopie = origine.instant;
    }
    // Rows of code on a page: the note's row is kept while changes are marked.
    int rangeesParPage() const { return cadre_.rangeesParPage(); }
    const QStringList& noms() const { return noms_; }

    // Plans a little more: at most `pages` pages. False once everything is planned. A planned page can be
    // painted alone by `peintFeuille`.
    bool planifiePages(int pages);
    // Plans everything; false when `continuer` stopped it.
    bool planifieTout(const std::function<bool(int fichier)>& continuer);
    // Every file's pages are counted: the totals are final.
    bool estPlanifie() const;

    // Pages and sheets planned so far (all of them once planned).
    int pages() const;
    int feuilles() const;
    QList<FichierSaute> sautes() const;

    // True when the pages of this sheet (from 0) are planned.
    bool feuillePrete(int feuille) const;
    // Paints the sheet on a painter whose device has this resolution, the page's printable area at its
    // origin.
    void peintFeuille(QPainter& peintre, int resolution, int feuille) const;

    // Prints the sheets of the range on the device, each file read again as a stream. The bytes of each file
    // printed whole are put aside as its printed version.
    // Printed two-sided, the back of each leaf has its binding margin on the right.
    // Sheets in another order, or repeated, are painted one by one from the nearest kept start of a page.
    BilanImpression imprime(QPagedPaintDevice& support, const ChoixFeuilles& choix, SuiviImpression* suivi,
                            bool rectoVerso = false);
    // Once the print has ended well (the PDF in place, or the job taken by the printer): the versions put
    // aside become the printed versions. A failure is said in French; the print still counts.
    Resultat valideVersions();
    // Once the job is at a printer that has not finished it: the versions put aside wait for its end (see
    // VersionsImprimees::metEnAttente).
    Resultat versionsEnAttente(const QString& file, const QString& serveur, int travail);
    // The jobs at a printer that could not be settled now, in French (see
    // VersionsImprimees::attenteNonReglee); empty when there were none.
    QString attenteNonReglee() const;
    // What reading the printed versions set aside, for the user to hear once (see
    // VersionsImprimees::remarques).
    QStringList remarquesVersions() const;
    // Sheets not printed because only the changed pages print.
    int feuillesEconomisees() const;
    // What to do with the binder, file by file, once everything is planned.
    QList<ConsigneFichier> consignes() const;
    // Only the changed pages were asked for, and every file readable is unchanged since it was printed.
    bool rienAImprimer() const;

private:
    static constexpr int Aucun = -1; // a page not yet planned
    static constexpr int Table = -2; // a page of the table of contents
    static constexpr int Blanc = -3; // the right-hand page left blank so that the next file starts a sheet
    static constexpr int Consignes = -4; // a page of the filing instructions
    struct PageSituee {
        int fichier = Aucun;
        int page = 0;
    };
    PageSituee situe(int page) const;
    // A file starts a new sheet when two pages share one: the page it starts on, from the page after the one
    // before it.
    int debutFichier(int page) const;
    // The instructions, then the table of contents, come before the files.
    int pagesAvantFichiers() const { return consignes_.pages() + pagesTable_; }
    // A print of the changed pages shows nothing before it is planned whole: its first sheets are the
    // filing instructions, known only then.
    bool attendConsignes() const { return cadre_.options.pagesModifieesSeulement && !estPlanifie(); }
    PiedFeuille pied(int feuille, int total) const;
    // The two ways `imprime` goes, once everything is planned.
    void imprimeDansLOrdre(QPagedPaintDevice& support, const ChoixFeuilles& choix, SuiviImpression* suivi,
                           bool rectoVerso, BilanImpression& bilan);
    void imprimeFeuilleAFeuille(QPagedPaintDevice& support, const ChoixFeuilles& choix,
                                SuiviImpression* suivi, bool rectoVerso, BilanImpression& bilan);
    void gardeSansPage(const PlanFichier& plan, QList<FichierSaute>& changes);
    // The rows of one page of the table of contents.
    QList<LigneTable> lignesTable(int page) const;
    int feuillesDe(int pages) const { return cadre_.feuillesDe(pages); }

    CadrePlan cadre_;
    QStringList noms_;
    QDateTime instant_;
    std::unique_ptr<VersionsImprimees> versions_;
    std::vector<std::unique_ptr<PlanFichier>> plans_;
    int enCours_ = 0;    // the first file not wholly planned
    int pagesTable_ = 0; // the table of contents comes first
    int rangeesTable_ = 1;
    FeuilleConsignes consignes_;
};

} // namespace brivelle
