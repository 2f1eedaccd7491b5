#pragma once

#include "impression/coloration/coloration.h"
#include "impression/texte/lecteurimprime.h"
#include "impression/texte/repereligne.h"

#include <QList>
#include <QString>

#include <deque>
#include <optional>

namespace brivelle {

// One printed row: a piece of a source line with its styled runs, and its line number on the first piece (0
// on the others, which carry the continuation mark instead).
struct Rangee {
    QString texte;
    QList<Segment> segments;
    int numero = 0;
    bool suite = false;
    int ligne = 0; // the source line it belongs to, on every row
};

// Where a page starts, enough to paint that page again without reading what comes before it.
struct PositionPagination {
    qint64 octet = 0;       // the line (or piece of a long line) that the page starts in
    int lignesAvant = 0;    // lines wholly before that one
    int elementsFaits = 0;  // rows and page breaks of that piece already on earlier pages
    int elementsAvant = 0;  // rows and page breaks of the line's earlier pieces
    bool dansLigne = false; // the piece continues a line begun in an earlier piece
    EtatColoration etat;    // the highlighting as that line begins
};

// Cuts an open source into pages, one page at a time, so that no more than a page is ever held. LF and CR LF
// end a line; a form feed starts a new page; a line longer than the columns wraps, at a space or punctuation
// found in its last ten columns, else at the margin; nothing is ever cut off. An empty file still gives one
// (empty) page.
class Pagination {
public:
    // The file and the decoder must outlive the pagination; without a highlighter, rows carry no runs.
    // The first page may hold fewer rows, to leave room for a line under its header.
    Pagination(const FichierLu& fichier, const Decodeur& decodeur, const Coloration* coloration, int colonnes,
               int rangeesParPage, int rangeesPremierePage = 0);

    // The next page's rows; false once the file is used up, or when it could not be read (see `raison`).
    // With a `limite`, the page ends before that place; with `rangees`, it holds at most so many rows.
    bool pageSuivante(QList<Rangee>& page, const std::optional<RepereLigne>& limite = std::nullopt,
                      int rangees = 0);
    // Where the next page starts.
    PositionPagination position() const;
    RepereLigne repere() const;
    void reprend(const PositionPagination& position);
    // Lines read so far.
    int lignes() const { return lignesAvant_; }
    const QString& raison() const { return lecteur_.raison(); }

private:
    struct Element {
        Rangee rangee;
        bool saut = false; // a form feed
    };
    bool ligneSuivante();
    void coupe(QStringView visible, const QList<Segment>& segments, int numero, bool suite, int ligne);

    LecteurImprime lecteur_;
    LecteurImprime::Morceau morceau_;
    const Coloration* coloration_;
    int colonnes_;
    int rangeesParPage_;
    int rangeesPremierePage_;
    // The line whose elements wait in enAttente_, and how many of them are already given.
    PositionPagination ligneEnCours_;
    int lignesAvant_ = 0;
    bool dansLigne_ = false;
    int elementsAvant_ = 0; // of the current line's earlier pieces
    EtatColoration etat_;
    bool pageDonnee_ = false;
    std::deque<Element> enAttente_;
    QList<Segment> segments_;
};

} // namespace brivelle
