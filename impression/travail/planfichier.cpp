#include "impression/travail/planfichier.h"

#include "settings/texte.h"
#include "systeme/lecteurs.h"

#include <QByteArrayView>

#include <cmath>

namespace brivelle {

namespace {

// A NUL in the first bytes marks a binary file, which is not printed.
constexpr qint64 DebutExamine = 8 * 1024;
// Up to this size the lines are counted for the width of the gutter; beyond it the size bounds them.
constexpr qint64 TailleComptee = 4 * 1024 * 1024;
// A preview keeps where one page in this many starts; painting a page lays out at most this many.
constexpr int EcartReperes = 16;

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

Valeur<bool> binaire(const FichierLu& fichier) {
    char debut[DebutExamine];
    const Valeur<qint64> n = fichier.lit(0, debut, DebutExamine);
    if (!n)
        return Resultat::echec(n.raison());
    return QByteArrayView(debut, *n).contains('\0');
}

} // namespace

// The marks of a file against its printed version, and the summary under its first header.
std::optional<PlanClasseur> PlanFichier::compare(VersionsImprimees& versions, const FichierLu& fichier,
                                                 QString& refus) {
    const OptionsImpression& options = cadre_.options;
    if (!options.marquerChangements && !options.pagesModifieesSeulement)
        return std::nullopt;
    std::optional<FichierLu> ancien = versions.version(nom_);
    if (!ancien) {
        resume_.sorte = ResumeFichier::Sorte::PremiereImpression;
        return std::nullopt;
    }
    // Two projects of a kind share its copy directory: a version printed from another source directory is
    // another file, never compared with this one; this project's own, kept aside, is.
    std::optional<PlanClasseur> carte = versions.classeur(nom_, *ancien);
    if (carte && !carte->source.isEmpty() && !source_.isEmpty() &&
        !MemeRepertoireSource(carte->source, source_)) {
        const QString autre = carte->source;
        ancien = versions.versionDe(nom_, source_);
        carte = ancien ? versions.classeurDe(nom_, source_, *ancien) : std::nullopt;
        if (!ancien) {
            resume_.sorte = ResumeFichier::Sorte::PremiereDepuisSource;
            resume_.autreSource = autre;
            return std::nullopt;
        }
    }
    if (fichier.info().taille > TailleComparee || ancien->info().taille > TailleComparee) {
        resume_.sorte = ResumeFichier::Sorte::TropGrand;
        return std::nullopt;
    }
    classeur_.source = carte ? carte->source : QString();
    const Valeur<QByteArray> avant = LignesImprimees(*ancien, decodeur());
    const Valeur<QByteArray> maintenant = LignesImprimees(fichier, decodeur());
    if (!avant || !maintenant)
        return std::nullopt;
    marques_ = liste_ ? CompareListes(*avant, *maintenant) : CompareVersions(*avant, *maintenant);
    lignesAvant_ = int(avant->count('\n'));
    lignesMaintenant_ = int(maintenant->count('\n'));
    resume_.sorte = ResumeFichier::Sorte::Compare;
    resume_.impression = ancien->info().dateModification();
    resume_.inchange = marques_->vide();
    resume_.lignesChangees = marques_->lignesChangees;
    resume_.lignesRetirees = marques_->lignesRetirees;
    if (!options.pagesModifieesSeulement)
        return std::nullopt;
    // A map is read from the disk: it is used only as the pages of the version it goes with, and its gutter
    // no wider than the widest any layout gives a file that is compared (a map of another layout is said to
    // be so after).
    const int gouttiereMax = GouttierePour(TailleComparee, true, true).largeur;
    if (carte) {
        if (std::optional<QString> raison = RefusPlan(*carte, *avant, gouttiereMax)) {
            refus = *std::move(raison);
            carte.reset();
        }
    }
    return carte;
}

void PlanFichier::ouvre(VersionsImprimees& versions) {
    if (ouvert_)
        return;
    ouvert_ = true;
    Valeur<FichierLu> lu = FichierLu::ouvre(joint(cadre_.repertoire, nom_));
    if (!lu) {
        raison_ = lu.raison();
        return;
    }
    const Valeur<bool> estBinaire = binaire(*lu);
    const Valeur<qint64> lignes = lignesPourGouttiere(*lu);
    if (!estBinaire || !lignes) {
        raison_ = !estBinaire ? estBinaire.raison() : lignes.raison();
        return;
    }
    if (*estBinaire) {
        raison_ = QStringLiteral("fichier binaire");
        return;
    }
    const OptionsImpression& options = cadre_.options;
    info_ = lu->info();
    identite_ = lu->identite();
    // Not told by a copy run, the file's origin is the one its copy directory noted for it.
    source_ = cadre_.source.isEmpty() ? versions.origine(nom_) : cadre_.source;
    QString refus;
    std::optional<PlanClasseur> ancien = compare(versions, *lu, refus);
    // The bar column and the summary row are kept from the first print on, so that a page laid out again
    // with marks is the page printed before.
    gouttiere_ = GouttierePour(*lignes, options.numerosLignes && !liste_, options.marquerChangements);
    gouttiere_.pas = options.pasNumeros;
    rangees_ = cadre_.rangeesParPage();
    choisitClasseur(std::move(ancien), refus);
    if (!options.marquerChangements)
        resume_ = {};
    // A copy does not write the listing again: one written before the run may not show it.
    if (liste_ && cadre_.noteReservee() && cadre_.instantCopie.isValid() &&
        info_.dateModification() < cadre_.instantCopie) {
        resume_.listeDu = info_.dateModification();
        resume_.copieDu = cadre_.instantCopie;
    }
    colonnes_ = std::max(1, cadre_.gabarit.colonnes() - gouttiere_.largeur);
    fichier_.emplace(std::move(lu).operator*());
    pagination_ = pagination(*fichier_);
}

// Only the changed pages print when the binder's pages are known and laid out as this print would lay them;
// otherwise the file prints whole, and its summary says why.
void PlanFichier::choisitClasseur(std::optional<PlanClasseur> ancien, const QString& refus) {
    if (!cadre_.options.pagesModifieesSeulement || !marques_)
        return;
    // Its sheets in the binder are true whatever their layout: nothing of it prints.
    if (marques_->vide()) {
        inchange_ = true;
        if (ancien)
            classeur_ = *std::move(ancien);
        return;
    }
    QString pourquoi;
    // Two pages to a sheet, a changed page would share its sheet with a page of elsewhere in the binder.
    if (cadre_.gabarit.deuxPages)
        pourquoi = QStringLiteral("deux pages par feuille");
    else if (!ancien)
        pourquoi = refus.isEmpty() ? QStringLiteral("plan des pages inconnu") : refus;
    else if (ancien->miseEnPage != miseEnPage())
        pourquoi = QStringLiteral("mise en page changée");
    else if (gouttiere_.largeur > ancien->largeurGouttiere)
        pourquoi = QStringLiteral("numéros de ligne plus larges");
    // Labels of an older Brivelle, out of order or too long: no new leaf could be put among them in order.
    else if (!EtiquettesEnOrdre(ancien->pages))
        pourquoi = QStringLiteral("étiquettes des feuilles à remettre en ordre");
    if (!pourquoi.isEmpty()) {
        reedite(pourquoi);
        return;
    }
    gouttiere_.largeur = ancien->largeurGouttiere;
    std::vector<PlaceClasseur> places =
        PlacesDansClasseur(*ancien, marques_->blocs, lignesAvant_, lignesMaintenant_);
    reimpression_.emplace(*std::move(ancien), std::move(places));
}

// The file prints whole for a binder that holds an older print of it: all its leaves come out.
void PlanFichier::reedite(const QString& pourquoi) {
    reimpression_.reset();
    classeur_.pages.clear();
    pages_ = 0;
    reedition_ = {};
    reedition_.reedition = true;
    reedition_.raisonReedition = pourquoi;
    if (resume_.sorte != ResumeFichier::Sorte::Aucun)
        resume_.enEntier = pourquoi;
}

void PlanFichier::planifie(int& faites) {
    if (inchange_)
        termine();
    else if (reimpression_) {
        if (!reimpression_->planifie(*pagination_, rangees_, lignesMaintenant_, classeur_, faites))
            termine();
    } else
        planifiePageEntiere(faites);
}

void PlanFichier::planifiePageEntiere(int& faites) {
    const PositionPagination debut = pagination_->position();
    const RepereLigne repere = pagination_->repere();
    if (pages_ % EcartReperes == 0)
        reperes_.push_back(debut);
    QList<Rangee> page;
    if (!pagination_->pageSuivante(page)) {
        termine();
        return;
    }
    // Only a file small enough to be compared keeps its version, and with it the map of its pages: a file of
    // gigabytes keeps none, and its hundreds of thousands of pages cost no memory.
    if (info_.taille <= TailleComparee)
        classeur_.pages.push_back({QString::number(pages_ + 1), repere, 0});
    ++pages_;
    ++faites;
}

void PlanFichier::termine() {
    if (!pagination_->raison().isEmpty()) {
        raison_ = pagination_->raison();
        pages_ = 0;
        reperes_.clear();
        reimpression_.reset();
    } else if (cadre_.options.pagesModifieesSeulement && (reimpression_ || inchange_)) {
        if (pagesNeuves_ == 0)
            pagesNeuves_ = comptePagesNeuves();
        // Planned in part, the binder would swell or save nothing: the file is laid out again, whole.
        if (const QString raison = inchange_ ? QString() : raisonReedition(); !raison.isEmpty()) {
            reedite(raison);
            pagination_ = pagination(*fichier_);
            return;
        }
    }
    if (reedition_.reedition)
        reedition_.feuillesReeditees = cadre_.feuillesDe(pages());
    lignes_ = pagination_->lignes();
    classeur_.miseEnPage = miseEnPage();
    if (!source_.isEmpty())
        classeur_.source = source_;
    classeur_.largeurGouttiere = gouttiere_.largeur;
    complet_ = true;
    pagination_.reset();
    fichier_.reset();
}

QString PlanFichier::miseEnPage() const {
    return EmpreinteMiseEnPage(cadre_.gabarit, rangees_, gouttiere_.numeros, gouttiere_.marques,
                               liste_ ? PageCode::Utf8 : cadre_.options.pageCode,
                               cadre_.options.margeReliure);
}

// The pages a print of the whole file would take now: the measure of a binder that has swollen.
int PlanFichier::comptePagesNeuves() const {
    Pagination pagination(*fichier_, decodeur(), nullptr, colonnes_, rangees_);
    QList<Rangee> rangees;
    int pages = 0;
    while (pagination.pageSuivante(rangees))
        ++pages;
    return pagination.raison().isEmpty() ? pages : 0;
}

// Why the changed pages, once planned, are not worth printing in part: the binder would hold more than 1.25
// times the leaves of a fresh print, or the reprint, with its instructions, would take as many as one.
QString PlanFichier::raisonReedition() const {
    const int classeur = int(classeur_.pages.size());
    const int neuves = pagesNeuves_;
    const int pages = this->pages();
    if (neuves <= 0)
        return QString();
    if (4 * classeur > 5 * neuves)
        return QStringLiteral("le classeur en aurait %1 feuilles, plus de 1,25 fois les %2 d'une impression "
                              "neuve")
            .arg(classeur)
            .arg(neuves);
    // Its instructions take a sheet of their own.
    if (pages + 1 >= neuves)
        return pages > 1 ? QStringLiteral("les pages changées prendraient %1 feuilles, autant qu'une "
                                          "impression neuve")
                               .arg(pages)
                         : QStringLiteral("la page changée prendrait une feuille, autant qu'une "
                                          "impression neuve");
    return QString();
}

// A file printed whole says on its own first page that its old leaves come out: a job of such files alone
// needs no filing-instructions sheet, and takes no more paper than a whole print.
QString PlanFichier::noteReedition() const {
    return reedition_.reedition ? QStringLiteral("Réimprimé en entier : retirer toutes les feuilles de ") +
                                      nom_ + QLatin1Char('.')
                                : QString();
}

void PlanFichier::pageDe(int page, Pagination& pagination, QList<Rangee>& rangees) const {
    if (reimpression_) {
        reimpression_->metEnPage(page, pagination, rangees);
        return;
    }
    // From the nearest mark before the page, the pages between are laid out again and dropped.
    pagination.reprend(reperes_[size_t(page / EcartReperes)]);
    for (int passee = 0; passee < page % EcartReperes; ++passee)
        pagination.pageSuivante(rangees);
    pagination.pageSuivante(rangees);
}

EnteteFichier PlanFichier::entete(int page) const {
    const bool note = cadre_.noteReservee();
    EnteteFichier entete{nom_,
                         source_.isEmpty() ? cadre_.repertoire : source_,
                         info_.dateModification(),
                         page + 1,
                         0,
                         page == 0 ? resume_ : ResumeFichier(),
                         QString(),
                         note,
                         QString()};
    if (reimpression_) {
        // Each leaf printed says where it goes; the first also what changed.
        const PageClasseurImprimee& imprimee = reimpression_->page(page);
        entete.pages = complet_ ? int(classeur_.pages.size()) : 0;
        entete.etiquette = imprimee.etiquette;
        entete.consigne = note ? imprimee.note : QString();
        return entete;
    }
    entete.pages = complet_ ? pages_ : 0;
    entete.consigne = page == 0 && note ? noteReedition() : QString();
    return entete;
}

MarquesPage PlanFichier::marquesPage(int page) const {
    if (!marques_)
        return {};
    const bool derniere = reimpression_ ? reimpression_->finDeFichier(page) : page == pages_ - 1;
    return {&*marques_, complet_ && derniere, lignes_};
}

QString PlanFichier::notePied(int page) const {
    return reimpression_ ? reimpression_->page(page).note : page == 0 ? noteReedition() : QString();
}

LigneTable PlanFichier::ligneTable() const {
    // In the binder a file has all its pages, of which these print.
    const int pages = reimpression_ || inchange_ ? int(classeur_.pages.size()) : pages_;
    LigneTable ligne{nom_,      0,        pages,    ouvert_ ? info_.dateModification() : QDateTime(),
                     QString(), complet_, QString()};
    if (marques_)
        ligne.changements = marques_->vide()
                                ? QStringLiteral("inchangé")
                                : QStringLiteral("+") + QString::number(marques_->lignesChangees) +
                                      QStringLiteral(" −") + QString::number(marques_->lignesRetirees);
    else if (resume_.sorte == ResumeFichier::Sorte::PremiereImpression && !resume_.listeDu.isValid())
        ligne.changements = QStringLiteral("nouveau");
    if (reimpression_ && complet_)
        ligne.etiquettes = reimpression_->etiquettes();
    return ligne;
}

// A file printed whole (or all its changed pages) is the version the next print compares with; one too large
// to compare is forgotten instead. The version is copied from the very file that was read for the pages (an
// editor that saved meanwhile left it as it was), and only if that file is still as it was planned once its
// pages are painted and once its bytes are copied: false when it was written meanwhile, and nothing is kept.
bool PlanFichier::gardeVersion(VersionsImprimees& versions, const FichierLu& lu) const {
    const auto inchange = [&] { return lu.identiteActuelle() == identite_; };
    if (lu.info().taille > TailleComparee) {
        versions.oublie(nom_);
        return inchange();
    }
    if (!inchange())
        return false;
    versions.retient(nom_, lu, classeur_);
    if (inchange())
        return true;
    versions.ecarte(nom_);
    return false;
}

} // namespace brivelle
