#pragma once

#include "gabarit.h"
#include "pagination.h"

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
    int pages = 0; // 0 while not yet known
};

// The footer of a sheet, so that a dropped stack can be sorted again.
struct PiedFeuille {
    QDateTime impression;
    int feuille = 1;
    int feuilles = 0; // 0 while not yet known
};

// How a file's rows are printed: the width of the gutter and whether it holds the line numbers.
struct Gouttiere {
    int largeur = 2;
    bool numeros = false;
};

// The gutter of a file of so many lines: the widest number and a space, or room for the continuation mark.
Gouttiere GouttierePour(qint64 lignes, bool numeros);

// Paints pages on a painter whose device has `resolution` dots per inch, with the geometry of `gabarit`.
class PeintreFeuille {
public:
    PeintreFeuille(QPainter& peintre, int resolution, const Gabarit& gabarit, bool couleur);

    void peintPage(int cote, const EnteteFichier& entete, const QList<Rangee>& rangees,
                   const Gouttiere& gouttiere);
    void peintPied(const PiedFeuille& pied);

private:
    qreal px(qreal points) const { return points * facteur_; }
    void peintEntete(const QRectF& zone, const EnteteFichier& entete);
    void peintRangee(qreal x, qreal y, const Rangee& rangee);

    QPainter& peintre_;
    qreal facteur_;
    const Gabarit& gabarit_;
    bool couleur_;
    QFont polices_[4]; // normal, bold, italic, bold italic
    QFont policeEntete_;
};

} // namespace brivelle
