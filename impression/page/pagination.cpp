/*
 * Lines read piece by piece become rows in a queue, and pages are taken from its front.
 * ligneSuivante reads one piece, splits it at form feeds and gives each part to coupe, which wraps
 * it; pageSuivante takes elements until the page is full, and the rest waits for the next call. A
 * place in the file is a piece plus a count of elements already given, so reprend finds it again
 * by cutting that piece afresh, which needs unchanged columns.
 */
#include "impression/page/pagination.h"

#include <algorithm>

namespace brivelle {

namespace {

// How far back from the margin a wrapped row looks for a place to break.
constexpr int RetourCoupure = 10;

bool coupureNaturelle(QChar c) {
    return c.isSpace() || c.isPunct();
}

// The runs that fall in [debut, debut + longueur), moved to the row's own columns.
QList<Segment> segmentsDe(const QList<Segment>& segments, int debut, int longueur) {
    QList<Segment> dedans;
    const int fin = debut + longueur;
    for (const Segment& s : segments) {
        // For the row [10, 20) a run of 6 at 8 keeps 10 to 14 and becomes {0, 4}; a run that ends
        // at 10 has no overlap and is dropped.
        const int de = std::max(s.debut, debut);
        const int a = std::min(s.debut + s.longueur, fin);
        if (de < a)
            dedans.append({de - debut, a - de, s.style});
    }
    return dedans;
}

} // namespace

// At least one column, or coupe would never move forward.
Pagination::Pagination(const FichierLu& fichier, const Decodeur& decodeur, const Coloration* coloration,
                       int colonnes, int rangeesParPage, int rangeesPremierePage)
    : lecteur_(fichier, decodeur), coloration_(coloration), colonnes_(std::max(colonnes, 1)),
      rangeesParPage_(std::max(rangeesParPage, 1)),
      rangeesPremierePage_(rangeesPremierePage > 0 ? rangeesPremierePage : rangeesParPage_) {}

PositionPagination Pagination::position() const {
    // Rows still queued belong to the piece in ligneEnCours_; with an empty queue the next page
    // starts at the piece not yet read.
    if (!enAttente_.empty())
        return ligneEnCours_;
    return {lecteur_.position(), lignesAvant_, 0, dansLigne_ ? elementsAvant_ : 0, dansLigne_, etat_};
}

RepereLigne Pagination::repere() const {
    const PositionPagination ici = position();
    return {ici.lignesAvant, ici.elementsAvant + ici.elementsFaits};
}

void Pagination::reprend(const PositionPagination& position) {
    enAttente_.clear();
    lecteur_.positionne(position.octet);
    lignesAvant_ = position.lignesAvant;
    dansLigne_ = position.dansLigne;
    etat_ = position.etat;
    elementsAvant_ = position.elementsAvant;
    // Only the very start of the file counts as a first page, with its own row count.
    pageDonnee_ = position.octet > 0 || position.elementsFaits > 0;
    if (position.elementsFaits > 0 && ligneSuivante()) {
        for (int i = 0; i < position.elementsFaits && !enAttente_.empty(); ++i)
            enAttente_.pop_front();
        ligneEnCours_.elementsFaits = position.elementsFaits;
    }
}

// Queues the rows (and page breaks) of the next line or piece; false at the end of the file.
bool Pagination::ligneSuivante() {
    if (!lecteur_.suivant(morceau_))
        return false;
    // Taken before the fields below change: it must tell how things stood as the piece began, for
    // reprend to start from there.
    ligneEnCours_ = {morceau_.debut, lignesAvant_, 0, dansLigne_ ? elementsAvant_ : 0, dansLigne_, etat_};
    const QString& ligne = morceau_.texte;
    const bool suite = dansLigne_;
    const int numero = lignesAvant_ + 1;
    dansLigne_ = !morceau_.finLigne;
    if (morceau_.finLigne)
        ++lignesAvant_;

    // "a\fb" prints a, breaks the page, then b as the rest of the same line; a lone form feed only breaks.
    bool numeroDonne = suite;
    qsizetype debut = 0;
    for (;;) {
        const qsizetype saut = ligne.indexOf(QLatin1Char('\f'), debut);
        const QStringView partie = QStringView(ligne).sliced(debut, (saut < 0 ? ligne.size() : saut) - debut);
        const bool dernier = saut < 0;
        // An empty line still gives a row, but "a\f" gives a and a break, with no empty row after
        // it.
        if (!partie.isEmpty() || (dernier && debut == 0)) {
            segments_.clear();
            if (coloration_)
                coloration_->colore(partie, etat_, segments_);
            coupe(partie, segments_, numeroDonne ? 0 : numero, numeroDonne, numero);
            numeroDonne = true;
        }
        if (dernier)
            break;
        enAttente_.push_back(Element{{}, true});
        debut = saut + 1;
    }
    // The queue was empty on entry, so its size is this piece's own count: pieces of 3 and 2
    // elements leave 3, then 5, until the piece that ends the line puts it back to 0.
    elementsAvant_ = morceau_.finLigne ? 0 : ligneEnCours_.elementsAvant + int(enAttente_.size());
    return true;
}

void Pagination::coupe(QStringView visible, const QList<Segment>& segments, int numero, bool suite,
                       int ligne) {
    qsizetype debut = 0;
    do {
        qsizetype longueur = std::min<qsizetype>(colonnes_, visible.size() - debut);
        // With 80 columns the scan goes from 79 down to 70: a space at 74 makes a row of 75
        // characters, and the next row starts at 75.
        if (debut + longueur < visible.size()) {
            // Break after the last space or punctuation of the row's last columns, if there is one.
            for (qsizetype i = longueur - 1; i >= std::max<qsizetype>(1, longueur - RetourCoupure); --i) {
                if (coupureNaturelle(visible.at(debut + i))) {
                    longueur = i + 1;
                    break;
                }
            }
            // A character outside the BMP stays whole.
            if (longueur > 1 && visible.at(debut + longueur - 1).isHighSurrogate())
                --longueur;
        }
        enAttente_.push_back(Element{{visible.sliced(debut, longueur).toString(),
                                      segmentsDe(segments, int(debut), int(longueur)), numero, suite, ligne},
                                     false});
        numero = 0;
        suite = true;
        debut += longueur;
    } while (debut < visible.size());
}

bool Pagination::pageSuivante(QList<Rangee>& page, const std::optional<RepereLigne>& limite, int rangees) {
    page.clear();
    const int place = rangees > 0 ? rangees : pageDonnee_ ? rangeesParPage_ : rangeesPremierePage_;
    for (;;) {
        if (limite && repere() >= *limite)
            break;
        if (enAttente_.empty() && !ligneSuivante())
            break;
        Element& element = enAttente_.front();
        if (element.saut) {
            enAttente_.pop_front();
            ++ligneEnCours_.elementsFaits;
            // A form feed with no row before it on the page is used up without effect, so several
            // together give no blank page.
            if (!page.isEmpty())
                break;
            continue;
        }
        if (page.size() >= place)
            break;
        page.append(std::move(element.rangee));
        enAttente_.pop_front();
        ++ligneEnCours_.elementsFaits;
    }
    // A read failure gives false even when the page already holds rows.
    if (!raison().isEmpty())
        return false;
    if (page.isEmpty() && pageDonnee_)
        return false;
    pageDonnee_ = true;
    return true;
}

} // namespace brivelle
