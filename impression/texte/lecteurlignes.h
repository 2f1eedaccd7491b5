#pragma once

#include "systeme/fichierlu.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

namespace brivelle {

// The lines of an open file, read a buffer at a time, so that memory stays bounded whatever the file's size.
// A line longer than a buffer comes in several pieces; a piece never splits a UTF-8 character.
class LecteurLignes {
public:
    static constexpr qsizetype MorceauMaximal = 64 * 1024;

    explicit LecteurLignes(const FichierLu& fichier);

    struct Morceau {
        QByteArrayView octets; // without its LF or CR LF; valid until the next call
        qint64 debut = 0;      // where it starts in the file
        bool finLigne = true;  // false when the line goes on in the next piece
    };

    // The next line or piece; false at the end of the file or on a read failure (then `raison` says why).
    bool suivant(Morceau& morceau);
    // The next call reads from this byte of the file, which must start a line or a piece.
    void positionne(qint64 octet);
    qint64 position() const { return debutTampon_ + lu_; }
    const QString& raison() const { return raison_; }

private:
    bool remplit();

    const FichierLu& fichier_;
    QByteArray tampon_;
    qint64 debutTampon_ = 0; // file offset of tampon_[0]
    qsizetype lu_ = 0;       // bytes of the buffer already given
    qsizetype rempli_ = 0;   // bytes of the buffer read from the file
    bool finFichier_ = false;
    QString raison_;
};

} // namespace brivelle
