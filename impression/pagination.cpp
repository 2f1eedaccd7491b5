/*
 * A text held whole in memory goes through a queue of rows and form feeds: ligneSuivante fills it
 * one line at a time, coupe wraps, and pageSuivante empties it from the front until the page is
 * full. Rows that do not fit wait there for the next call, so a long line may run over several
 * pages. An object only goes forward, which is why nombrePages makes one of its own.
 */
#include "pagination.h"

#include "textesource.h"

#include <algorithm>

namespace brivelle {

Pagination::Pagination(QStringView texte, int colonnes, int rangeesParPage)
    : texte_(texte), colonnes_(std::max(colonnes, 1)), rangeesParPage_(std::max(rangeesParPage, 1)) {}

int Pagination::nombreLignes(QStringView texte) {
    if (texte.isEmpty())
        return 0;
    const int fins = int(texte.count(QLatin1Char('\n')));
    // "a\nb" and "a\nb\n" both count 2: a final LF ends a line and starts none.
    return texte.endsWith(QLatin1Char('\n')) ? fins : fins + 1;
}

int Pagination::nombrePages(QStringView texte, int colonnes, int rangeesParPage) {
    Pagination pagination(texte, colonnes, rangeesParPage);
    QList<Rangee> page;
    int pages = 0;
    while (pagination.pageSuivante(page))
        ++pages;
    return pages;
}

// Queues the rows (and page breaks) of the next physical line; false at the end of the text.
bool Pagination::ligneSuivante() {
    if (position_ >= texte_.size())
        return false;
    qsizetype fin = texte_.indexOf(QLatin1Char('\n'), position_);
    if (fin < 0)
        fin = texte_.size();
    QStringView ligne = texte_.sliced(position_, fin - position_);
    // Just after the LF, or one past the end when the last line has none; the test at the top
    // takes both as finished.
    position_ = fin + 1;
    if (ligne.endsWith(QLatin1Char('\r')))
        ligne.chop(1);
    ++numero_;

    // "a\fb" prints a, breaks the page, then b as the rest of the same line; a lone form feed only breaks.
    bool numeroDonne = false;
    qsizetype debut = 0;
    for (;;) {
        const qsizetype saut = ligne.indexOf(QLatin1Char('\f'), debut);
        const QStringView morceau = ligne.sliced(debut, (saut < 0 ? ligne.size() : saut) - debut);
        const bool dernier = saut < 0;
        if (!morceau.isEmpty() || (dernier && debut == 0)) {
            coupe(morceau, numeroDonne ? 0 : numero_, numeroDonne);
            numeroDonne = true;
        }
        if (dernier)
            break;
        enAttente_.push_back(Element{{}, true});
        debut = saut + 1;
    }
    return true;
}

void Pagination::coupe(QStringView morceau, int numero, bool suite) {
    // Columns are counted on the text that LigneVisible returns, not on the source characters.
    const QString visible = LigneVisible(morceau);
    qsizetype debut = 0;
    do {
        qsizetype longueur = std::min<qsizetype>(colonnes_, visible.size() - debut);
        // A character outside the BMP stays whole.
        if (debut + longueur < visible.size() && longueur > 1 &&
            visible.at(debut + longueur - 1).isHighSurrogate())
            --longueur;
        enAttente_.push_back(Element{{visible.sliced(debut, longueur), numero, suite}, false});
        numero = 0;
        suite = true;
        debut += longueur;
    } while (debut < visible.size());
}

bool Pagination::pageSuivante(QList<Rangee>& page) {
    page.clear();
    for (;;) {
        if (enAttente_.empty() && !ligneSuivante())
            break;
        Element& element = enAttente_.front();
        if (element.saut) {
            enAttente_.pop_front();
            if (!page.isEmpty())
                break;
            continue;
        }
        // The row that does not fit stays at the front and opens the next page.
        if (page.size() >= rangeesParPage_)
            break;
        page.append(std::move(element.rangee));
        enAttente_.pop_front();
    }
    // An empty text gets through once, as no page was given yet, so nombrePages counts 1 for it.
    if (page.isEmpty() && pageDonnee_)
        return false;
    pageDonnee_ = true;
    return true;
}

} // namespace brivelle
