#include "impression/texte/lecteurimprime.h"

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
    : lecteur_(fichier), decodeur_(decodeur) {}

bool LecteurImprime::suivant(Morceau& morceau) {
    LecteurLignes::Morceau brut;
    if (!lecteur_.suivant(brut))
        return false;
    QByteArrayView octets = brut.octets;
    if (brut.debut == 0 && octets.startsWith("\xEF\xBB\xBF"))
        octets = octets.sliced(3);
    morceau.debut = brut.debut;
    morceau.finLigne = brut.finLigne;
    // Keeps the text's buffer from one line to the next.
    morceau.texte.resize(0);
    if (imprimeTelQuel(octets))
        morceau.texte.append(QLatin1String(octets.data(), octets.size()));
    else
        ajouteVisible(decodeur_.decode(octets), morceau.texte);
    return true;
}

} // namespace brivelle
