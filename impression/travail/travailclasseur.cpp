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
        pourquoi =
            plan.refusClasseur.isEmpty() ? QStringLiteral("plan des pages inconnu") : plan.refusClasseur;
    else if (plan.ancien->miseEnPage != miseEnPage(plan))
        pourquoi = QStringLiteral("mise en page changée");
    else if (plan.gouttiere.largeur > plan.ancien->largeurGouttiere)
        pourquoi = QStringLiteral("numéros de ligne plus larges");
    // Labels of an older Brivelle, out of order or too long: no new leaf could be put among them in order.
    else if (!EtiquettesEnOrdre(plan.ancien->pages))
        pourquoi = QStringLiteral("étiquettes des feuilles à remettre en ordre");
    if (!pourquoi.isEmpty()) {
        reedite(plan, pourquoi);
        return;
    }
    plan.gouttiere.largeur = plan.ancien->largeurGouttiere;
    plan.places =
        PlacesDansClasseur(*plan.ancien, plan.marques->blocs, plan.lignesAvant, plan.lignesMaintenant);
}

// The file prints whole for a binder that holds an older print of it: all its leaves come out.
void TravailImpression::reedite(Plan& plan, const QString& pourquoi) {
    plan.ancien.reset();
    plan.places.clear();
    plan.place = 0;
    plan.imprimees.clear();
    plan.classeur.pages.clear();
    plan.pages = 0;
    plan.consigne = {};
    plan.consigne.reedition = true;
    plan.consigne.raisonReedition = pourquoi;
    // The bars show what changed; the summary says why every page prints.
    if (!plan.resume.isEmpty())
        plan.resume = plan.resume.section(QStringLiteral(" : "), 0, 0) +
                      QStringLiteral(", imprimé en entier : ") + pourquoi;
}

// One step through the binder's leaves: a leaf kept is passed over; a stretch of changed leaves, up to the
// next leaf kept, is laid out again in one piece, so that only its last page may be short.
void TravailImpression::planifiePageClasseur(Plan& plan, int& faites) {
    const size_t nombre = plan.places.size();
    if (plan.place >= nombre) {
        termine(plan);
        return;
    }
    Pagination& pagination = *plan.pagination;
    QList<Rangee> rangees;
    const PlaceClasseur& place = plan.places[plan.place];
    const auto etiquetteDe = [&](size_t p) {
        return plan.ancien->pages[size_t(plan.places[p].page)].etiquette;
    };
    if (!place.changee) {
        const PageClasseur& avant = plan.ancien->pages[size_t(place.page)];
        plan.classeur.pages.push_back({avant.etiquette, place.debut, place.decalage});
        // A pencilled correction is said again, or undone once the printed numbers are true again.
        if (place.decalage != 0 || avant.decalage != 0) {
            const auto [premiere, derniere] = lignesDe(place, plan.lignesMaintenant);
            plan.consigne.numeros.push_back({avant.etiquette, premiere, derniere, -place.decalage});
        }
        while (pagination.repere() < place.fin && pagination.pageSuivante(rangees, place.fin, INT_MAX)) {
        }
        ++plan.place;
        ++faites;
        return;
    }
    size_t jusqua = plan.place;
    while (jusqua < nombre && plan.places[jusqua].changee)
        ++jusqua;
    const PositionPagination depart = pagination.position();
    const QString apres = plan.classeur.pages.empty() ? QString() : plan.classeur.pages.back().etiquette;
    struct Nouvelle {
        PositionPagination debut;
        RepereLigne repere;
    };
    std::vector<Nouvelle> nouvelles;
    const auto limiteDe = [&](size_t fin) { return fin < nombre ? plan.places[fin - 1].fin : FinFichier; };
    // The stretch up to leaf `fin` (excluded) on fresh pages; false when the file could not be read.
    const auto metEnPage = [&](size_t fin) {
        pagination.reprend(depart);
        nouvelles.clear();
        const RepereLigne limite = limiteDe(fin);
        while (pagination.repere() < limite) {
            const Nouvelle nouvelle{pagination.position(), pagination.repere()};
            if (!pagination.pageSuivante(rangees, limite, plan.rangees))
                break;
            nouvelles.push_back(nouvelle);
        }
        return pagination.raison().isEmpty();
    };
    const auto etiquettes = [&](size_t fin) {
        QStringList anciennes;
        for (size_t p = plan.place; p < fin; ++p)
            anciennes.append(etiquetteDe(p));
        return etiquettesDuPassage(apres, anciennes, fin < nombre ? etiquetteDe(fin) : QString(),
                                   int(nouvelles.size()));
    };
    // No room for the new labels before the next leaf kept: that leaf is reprinted too, until there is.
    std::optional<QStringList> noms;
    for (;;) {
        if (!metEnPage(jusqua)) {
            termine(plan);
            return;
        }
        if ((noms = etiquettes(jusqua)))
            break;
        ++jusqua;
    }
    // The leaf kept after a stretch whose last page is short joins it when they fit on as few pages: one
    // leaf less in the binder, and no more printed.
    while (jusqua < nombre && !plan.places[jusqua].changee) {
        const size_t avant = nouvelles.size();
        if (!metEnPage(jusqua + 1)) {
            termine(plan);
            return;
        }
        const std::optional<QStringList> autres =
            nouvelles.size() <= avant ? etiquettes(jusqua + 1) : std::nullopt;
        if (!autres) {
            metEnPage(jusqua);
            break;
        }
        noms = autres;
        ++jusqua;
    }
    QStringList anciennes;
    for (size_t p = plan.place; p < jusqua; ++p)
        anciennes.append(etiquetteDe(p));
    const RepereLigne limite = limiteDe(jusqua);
    for (size_t i = 0; i < nouvelles.size(); ++i) {
        const QString& nom = (*noms)[qsizetype(i)];
        const QString precedente = i > 0 ? (*noms)[qsizetype(i) - 1] : apres;
        QString note;
        if (anciennes.contains(nom)) {
            plan.consigne.remplacees.append(nom);
            note = NoteRemplace(nom);
        } else {
            auto& inserees = plan.consigne.inserees;
            if (!inserees.empty() && inserees.back().second.last() == precedente)
                inserees.back().second.append(nom);
            else
                inserees.push_back({precedente, {nom}});
            note = NoteInseree(precedente);
        }
        plan.imprimees.push_back(
            {nouvelles[i].debut, limite, plan.rangees, nom, plan.classeur.pages.empty(), note});
        plan.classeur.pages.push_back({nom, nouvelles[i].repere, 0});
        ++plan.pages;
    }
    for (const QString& ancienne : anciennes)
        if (!noms->contains(ancienne))
            plan.consigne.retirees.append(ancienne);
    faites += std::max<int>(1, int(nouvelles.size()));
    plan.place = jusqua;
}

