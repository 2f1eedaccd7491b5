#include "impression/travail/reimpressionclasseur.h"

#include <algorithm>
#include <climits>
#include <optional>

namespace brivelle {

namespace {

// The labels of a stretch of leaves reprinted in one piece, between the leaf kept before it (`apres`) and the
// one kept after it (`avant`): the leaves it replaces keep their labels in order, new ones follow the last of
// them, or else come before the first; when they fit neither way, the whole stretch is labelled again between
// its neighbours.
std::optional<QStringList> etiquettesDuPassage(const QString& apres, const QStringList& anciennes,
                                               const QString& avant, int nombre) {
    if (nombre <= anciennes.size())
        return anciennes.first(nombre);
    const int nouvelles = nombre - int(anciennes.size());
    if (const auto suite = EtiquettesEntre(anciennes.last(), avant, nouvelles))
        return anciennes + *suite;
    // No room after them (7 then 7a kept): the new ones go before them, after the leaf kept before.
    if (const auto tete = EtiquettesEntre(apres, anciennes.first(), nouvelles))
        return *tete + anciennes;
    return EtiquettesEntre(apres, avant, nombre);
}

// The lines a kept leaf holds, numbered as in the file now (from 1): those that start on it.
std::pair<int, int> lignesDe(const PlaceClasseur& place, int lignesFichier) {
    const int premiere = place.debut.ligne + 1 + (place.debut.element > 0 ? 1 : 0);
    const int derniere = place.fin == FinFichier ? lignesFichier
                         : place.fin.element > 0 ? place.fin.ligne + 1
                                                 : place.fin.ligne;
    return {std::min(premiere, std::max(derniere, place.debut.ligne + 1)),
            std::max(derniere, place.debut.ligne + 1)};
}

} // namespace

bool ReimpressionClasseur::planifie(Pagination& pagination, int rangeesPage, int lignesFichier,
                                    PlanClasseur& classeur, int& faites) {
    const size_t nombre = places_.size();
    if (place_ >= nombre)
        return false;
    QList<Rangee> rangees;
    const PlaceClasseur& place = places_[place_];
    const auto etiquetteDe = [&](size_t p) { return ancien_.pages[size_t(places_[p].page)].etiquette; };
    if (!place.changee) {
        const PageClasseur& avant = ancien_.pages[size_t(place.page)];
        classeur.pages.push_back({avant.etiquette, place.debut, place.decalage});
        // A pencilled correction is said again, or undone once the printed numbers are true again.
        if (place.decalage != 0 || avant.decalage != 0) {
            const auto [premiere, derniere] = lignesDe(place, lignesFichier);
            consigne_.numeros.push_back({avant.etiquette, premiere, derniere, -place.decalage});
        }
        while (pagination.repere() < place.fin && pagination.pageSuivante(rangees, place.fin, INT_MAX)) {
        }
        ++place_;
        ++faites;
        return true;
    }
    size_t jusqua = place_;
    while (jusqua < nombre && places_[jusqua].changee)
        ++jusqua;
    const PositionPagination depart = pagination.position();
    const QString apres = classeur.pages.empty() ? QString() : classeur.pages.back().etiquette;
    struct Nouvelle {
        PositionPagination debut;
        RepereLigne repere;
    };
    std::vector<Nouvelle> nouvelles;
    const auto limiteDe = [&](size_t fin) { return fin < nombre ? places_[fin - 1].fin : FinFichier; };
    // The stretch up to leaf `fin` (excluded) on fresh pages; false when the file could not be read.
    const auto metEnPages = [&](size_t fin) {
        pagination.reprend(depart);
        nouvelles.clear();
        const RepereLigne limite = limiteDe(fin);
        while (pagination.repere() < limite) {
            const Nouvelle nouvelle{pagination.position(), pagination.repere()};
            if (!pagination.pageSuivante(rangees, limite, rangeesPage))
                break;
            nouvelles.push_back(nouvelle);
        }
        return pagination.raison().isEmpty();
    };
    const auto etiquettes = [&](size_t fin) {
        QStringList anciennes;
        for (size_t p = place_; p < fin; ++p)
            anciennes.append(etiquetteDe(p));
        return etiquettesDuPassage(apres, anciennes, fin < nombre ? etiquetteDe(fin) : QString(),
                                   int(nouvelles.size()));
    };
    // No room for the new labels before the next leaf kept: that leaf is reprinted too, until there is.
    std::optional<QStringList> noms;
    for (;;) {
        if (!metEnPages(jusqua))
            return false;
        if ((noms = etiquettes(jusqua)))
            break;
        ++jusqua;
    }
    // The leaf kept after a stretch whose last page is short joins it when they fit on as few pages: one
    // leaf less in the binder, and no more printed.
    while (jusqua < nombre && !places_[jusqua].changee) {
        const size_t avant = nouvelles.size();
        if (!metEnPages(jusqua + 1))
            return false;
        const std::optional<QStringList> autres =
            nouvelles.size() <= avant ? etiquettes(jusqua + 1) : std::nullopt;
        if (!autres) {
            metEnPages(jusqua);
            break;
        }
        noms = autres;
        ++jusqua;
    }
    QStringList anciennes;
    for (size_t p = place_; p < jusqua; ++p)
        anciennes.append(etiquetteDe(p));
    const RepereLigne limite = limiteDe(jusqua);
    for (size_t i = 0; i < nouvelles.size(); ++i) {
        const QString& nom = (*noms)[qsizetype(i)];
        const QString precedente = i > 0 ? (*noms)[qsizetype(i) - 1] : apres;
        QString note;
        if (anciennes.contains(nom)) {
            consigne_.remplacees.append(nom);
            note = NoteRemplace(nom);
        } else {
            auto& inserees = consigne_.inserees;
            if (!inserees.empty() && inserees.back().second.last() == precedente)
                inserees.back().second.append(nom);
            else
                inserees.push_back({precedente, {nom}});
            note = NoteInseree(precedente);
        }
        imprimees_.push_back({nouvelles[i].debut, limite, rangeesPage, nom, classeur.pages.empty(), note});
        classeur.pages.push_back({nom, nouvelles[i].repere, 0});
    }
    for (const QString& ancienne : anciennes)
        if (!noms->contains(ancienne))
            consigne_.retirees.append(ancienne);
    faites += std::max<int>(1, int(nouvelles.size()));
    place_ = jusqua;
    return true;
}

void ReimpressionClasseur::metEnPage(int page, Pagination& pagination, QList<Rangee>& rangees) const {
    const PageClasseurImprimee& imprimee = imprimees_[size_t(page)];
    pagination.reprend(imprimee.debut);
    pagination.pageSuivante(rangees, imprimee.limite, imprimee.rangees);
}

QString ReimpressionClasseur::etiquettes() const {
    QStringList etiquettes;
    for (const PageClasseurImprimee& imprimee : imprimees_)
        etiquettes.append(imprimee.etiquette);
    return etiquettes.join(QStringLiteral(", "));
}

} // namespace brivelle
