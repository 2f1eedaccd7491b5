#pragma once

#include <QList>
#include <QString>
#include <QStringView>

#include <deque>

namespace brivelle {

// One printed row: a piece of a source line, its line number on the first piece (0 on the others, which
// carry the continuation mark instead).
struct Rangee {
    QString texte;
    int numero = 0;
    bool suite = false;
};

// Cuts a decoded source into pages, one page at a time, so that no more than a page is ever held. CR LF
// and LF end a line; a form feed starts a new page; a line longer than the columns is wrapped, never cut.
// An empty text still gives one (empty) page.
class Pagination {
public:
    // The text must outlive the pagination.
    Pagination(QStringView texte, int colonnes, int rangeesParPage);

    // The next page's rows; false once the text is used up.
    bool pageSuivante(QList<Rangee>& page);

    // Physical lines of a text, which fix the width of the line-number gutter.
    static int nombreLignes(QStringView texte);
    // Pages of a text, by a dry run of the same cutting.
    static int nombrePages(QStringView texte, int colonnes, int rangeesParPage);

private:
    struct Element {
        Rangee rangee;
        bool saut = false; // a form feed
    };
    bool ligneSuivante();
    void coupe(QStringView morceau, int numero, bool suite);

    QStringView texte_;
    qsizetype position_ = 0;
    int colonnes_;
    int rangeesParPage_;
    int numero_ = 0;
    bool pageDonnee_ = false;
    std::deque<Element> enAttente_;
};

} // namespace brivelle
