// The way a planned job comes out on its device: in the job's order, each file read once from start to end,
// or sheet by sheet for reversed sheets and copies.
#include "impression/travail/travail.h"

#include "impression/travail/plantravail.h"

#include "impression/memoire/marques.h"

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
    if (!peint) {
        if (!peintre.begin(&support))
            return false;
        peint.emplace(peintre, support.logicalDpiX(), gabarit, couleur);
        return true;
    }
    return support.newPage();
}

} // namespace

BilanImpression TravailImpression::imprime(QPagedPaintDevice& support, const ChoixFeuilles& choix,
                                           SuiviImpression* suivi, bool rectoVerso) {
    BilanImpression bilan;
    const int nombre = int(plans_.size());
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
    if (std::none_of(plans_.begin(), plans_.end(), [](const auto& plan) { return plan->raison.isEmpty(); })) {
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
        return !plan->raison.isEmpty() || plan->pages == 0 ||
               std::any_of(bilan.sautes.begin(), bilan.sautes.end(),
                           [&](const FichierSaute& saute) { return saute.nom == plan->nom; });
    };
    if (bilan.fichiers == 0 && bilan.feuillesConsignes == 0 && !bilan.sautes.isEmpty() &&
        std::all_of(plans_.begin(), plans_.end(), sauteALImpression)) {
        bilan.pages = 0;
        bilan.feuilles = 0;
    }
    bilan.consignes = consignes();
    bilan.feuillesEconomisees = feuillesEconomisees();
    if (bilan.echec || bilan.annule)
        versions_->abandonne();
    return bilan;
}