// The pages a print of the whole file would take now: the measure of a binder that has swollen.
int TravailImpression::pagesNeuves(const Plan& plan) const {
    Pagination pagination(*plan.fichier, decodeur(plan), nullptr, plan.colonnes, plan.rangees);
    QList<Rangee> rangees;
    int pages = 0;
    while (pagination.pageSuivante(rangees))
        ++pages;
    return pagination.raison().isEmpty() ? pages : 0;
}

// Why the changed pages, once planned, are not worth printing in part: the binder would hold more than 1.25
// times the leaves of a fresh print, or the reprint, with its instructions, would take as many as one.
QString TravailImpression::raisonReedition(const Plan& plan) const {
    const int classeur = int(plan.classeur.pages.size());
    const int neuves = plan.pagesNeuves;
    if (neuves <= 0)
        return QString();
    if (4 * classeur > 5 * neuves)
        return QStringLiteral("le classeur en aurait %1 feuilles, plus de 1,25 fois les %2 d'une impression "
                              "neuve")
            .arg(classeur)
            .arg(neuves);
    // Its instructions take a sheet of their own.
    if (plan.pages + 1 >= neuves)
        return plan.pages > 1 ? QStringLiteral("les pages changées prendraient %1 feuilles, autant qu'une "
                                               "impression neuve")
                                    .arg(plan.pages)
                              : QStringLiteral("la page changée prendrait une feuille, autant qu'une "
                                               "impression neuve");
    return QString();
}

QList<ConsigneFichier> TravailImpression::consignes() const {
    QList<ConsigneFichier> consignes;
    for (const auto& plan : plans_)
        if (plan->raison.isEmpty() && plan->complet && !plan->consigne.vide())
            consignes.append({plan->nom, plan->consigne.texte(plan->nom), plan->consigne});
    return consignes;
}

bool TravailImpression::rienAImprimer() const {
    if (!options_.pagesModifieesSeulement || !estPlanifie())
        return false;
    bool lu = false;
    for (const auto& plan : plans_) {
        if (!plan->raison.isEmpty())
            continue;
        if (plan->pages > 0 || !plan->consigne.vide())
            return false;
        lu = true;
    }
    return lu;
}

