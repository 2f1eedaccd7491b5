/*
 * Lays out a set of source files as numbered pages, then paints them for a preview or prints them.
 * Planning goes first: planifie opens the files in order, compares them with their last printed
 * version and counts their pages, leaving in each Plan what is needed to find a page again.
 * peintFeuille can then paint a sheet as soon as its pages are known, while imprime finishes the
 * planning before it starts. Both lay the text out again from the file with the measures kept in
 * the Plan, so these must not change after planning. A Plan with a non-empty raison is skipped
 * everywhere.
 */
#include "travail.h"

#include "marques.h"
#include "versionsimprimees.h"

#include "systeme/fichierlu.h"
#include "systeme/lecteurs.h"

#include <QPagedPaintDevice>
#include <QPainter>

#include <cmath>
#include <optional>

namespace brivelle {

namespace {

// A NUL in the first bytes marks a binary file, which is not printed.
constexpr qint64 DebutExamine = 8 * 1024;
// Up to this size the lines are counted for the width of the gutter; beyond it the size bounds them.
constexpr qint64 TailleComptee = 4 * 1024 * 1024;
// Beyond this size a file and its printed version are not compared: both must be held to compare them.
constexpr qint64 TailleComparee = 32 * 1024 * 1024;

// Zero counts as one digit.
int chiffres(qint64 nombre) {
    int n = 1;
    while (nombre >= 10) {
        nombre /= 10;
        ++n;
    }
    return n;
}

// The lines of a small file, or a bound on them for a large one: never fewer digits than the last number has.
Valeur<qint64> lignesPourGouttiere(const FichierLu& fichier) {
    // A file has no more lines than bytes, so its size bounds them: 5,000,000 bytes have 7 digits
    // and give 9,999,999, wide enough for any line number in it.
    const qint64 taille = fichier.info().taille;
    if (taille > TailleComptee)
        return qint64(std::pow(10, chiffres(taille)) - 1);
    QByteArray tampon(64 * 1024, Qt::Uninitialized);
    qint64 lignes = 0;
    qint64 position = 0;
    // Starting from a line end makes an empty file count 0 lines.
    char dernier = '\n';
    for (;;) {
        const Valeur<qint64> n = fichier.lit(position, tampon.data(), tampon.size());
        if (!n)
            return Resultat::echec(n.raison());
        if (*n == 0)
            break;
        lignes += QByteArrayView(tampon.constData(), *n).count('\n');
        dernier = tampon.at(*n - 1);
        position += *n;
    }
    // A last line without LF counts too: "a\nb" holds one LF and gives 2.
    return dernier == '\n' ? lignes : lignes + 1;
}

// An empty file holds no NUL and so is not binary; a NUL after the first 8 KiB goes unseen.
Valeur<bool> binaire(const FichierLu& fichier) {
    char debut[DebutExamine];
    const Valeur<qint64> n = fichier.lit(0, debut, DebutExamine);
    if (!n)
        return Resultat::echec(n.raison());
    return QByteArrayView(debut, *n).contains('\0');
}

// French keeps the singular for 0 as well as for 1.
QString lignes(int n, const char* singulier, const char* pluriel) {
    return QString::number(n) + QLatin1Char(' ') + QString::fromUtf8(n > 1 ? pluriel : singulier);
}

QString resumeChangements(const MarquesChangement& marques, const QDateTime& date) {
    const QString quand = date.toString(QStringLiteral("dd/MM/yyyy hh:mm"));
    if (marques.vide())
        return QStringLiteral("Inchangé depuis l'impression du ") + quand;
    return QStringLiteral("Modifié depuis l'impression du ") + quand + QStringLiteral(" : ") +
           lignes(marques.lignesChangees, "ligne ajoutée ou changée", "lignes ajoutées ou changées") +
           QStringLiteral(", ") + lignes(marques.lignesRetirees, "retirée", "retirées");
}

// Whether a page holds a bar or a removal mark.
bool pageMarquee(const QList<Rangee>& rangees, const MarquesChangement& marques) {
    // A removal is looked for before the first row of a line only, so a line continued on the next
    // page does not mark that page too. Lines removed after the last one have no row to follow
    // them; planifie deals with those.
    for (const Rangee& rangee : rangees)
        if (marques.ligneChangee(rangee.ligne) ||
            (!rangee.suite && marques.retraitApres(rangee.ligne - 1) > 0))
            return true;
    return false;
}

// A preview keeps where one page in this many starts; painting a page lays out at most this many.
constexpr int EcartReperes = 16;

} // namespace

// What is known of one file, filled in by ouvre and then by planifie. pages and reels speak of the
// pages that print, pagesReelles and reperes of all the pages laid out; without the filter the two
// numberings are the same. The counts are final once complet is true.
struct TravailImpression::Plan {
    QString nom;
    bool liste = false;
    bool ouvert = false;
    QString raison; // why it is skipped, when it is
    InfoFichier info;
    Gouttiere gouttiere;
    int colonnes = 1;
    int rangeesPremiere = 0;
    int pages = 0; // the pages that print
    bool complet = false;
    // Where every EcartReperes-th page starts, counted over all pages: few enough for a file of gigabytes.
    std::vector<PositionPagination> reperes;
    // Against the version last printed, when there is one.
    std::optional<MarquesChangement> marques;
    // Shown under the first page's header, where it takes one row; empty when there is nothing to
    // say.
    QString resume;
    // When only the changed pages print: the real index of each page that prints, and of all pages.
    bool filtre = false;
    std::vector<int> reels;
    int pagesReelles = 0;
    int lignes = 0;
    std::optional<PositionPagination> derniere; // the last page seen, kept in case a final removal marks it
    // While the file is being planned.
    std::optional<FichierLu> fichier;
    // Built on *fichier, and declared after it so that it is destroyed first.
    std::unique_ptr<Pagination> pagination;
};

// No file is opened here: each gets an empty Plan that ouvre fills when its turn comes. versions_
// is built from the member repertoire_, because the parameter has been moved from by then.
TravailImpression::TravailImpression(QString repertoire, QStringList noms, TypeSource type,
                                     const OptionsImpression& options, const QSizeF& zoneImprimable,
                                     QDateTime instant)
    : repertoire_(std::move(repertoire)), noms_(std::move(noms)), type_(type), options_(options),
      gabarit_(CalculeGabarit(zoneImprimable, options)), instant_(std::move(instant)),
      decodeur_(options.pageCode), decodeurListe_(PageCode::Utf8), coloration_(type),
      versions_(std::make_unique<VersionsImprimees>(repertoire_)) {
    for (const QString& nom : noms_) {
        auto plan = std::make_unique<Plan>();
        plan->nom = nom;
        plan->liste = nom.compare(description(type).fichierListe, Qt::CaseInsensitive) == 0;
        plans_.push_back(std::move(plan));
    }
    // The size of the table is fixed from all the names before any file is read, so that the pages
    // after it keep their place even if some files are skipped later. The division rounds up: 45
    // files at 20 rows make (45 + 19) / 20 = 3 pages. One page is kept even for an empty list.
    if (options.tableDesMatieres) {
        rangeesTable_ = std::max(1, gabarit_.rangees() - 1);
        pagesTable_ = std::max(1, (int(plans_.size()) + rangeesTable_ - 1) / rangeesTable_);
    }
}

// Defaulted here because Plan is a complete type only in this file.
TravailImpression::~TravailImpression() = default;

// The list file is read as UTF-8 whatever code page was chosen for the sources.
const Decodeur& TravailImpression::decodeur(const Plan& plan) const {
    return plan.liste ? decodeurListe_ : decodeur_;
}

// A null pointer stands for plain text, for the list file or when colouring is off.
const Coloration* TravailImpression::coloration(const Plan& plan) const {
    return plan.liste || !options_.coloration ? nullptr : &coloration_;
}

// The marks of a file against its printed version, and the line that says so under its first header.
void TravailImpression::compare(Plan& plan, const FichierLu& fichier) {
    if (!options_.marquerChangements && !options_.pagesModifieesSeulement)
        return;
    const std::optional<VersionImprimee> version = versions_->version(plan.nom);
    if (!version) {
        // lignesTable recognises a new file by this exact text; the two must change together.
        plan.resume = QStringLiteral("Première impression");
        return;
    }
    const Valeur<FichierLu> ancien = FichierLu::ouvre(version->chemin);
    // The old version cannot be read: the file prints without marks or summary, and this does not
    // make it a skipped file.
    if (!ancien)
        return;
    if (fichier.info().taille > TailleComparee || ancien->info().taille > TailleComparee) {
        plan.resume = QStringLiteral("Changements non marqués : fichier de plus de 32 Mio");
        return;
    }
    // The same decoder serves both versions, so that a change of code page alone does not show as
    // changed lines.
    const Valeur<QByteArray> avant = LignesImprimees(*ancien, decodeur(plan));
    const Valeur<QByteArray> maintenant = LignesImprimees(fichier, decodeur(plan));
    if (!avant || !maintenant)
        return;
    plan.marques = CompareVersions(*avant, *maintenant);
    plan.resume = resumeChangements(*plan.marques, version->date);
    // The filter is set only once there are marks to filter by. A file printed for the first time,
    // too large or impossible to compare thus prints whole, even when only changed pages were
    // asked for.
    plan.filtre = options_.pagesModifieesSeulement;
}

TravailImpression::Plan& TravailImpression::ouvre(int fichier) {
    Plan& plan = *plans_[fichier];
    if (plan.ouvert)
        return plan;
    // Set before anything can fail, so that a file that could not be opened is not tried again and
    // keeps its first reason.
    plan.ouvert = true;
    Valeur<FichierLu> lu = FichierLu::ouvre(joint(repertoire_, plan.nom));
    if (!lu) {
        plan.raison = lu.raison();
        return plan;
    }
    const Valeur<bool> estBinaire = binaire(*lu);
    const Valeur<qint64> lignes = lignesPourGouttiere(*lu);
    if (!estBinaire || !lignes) {
        plan.raison = !estBinaire ? estBinaire.raison() : lignes.raison();
        return plan;
    }
    if (*estBinaire) {
        plan.raison = QStringLiteral("fichier binaire");
        return plan;
    }
    plan.info = lu->info();
    compare(plan, *lu);
    // The comparison also runs for the page filter alone; no summary is shown then. This has to
    // come before rangeesPremiere is computed, which gives up a row for the summary.
    if (!options_.marquerChangements)
        plan.resume.clear();
    plan.gouttiere = GouttierePour(*lignes, options_.numerosLignes && !plan.liste,
                                   options_.marquerChangements && plan.marques.has_value());
    // At least one column is left for the text, however wide the gutter.
    plan.colonnes = std::max(1, gabarit_.colonnes() - plan.gouttiere.largeur);
    plan.rangeesPremiere = gabarit_.rangees() - (plan.resume.isEmpty() ? 0 : 1);
    // The file moves to its final place before the pagination is built on it.
    plan.fichier.emplace(std::move(lu).operator*());
    plan.pagination = std::make_unique<Pagination>(*plan.fichier, decodeur(plan), coloration(plan),
                                                   plan.colonnes, gabarit_.rangees(), plan.rangeesPremiere);
    return plan;
}

// Lays out at most this many pages and stops where it is, so that the caller can do something else
// between two calls; the next call goes on in the same file. Pages that the filter leaves out
// count too, since they cost the same work. Returns true while files remain.
bool TravailImpression::planifie(int pages) {
    int faites = 0;
    while (enCours_ < int(plans_.size()) && faites < pages) {
        Plan& plan = ouvre(enCours_);
        if (!plan.raison.isEmpty() || plan.complet) {
            ++enCours_;
            continue;
        }
        // Taken before pageSuivante moves on: this is where the page starts.
        const PositionPagination debut = plan.pagination->position();
        // Pages 0, 16, 32 and so on leave a mark, so reperes[k] is the start of page 16 * k.
        if (plan.pagesReelles % EcartReperes == 0)
            plan.reperes.push_back(debut);
        QList<Rangee> page;
        if (plan.pagination->pageSuivante(page)) {
            const int reelle = plan.pagesReelles++;
            ++faites;
            if (plan.filtre && !pageMarquee(page, *plan.marques)) {
                // Remembered in case this turns out to be the last page; the next page that prints
                // clears it.
                plan.derniere = debut;
                continue;
            }
            plan.derniere.reset();
            if (plan.filtre)
                plan.reels.push_back(reelle);
            ++plan.pages;
            continue;
        }
        // pageSuivante returns false at the end and on a read failure alike; a reason tells them
        // apart. After a failure the pages already counted are withdrawn and the file is skipped.
        if (!plan.pagination->raison().isEmpty()) {
            plan.raison = plan.pagination->raison();
            plan.pages = 0;
            plan.reperes.clear();
        }
        plan.lignes = plan.pagination->lignes();
        // Lines removed at the very end are marked on the last page, which then prints too.
        if (plan.filtre && plan.derniere && plan.marques->retraitApres(plan.lignes) > 0) {
            // derniere holds a value only when the last page was left out, so this page cannot be
            // listed twice.
            plan.reels.push_back(plan.pagesReelles - 1);
            ++plan.pages;
        }
        plan.complet = true;
        // The pagination goes before the file it reads. Closing both keeps a long list from
        // holding all its files open.
        plan.pagination.reset();
        plan.fichier.reset();
        ++enCours_;
    }
    return enCours_ < int(plans_.size());
}

// Asks between batches of 64 pages whether to go on. After a refusal the planning done so far
// stays, and a later call resumes it.
bool TravailImpression::planifieTout(const std::function<bool(int fichier)>& continuer) {
    while (planifie(64))
        if (continuer && !continuer(enCours_))
            return false;
    return true;
}

bool TravailImpression::planifie() const {
    return enCours_ >= int(plans_.size());
}

// Before the planning ends this is the count so far, and it can still grow, or shrink when a file
// fails halfway.
int TravailImpression::pages() const {
    int total = pagesTable_;
    for (const auto& plan : plans_)
        total += plan->raison.isEmpty() ? plan->pages : 0;
    return total;
}

int TravailImpression::feuilles() const {
    return feuillesDe(pages());
}

int TravailImpression::feuillesDe(int pages) const {
    // An odd last page takes a sheet to itself: 5 pages make 3 sheets.
    return gabarit_.deuxPages ? (pages + 1) / 2 : pages;
}

// What the filter spares, in sheets: two pages to a sheet and no table, 10 real pages of which 3
// print give 5 - 2 = 3.
int TravailImpression::feuillesEconomisees() const {
    int reelles = pagesTable_;
    for (const auto& plan : plans_)
        reelles += plan->raison.isEmpty() ? plan->pagesReelles : 0;
    return feuillesDe(reelles) - feuilles();
}

QList<FichierSaute> TravailImpression::sautes() const {
    QList<FichierSaute> sautes;
    for (const auto& plan : plans_)
        if (!plan->raison.isEmpty())
            sautes.append({plan->nom, plan->raison});
    return sautes;
}

// Finds the file and the page within it for a page of the whole job, by taking off the pages of
// what comes before. With one table page and a first file of 3 pages, page 4 becomes 3, then 0:
// the first page of the second file.
TravailImpression::PageSituee TravailImpression::situe(int page) const {
    if (page < pagesTable_)
        return {Table, page};
    page -= pagesTable_;
    for (int f = 0; f < int(plans_.size()); ++f) {
        const Plan& plan = *plans_[f];
        if (!plan.raison.isEmpty())
            continue;
        if (page < plan.pages)
            return {f, page};
        // The pages still to come in this file would push the later ones back, so nothing beyond
        // it can be placed yet.
        if (!plan.complet)
            return {};
        page -= plan.pages;
    }
    return {};
}

bool TravailImpression::feuillePrete(int feuille) const {
    const int parFeuille = gabarit_.deuxPages ? 2 : 1;
    for (int cote = 0; cote < parFeuille; ++cote) {
        const int page = feuille * parFeuille + cote;
        // The second side may stay blank, but only when the planning is over and the job ends on
        // the first side; before that, a missing page means the sheet must wait.
        if (situe(page).fichier == Aucun && !(planifie() && page >= pages() && cote > 0))
            return false;
    }
    return true;
}

// From the rank among printed pages to the rank in the file: with reels {0, 4, 7}, page 1 is real
// page 4.
int TravailImpression::pageReelle(const Plan& plan, int page) const {
    return plan.filtre && page < int(plan.reels.size()) ? plan.reels[page] : page;
}

// The header carries the page's real number, so a filtered print still says where each page
// belongs in the file. The total is 0 until the file is fully planned.
EnteteFichier TravailImpression::entete(const Plan& plan, int page) const {
    const int reelle = pageReelle(plan, page);
    const int total = plan.filtre ? plan.pagesReelles : plan.pages;
    return {plan.nom,
            repertoire_,
            plan.info.dateModification(),
            reelle + 1,
            plan.complet ? total : 0,
            reelle == 0 ? plan.resume : QString()};
}

MarquesPage TravailImpression::marquesPage(const Plan& plan, int page) const {
    if (!plan.marques)
        return {};
    // The marks are pointed to, not copied, so the Plan must outlive the result. Before the
    // planning of the file ends, its latest page is not known to be the last and is not declared
    // so.
    return {&*plan.marques, plan.complet && pageReelle(plan, page) == plan.pagesReelles - 1, plan.lignes};
}

// Opens each file anew and keeps its own pagination, so painting does not disturb a planning still
// under way.
void TravailImpression::peintFeuille(QPainter& peintre, int resolution, int feuille) const {
    PeintreFeuille peint(peintre, resolution, gabarit_, options_.couleur);
    const int parFeuille = gabarit_.deuxPages ? 2 : 1;
    for (int cote = 0; cote < parFeuille; ++cote) {
        const PageSituee ici = situe(feuille * parFeuille + cote);
        if (ici.fichier == Table)
            peint.peintTable(cote, ici.page + 1, pagesTable_, lignesTable(ici.page));
        // The table page, already painted, and a side with no page both stop here: neither has a
        // Plan to index.
        if (ici.fichier < 0)
            continue;
        const Plan& plan = *plans_[ici.fichier];
        const Valeur<FichierLu> lu = FichierLu::ouvre(joint(repertoire_, plan.nom));
        if (!lu)
            continue;
        Pagination pagination(*lu, decodeur(plan), coloration(plan), plan.colonnes, gabarit_.rangees(),
                              plan.rangeesPremiere);
        // From the nearest mark before the page, the pages between are laid out again and dropped.
        const int reelle = pageReelle(plan, ici.page);
        // For real page 37 this resumes at mark 2, page 32, and the loop below drops 5 pages.
        pagination.reprend(plan.reperes[size_t(reelle / EcartReperes)]);
        QList<Rangee> rangees;
        for (int passee = 0; passee < reelle % EcartReperes; ++passee)
            pagination.pageSuivante(rangees);
        pagination.pageSuivante(rangees);
        peint.peintPage(cote, entete(plan, ici.page), rangees, plan.gouttiere, marquesPage(plan, ici.page));
    }
    peint.peintPied({instant_, feuille + 1, planifie() ? feuilles() : 0});
}

BilanImpression TravailImpression::imprime(QPagedPaintDevice& support, const PlageFeuilles& plage,
                                           SuiviImpression* suivi) {
    BilanImpression bilan;
    const int nombre = int(plans_.size());
    // The whole planning comes first because each sheet's foot gives the total and the table gives
    // the sheet where each file starts.
    if (!planifieTout([&](int fichier) { return !suivi || suivi->continuer(fichier, nombre, 0); })) {
        bilan.annule = true;
        return bilan;
    }
    // Kept now, since a file that fails to reopen below would change what feuilles() returns in
    // the middle of the print.
    const int total = feuilles();
    const int parFeuille = gabarit_.deuxPages ? 2 : 1;
    QPainter peintre;
    std::optional<PeintreFeuille> peint;
    // Starts the sheet of this page if it is the first of its sheet; false when the device fails.
    const auto commencePage = [&](int page) {
        const int cote = page % parFeuille;
        // The painter starts at the first page that prints, so a range matching no sheet leaves
        // the device untouched. begin already opens a page, hence newPage only for the sheets
        // after it.
        if (!peint) {
            if (!peintre.begin(&support))
                return false;
            peint.emplace(peintre, support.logicalDpiX(), gabarit_, options_.couleur);
        } else if (cote == 0 && !support.newPage()) {
            return false;
        }
        // The foot is painted and the sheet counted once, with its first page.
        if (cote == 0) {
            peint->peintPied({instant_, page / parFeuille + 1, total});
            ++bilan.feuilles;
        }
        return true;
    };
    // Counts the positions in the whole job, including pages outside the range, so that sheets
    // keep the numbers they have in the full print.
    int page = 0;
    for (; page < pagesTable_; ++page) {
        if (!plage.contient(page / parFeuille + 1))
            continue;
        if (!commencePage(page)) {
            bilan.echec = true;
            return bilan;
        }
        peint->peintTable(page % parFeuille, page + 1, pagesTable_, lignesTable(page));
        ++bilan.pages;
    }
    for (int f = 0; f < nombre && !bilan.annule; ++f) {
        Plan& plan = *plans_[f];
        if (!plan.raison.isEmpty())
            continue;
        const Valeur<FichierLu> lu = FichierLu::ouvre(joint(repertoire_, plan.nom));
        if (!lu) {
            plan.raison = lu.raison();
            // The lost file's places are passed over, so that the next files stay on the sheets
            // the table announces.
            page += plan.pages;
            continue;
        }
        plan.info = lu->info();
        Pagination pagination(*lu, decodeur(plan), coloration(plan), plan.colonnes, gabarit_.rangees(),
                              plan.rangeesPremiere);
        QList<Rangee> rangees;
        int imprimees = 0;
        int gardee = 0; // the next page of the file that prints
        // Each page has to be laid out to reach the next, even those the filter or the range
        // leaves out.
        for (int reelle = 0; pagination.pageSuivante(rangees); ++reelle) {
            // reels is in increasing order, so one cursor is enough: with {2, 5}, real pages 0 and
            // 1 are passed, page 2 prints, and the cursor then waits for 5.
            if (plan.filtre && (gardee >= int(plan.reels.size()) || plan.reels[gardee] != reelle))
                continue;
            const int p = gardee++;
            const int feuille = page / parFeuille + 1;
            // Moved on before the range is checked, so that a page outside it still takes its
            // place; the page in hand is page - 1 from here on.
            ++page;
            if (!plage.contient(feuille))
                continue;
            if (suivi && !suivi->continuer(f, nombre, bilan.pages)) {
                bilan.annule = true;
                break;
            }
            if (!commencePage(page - 1)) {
                bilan.echec = true;
                break;
            }
            peint->peintPage((page - 1) % parFeuille, entete(plan, p), rangees, plan.gouttiere,
                             marquesPage(plan, p));
            ++bilan.pages;
            ++imprimees;
        }
        // A failure here is reported beside the pages already printed. A version is retained only
        // if every planned page came out, so a print of some sheets leaves the comparison base as
        // it was.
        if (!pagination.raison().isEmpty())
            bilan.sautes.append({plan.nom, pagination.raison()});
        else if (!bilan.annule && imprimees > 0 && imprimees == plan.pages)
            // A file printed whole (or all its changed pages) is the version the next print compares with.
            versions_->retient(plan.nom, *lu);
        if (imprimees > 0)
            ++bilan.fichiers;
    }
    // Files skipped in planning or at reopening come first, then those that failed while being
    // printed.
    bilan.sautes = sautes() + bilan.sautes;
    bilan.feuillesEconomisees = feuillesEconomisees();
    // The device may report a failure only when the painter closes, so the versions are settled
    // after this.
    if (peint && !peintre.end())
        bilan.echec = true;
    if (bilan.echec || bilan.annule)
        versions_->abandonne();
    return bilan;
}

// Builds one page of the table from what is known so far, so a preview can show it before the
// planning ends and fill it in later.
QList<LigneTable> TravailImpression::lignesTable(int page) const {
    const int parFeuille = gabarit_.deuxPages ? 2 : 1;
    QList<LigneTable> lignes;
    int premiere = pagesTable_; // the first page of each file, in the whole job, while it is known
    bool connue = true;
    int rang = 0;
    for (const auto& plan : plans_) {
        if (!plan->raison.isEmpty())
            continue;
        // A file's sheet is certain only if everything before it is fully counted; one unfinished
        // file leaves it unknown for all that follow.
        connue = connue && plan->complet;
        // Skipped files take no rank, so the rows close up: at 25 rows a page, rank 27 falls on
        // page 1.
        if (rang++ / rangeesTable_ == page) {
            LigneTable ligne{plan->nom, 0, plan->pages, plan->info.dateModification(), QString()};
            if (connue && plan->pages > 0)
                ligne.feuille = premiere / parFeuille + 1;
            if (plan->marques)
                ligne.changements =
                    plan->marques->vide()
                        ? QStringLiteral("inchangé")
                        : QStringLiteral("+") + QString::number(plan->marques->lignesChangees) +
                              QStringLiteral(" −") + QString::number(plan->marques->lignesRetirees);
            else if (plan->resume == QStringLiteral("Première impression"))
                ligne.changements = QStringLiteral("nouveau");
            // A file not opened yet has no real date to show.
            if (!plan->ouvert)
                ligne.modification = QDateTime();
            lignes.append(ligne);
        }
        premiere += plan->pages;
    }
    return lignes;
}

// imprime does not call this: the versions it retained await the caller's decision, and are dated
// with the instant shown at the foot of the sheets.
Resultat TravailImpression::valideVersions() {
    return versions_->valide(instant_);
}

} // namespace brivelle
