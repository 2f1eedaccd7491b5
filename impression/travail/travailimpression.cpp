/*
 * Plans a set of files as one numbered run of pages and prints it, either in order or sheet by
 * sheet. Pages are counted from 0: instruction pages first, then the table of contents, then the
 * files in list order, each starting on a sheet of its own. Planning advances through
 * planifiePages in small steps, and queries such as situe, feuillePrete and peintFeuille can be
 * answered while it is still running; imprime finishes it before painting anything. The same page
 * arithmetic is repeated in pages, situe, lignesTable and both printing walks, so a change to one
 * has to be made in all of them. Files printed in full are handed to versions_, which is told to
 * abandon them when the print fails or is cancelled.
 */
#include "impression/travail/travailimpression.h"

#include "systeme/fichierlu.h"
#include "systeme/lecteurs.h"

#include <QPagedPaintDevice>
#include <QPainter>

#include <algorithm>
#include <optional>

namespace brivelle {

namespace {

// Why a planned file does not print: it cannot be read, or its bytes are no longer those planned (the marks,
// the binder's places and the version kept all come from those). Empty when it prints.
QString raisonDeNePasImprimer(const Valeur<FichierLu>& lu, const IdentiteFichier& planifiee) {
    if (!lu)
        return lu.raison();
    if (lu->identite() != planifiee)
        return QStringLiteral("le fichier a changé pendant la préparation de l'impression ; imprimez-le de "
                              "nouveau");
    return {};
}

// Why the version of a file printed is not kept: its bytes on disk are no longer those planned and read for
// the pages (written in place, grown), so that what would be kept is not what is on the paper.
const QString ChangeEnImprimant = QStringLiteral(
    "le fichier a changé pendant l'impression : ses pages ne sont pas retenues comme imprimées ; imprimez-le "
    "de nouveau");

// The device opened at the first sheet, a new sheet after that; false when the device fails.
bool commenceFeuille(QPainter& peintre, std::optional<PeintreFeuille>& peint, QPagedPaintDevice& support,
                     const Gabarit& gabarit, bool couleur) {
    // An empty peint means the painter has not begun. QPainter::begin already gives the first page
    // of the device, so newPage is called only for later sheets; calling it for the first one too
    // would put out a blank page.
    if (!peint) {
        if (!peintre.begin(&support))
            return false;
        peint.emplace(peintre, support.logicalDpiX(), gabarit, couleur);
        return true;
    }
    return support.newPage();
}

} // namespace

// The directory is moved into cadre_, so versions_ takes it from cadre_.repertoire and not from
// the emptied parameter. No plan is opened here: that waits for planifiePages.
TravailImpression::TravailImpression(QString repertoire, QStringList noms, TypeSource type,
                                     const OptionsImpression& options, const QSizeF& zoneImprimable,
                                     QDateTime instant, EtatTravail etat)
    : cadre_(std::move(repertoire), type, options, CalculeGabarit(zoneImprimable, options)),
      noms_(std::move(noms)), instant_(std::move(instant)),
      versions_(std::make_unique<VersionsImprimees>(cadre_.repertoire, std::move(etat))) {
    const QString liste = description(type).fichierListe;
    // One plan per name, in the same order, so an index into plans_ is also the file number used
    // by situe and given to the progress callback. The last argument marks the file whose name is
    // that of the type's list file, whatever its case.
    for (const QString& nom : noms_)
        plans_.push_back(
            std::make_unique<PlanFichier>(cadre_, nom, nom.compare(liste, Qt::CaseInsensitive) == 0));
    if (options.tableDesMatieres) {
        // One row of each table page is left out of the count, and at least one file per page is
        // kept so that the division below is never by zero.
        rangeesTable_ = std::max(1, cadre_.gabarit.rangees() - 1);
        // Rounded up: with 59 rows per page, 59 files take (59 + 58) / 59 = 1 page and 60 files
        // take 2. It counts the files asked for, including those that later prove unreadable, so
        // the size of the table is fixed before planning starts.
        pagesTable_ = std::max(1, (int(plans_.size()) + rangeesTable_ - 1) / rangeesTable_);
    }
}

TravailImpression::~TravailImpression() = default;

// Resumable: enCours_ remembers the file being planned, and a file left incomplete is taken up
// again at the next pass or call. The return value is true while files remain to be planned.
bool TravailImpression::planifiePages(int pages) {
    int faites = 0;
    while (enCours_ < int(plans_.size()) && faites < pages) {
        PlanFichier& plan = *plans_[size_t(enCours_)];
        plan.ouvre(*versions_);
        // A file that cannot be used, or has nothing left to plan, is passed over without using
        // any of the page budget.
        if (!plan.raison().isEmpty() || plan.complet()) {
            ++enCours_;
            continue;
        }
        // The count faites changes nowhere else in this loop, so the budget depends on what
        // planifie does with it.
        plan.planifie(faites);
        if (plan.complet())
            ++enCours_;
    }
    // The instructions are drawn from all the plans, so they wait for the last one and are
    // prepared once. With an empty list this happens at the first call.
    if (enCours_ >= int(plans_.size()) && !consignes_.prete())
        consignes_.prepare(plans_, cadre_.gabarit);
    return enCours_ < int(plans_.size());
}
// Works in batches of 64 pages, so the callback is asked between batches and not after the last
// one. When it answers false the plans stay as they are, and a later call goes on from there.
bool TravailImpression::planifieTout(const std::function<bool(int fichier)>& continuer) {
    while (planifiePages(64))
        if (continuer && !continuer(enCours_))
            return false;
    return true;
}

bool TravailImpression::estPlanifie() const {
    return enCours_ >= int(plans_.size());
}

// With two pages per sheet, an odd page is the second side, so the file moves on to the next
// sheet: 3 becomes 4, while 4 stays 4. With one page per sheet nothing moves.
int TravailImpression::debutFichier(int page) const {
    return cadre_.gabarit.deuxPages && page % 2 == 1 ? page + 1 : page;
}

// Example with two pages per sheet, one table page, then files of 3 and 2 pages: 1 is raised to 2,
// plus 3 gives 5, raised to 6, plus 2 gives 8. Skipped files and files without pages do not cause
// any rounding. Before planning ends, this is only the total so far.
int TravailImpression::pages() const {
    int total = pagesAvantFichiers();
    for (const auto& plan : plans_)
        if (plan->raison().isEmpty() && plan->pages() > 0)
            total = debutFichier(total) + plan->pages();
    return total;
}

int TravailImpression::feuilles() const {
    return feuillesDe(pages());
}

// Against the same files printed whole now, without instructions: no saving when there is none.
int TravailImpression::feuillesEconomisees() const {
    // Starts from the table alone, since the comparison is with a print that has no instruction
    // pages.
    int entieres = pagesTable_;
    for (const auto& plan : plans_) {
        // The full page count of the file is used when pagesNeuves gives one; otherwise the
        // planned pages stand for both sides of the comparison and the file saves nothing.
        const int pages = plan->pagesNeuves() > 0 ? plan->pagesNeuves() : plan->pages();
        if (plan->raison().isEmpty() && pages > 0)
            entieres = debutFichier(entieres) + pages;
    }
    return std::max(0, feuillesDe(entieres) - feuilles());
}

// Only the files refused by their plan; those that fail during printing are added to the report by
// the printing methods.
QList<FichierSaute> TravailImpression::sautes() const {
    QList<FichierSaute> sautes;
    for (const auto& plan : plans_)
        if (!plan->raison().isEmpty())
            sautes.append({plan->nom(), plan->raison()});
    return sautes;
}

// Gives either a file index with a page inside that file, or one of the markers Consignes, Table
// and Blanc. An empty result means that the position is not known yet or lies past the end.
TravailImpression::PageSituee TravailImpression::situe(int page) const {
    // The number of instruction pages shifts everything after them, so no position can be given
    // while it is awaited.
    if (attendConsignes())
        return {};
    if (page < consignes_.pages())
        return {Consignes, page};
    if (page < pagesAvantFichiers())
        return {Table, page - consignes_.pages()};
    int debut = pagesAvantFichiers();
    for (int f = 0; f < int(plans_.size()); ++f) {
        const PlanFichier& plan = *plans_[size_t(f)];
        // An incomplete file with no pages yet is not skipped here, because its pages may still
        // come and would push back those that follow.
        if (!plan.raison().isEmpty() || (plan.complet() && plan.pages() == 0))
            continue;
        const int premiere = debutFichier(debut);
        // The page falls in the gap left by debutFichier: the second side of the sheet on which
        // the previous content ended.
        if (page < premiere)
            return {Blanc, 0};
        if (page < premiere + plan.pages())
            return {f, page - premiere};
        // The pages planned so far in this file could be found above, but where it ends, and so
        // where the next one starts, is still unknown.
        if (!plan.complet())
            return {};
        debut = premiere + plan.pages();
    }
    return {};
}

bool TravailImpression::feuillePrete(int feuille) const {
    const int parFeuille = cadre_.gabarit.deuxPages ? 2 : 1;
    for (int cote = 0; cote < parFeuille; ++cote) {
        const int page = feuille * parFeuille + cote;
        // A side without content is accepted only as the second side of the last sheet, once
        // planning is over. With 5 pages, two per sheet, sheet 2 holds pages 4 and 5: page 5 does
        // not exist and the sheet is ready, whereas sheet 3 is refused at its first side.
        if (situe(page).fichier == Aucun && !(estPlanifie() && page >= pages() && cote > 0))
            return false;
    }
    return true;
}

// The footer of a sheet; without a note row, it says where a reprinted leaf goes.
PiedFeuille TravailImpression::pied(int feuille, int total) const {
    PiedFeuille pied{instant_, feuille + 1, total, QString()};
    // With a note row the instruction is there: no need to find the sheet's file, which walks the files.
    if (cadre_.noteReservee() || !cadre_.options.pagesModifieesSeulement)
        return pied;
    // Looking at the first side is enough: each file starts on a new sheet, so the second side
    // belongs to the same file or is blank.
    const PageSituee ici = situe(feuille * (cadre_.gabarit.deuxPages ? 2 : 1));
    if (ici.fichier >= 0) {
        const PlanFichier& plan = *plans_[size_t(ici.fichier)];
        pied.consigne = plan.notePied(ici.page);
    }
    return pied;
}

// Paints one sheet on a painter supplied by the caller, which must already be active. Every file
// side opens its file again; nothing stays open between calls.
void TravailImpression::peintFeuille(QPainter& peintre, int resolution, int feuille) const {
    PeintreFeuille peint(peintre, resolution, cadre_.gabarit, cadre_.options.couleur);
    const int parFeuille = cadre_.gabarit.deuxPages ? 2 : 1;
    for (int cote = 0; cote < parFeuille; ++cote) {
        const PageSituee ici = situe(feuille * parFeuille + cote);
        if (ici.fichier == Table)
            peint.peintTable(cote, ici.page + 1, pagesTable_, lignesTable(ici.page));
        if (ici.fichier == Consignes)
            peint.peintConsignes(cote, ici.page + 1, consignes_.pages(), consignes_.lignes(ici.page));
        if (ici.fichier < 0)
            continue;
        const PlanFichier& plan = *plans_[size_t(ici.fichier)];
        const Valeur<FichierLu> lu = FichierLu::ouvre(joint(cadre_.repertoire, plan.nom()));
        // A file that can no longer be read leaves its side empty; the other side and the footer
        // are still painted.
        if (!lu)
            continue;
        const std::unique_ptr<Pagination> pagination = plan.pagination(*lu);
        QList<Rangee> rangees;
        plan.pageDe(ici.page, *pagination, rangees);
        peint.peintPage(cote, plan.entete(ici.page), rangees, plan.gouttiere(), plan.marquesPage(ici.page));
    }
    // The number of sheets is passed as 0 until planning ends, because feuilles() would give a
    // partial total.
    peint.peintPied(pied(feuille, estPlanifie() ? feuilles() : 0));
}

// Gives the rows of one table page, and is used only when the job has a table, since rangeesTable_
// is set with it.
QList<LigneTable> TravailImpression::lignesTable(int page) const {
    const int parFeuille = cadre_.gabarit.deuxPages ? 2 : 1;
    QList<LigneTable> lignes;
    int debut = pagesAvantFichiers(); // where each file's pages would start, in the job, while it is known
    bool connue = true;
    int rang = 0;
    for (const auto& plan : plans_) {
        if (!plan->raison().isEmpty())
            continue;
        // Once one file is incomplete, connue stays false for all those after it: their starting
        // sheet depends on its length.
        connue = connue && plan->complet();
        const int premiere = plan->pages() > 0 ? debutFichier(debut) : debut;
        // Ranks count only the files not refused, so the rows have no holes. With 59 rows per
        // page, rank 58 is on page 0 and rank 59 on page 1.
        if (rang++ / rangeesTable_ == page) {
            LigneTable ligne = plan->ligneTable();
            // Sheets are numbered from 1 for the reader: page 4 with two pages per sheet gives 4 /
            // 2 + 1 = 3. A file without pages keeps its row but gets no sheet number.
            if (connue && plan->pages() > 0)
                ligne.feuille = premiere / parFeuille + 1;
            lignes.append(ligne);
        }
        debut = premiere + plan->pages();
    }
    return lignes;
}

QStringList TravailImpression::remarquesVersions() const {
    return versions_->remarques();
}

QList<ConsigneFichier> TravailImpression::consignes() const {
    QList<ConsigneFichier> consignes;
    for (const auto& plan : plans_)
        if (plan->raison().isEmpty() && plan->complet() && !plan->consigne().vide())
            consignes.append({plan->nom(), plan->consigne().texte(plan->nom()), plan->consigne()});
    return consignes;
}

// True only when planning is finished and at least one file was accepted, with neither pages nor
// instructions for any of them. If every file was refused the answer is false, so imprime reports
// the skipped files and not an unchanged job.
bool TravailImpression::rienAImprimer() const {
    if (!cadre_.options.pagesModifieesSeulement || !estPlanifie())
        return false;
    bool lu = false;
    for (const auto& plan : plans_) {
        if (!plan->raison().isEmpty())
            continue;
        if (plan->pages() > 0 || !plan->consigne().vide())
            return false;
        lu = true;
    }
    return lu;
}

Resultat TravailImpression::versionsEnAttente(const QString& file, const QString& serveur, int travail) {
    return versions_->metEnAttente(file, serveur, travail, instant_);
}

Resultat TravailImpression::valideVersions() {
    return versions_->valide(instant_);
}

BilanImpression TravailImpression::imprime(QPagedPaintDevice& support, const ChoixFeuilles& choix,
                                           SuiviImpression* suivi, bool rectoVerso) {
    BilanImpression bilan;
    const int nombre = int(plans_.size());
    // Everything must be planned first: the footers carry the total number of sheets, and the
    // instructions printed ahead of the files depend on all the plans. The page count given to the
    // callback is 0, as nothing is printed yet.
    if (!planifieTout([&](int fichier) { return !suivi || suivi->continuer(fichier, nombre, 0); })) {
        bilan.annule = true;
        return bilan;
    }
    if (rienAImprimer()) {
        bilan.rienAImprimer = true;
        bilan.sautes = sautes();
        return bilan;
    }
    // A table of contents of files none of which could be read is no print: nothing is written.
    if (std::none_of(plans_.begin(), plans_.end(),
                     [](const auto& plan) { return plan->raison().isEmpty(); })) {
        bilan.sautes = sautes();
        return bilan;
    }
    if (choix.dansLOrdre())
        imprimeDansLOrdre(support, choix, suivi, rectoVerso, bilan);
    else
        imprimeFeuilleAFeuille(support, choix, suivi, rectoVerso, bilan);
    // Files that could be read when planned but not when printed leave only the table of contents: that is
    // no print either, and nothing of it is written.
    const auto sauteALImpression = [&](const auto& plan) {
        return !plan->raison().isEmpty() || plan->pages() == 0 ||
               std::any_of(bilan.sautes.begin(), bilan.sautes.end(),
                           [&](const FichierSaute& saute) { return saute.nom == plan->nom(); });
    };
    // The counts are cleared only when no file page and no instruction came out and every plan is
    // accounted for as refused, empty or skipped. A range that merely leaves out the files does
    // not meet this, so its table pages still count.
    if (bilan.fichiers == 0 && bilan.feuillesConsignes == 0 && !bilan.sautes.isEmpty() &&
        std::all_of(plans_.begin(), plans_.end(), sauteALImpression)) {
        bilan.pages = 0;
        bilan.feuilles = 0;
    }
    bilan.consignes = consignes();
    bilan.feuillesEconomisees = feuillesEconomisees();
    // Files finished before the stop may already have gone through gardeVersion, so the whole set
    // is given up, not just the file in progress.
    if (bilan.echec || bilan.annule)
        versions_->abandonne();
    return bilan;
}

void TravailImpression::imprimeDansLOrdre(QPagedPaintDevice& support, const ChoixFeuilles& choix,
                                          SuiviImpression* suivi, bool rectoVerso, BilanImpression& bilan) {
    const int nombre = int(plans_.size());
    const int total = feuilles();
    const int parFeuille = cadre_.gabarit.deuxPages ? 2 : 1;
    QPainter peintre;
    std::optional<PeintreFeuille> peint;
    // Starts the sheet of this page if it is the first of its sheet; false when the device fails.
    const auto commencePage = [&](int page) {
        const int cote = page % parFeuille;
        if ((cote == 0 || !peint) &&
            !commenceFeuille(peintre, peint, support, cadre_.gabarit, cadre_.options.couleur))
            return false;
        if (cote == 0) {
            // The job's sheets are counted from its first, whatever range prints: sheet 2 is a back.
            peint->definitReliureADroite(rectoVerso && (page / parFeuille) % 2 == 1);
            peint->peintPied(pied(page / parFeuille, total));
            ++bilan.feuilles;
        }
        return true;
    };
    int page = 0;
    int consignesImprimees = 0;
    for (; page < pagesAvantFichiers(); ++page) {
        // The choice is expressed in sheets numbered from 1, while pages are numbered from 0.
        if (!choix.contient(page / parFeuille + 1))
            continue;
        if (!commencePage(page)) {
            bilan.echec = true;
            return;
        }
        if (page < consignes_.pages()) {
            peint->peintConsignes(page % parFeuille, page + 1, consignes_.pages(), consignes_.lignes(page));
            ++consignesImprimees;
            continue;
        }
        const int table = page - consignes_.pages();
        peint->peintTable(page % parFeuille, table + 1, pagesTable_, lignesTable(table));
        ++bilan.pages;
    }
    bilan.feuillesConsignes = feuillesDe(consignesImprimees);
    // Kept apart from bilan.sautes so that the final list gives the refusals from planning first,
    // then the layout failures, then the changed files.
    QList<FichierSaute> changes;
    for (int f = 0; f < nombre && !bilan.annule && !bilan.echec; ++f) {
        const PlanFichier& plan = *plans_[size_t(f)];
        if (!plan.raison().isEmpty())
            continue;
        if (plan.pages() == 0) {
            // Leaves only taken out: the version is the one filed once its instructions are printed.
            if (!plan.consigne().vide() && consignesImprimees == consignes_.pages())
                gardeSansPage(plan, changes);
            continue;
        }
        // The position moves past the file before it is opened. If it is then skipped, its sheets
        // are missing but the following files keep the sheet numbers announced in the table.
        page = debutFichier(page);
        const int premiere = page;
        page += plan.pages();
        const Valeur<FichierLu> lu = FichierLu::ouvre(joint(cadre_.repertoire, plan.nom()));
        if (const QString raison = raisonDeNePasImprimer(lu, plan.identite()); !raison.isEmpty()) {
            changes.append({plan.nom(), raison});
            continue;
        }
        const std::unique_ptr<Pagination> paginee = plan.pagination(*lu);
        Pagination& pagination = *paginee;
        QList<Rangee> rangees;
        int imprimees = 0;
        for (int p = 0; p < plan.pages(); ++p) {
            if (plan.enPartie())
                plan.pageDe(p, pagination, rangees);
            else if (!pagination.pageSuivante(rangees))
                break;
            // Tested before the sheet is started, so a page that could not be laid out does not
            // open a new one.
            if (!pagination.raison().isEmpty())
                break;
            if (!choix.contient((premiere + p) / parFeuille + 1))
                continue;
            if (suivi && !suivi->continuer(f, nombre, bilan.pages)) {
                bilan.annule = true;
                break;
            }
            if (!commencePage(premiere + p)) {
                bilan.echec = true;
                break;
            }
            peint->peintPage((premiere + p) % parFeuille, plan.entete(p), rangees, plan.gouttiere(),
                             plan.marquesPage(p));
            ++bilan.pages;
            ++imprimees;
        }
        if (!pagination.raison().isEmpty())
            bilan.sautes.append({plan.nom(), pagination.raison()});
        else if (!bilan.annule && !bilan.echec && imprimees == plan.pages() &&
                 !plan.gardeVersion(*versions_, *lu))
            changes.append({plan.nom(), ChangeEnImprimant});
        if (imprimees > 0)
            ++bilan.fichiers;
    }
    bilan.sautes = sautes() + bilan.sautes + changes;
    // Ending the painter closes the output, so a failure there counts as a failed print. An empty
    // peint means no sheet was started and there is nothing to end.
    if (peint && !peintre.end())
        bilan.echec = true;
}

// Each sheet is painted alone, its pages laid out from the nearest kept start; a file stays open while its
// pages follow one another. A page counts once however many copies of it come out.
void TravailImpression::imprimeFeuilleAFeuille(QPagedPaintDevice& support, const ChoixFeuilles& choix,
                                               SuiviImpression* suivi, bool rectoVerso,
                                               BilanImpression& bilan) {
    const int nombre = int(plans_.size());
    const int total = feuilles();
    const int parFeuille = cadre_.gabarit.deuxPages ? 2 : 1;
    QPainter peintre;
    std::optional<PeintreFeuille> peint;
    // What each file printed, and why it stopped if it did.
    struct EtatFichier {
        // One flag per page, sized when the first page of the file is painted, so that further
        // copies do not increase imprimees.
        std::vector<bool> vues;
        int imprimees = 0;
        QString raison;
    };
    std::vector<EtatFichier> suivis(static_cast<size_t>(nombre));
    std::vector<bool> tableVue(size_t(pagesTable_), false);
    std::vector<bool> consignesVues(size_t(consignes_.pages()), false);
    // The single file held open between pages. The pagination is built on lu, so lu is declared
    // first and destroyed last, and the resets follow the same order.
    struct Ouvert {
        int fichier = Aucun;
        std::optional<FichierLu> lu;
        std::unique_ptr<Pagination> pagination;
        int suivante = -1; // the page that pagination lays out next
    } ouvert;
    QList<FichierSaute> changes;
    const auto ouvre = [&](int f) {
        ouvert.pagination.reset();
        ouvert.lu.reset();
        ouvert.fichier = f;
        // No page has number -1, so the first page after opening goes through pageDe, which can
        // start anywhere.
        ouvert.suivante = -1;
        const PlanFichier& plan = *plans_[size_t(f)];
        Valeur<FichierLu> lu = FichierLu::ouvre(joint(cadre_.repertoire, plan.nom()));
        if (QString raison = raisonDeNePasImprimer(lu, plan.identite()); !raison.isEmpty()) {
            changes.append({plan.nom(), raison});
            // Recording the reason keeps later sheets from opening the file again and from
            // reporting it a second time.
            suivis[size_t(f)].raison = std::move(raison);
            return;
        }
        // The file is moved to its lasting place before the pagination is built on it; a
        // pagination built on the local lu would refer to an object that ends with this call.
        ouvert.lu.emplace(std::move(lu).operator*());
        ouvert.pagination = plan.pagination(*ouvert.lu);
    };
    // Paints one chosen sheet, which may come in any order and more than once. It returns false
    // after a device failure or a cancellation; a file that fails only leaves its own sides empty.
    const auto peintFeuilleChoisie = [&](int feuille) {
        for (int cote = 0; cote < parFeuille; ++cote) {
            if (cote == 0) {
                if (!commenceFeuille(peintre, peint, support, cadre_.gabarit, cadre_.options.couleur)) {
                    bilan.echec = true;
                    return false;
                }
                peint->definitReliureADroite(rectoVerso && feuille % 2 == 1);
                peint->peintPied(pied(feuille, total));
                ++bilan.feuilles;
            }
            const PageSituee ici = situe(feuille * parFeuille + cote);
            if (ici.fichier == Consignes) {
                peint->peintConsignes(cote, ici.page + 1, consignes_.pages(), consignes_.lignes(ici.page));
                consignesVues[size_t(ici.page)] = true;
            }
            if (ici.fichier == Table) {
                peint->peintTable(cote, ici.page + 1, pagesTable_, lignesTable(ici.page));
                if (!tableVue[size_t(ici.page)]) {
                    tableVue[size_t(ici.page)] = true;
                    ++bilan.pages;
                }
            }
            if (ici.fichier < 0)
                continue;
            const PlanFichier& plan = *plans_[size_t(ici.fichier)];
            EtatFichier& fichier = suivis[size_t(ici.fichier)];
            if (!fichier.raison.isEmpty())
                continue;
            if (suivi && !suivi->continuer(ici.fichier, nombre, bilan.pages)) {
                bilan.annule = true;
                return false;
            }
            if (ouvert.fichier != ici.fichier)
                ouvre(ici.fichier);
            if (!ouvert.pagination)
                continue;
            QList<Rangee> rangees;
            // After page 4, suivante is 5: if page 5 comes next, the layout simply continues. A
            // jump to page 9 or another copy of page 4 goes through pageDe, as does every page of
            // a file printed in part.
            if (!plan.enPartie() && ouvert.suivante == ici.page)
                ouvert.pagination->pageSuivante(rangees);
            else
                plan.pageDe(ici.page, *ouvert.pagination, rangees);
            ouvert.suivante = ici.page + 1;
            if (!ouvert.pagination->raison().isEmpty()) {
                fichier.raison = ouvert.pagination->raison();
                bilan.sautes.append({plan.nom(), fichier.raison});
                continue;
            }
            peint->peintPage(cote, plan.entete(ici.page), rangees, plan.gouttiere(),
                             plan.marquesPage(ici.page));
            if (fichier.vues.empty())
                fichier.vues.resize(size_t(plan.pages()), false);
            if (!fichier.vues[size_t(ici.page)]) {
                fichier.vues[size_t(ici.page)] = true;
                ++fichier.imprimees;
                ++bilan.pages;
            }
        }
        return true;
    };
    choix.parcourt(total, peintFeuilleChoisie);
    // The pagination is released before the file it reads, and both before the files are opened
    // again below.
    ouvert.pagination.reset();
    ouvert.lu.reset();
    // With no instruction pages the vector is empty and all_of gives true, so nothing holds back
    // the files that only lose leaves.
    const bool consignesImprimees =
        std::all_of(consignesVues.begin(), consignesVues.end(), [](bool v) { return v; });
    bilan.feuillesConsignes = feuillesDe(int(std::count(consignesVues.begin(), consignesVues.end(), true)));

    // Versions are dealt with after the last sheet, since with sheets in any order a file is known
    // to be complete only then.
    for (int f = 0; f < nombre; ++f) {
        const PlanFichier& plan = *plans_[size_t(f)];
        const EtatFichier& fichier = suivis[size_t(f)];
        if (fichier.imprimees > 0)
            ++bilan.fichiers;
        if (plan.raison().isEmpty() && plan.pages() == 0 && !plan.consigne().vide() && consignesImprimees &&
            !bilan.annule && !bilan.echec) {
            gardeSansPage(plan, changes);
            continue;
        }
        // A file is left out if the job stopped, if it was refused or failed, if it has no pages,
        // or if even one of its planned pages was never painted.
        if (bilan.annule || bilan.echec || !fichier.raison.isEmpty() || !plan.raison().isEmpty() ||
            plan.pages() == 0 || fichier.imprimees < plan.pages())
            continue;
        // Kept only if its bytes are still those printed.
        const Valeur<FichierLu> lu = FichierLu::ouvre(joint(cadre_.repertoire, plan.nom()));
        if (!raisonDeNePasImprimer(lu, plan.identite()).isEmpty() || !plan.gardeVersion(*versions_, *lu))
            changes.append({plan.nom(), ChangeEnImprimant});
    }
    bilan.sautes = sautes() + bilan.sautes + changes;
    if (peint && !peintre.end())
        bilan.echec = true;
}

// A file of which leaves are only taken out: kept as printed if its bytes are still those planned.
void TravailImpression::gardeSansPage(const PlanFichier& plan, QList<FichierSaute>& changes) {
    const Valeur<FichierLu> lu = FichierLu::ouvre(joint(cadre_.repertoire, plan.nom()));
    if (const QString raison = raisonDeNePasImprimer(lu, plan.identite()); !raison.isEmpty()) {
        changes.append({plan.nom(), raison});
        return;
    }
    plan.gardeVersion(*versions_, *lu);
}

QString TravailImpression::attenteNonReglee() const {
    return versions_->attenteNonReglee();
}

} // namespace brivelle
