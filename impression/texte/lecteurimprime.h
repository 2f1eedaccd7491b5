#pragma once

#include "impression/texte/lecteurlignes.h"
#include "impression/texte/pagecode.h"

#include <QString>

namespace brivelle {

// The lines of a source as they print, a piece at a time (see LecteurLignes). The pages and the change marks
// both read a file through it and nothing else, so that a bar always lands on the line that changed.
class LecteurImprime {
public:
    // The file and the decoder must outlive the reader.
    LecteurImprime(const FichierLu& fichier, const Decodeur& decodeur);

    struct Morceau {
        // Decoded in the code page, a UTF-8 byte-order mark dropped, tabs expanded to the next multiple of 8
        // columns and every other control character shown as ^A ... ^_ (DEL as ^?), so that nothing invisible
        // moves the text. A form feed, where the page breaks, stays as '\f', the only control character left;
        // the tabs after it count their columns from it.
        QString texte;
        qint64 debut = 0;     // where the piece starts in the file
        bool finLigne = true; // false when the line goes on in the next piece
    };

    // The next line or piece; false at the end of the file or on a read failure (then `raison` says why).
    bool suivant(Morceau& morceau);
    // The next call reads from this byte of the file, which must start a line or a piece.
    void positionne(qint64 octet);
    qint64 position() const { return lecteur_.position(); }
    const QString& raison() const { return lecteur_.raison(); }

private:
    // Whether the line that holds the piece is valid UTF-8 as a whole, its start known or not (-1).
    bool ligneEnUtf8(const LecteurLignes::Morceau& piece, qint64 debutLigne);
    // Where the line that holds this byte starts.
    qint64 debutDeLigne(qint64 octet) const;

    const FichierLu& fichier_;
    LecteurLignes lecteur_;
    const Decodeur& decodeur_;
    // Where the line of the next piece starts; -1 when the reader was put at a piece of unknown line.
    qint64 debutLigneSuivante_ = 0;
    // The last long line read whole to choose how all its pieces read: its start and whether it is UTF-8.
    qint64 debutLongue_ = -1;
    bool longueEnUtf8_ = false;
};

} // namespace brivelle
