#include "travail.h"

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
    const qint64 taille = fichier.info().taille;
    if (taille > TailleComptee)
        return qint64(std::pow(10, chiffres(taille)) - 1);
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

Valeur<bool> binaire(const FichierLu& fichier) {
    char debut[DebutExamine];
    const Valeur<qint64> n = fichier.lit(0, debut, DebutExamine);
    if (!n)
        return Resultat::echec(n.raison());
    return QByteArrayView(debut, *n).contains('\0');
}

} // namespace

struct TravailImpression::Plan {
    QString nom;
    bool liste = false;
    bool ouvert = false;
    QString raison; // why it is skipped, when it is
    InfoFichier info;
    Gouttiere gouttiere;
    int colonnes = 1;
    int pages = 0;
    bool complet = false;
    std::vector<PositionPagination> debuts;
    // While the file is being planned.
    std::optional<FichierLu> fichier;
    std::unique_ptr<Pagination> pagination;
};

TravailImpression::TravailImpression(QString repertoire, QStringList noms, TypeSource type,
                                     const OptionsImpression& options, const QSizeF& zoneImprimable,
                                     QDateTime instant)
    : repertoire_(std::move(repertoire)), noms_(std::move(noms)), type_(type), options_(options),
      gabarit_(CalculeGabarit(zoneImprimable, options)), instant_(std::move(instant)),
      decodeur_(options.pageCode), decodeurListe_(PageCode::Utf8), coloration_(type) {
    for (const QString& nom : noms_) {
        auto plan = std::make_unique<Plan>();
        plan->nom = nom;
        plan->liste = nom.compare(description(type).fichierListe, Qt::CaseInsensitive) == 0;
        plans_.push_back(std::move(plan));
    }
}

TravailImpression::~TravailImpression() = default;

const Decodeur& TravailImpression::decodeur(const Plan& plan) const {
    return plan.liste ? decodeurListe_ : decodeur_;
}

const Coloration* TravailImpression::coloration(const Plan& plan) const {
    return plan.liste || !options_.coloration ? nullptr : &coloration_;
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
    plan.gouttiere = GouttierePour(*lignes, options_.numerosLignes && !plan.liste);
    plan.colonnes = std::max(1, gabarit_.colonnes() - plan.gouttiere.largeur);
    plan.fichier.emplace(std::move(lu).operator*());
    plan.pagination = std::make_unique<Pagination>(*plan.fichier, decodeur(plan), coloration(plan),
                                                   plan.colonnes, gabarit_.rangees());
    return plan;
}

bool TravailImpression::planifie(int pages, bool indexe) {
    int faites = 0;
    while (enCours_ < int(plans_.size()) && faites < pages) {
        Plan& plan = ouvre(enCours_);
        if (!plan.raison.isEmpty() || plan.complet) {
            ++enCours_;
            continue;
        }
        const PositionPagination debut = plan.pagination->position();
        QList<Rangee> page;
        if (plan.pagination->pageSuivante(page)) {
            if (indexe)
                plan.debuts.push_back(debut);
            ++plan.pages;
            ++faites;
            continue;
        }
        if (!plan.pagination->raison().isEmpty()) {
            plan.raison = plan.pagination->raison();
            plan.pages = 0;
            plan.debuts.clear();
        }
        plan.complet = true;
        plan.pagination.reset();
        plan.fichier.reset();
        ++enCours_;
    }
    return enCours_ < int(plans_.size());
}

bool TravailImpression::planifieTout(const std::function<bool(int fichier)>& continuer) {
    while (planifie(64, false))
        if (continuer && !continuer(enCours_))
            return false;
    return true;
}

bool TravailImpression::planifie() const {
    return enCours_ >= int(plans_.size());
}

int TravailImpression::pages() const {
    int total = 0;
    for (const auto& plan : plans_)
        total += plan->raison.isEmpty() ? plan->pages : 0;
    return total;
}

int TravailImpression::feuilles() const {
    return gabarit_.deuxPages ? (pages() + 1) / 2 : pages();
}

QList<FichierSaute> TravailImpression::sautes() const {
    QList<FichierSaute> sautes;
    for (const auto& plan : plans_)
        if (!plan->raison.isEmpty())
            sautes.append({plan->nom, plan->raison});
    return sautes;
}

