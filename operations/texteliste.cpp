/*
 * Builds a listing in memory as bytes: a title, one line of columns per file, then a rule and the
 * total. TexteListe keeps the bytes and the running sum: its constructor writes the title,
 * ajouteFichier adds a line and its size, and termine closes the text. Column widths are counted
 * in visible characters by coupeApres, while ajouteEncode writes the bytes, so an accented name is
 * padded by what is seen and not by its encoded length.
 */
#include "operations/texteliste.h"

#include "operations/parcours.h"
#include "settings/texte.h"
#include "systeme/horloge.h"
#include "systeme/nomsnatifs.h"

#include <QTextBoundaryFinder>

namespace brivelle {

namespace {

constexpr int LargeurNom = 30;
constexpr int LargeurExtension = 3;
constexpr int LargeurTaille = 10;
constexpr int LargeurTotal = 11;
// A size ends in column 30 + 2 + 3 + 1 + 10 = 46, and the total in 35 + 11 = 46, so the two line
// up. This margin has to follow any change to the widths above.
const QByteArray Marge(35, ' ');

// Below U+0300 there are no combining marks nor surrogates: every unit is a character.
bool unitesSimples(QStringView texte) {
    for (const QChar c : texte) {
        // Control characters are sent the long way too, because CR LF is two units but a single
        // grapheme.
        if (c.unicode() >= 0x300 || c.unicode() < 0x20)
            return false;
    }
    return true;
}

// Where the text ends after its first `largeur` characters (its size if it has fewer), and how many
// characters come before that end.
struct Coupe {
    qsizetype fin;
    qsizetype caracteres;
};

Coupe coupeApres(QStringView texte, int largeur) {
    if (unitesSimples(texte)) {
        const qsizetype fin = qMin<qsizetype>(texte.size(), largeur);
        return {fin, fin};
    }
    // For "e", U+0301, "a" and a width of 1, the first boundary is at 2: the cut keeps the accent
    // with its letter and counts one character.
    QTextBoundaryFinder limites(QTextBoundaryFinder::Grapheme, texte.data(), texte.size());
    Coupe coupe{0, 0};
    while (coupe.caracteres < largeur) {
        const qsizetype suivante = limites.toNextBoundary();
        // No boundary is left: the text is shorter than the width, and the cut stays at its end.
        if (suivante < 0)
            break;
        coupe.fin = suivante;
        ++coupe.caracteres;
    }
    return coupe;
}

void ajouteEncode(QByteArray& sortie, QStringView texte) {
    // Nothing is written until the whole text is known to be ASCII; otherwise the first unit from
    // 0x80 up sends the complete text through versNatif, and no part of it is written twice.
    for (const QChar c : texte) {
        if (c.unicode() >= 0x80) {
            sortie.append(versNatif(texte.toString()));
            return;
        }
    }
    for (const QChar c : texte)
        sortie.append(char(c.unicode()));
}

// One column of a line, straight into the bytes: a listing makes one per file and column.
void ajouteColonne(QByteArray& sortie, QStringView texte, int largeur, bool peutCouper) {
    const Coupe coupe = coupeApres(texte, largeur);
    // A column that may not be cut pushes the rest of its line to the right: "html" in a width of
    // 3 takes 4 places and gets no padding.
    ajouteEncode(sortie, peutCouper ? texte.first(coupe.fin) : texte);
    if (coupe.caracteres < largeur)
        sortie.append(largeur - coupe.caracteres, ' ');
}

// The value must lie between 0 and 99; 7 gives "07".
void ajouteDeuxChiffres(QByteArray& sortie, int valeur) {
    sortie.append(char('0' + valeur / 10));
    sortie.append(char('0' + valeur % 10));
}

} // namespace

QByteArray tailleGroupee(qint64 taille, int largeur) {
    // 19 digits and 6 separators at most.
    char tampon[32];
    int debut = int(sizeof tampon);
    // The lowest qint64 has no positive counterpart, so 1 is added before the sign change and
    // given back once unsigned.
    quint64 reste = taille < 0 ? quint64(-(taille + 1)) + 1 : quint64(taille);
    int chiffres = 0;
    do {
        // The digits are laid from the right, and a space goes in only when another digit follows:
        // 1234567 gives "1 234 567", and 123 gets no space in front. The loop runs at least once,
        // so 0 gives "0".
        if (chiffres > 0 && chiffres % 3 == 0)
            tampon[--debut] = ' ';
        tampon[--debut] = char('0' + reste % 10);
        reste /= 10;
        ++chiffres;
    } while (reste != 0);
    if (taille < 0)
        tampon[--debut] = '-';
    const int longueur = int(sizeof tampon) - debut;
    QByteArray champ;
    if (longueur < largeur)
        champ.fill(' ', largeur - longueur);
    champ.append(tampon + debut, longueur);
    return champ;
}

QString ajusteLargeur(const QString& texte, int largeur) {
    const Coupe coupe = coupeApres(texte, largeur);
    if (coupe.fin < texte.size())
        return texte.left(coupe.fin);
    // The text fits here, so the count is at most the width and the padding is never negative.
    return texte + QString(largeur - coupe.caracteres, QLatin1Char(' '));
}

QString completeLargeur(const QString& texte, int largeur) {
    const Coupe coupe = coupeApres(texte, largeur);
    // For a longer text coupeApres stops counting at the width, so no space is added.
    return texte + QString(largeur - coupe.caracteres, QLatin1Char(' '));
}

TexteListe::TexteListe(const QString& repertoireSource) {
    ajouteEncode(octets_, QStringLiteral("     Fichiers du répertoire ") + sansControles(repertoireSource));
    octets_.append("\r\n\r\n");
}

void TexteListe::ajouteFichier(const QString& nom, const InfoFichier& info) {
    // The name column holds the name with its extension, which is then repeated in its own column:
    // "main.cpp" is followed by " .cpp".
    const QString affichable = sansControles(nom);
    ajouteColonne(octets_, affichable, LargeurNom, true);
    octets_.append(" .");
    ajouteColonne(octets_, ExtensionDe(affichable), LargeurExtension, false);
    octets_.append(' ');
    octets_.append(tailleGroupee(info.taille, LargeurTaille));
    octets_.append(' ');
    const HeureLocale date = heureLocale(info.modification);
    ajouteDeuxChiffres(octets_, date.jour);
    octets_.append('/');
    ajouteDeuxChiffres(octets_, date.mois);
    octets_.append('/');
    // The remainder of a negative year is negative, so 100 is added before the second one: -5
    // gives 95, and 2005 gives 05.
    ajouteDeuxChiffres(octets_, ((date.annee % 100) + 100) % 100);
    octets_.append(' ');
    ajouteDeuxChiffres(octets_, date.heure);
    octets_.append(':');
    ajouteDeuxChiffres(octets_, date.minute);
    octets_.append("\r\n");
    total_ += info.taille;
}

// To be called once, after the last file: each call appends another rule and total to the kept
// bytes.
QByteArray TexteListe::termine() {
    octets_.append(Marge);
    octets_.append("-----------\r\n");
    octets_.append(Marge);
    octets_.append(tailleGroupee(total_, LargeurTotal));
    octets_.append(" octets\r\n");
    return octets_;
}

} // namespace brivelle
