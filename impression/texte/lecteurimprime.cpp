#include "impression/texte/lecteurimprime.h"

#include <algorithm>

namespace brivelle {

namespace {

constexpr int LargeurTabulation = 8;

// Printable ASCII prints as it is in every code page: most lines of code need no decoding.
bool imprimeTelQuel(QByteArrayView octets) {
    for (const char octet : octets)
        if (uchar(octet) < 0x20 || uchar(octet) >= 0x7F)
            return false;
    return true;
}

void ajouteVisible(QStringView ligne, QString& visible) {
    visible.reserve(visible.size() + ligne.size() + 8);
    // Tab stops count from the start of the line, or from the form feed that put the rest on a new page.
    qsizetype debutColonnes = visible.size();
    for (const QChar c : ligne) {
        const char16_t code = c.unicode();
        if (code == u'\f') {
            visible.append(c);
            debutColonnes = visible.size();
        } else if (code == u'\t') {
            const qsizetype colonne = visible.size() - debutColonnes;
            visible.resize(visible.size() + LargeurTabulation - colonne % LargeurTabulation,
                           QLatin1Char(' '));
        } else if (code < 0x20 || code == 0x7F) {
            visible.append(QLatin1Char('^'));
            visible.append(QChar(code == 0x7F ? u'?' : char16_t(code + 0x40)));
        } else {
            visible.append(c);
        }
    }
}

} // namespace

LecteurImprime::LecteurImprime(const FichierLu& fichier, const Decodeur& decodeur)
    : fichier_(fichier), lecteur_(fichier), decodeur_(decodeur) {}

void LecteurImprime::positionne(qint64 octet) {
    lecteur_.positionne(octet);
    debutLigneSuivante_ = octet == 0 ? 0 : -1;
}

qint64 LecteurImprime::debutDeLigne(qint64 octet) const {
    // Most often the byte before ends a line: a page starts at a line far more often than inside one.
    char avant = 0;
    if (octet == 0)
        return 0;
    if (const Valeur<qint64> lu = fichier_.lit(octet - 1, &avant, 1); lu && *lu == 1 && avant == '\n')
        return octet;
    QByteArray tampon(LecteurLignes::MorceauMaximal, Qt::Uninitialized);
    for (qint64 fin = octet; fin > 0;) {
        const qint64 debut = std::max<qint64>(0, fin - tampon.size());
        const Valeur<qint64> lus = fichier_.lit(debut, tampon.data(), fin - debut);
        if (!lus || *lus != fin - debut)
            return octet;
        const QByteArrayView vus(tampon.constData(), *lus);
        if (const qsizetype saut = vus.lastIndexOf('\n'); saut >= 0)
            return debut + saut + 1;
        fin = debut;
    }
    return 0;
}

// A line reads one way throughout: one longer than a piece is read whole once, a piece at a time, before its
// first piece that needs decoding, and a single byte that is not UTF-8 anywhere in it makes all of it read in
// the single-byte page, as it would a short line.
bool LecteurImprime::ligneEnUtf8(const LecteurLignes::Morceau& piece, qint64 debutLigne) {
    if (debutLigne < 0) {
        debutLigne = debutDeLigne(piece.debut);
        if (!piece.finLigne)
            debutLigneSuivante_ = debutLigne;
    }
    if (piece.finLigne && debutLigne == piece.debut)
        return Decodeur::estUtf8(piece.octets);
    if (debutLigne == debutLongue_)
        return longueEnUtf8_;
    LecteurLignes lecteur(fichier_);
    lecteur.positionne(debutLigne);
    bool utf8 = true;
    LecteurLignes::Morceau suite;
    while (utf8 && lecteur.suivant(suite)) {
        utf8 = Decodeur::estUtf8(suite.octets);
        if (suite.finLigne)
            break;
    }
    debutLongue_ = debutLigne;
    longueEnUtf8_ = utf8;
    return utf8;
}

bool LecteurImprime::suivant(Morceau& morceau) {
    LecteurLignes::Morceau brut;
    if (!lecteur_.suivant(brut))
        return false;
    const qint64 debutLigne = debutLigneSuivante_;
    debutLigneSuivante_ = brut.finLigne ? lecteur_.position() : debutLigne;
    QByteArrayView octets = brut.octets;
    if (brut.debut == 0 && octets.startsWith("\xEF\xBB\xBF"))
        octets = octets.sliced(3);
    morceau.debut = brut.debut;
    morceau.finLigne = brut.finLigne;
    // Keeps the text's buffer from one line to the next.
    morceau.texte.resize(0);
    if (imprimeTelQuel(octets))
        morceau.texte.append(QLatin1String(octets.data(), octets.size()));
    else if (brut.finLigne && debutLigne == brut.debut)
        ajouteVisible(decodeur_.decode(octets), morceau.texte);
    else
        ajouteVisible(decodeur_.decode(octets, ligneEnUtf8(brut, debutLigne)), morceau.texte);
    return true;
}

} // namespace brivelle