TravailImpression::PageSituee TravailImpression::situe(int page) const {
    for (int f = 0; f < int(plans_.size()); ++f) {
        const Plan& plan = *plans_[f];
        if (!plan.raison.isEmpty())
            continue;
        if (page < int(plan.debuts.size()))
            return {f, page};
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
        if (situe(page).fichier < 0 && !(planifie() && page >= pages() && cote > 0))
            return false;
    }
    return true;
}

EnteteFichier TravailImpression::entete(const Plan& plan, int page) const {
    return {plan.nom, repertoire_, plan.info.dateModification(), page + 1, plan.complet ? plan.pages : 0};
}

void TravailImpression::peintFeuille(QPainter& peintre, int resolution, int feuille) const {
    PeintreFeuille peint(peintre, resolution, gabarit_, options_.couleur);
    const int parFeuille = gabarit_.deuxPages ? 2 : 1;
    for (int cote = 0; cote < parFeuille; ++cote) {
        const PageSituee ici = situe(feuille * parFeuille + cote);
        if (ici.fichier < 0)
            continue;
        const Plan& plan = *plans_[ici.fichier];
        const Valeur<FichierLu> lu = FichierLu::ouvre(joint(repertoire_, plan.nom));
        if (!lu)
            continue;
        Pagination pagination(*lu, decodeur(plan), coloration(plan), plan.colonnes, gabarit_.rangees());
        pagination.reprend(plan.debuts[ici.page]);
        QList<Rangee> rangees;
        pagination.pageSuivante(rangees);
        peint.peintPage(cote, entete(plan, ici.page), rangees, plan.gouttiere);
    }
    peint.peintPied({instant_, feuille + 1, planifie() ? feuilles() : 0});
}

BilanImpression TravailImpression::imprime(QPagedPaintDevice& support, const PlageFeuilles& plage,
                                           SuiviImpression* suivi) {
    BilanImpression bilan;
    const int nombre = int(plans_.size());
    if (!planifieTout([&](int fichier) { return !suivi || suivi->continuer(fichier, nombre, 0); })) {
        bilan.annule = true;
        return bilan;
    }
    const int total = feuilles();
    const int parFeuille = gabarit_.deuxPages ? 2 : 1;
    QPainter peintre;
    std::optional<PeintreFeuille> peint;
    int page = 0;
    for (int f = 0; f < nombre && !bilan.annule; ++f) {
        Plan& plan = *plans_[f];
        if (!plan.raison.isEmpty())
            continue;
        const Valeur<FichierLu> lu = FichierLu::ouvre(joint(repertoire_, plan.nom));
        if (!lu) {
            plan.raison = lu.raison();
            page += plan.pages;
            continue;
        }
        plan.info = lu->info();
        Pagination pagination(*lu, decodeur(plan), coloration(plan), plan.colonnes, gabarit_.rangees());
        QList<Rangee> rangees;
        bool imprime = false;
        for (int p = 0; pagination.pageSuivante(rangees); ++p, ++page) {
            const int feuille = page / parFeuille + 1;
            const int cote = page % parFeuille;
            if (!plage.contient(feuille))
                continue;
            if (suivi && !suivi->continuer(f, nombre, bilan.pages)) {
                bilan.annule = true;
                break;
            }
            if (!peint) {
                if (!peintre.begin(&support)) {
                    bilan.echec = true;
                    return bilan;
                }
                peint.emplace(peintre, support.logicalDpiX(), gabarit_, options_.couleur);
            } else if (cote == 0 && !support.newPage()) {
                bilan.echec = true;
                break;
            }
            if (cote == 0) {
                peint->peintPied({instant_, feuille, total});
                ++bilan.feuilles;
            }
            peint->peintPage(cote, entete(plan, p), rangees, plan.gouttiere);
            ++bilan.pages;
            imprime = true;
        }
        if (!pagination.raison().isEmpty())
            bilan.sautes.append({plan.nom, pagination.raison()});
        if (imprime)
            ++bilan.fichiers;
    }
    bilan.sautes = sautes() + bilan.sautes;
    if (peint && !peintre.end())
        bilan.echec = true;
    return bilan;
}

} // namespace brivelle
