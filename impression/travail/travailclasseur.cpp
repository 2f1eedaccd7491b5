#include "impression/travail/travail.h"

#include "impression/travail/plantravail.h"

#include <algorithm>
#include <climits>

// The print of the changed pages: the binder's pages as they stand, where each falls in the file now, the
// pages that print in their place, and what to do with the binder.

namespace brivelle {

// Everything that decides where a file's pages break, but the gutter, which a map keeps on its own.
QString TravailImpression::miseEnPage(const Plan& plan) const {
    return QStringLiteral("police %1 ; feuille %2 x %3 ; %4 colonnes ; %5 rangées dont %6 de code ; "
                          "numéros %7 ; barres %8 ; page de code %9 ; reliure %10 mm")
        .arg(gabarit_.taillePolice)
        .arg(gabarit_.feuille.width())
        .arg(gabarit_.feuille.height())
        .arg(gabarit_.colonnes())
        .arg(gabarit_.rangees())
        .arg(plan.rangees)
        .arg(plan.gouttiere.numeros ? 1 : 0)
        .arg(plan.gouttiere.marques ? 1 : 0)
        .arg(int(plan.liste ? PageCode::Utf8 : options_.pageCode))
        .arg(options_.margeReliure);
}

// Only the changed pages print when the binder's pages are known and laid out as this print would lay them;
// otherwise the file prints whole, and its summary says why.
void TravailImpression::choisitClasseur(Plan& plan) {
    if (!options_.pagesModifieesSeulement || !plan.marques)
        return;
    // Its sheets in the binder are true whatever their layout: nothing of it prints.
    if (plan.marques->vide()) {
        plan.inchange = true;
        if (plan.ancien)
            plan.classeur = *plan.ancien;
        return;
    }
    QString pourquoi;
    // Two pages to a sheet, a changed page would share its sheet with a page of elsewhere in the binder.
    if (gabarit_.deuxPages)
        pourquoi = QStringLiteral("deux pages par feuille");
    else if (!plan.ancien)
        pourquoi = QStringLiteral("plan des pages inconnu");
    else if (plan.ancien->miseEnPage != miseEnPage(plan))
        pourquoi = QStringLiteral("mise en page changée");
    else if (plan.gouttiere.largeur > plan.ancien->largeurGouttiere)
        pourquoi = QStringLiteral("numéros de ligne plus larges");
    if (!pourquoi.isEmpty()) {
        plan.ancien.reset();
        // The bars show what changed; the summary says why every page prints.
        plan.resume = plan.resume.section(QStringLiteral(" : "), 0, 0) +
                      QStringLiteral(", imprimé en entier : ") + pourquoi;
        return;
    }
    plan.gouttiere.largeur = plan.ancien->largeurGouttiere;
    plan.places =
        PlacesDansClasseur(*plan.ancien, plan.marques->blocs, plan.lignesAvant, plan.lignesMaintenant);
    for (const PageClasseur& page : plan.ancien->pages)
        plan.etiquettesPrises.insert(page.etiquette);
}

// One step through the binder's pages: a page kept is passed over, a changed page prints what now stands in
// its place, on as many pages as it takes.
void TravailImpression::planifiePageClasseur(Plan& plan, int& faites) {
    if (plan.place >= plan.places.size()) {
        termine(plan);
        return;
    }
    const PlaceClasseur& place = plan.places[plan.place];
    const QString& etiquette = plan.ancien->pages[size_t(place.page)].etiquette;
    Pagination& pagination = *plan.pagination;
    QList<Rangee> rangees;
    const auto placeSuivante = [&] {
        ++plan.place;
        plan.pagesDeLaPlace = 0;
        ++faites;
    };
    if (!place.changee) {
        plan.classeur.pages.push_back({etiquette, place.debut, place.decalage});
        while (pagination.repere() < place.fin && pagination.pageSuivante(rangees, place.fin, INT_MAX)) {
        }
        placeSuivante();
        return;
    }
    const PositionPagination debut = pagination.position();
    const RepereLigne repere = pagination.repere();
    const bool premiere = plan.classeur.pages.empty();
    const int place_ = plan.rangees;
    if (repere >= place.fin || !pagination.pageSuivante(rangees, place.fin, place_)) {
        if (!pagination.raison().isEmpty()) {
            termine(plan);
            return;
        }
        // Nothing is left in its place: the sheet comes out of the binder.
        if (plan.pagesDeLaPlace == 0)
            plan.consigne.retirees.append(etiquette);
        placeSuivante();
        return;
    }
    QString nom = etiquette;
    QString note = QStringLiteral("Remplace la page ") + etiquette + QStringLiteral(" du classeur.");
    if (plan.pagesDeLaPlace == 0) {
        plan.consigne.remplacees.append(etiquette);
    } else {
        note =
            QStringLiteral("À insérer après la page ") + plan.imprimees.back().etiquette + QLatin1Char('.');
        nom = EtiquetteInseree(plan.imprimees.back().etiquette, plan.etiquettesPrises);
        if (plan.consigne.inserees.empty() || plan.consigne.inserees.back().first != etiquette)
            plan.consigne.inserees.push_back({etiquette, {}});
        plan.consigne.inserees.back().second.append(nom);
    }
    plan.etiquettesPrises.insert(nom);
    plan.imprimees.push_back({debut, place.fin, place_, nom, premiere, note});
    plan.classeur.pages.push_back({nom, repere, 0});
    ++plan.pagesDeLaPlace;
    ++plan.pages;
    ++faites;
    if (pagination.repere() >= place.fin)
        placeSuivante();
}

// Pages kept from an older print show the line numbers of their day: say what to add where they differ.
void TravailImpression::noteDecalages(Plan& plan) const {
    const auto& pages = plan.classeur.pages;
    for (size_t i = 0; i < pages.size(); ++i) {
        const bool gardee = std::none_of(plan.imprimees.begin(), plan.imprimees.end(),
                                         [&](const auto& p) { return p.etiquette == pages[i].etiquette; });
        if (!gardee || pages[i].decalage == 0)
            continue;
        auto& numeros = plan.consigne.numeros;
        if (!numeros.empty() && numeros.back().ajout == -pages[i].decalage && i > 0 &&
            numeros.back().a == pages[i - 1].etiquette)
            numeros.back().a = pages[i].etiquette;
        else
            numeros.push_back({pages[i].etiquette, pages[i].etiquette, -pages[i].decalage});
    }
}

QList<ConsigneFichier> TravailImpression::consignes() const {
    QList<ConsigneFichier> consignes;
    for (const auto& plan : plans_)
        if (plan->raison.isEmpty() && plan->ancien && !plan->consigne.vide())
            consignes.append({plan->nom, plan->consigne.texte(), plan->consigne});
    return consignes;
}

bool TravailImpression::rienAImprimer() const {
    if (!options_.pagesModifieesSeulement || !estPlanifie())
        return false;
    bool lu = false;
    for (const auto& plan : plans_) {
        if (!plan->raison.isEmpty())
            continue;
        if (plan->pages > 0)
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

} // namespace brivelle