void TravailImpression::imprimeDansLOrdre(QPagedPaintDevice& support, const ChoixFeuilles& choix,
                                          SuiviImpression* suivi, bool rectoVerso, BilanImpression& bilan) {
    const int nombre = int(plans_.size());
    const int total = feuilles();
    const int parFeuille = gabarit_.deuxPages ? 2 : 1;
    QPainter peintre;
    std::optional<PeintreFeuille> peint;
    // Starts the sheet of this page if it is the first of its sheet; false when the device fails.
    const auto commencePage = [&](int page) {
        const int cote = page % parFeuille;
        if ((cote == 0 || !peint) && !commenceFeuille(peintre, peint, support, gabarit_, options_.couleur))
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
        if (!choix.contient(page / parFeuille + 1))
            continue;
        if (!commencePage(page)) {
            bilan.echec = true;
            return;
        }
        if (page < pagesConsignes_) {
            peint->peintConsignes(page % parFeuille, page + 1, pagesConsignes_, lignesConsignes(page));
            ++consignesImprimees;
            continue;
        }
        const int table = page - pagesConsignes_;
        peint->peintTable(page % parFeuille, table + 1, pagesTable_, lignesTable(table));
        ++bilan.pages;
    }
    bilan.feuillesConsignes = feuillesDe(consignesImprimees);
    QList<FichierSaute> changes;
    for (int f = 0; f < nombre && !bilan.annule && !bilan.echec; ++f) {
        Plan& plan = *plans_[f];
        if (!plan.raison.isEmpty())
            continue;
        if (plan.pages == 0) {
            // Leaves only taken out: the version is the one filed once its instructions are printed.
            if (!plan.consigne.vide() && consignesImprimees == pagesConsignes_)
                gardeSansPage(plan, changes);
            continue;
        }
        page = debutFichier(page);
        const int premiere = page;
        page += plan.pages;
        const Valeur<FichierLu> lu = FichierLu::ouvre(joint(repertoire_, plan.nom));
        if (const QString raison = raisonDeNePasImprimer(lu, plan.identite); !raison.isEmpty()) {
            changes.append({plan.nom, raison});
            continue;
        }
        Pagination pagination(*lu, decodeur(plan), coloration(plan), plan.colonnes, plan.rangees);
        QList<Rangee> rangees;
        int imprimees = 0;
        for (int p = 0; p < plan.pages; ++p) {
            if (plan.ancien)
                pageDe(plan, p, pagination, rangees);
            else if (!pagination.pageSuivante(rangees))
                break;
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
            peint->peintPage((premiere + p) % parFeuille, entete(plan, p), rangees, plan.gouttiere,
                             marquesPage(plan, p));
            ++bilan.pages;
            ++imprimees;
        }
        if (!pagination.raison().isEmpty())
            bilan.sautes.append({plan.nom, pagination.raison()});
        else if (!bilan.annule && !bilan.echec && imprimees == plan.pages && !gardeVersion(plan, *lu))
            changes.append({plan.nom, ChangeEnImprimant});
        if (imprimees > 0)
            ++bilan.fichiers;
    }
    bilan.sautes = sautes() + bilan.sautes + changes;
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
    const int parFeuille = gabarit_.deuxPages ? 2 : 1;
    QPainter peintre;
    std::optional<PeintreFeuille> peint;
    // What each file printed, and why it stopped if it did.
    struct EtatFichier {
        std::vector<bool> vues;
        int imprimees = 0;
        QString raison;
    };
    std::vector<EtatFichier> suivis(static_cast<size_t>(nombre));
    std::vector<bool> tableVue(size_t(pagesTable_), false);
    std::vector<bool> consignesVues(size_t(pagesConsignes_), false);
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
        ouvert.suivante = -1;
        const Plan& plan = *plans_[f];
        Valeur<FichierLu> lu = FichierLu::ouvre(joint(repertoire_, plan.nom));
        if (QString raison = raisonDeNePasImprimer(lu, plan.identite); !raison.isEmpty()) {
            changes.append({plan.nom, raison});
            suivis[size_t(f)].raison = std::move(raison);
            return;
        }
        ouvert.lu.emplace(std::move(lu).operator*());
        ouvert.pagination = std::make_unique<Pagination>(*ouvert.lu, decodeur(plan), coloration(plan),
                                                         plan.colonnes, plan.rangees);
    };
    const auto peintFeuilleChoisie = [&](int feuille) {
        for (int cote = 0; cote < parFeuille; ++cote) {
            if (cote == 0) {
                if (!commenceFeuille(peintre, peint, support, gabarit_, options_.couleur)) {
                    bilan.echec = true;
                    return false;
                }
                peint->definitReliureADroite(rectoVerso && feuille % 2 == 1);
                peint->peintPied(pied(feuille, total));
                ++bilan.feuilles;
            }
            const PageSituee ici = situe(feuille * parFeuille + cote);
            if (ici.fichier == Consignes) {
                peint->peintConsignes(cote, ici.page + 1, pagesConsignes_, lignesConsignes(ici.page));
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
            const Plan& plan = *plans_[ici.fichier];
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
            if (!plan.ancien && ouvert.suivante == ici.page)
                ouvert.pagination->pageSuivante(rangees);
            else
                pageDe(plan, ici.page, *ouvert.pagination, rangees);
            ouvert.suivante = ici.page + 1;
            if (!ouvert.pagination->raison().isEmpty()) {
                fichier.raison = ouvert.pagination->raison();
                bilan.sautes.append({plan.nom, fichier.raison});
                continue;
            }
            peint->peintPage(cote, entete(plan, ici.page), rangees, plan.gouttiere,
                             marquesPage(plan, ici.page));
            if (fichier.vues.empty())
                fichier.vues.resize(size_t(plan.pages), false);
            if (!fichier.vues[size_t(ici.page)]) {
                fichier.vues[size_t(ici.page)] = true;
                ++fichier.imprimees;
                ++bilan.pages;
            }
        }
        return true;
    };
    choix.parcourt(total, peintFeuilleChoisie);
    ouvert.pagination.reset();
    ouvert.lu.reset();
    const bool consignesImprimees =
        std::all_of(consignesVues.begin(), consignesVues.end(), [](bool v) { return v; });
    bilan.feuillesConsignes = feuillesDe(int(std::count(consignesVues.begin(), consignesVues.end(), true)));

    for (int f = 0; f < nombre; ++f) {
        const Plan& plan = *plans_[f];
        const EtatFichier& fichier = suivis[size_t(f)];
        if (fichier.imprimees > 0)
            ++bilan.fichiers;
        if (plan.raison.isEmpty() && plan.pages == 0 && !plan.consigne.vide() && consignesImprimees &&
            !bilan.annule && !bilan.echec) {
            gardeSansPage(plan, changes);
            continue;
        }
        if (bilan.annule || bilan.echec || !fichier.raison.isEmpty() || !plan.raison.isEmpty() ||
            plan.pages == 0 || fichier.imprimees < plan.pages)
            continue;
        // Kept only if its bytes are still those printed.
        const Valeur<FichierLu> lu = FichierLu::ouvre(joint(repertoire_, plan.nom));
        if (!raisonDeNePasImprimer(lu, plan.identite).isEmpty() || !gardeVersion(plan, *lu))
            changes.append({plan.nom, ChangeEnImprimant});
    }
    bilan.sautes = sautes() + bilan.sautes + changes;
    if (peint && !peintre.end())
        bilan.echec = true;
}

// A file of which leaves are only taken out: kept as printed if its bytes are still those planned.
void TravailImpression::gardeSansPage(const Plan& plan, QList<FichierSaute>& changes) {
    const Valeur<FichierLu> lu = FichierLu::ouvre(joint(repertoire_, plan.nom));
    if (const QString raison = raisonDeNePasImprimer(lu, plan.identite); !raison.isEmpty()) {
        changes.append({plan.nom, raison});
        return;
    }
    gardeVersion(plan, *lu);
}

// A file printed whole (or all its changed pages) is the version the next print compares with; one too large
// to compare is forgotten instead. The version is copied from the very file that was read for the pages (an
// editor that saved meanwhile left it as it was), and only if that file is still as it was planned once its
// pages are painted and once its bytes are copied: false when it was written meanwhile, and nothing is kept.
bool TravailImpression::gardeVersion(const Plan& plan, const FichierLu& lu) {
    const auto inchange = [&] { return lu.identiteActuelle() == plan.identite; };
    if (lu.info().taille > TailleComparee) {
        versions_->oublie(plan.nom);
        return inchange();
    }
    if (!inchange())
        return false;
    versions_->retient(plan.nom, lu, plan.classeur);
    if (inchange())
        return true;
    versions_->ecarte(plan.nom);
    return false;
}

} // namespace brivelle
