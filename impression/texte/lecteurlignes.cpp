/*
 * Cuts an open file into lines through one sliding buffer. suivant looks for a line end in the
 * unread bytes; when they hold none and make no more than one piece, remplit slides them to the
 * front and reads more behind. The pieces point into that buffer, so the next call may move the
 * bytes under them. debutTampon_ + lu_ is the file offset of the next unread byte throughout.
 */
#include "impression/texte/lecteurlignes.h"

#include <cstring>

namespace brivelle {

namespace {

// Twice a piece, because remplit is called with at most one piece unread: there is always room to
// read into, so a count of 0 means the end of the file and not a full buffer.
constexpr qsizetype TailleTampon = 2 * LecteurLignes::MorceauMaximal;

bool suiteUtf8(char octet) {
    return (uchar(octet) & 0xC0) == 0x80;
}

} // namespace

LecteurLignes::LecteurLignes(const FichierLu& fichier)
    : fichier_(fichier), tampon_(TailleTampon, Qt::Uninitialized) {}

void LecteurLignes::positionne(qint64 octet) {
    if (octet >= debutTampon_ && octet <= debutTampon_ + rempli_) {
        lu_ = qsizetype(octet - debutTampon_);
        return;
    }
    debutTampon_ = octet;
    lu_ = rempli_ = 0;
    finFichier_ = false;
}

// Moves what is left to the front of the buffer and reads behind it; false when nothing more came.
bool LecteurLignes::remplit() {
    if (finFichier_)
        return false;
    if (lu_ > 0) {
        std::memmove(tampon_.data(), tampon_.constData() + lu_, size_t(rempli_ - lu_));
        debutTampon_ += lu_;
        rempli_ -= lu_;
        lu_ = 0;
    }
    const Valeur<qint64> n =
        fichier_.lit(debutTampon_ + rempli_, tampon_.data() + rempli_, TailleTampon - rempli_);
    if (!n) {
        raison_ = n.raison();
        finFichier_ = true;
        return false;
    }
    if (*n == 0) {
        finFichier_ = true;
        return false;
    }
    rempli_ += qsizetype(*n);
    return true;
}

bool LecteurLignes::suivant(Morceau& morceau) {
    for (;;) {
        const char* debut = tampon_.constData() + lu_;
        const qsizetype disponible = rempli_ - lu_;
        // The extra byte lets a line of exactly 65536 bytes be seen with its LF and come whole.
        const qsizetype regarde = std::min(disponible, MorceauMaximal + 1);
        const void* fin = std::memchr(debut, '\n', size_t(regarde));
        if (fin) {
            qsizetype longueur = static_cast<const char*>(fin) - debut;
            morceau = {QByteArrayView(debut, longueur), debutTampon_ + lu_, true};
            lu_ += longueur + 1;
            if (longueur > 0 && debut[longueur - 1] == '\r')
                morceau.octets.chop(1);
            return true;
        }
        if (disponible > MorceauMaximal) {
            qsizetype longueur = MorceauMaximal;
            // debut[longueur] would open the next piece: when a three-byte character starts at
            // 65535, one step back leaves it whole for that piece.
            for (int recul = 0; recul < 3 && longueur > 1 && suiteUtf8(debut[longueur]); ++recul)
                --longueur;
            morceau = {QByteArrayView(debut, longueur), debutTampon_ + lu_, false};
            lu_ += longueur;
            return true;
        }
        if (remplit())
            continue;
        // After a read failure the bytes left are not given as a last line, since the line may be
        // cut short.
        const qsizetype reste = rempli_ - lu_;
        if (reste == 0 || !raison_.isEmpty())
            return false;
        // The last line, without a final line end.
        morceau = {QByteArrayView(tampon_.constData() + lu_, reste), debutTampon_ + lu_, true};
        lu_ += reste;
        if (morceau.octets.endsWith('\r'))
            morceau.octets.chop(1);
        return true;
    }
}

} // namespace brivelle
