#pragma once

#include "impression/page/gabarit.h"
#include "impression/page/pagination.h"
#include "impression/page/resumefichier.h"

#include <QDateTime>
#include <QFont>
#include <QList>
#include <QString>

class QPainter;

namespace brivelle {

// What the header of a page says: the file, its directory, its date and the page within the file.
struct EnteteFichier {
    QString nom;
    QString repertoire;
    QDateTime modification;
    int page = 1;
    int pages = 0;             // 0 while not yet known
    ResumeFichier resume;      // under the header of a file's first page: what changed since it was printed
    QString etiquette;         // the page's label in the binder when it is not its number ("7a")
    bool noteReservee = false; // the row under the header is the note's, even when there is none
    QString consigne;          // where the leaf goes in the binder: first in the note row, never made smaller
};

// The footer of a sheet, so that a dropped stack can be sorted again.
struct PiedFeuille {
    QDateTime impression;
    int feuille = 1;
    int feuilles = 0; // 0 while not yet known
    QString consigne; // without a note row, where a reprinted leaf goes in the binder
};

// How a file's rows are printed: the width of the gutter, whether it holds the line numbers (on the lines
// whose number is a multiple of `pas`: the others leave it blank, and the text never moves), and whether its
// first column holds the change bars.
struct Gouttiere {
    int largeur = 2;
    bool numeros = false;
    bool marques = false;
    int pas = 1;
};

// The gutter of a file of so many lines: the widest number and a space, or room for the continuation mark;
// one column more for the change bars.
Gouttiere GouttierePour(qint64 lignes, bool numeros, bool marques = false);

struct MarquesChangement;

// The change marks of a page: the file's marks, and whether the page ends the file (a removal after its last
// line is marked below the last row).
struct MarquesPage {
    const MarquesChangement* marques = nullptr;
    bool finDeFichier = false;
    int lignesFichier = 0;
};

// One file in the table of contents.
struct LigneTable {
    QString nom;
    int feuille = 0; // its first sheet; 0 while not yet known
    int pages = 0;
    QDateTime modification;
    QString changements;   // "+12 −3", "nouveau", "inchangé"
    bool planifie = false; // its pages are all counted
    QString etiquettes;    // of a print of the changed pages: the pages of the binder that print ("6, 6a")
};

// One row of the filing instructions: a file's name and its leaves in the binder, or what to do.
struct LigneConsigne {
    QString texte;
    bool titre = false;
};

// Paints pages on a painter whose device has `resolution` dots per inch, with the geometry of `gabarit`.
class PeintreFeuille {
public:
    PeintreFeuille(QPainter& peintre, int resolution, const Gabarit& gabarit, bool couleur);
    // The sheets that follow are backs of leaves: their binding margin is on the right.
    void definitReliureADroite(bool aDroite) { reliureADroite_ = aDroite; }

    void peintPage(int cote, const EnteteFichier& entete, const QList<Rangee>& rangees,
                   const Gouttiere& gouttiere, const MarquesPage& marques = {});
    void peintPied(const PiedFeuille& pied);
    // A page of the table of contents: `page` of `pages`, with its rows.
    void peintTable(int cote, int page, int pages, const QList<LigneTable>& lignes);
    // A page of the filing instructions, in the body's font: `page` of `pages`, with its rows.
    void peintConsignes(int cote, int page, int pages, const QList<LigneConsigne>& lignes);

private:
    void peintTitre(const QRectF& zone, const QString& titre, int page, int pages);
    qreal px(qreal points) const { return points * facteur_; }
    void peintEntete(const QRectF& zone, const EnteteFichier& entete);
    void peintRangee(qreal x, qreal y, const Rangee& rangee);
    void peintBarres(qreal x, const QList<QPair<qreal, qreal>>& hauteurs);
    void peintRetrait(qreal x, qreal y, qreal xCode);

    QPainter& peintre_;
    qreal facteur_;
    const Gabarit& gabarit_;
    bool couleur_;
    bool reliureADroite_ = false;
    static constexpr int NombreFaces = 8;
    QFont polices_[NombreFaces]; // by bits: bold 1, italic 2, underlined 4
    QFont policeEntete_;
};

} // namespace brivelle