namespace {

// A text cut at spaces into rows of `colonnes` characters, the rows after the first set in by `retrait`; a
// word longer than a row is cut, never lost.
QStringList coupeEnRangees(const QString& texte, int colonnes, const QString& debut, int retrait) {
    QStringList rangees;
    QString rangee = debut;
    const int largeur = std::max(colonnes, retrait + 8);
    const QString marge(retrait, QLatin1Char(' '));
    for (QString mot : texte.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        for (;;) {
            const bool vide = rangee.size() <= (rangees.isEmpty() ? debut.size() : retrait);
            const qsizetype besoin = rangee.size() + (vide ? 0 : 1) + mot.size();
            if (besoin <= largeur) {
                rangee += (vide ? QString() : QStringLiteral(" ")) + mot;
                break;
            }
            if (vide) {
                const qsizetype place = largeur - rangee.size();
                rangee += mot.left(place);
                mot = mot.mid(place);
            }
            rangees.append(rangee);
            rangee = marge;
        }
    }
    rangees.append(rangee);
    return rangees;
}

} // namespace

// A file printed whole says on its own first page that its old leaves come out: a job of such files alone
// needs no filing-instructions sheet, and takes no more paper than a whole print.
QString TravailImpression::noteReedition(const Plan& plan) const {
    return plan.consigne.reedition ? QStringLiteral("Réimprimé en entier : retirer toutes les feuilles de ") +
                                         plan.nom + QLatin1Char('.')
                                   : QString();
}

// Every file whose leaves are replaced, inserted or taken out, in the job's order, with its count of leaves
// once filed; the rows at the body's size, as many sheets as they take. Files printed whole are named too,
// but alone they need no sheet: their first page says it.
void TravailImpression::prepareConsignes() {
    consignesPretes_ = true;
    lignesConsignes_.clear();
    pagesConsignes_ = 0;
    const int colonnes = gabarit_.colonnes();
    const bool enPartie = std::any_of(plans_.begin(), plans_.end(), [](const auto& plan) {
        return plan->raison.isEmpty() && plan->complet && !plan->consigne.vide() && !plan->consigne.reedition;
    });
    if (!enPartie)
        return;
    for (const auto& plan : plans_) {
        if (!plan->raison.isEmpty() || !plan->complet || plan->consigne.vide())
            continue;
        if (lignesConsignes_.isEmpty()) {
            for (const QString& rangee : coupeEnRangees(
                     QStringLiteral(
                         "Pour chaque fichier, dans l'ordre : retirez les feuilles nommées, mettez "
                         "chaque feuille imprimée à sa place (son étiquette est en haut à droite, "
                         "« Page 7a / 30 »), puis corrigez au crayon les numéros de ligne des "
                         "feuilles gardées."),
                     colonnes, QString(), 0))
                lignesConsignes_.append(LigneConsigne{rangee});
        }
        lignesConsignes_.append(LigneConsigne{});
        const int feuilles = plan->ancien ? int(plan->classeur.pages.size()) : feuillesDe(plan->pages);
        const QString titre = plan->nom + QStringLiteral(" — ") + QString::number(feuilles) +
                              (feuilles > 1 ? QStringLiteral(" feuilles") : QStringLiteral(" feuille")) +
                              QStringLiteral(" dans le classeur une fois classé");
        for (const QString& rangee : coupeEnRangees(titre, colonnes, QString(), 2))
            lignesConsignes_.append(LigneConsigne{rangee, true});
        for (const QString& ligne : plan->consigne.lignes(plan->nom))
            for (const QString& rangee : coupeEnRangees(ligne, colonnes, QStringLiteral("  – "), 4))
                lignesConsignes_.append(LigneConsigne{rangee});
    }
    rangeesConsignes_ = std::max(1, gabarit_.rangees());
    pagesConsignes_ = lignesConsignes_.isEmpty()
                          ? 0
                          : int((lignesConsignes_.size() + rangeesConsignes_ - 1) / rangeesConsignes_);
}

QList<LigneConsigne> TravailImpression::lignesConsignes(int page) const {
    return lignesConsignes_.mid(qsizetype(page) * rangeesConsignes_, rangeesConsignes_);
}

Resultat TravailImpression::versionsEnAttente(const QString& file, const QString& serveur, int travail) {
    return versions_->metEnAttente(file, serveur, travail, instant_);
}

Resultat TravailImpression::valideVersions() {
    return versions_->valide(instant_);
}

} // namespace brivelle
