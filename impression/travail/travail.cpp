#include "impression/travail/travail.h"

#include "impression/travail/plantravail.h"

#include "impression/memoire/marques.h"
#include "impression/sortie/envoicups.h"

#include "settings/texte.h"
#include "systeme/fichierlu.h"
#include "systeme/lecteurs.h"

#include <QPagedPaintDevice>
#include <QPainter>

#include <QSet>

#include <climits>
#include <cmath>
#include <optional>

namespace brivelle {

namespace {

// A NUL in the first bytes marks a binary file, which is not printed.
constexpr qint64 DebutExamine = 8 * 1024;
// Up to this size the lines are counted for the width of the gutter; beyond it the size bounds them.
constexpr qint64 TailleComptee = 4 * 1024 * 1024;

// The lines of a small file, or a bound on them for a large one: never fewer digits than the last number has.
Valeur<qint64> lignesPourGouttiere(const FichierLu& fichier) {
    const qint64 taille = fichier.info().taille;
    if (taille > TailleComptee)
        return qint64(std::pow(10, nombreDeChiffres(taille)) - 1);
    QByteArray tampon(64 * 1024, Qt::Uninitialized);
    qint64 lignes = 0;
    qint64 position = 0;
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
    return dernier == '\n' ? lignes : lignes + 1;
}

// Only the bytes really read are searched, so the unset rest of the buffer does not matter for a
// short file, and an empty file counts as text.
Valeur<bool> binaire(const FichierLu& fichier) {
    char debut[DebutExamine];
    const Valeur<qint64> n = fichier.lit(0, debut, DebutExamine);
    if (!n)
        return Resultat::echec(n.raison());
    return QByteArrayView(debut, *n).contains('\0');
}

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

// A preview keeps where one page in this many starts; painting a page lays out at most this many.
constexpr int EcartReperes = 16;

} // namespace

// Makes one empty plan per name, in the order given, without opening any of the files; that waits
// for ouvre. The body and versions_ use the members, since the parameters have been moved from.
TravailImpression::TravailImpression(QString repertoire, QStringList noms, TypeSource type,
                                     const OptionsImpression& options, const QSizeF& zoneImprimable,
                                     QDateTime instant)
    : repertoire_(std::move(repertoire)), noms_(std::move(noms)), type_(type), options_(options),
      gabarit_(CalculeGabarit(zoneImprimable, options)), instant_(std::move(instant)),
      decodeur_(options.pageCode), decodeurListe_(PageCode::Utf8), coloration_(type),
      versions_(std::make_unique<VersionsImprimees>(repertoire_, EtatTravailDeCups())) {
    for (const QString& nom : noms_) {
        auto plan = std::make_unique<Plan>();
        plan->nom = nom;
        plan->liste = nom.compare(description(type).fichierListe, Qt::CaseInsensitive) == 0;
        plans_.push_back(std::move(plan));
    }
    if (options.tableDesMatieres) {
        // One row of each table page is not for files. With 49 rows left, 100 files take (100 +
        // 48) / 49 = 3 pages. The floor of 1 keeps the divisor above zero, and a job without files
        // still has one table page. The count includes files that may later be skipped, so the
        // table's length is fixed before planning.
        rangeesTable_ = std::max(1, gabarit_.rangees() - 1);
        pagesTable_ = std::max(1, (int(plans_.size()) + rangeesTable_ - 1) / rangeesTable_);
    }
}

TravailImpression::~TravailImpression() = default;

// The listing is read as UTF-8 whatever page code the options give for the sources.
const Decodeur& TravailImpression::decodeur(const Plan& plan) const {
    return plan.liste ? decodeurListe_ : decodeur_;
}

// Null means no colouring, which is the case of the listing even when the option is on.
const Coloration* TravailImpression::coloration(const Plan& plan) const {
    return plan.liste || !options_.coloration ? nullptr : &coloration_;
}

// The marks of a file against its printed version, and the line that says so under its first header.
void TravailImpression::compare(Plan& plan, const FichierLu& fichier) {
    if (!options_.marquerChangements && !options_.pagesModifieesSeulement)
        return;
    std::optional<FichierLu> ancien = versions_->version(plan.nom);
    if (!ancien) {
        plan.resume = QStringLiteral("Première impression");
        return;
    }
    // Two projects of a kind share its copy directory: a version printed from another source directory is
    // another file, never compared with this one; this project's own, kept aside, is.
    std::optional<PlanClasseur> carte = versions_->classeur(plan.nom, *ancien);
    if (carte && !carte->source.isEmpty() && !plan.source.isEmpty() &&
        !MemeRepertoireSource(carte->source, plan.source)) {
        const QString autre = carte->source;
        ancien = versions_->versionDe(plan.nom, plan.source);
        carte = ancien ? versions_->classeurDe(plan.nom, plan.source, *ancien) : std::nullopt;
        if (!ancien) {
            plan.resume =
                QStringLiteral("Première impression depuis ce répertoire source (la version imprimée "
                               "venait de ") +
                autre + QLatin1Char(')');
            return;
        }
    }
    if (fichier.info().taille > TailleComparee || ancien->info().taille > TailleComparee) {
        plan.resume = QStringLiteral("Changements non marqués : fichier de plus de 32 Mio");
        return;
    }
    plan.classeur.source = carte ? carte->source : QString();
    const Valeur<QByteArray> avant = LignesImprimees(*ancien, decodeur(plan));
    const Valeur<QByteArray> maintenant = LignesImprimees(fichier, decodeur(plan));
    if (!avant || !maintenant)
        return;
    plan.marques = plan.liste ? CompareListes(*avant, *maintenant) : CompareVersions(*avant, *maintenant);
    plan.lignesAvant = int(avant->count('\n'));
    plan.lignesMaintenant = int(maintenant->count('\n'));
    plan.resume = resumeChangements(*plan.marques, ancien->info().dateModification());
    if (!options_.pagesModifieesSeulement)
        return;
    // A map is read from the disk: it is used only as the pages of the version it goes with, and its gutter
    // no wider than the widest any layout gives a file that is compared (a map of another layout is said to
    // be so after).
    const int gouttiereMax = GouttierePour(TailleComparee, true, true).largeur;
    if (carte) {
        if (std::optional<QString> refus = RefusPlan(*carte, *avant, gouttiereMax)) {
            plan.refusClasseur = *std::move(refus);
            carte.reset();
        }
    }
    plan.ancien = std::move(carte);
}

TravailImpression::Plan& TravailImpression::ouvre(int fichier) {
    Plan& plan = *plans_[fichier];
    if (plan.ouvert)
        return plan;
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
    plan.identite = lu->identite();
    // Not told by a copy run, the file's origin is the one its copy directory noted for it.
    plan.source = source_.isEmpty() ? versions_->origine(plan.nom) : source_;
    compare(plan, *lu);
    // The bar column and the summary row are kept from the first print on, so that a page laid out again
    // with marks is the page printed before.
    plan.gouttiere =
        GouttierePour(*lignes, options_.numerosLignes && !plan.liste, options_.marquerChangements);
    plan.gouttiere.pas = options_.pasNumeros;
    plan.rangees = rangeesParPage();
    choisitClasseur(plan);
    if (!options_.marquerChangements)
        plan.resume.clear();
    // A copy does not write the listing again: one written before the run may not show it.
    const QString format = QStringLiteral("dd/MM/yyyy hh:mm");
    if (plan.liste && noteReservee() && instantCopie_.isValid() &&
        plan.info.dateModification() < instantCopie_)
        plan.resume = QStringLiteral("Liste du ") + plan.info.dateModification().toString(format) +
                      QStringLiteral(", plus ancienne que la copie du ") + instantCopie_.toString(format) +
                      QStringLiteral(" : refaites-la pour qu'elle la montre.") +
                      (plan.resume.isEmpty() ? QString() : QLatin1Char(' ') + plan.resume);
    plan.colonnes = std::max(1, gabarit_.colonnes() - plan.gouttiere.largeur);
    plan.fichier.emplace(std::move(lu).operator*());
    plan.pagination = std::make_unique<Pagination>(*plan.fichier, decodeur(plan), coloration(plan),
                                                   plan.colonnes, plan.rangees);
    return plan;
}

bool TravailImpression::planifiePages(int pages) {
    int faites = 0;
    while (enCours_ < int(plans_.size()) && faites < pages) {
        Plan& plan = ouvre(enCours_);
        if (!plan.raison.isEmpty() || plan.complet) {
            ++enCours_;
            continue;
        }
        if (plan.inchange)
            termine(plan);
        else if (plan.ancien)
            planifiePageClasseur(plan, faites);
        else
            planifiePageEntiere(plan, faites);
    }
    if (enCours_ >= int(plans_.size()) && !consignesPretes_)
        prepareConsignes();
    return enCours_ < int(plans_.size());
}

void TravailImpression::planifiePageEntiere(Plan& plan, int& faites) {
    // Both positions are taken before the page is laid out, since pageSuivante moves past it.
    const PositionPagination debut = plan.pagination->position();
    const RepereLigne repere = plan.pagination->repere();
    if (plan.pages % EcartReperes == 0)
        plan.reperes.push_back(debut);
    QList<Rangee> page;
    if (!plan.pagination->pageSuivante(page)) {
        termine(plan);
        return;
    }
    // Only a file small enough to be compared keeps its version, and with it the map of its pages: a file of
    // gigabytes keeps none, and its hundreds of thousands of pages cost no memory.
    if (plan.info.taille <= TailleComparee)
        plan.classeur.pages.push_back({QString::number(plan.pages + 1), repere, 0});
    ++plan.pages;
    ++faites;
}

void TravailImpression::termine(Plan& plan) {
    if (!plan.pagination->raison().isEmpty()) {
        plan.raison = plan.pagination->raison();
        plan.pages = 0;
        plan.reperes.clear();
        plan.imprimees.clear();
    } else if (options_.pagesModifieesSeulement && (plan.ancien || plan.inchange)) {
        if (plan.pagesNeuves == 0)
            plan.pagesNeuves = pagesNeuves(plan);
        // Planned in part, the binder would swell or save nothing: the file is laid out again, whole.
        if (const QString raison = plan.inchange ? QString() : raisonReedition(plan); !raison.isEmpty()) {
            reedite(plan, raison);
            plan.pagination = std::make_unique<Pagination>(*plan.fichier, decodeur(plan), coloration(plan),
                                                           plan.colonnes, plan.rangees);
            return;
        }
    }
    if (plan.consigne.reedition)
        plan.consigne.feuillesReeditees = feuillesDe(plan.pages);
    plan.lignes = plan.pagination->lignes();
    plan.classeur.miseEnPage = miseEnPage(plan);
    if (!plan.source.isEmpty())
        plan.classeur.source = plan.source;
    plan.classeur.largeurGouttiere = plan.gouttiere.largeur;
    plan.complet = true;
    plan.pagination.reset();
    plan.fichier.reset();
    ++enCours_;
}

// Plans in batches of 64 pages and asks `continuer` between batches, not after the last. False
// means it was stopped; what is planned stays, and another call would go on from there.
bool TravailImpression::planifieTout(const std::function<bool(int fichier)>& continuer) {
    while (planifiePages(64))
        if (continuer && !continuer(enCours_))
            return false;
    return true;
}

bool TravailImpression::estPlanifie() const {
    return enCours_ >= int(plans_.size());
}

// With two pages per sheet a file starts on an even page, the first side of a sheet: 3 becomes 4,
// 4 stays. The page passed over is left blank.
int TravailImpression::debutFichier(int page) const {
    return gabarit_.deuxPages && page % 2 == 1 ? page + 1 : page;
}

int TravailImpression::pages() const {
    int total = pagesAvantFichiers();
    for (const auto& plan : plans_)
        if (plan->raison.isEmpty() && plan->pages > 0)
            total = debutFichier(total) + plan->pages;
    return total;
}

int TravailImpression::feuilles() const {
    return feuillesDe(pages());
}

// An odd last page still takes a sheet: 5 pages make (5 + 1) / 2 = 3 sheets.
int TravailImpression::feuillesDe(int pages) const {
    return gabarit_.deuxPages ? (pages + 1) / 2 : pages;
}

// Against the same files printed whole now, without instructions: no saving when there is none.
int TravailImpression::feuillesEconomisees() const {
    int entieres = pagesTable_;
    for (const auto& plan : plans_) {
        const int pages = plan->pagesNeuves > 0 ? plan->pagesNeuves : plan->pages;
        if (plan->raison.isEmpty() && pages > 0)
            entieres = debutFichier(entieres) + pages;
    }
    return std::max(0, feuillesDe(entieres) - feuilles());
}

QList<FichierSaute> TravailImpression::sautes() const {
    QList<FichierSaute> sautes;
    for (const auto& plan : plans_)
        if (!plan->raison.isEmpty())
            sautes.append({plan->nom, plan->raison});
    return sautes;
}

TravailImpression::PageSituee TravailImpression::situe(int page) const {
    if (attendConsignes())
        return {};
    if (page < pagesConsignes_)
        return {Consignes, page};
    if (page < pagesAvantFichiers())
        return {Table, page - pagesConsignes_};
    int debut = pagesAvantFichiers();
    for (int f = 0; f < int(plans_.size()); ++f) {
        const Plan& plan = *plans_[f];
        if (!plan.raison.isEmpty() || (plan.complet && plan.pages == 0))
            continue;
        const int premiere = debutFichier(debut);
        if (page < premiere)
            return {Blanc, 0};
        if (page < premiere + plan.pages)
            return {f, page - premiere};
        if (!plan.complet)
            return {};
        debut = premiere + plan.pages;
    }
    return {};
}

// A sheet can be painted when all its sides are placed, a blank side included. Once planning is
// done, the second side of the last sheet may lie past the end: with 5 pages on two sides, sheet 2
// is ready though page 5 does not exist, and sheet 3 is not.
bool TravailImpression::feuillePrete(int feuille) const {
    const int parFeuille = gabarit_.deuxPages ? 2 : 1;
    for (int cote = 0; cote < parFeuille; ++cote) {
        const int page = feuille * parFeuille + cote;
        if (situe(page).fichier == Aucun && !(estPlanifie() && page >= pages() && cote > 0))
            return false;
    }
    return true;
}

EnteteFichier TravailImpression::entete(const Plan& plan, int page) const {
    if (plan.ancien) {
        // Each leaf printed says where it goes; the first also what changed.
        const PageClasseurImprimee& imprimee = plan.imprimees[size_t(page)];
        return {plan.nom,
                plan.source.isEmpty() ? repertoire_ : plan.source,
                plan.info.dateModification(),
                page + 1,
                plan.complet ? int(plan.classeur.pages.size()) : 0,
                page == 0 ? plan.resume : QString(),
                imprimee.etiquette,
                noteReservee(),
                noteReservee() ? imprimee.note : QString()};
    }
    return {plan.nom,
            plan.source.isEmpty() ? repertoire_ : plan.source,
            plan.info.dateModification(),
            page + 1,
            plan.complet ? plan.pages : 0,
            page == 0 ? plan.resume : QString(),
            QString(),
            noteReservee(),
            page == 0 && noteReservee() ? noteReedition(plan) : QString()};
}

// The result points into the plan's marks, so the plan must outlive it. For changed pages, the
// last one printed is the end of the file only if its limit is FinFichier; a file changed in its
// middle alone has no such page.
MarquesPage TravailImpression::marquesPage(const Plan& plan, int page) const {
    if (!plan.marques)
        return {};
    const bool derniere = plan.ancien ? plan.imprimees[size_t(page)].limite == FinFichier &&
                                            page == int(plan.imprimees.size()) - 1
                                      : page == plan.pages - 1;
    return {&*plan.marques, plan.complet && derniere, plan.lignes};
}

// Lays out one page of a file from a pagination at any position. For a whole file, page 37 starts
// from mark 37 / 16 = 2, which is page 32; five pages are laid out and dropped, and the sixth is
// the one wanted. A changed page starts from its own position and stops at its own limit and row
// count.
void TravailImpression::pageDe(const Plan& plan, int page, Pagination& pagination,
                               QList<Rangee>& rangees) const {
    if (plan.ancien) {
        const PageClasseurImprimee& imprimee = plan.imprimees[size_t(page)];
        pagination.reprend(imprimee.debut);
        pagination.pageSuivante(rangees, imprimee.limite, imprimee.rangees);
        return;
    }
    // From the nearest mark before the page, the pages between are laid out again and dropped.
    pagination.reprend(plan.reperes[size_t(page / EcartReperes)]);
    for (int passee = 0; passee < page % EcartReperes; ++passee)
        pagination.pageSuivante(rangees);
    pagination.pageSuivante(rangees);
}

// The footer of a sheet; without a note row, it says where a reprinted leaf goes.
PiedFeuille TravailImpression::pied(int feuille, int total) const {
    PiedFeuille pied{instant_, feuille + 1, total, QString()};
    // With a note row the instruction is there: no need to find the sheet's file, which walks the files.
    if (noteReservee() || !options_.pagesModifieesSeulement)
        return pied;
    const PageSituee ici = situe(feuille * (gabarit_.deuxPages ? 2 : 1));
    if (ici.fichier >= 0) {
        const Plan& plan = *plans_[ici.fichier];
        pied.consigne = plan.ancien     ? plan.imprimees[size_t(ici.page)].note
                        : ici.page == 0 ? noteReedition(plan)
                                        : QString();
    }
    return pied;
}

void TravailImpression::peintFeuille(QPainter& peintre, int resolution, int feuille) const {
    PeintreFeuille peint(peintre, resolution, gabarit_, options_.couleur);
    const int parFeuille = gabarit_.deuxPages ? 2 : 1;
    for (int cote = 0; cote < parFeuille; ++cote) {
        const PageSituee ici = situe(feuille * parFeuille + cote);
        if (ici.fichier == Table)
            peint.peintTable(cote, ici.page + 1, pagesTable_, lignesTable(ici.page));
        if (ici.fichier == Consignes)
            peint.peintConsignes(cote, ici.page + 1, pagesConsignes_, lignesConsignes(ici.page));
        if (ici.fichier < 0)
            continue;
        const Plan& plan = *plans_[ici.fichier];
        const Valeur<FichierLu> lu = FichierLu::ouvre(joint(repertoire_, plan.nom));
        if (!lu)
            continue;
        Pagination pagination(*lu, decodeur(plan), coloration(plan), plan.colonnes, plan.rangees);
        QList<Rangee> rangees;
        pageDe(plan, ici.page, pagination, rangees);
        peint.peintPage(cote, entete(plan, ici.page), rangees, plan.gouttiere, marquesPage(plan, ici.page));
    }
    peint.peintPied(pied(feuille, estPlanifie() ? feuilles() : 0));
}

QList<LigneTable> TravailImpression::lignesTable(int page) const {
    const int parFeuille = gabarit_.deuxPages ? 2 : 1;
    QList<LigneTable> lignes;
    int debut = pagesAvantFichiers(); // where each file's pages would start, in the job, while it is known
    bool connue = true;
    int rang = 0;
    for (const auto& plan : plans_) {
        if (!plan->raison.isEmpty())
            continue;
        connue = connue && plan->complet;
        const int premiere = plan->pages > 0 ? debutFichier(debut) : debut;
        if (rang++ / rangeesTable_ == page) {
            // In the binder a file has all its pages, of which these print.
            const int pages = plan->ancien || plan->inchange ? int(plan->classeur.pages.size()) : plan->pages;
            LigneTable ligne{plan->nom,     0,        pages, plan->info.dateModification(), QString(),
                             plan->complet, QString()};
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
            if (!plan->ouvert)
                ligne.modification = QDateTime();
            if (plan->ancien && plan->complet) {
                QStringList etiquettes;
                for (const PageClasseurImprimee& imprimee : plan->imprimees)
                    etiquettes.append(imprimee.etiquette);
                ligne.etiquettes = etiquettes.join(QStringLiteral(", "));
            }
            lignes.append(ligne);
        }
        debut = premiere + plan->pages;
    }
    return lignes;
}

QStringList TravailImpression::remarquesVersions() const {
    return versions_->remarques();
}

} // namespace brivelle
