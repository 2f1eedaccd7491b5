#include "operations/texteliste.h"

#include "operations/parcours.h"
#include "systeme/nomsnatifs.h"

#include <QTextBoundaryFinder>

namespace brivelle {

namespace {

constexpr int LargeurNom = 30;
constexpr int LargeurExtension = 3;
constexpr int LargeurTaille = 10;
constexpr int LargeurTotal = 11;
const QByteArray Marge(35, ' ');

// Below U+0300 there are no combining marks nor surrogates: every unit is a character.
bool unitesSimples(const QString& texte) {
    for (const QChar c : texte) {
        if (c.unicode() >= 0x300 || c.unicode() < 0x20)
            return false;
    }
    return true;
}

// Where the text ends after its first `nombre` characters (its size if it has no more).
qsizetype finDesCaracteres(const QString& texte, int nombre) {
    if (unitesSimples(texte))
        return qMin<qsizetype>(texte.size(), nombre);
    QTextBoundaryFinder limites(QTextBoundaryFinder::Grapheme, texte);
    qsizetype fin = 0;
    for (int compte = 0; compte < nombre; ++compte) {
        const qsizetype suivante = limites.toNextBoundary();
        if (suivante < 0)
            break;
        fin = suivante;
    }
    return fin;
}

// The number of characters, counted up to `plafond` at most.
qsizetype nombreDeCaracteres(const QString& texte, int plafond) {
    if (unitesSimples(texte))
        return qMin<qsizetype>(texte.size(), plafond);
    QTextBoundaryFinder limites(QTextBoundaryFinder::Grapheme, texte);
    qsizetype compte = 0;
    while (compte < plafond && limites.toNextBoundary() >= 0)
        ++compte;
    return compte;
}

void ajouteEncode(QByteArray& sortie, const QString& texte) {
    bool ascii = true;
    for (const QChar c : texte) {
        if (c.unicode() >= 0x80) {
            ascii = false;
            break;
        }
    }
    if (ascii) {
        for (const QChar c : texte)
            sortie.append(char(c.unicode()));
    } else {
        sortie.append(versNatif(texte));
    }
}

void ajouteDeuxChiffres(QByteArray& sortie, int valeur) {
    sortie.append(char('0' + valeur / 10));
    sortie.append(char('0' + valeur % 10));
}

} // namespace

QByteArray tailleGroupee(qint64 taille, int largeur) {
    // 19 digits and 6 separators at most.
    char tampon[32];
    int debut = int(sizeof tampon);
    quint64 reste = taille < 0 ? quint64(-(taille + 1)) + 1 : quint64(taille);
    int chiffres = 0;
    do {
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
    const qsizetype coupe = finDesCaracteres(texte, largeur);
    if (coupe < texte.size())
        return texte.left(coupe);
    return completeLargeur(texte, largeur);
}

QString completeLargeur(const QString& texte, int largeur) {
    const qsizetype caracteres = nombreDeCaracteres(texte, largeur);
    if (caracteres >= largeur)
        return texte;
    return texte + QString(largeur - caracteres, QLatin1Char(' '));
}

TexteListe::TexteListe(const QString& repertoireSource) {
    ajouteEncode(octets_, QStringLiteral("     Fichiers du répertoire ") + repertoireSource);
    octets_.append("\r\n\r\n");
}

void TexteListe::ajouteFichier(const QString& nom, const InfoFichier& info) {
    ajouteEncode(octets_, ajusteLargeur(nom, LargeurNom));
    octets_.append(" .");
    ajouteEncode(octets_, completeLargeur(ExtensionDe(nom), LargeurExtension));
    octets_.append(' ');
    octets_.append(tailleGroupee(info.taille, LargeurTaille));
    octets_.append(' ');
    const QDateTime date = info.dateModification();
    const QDate jour = date.date();
    const QTime heure = date.time();
    ajouteDeuxChiffres(octets_, jour.day());
    octets_.append('/');
    ajouteDeuxChiffres(octets_, jour.month());
    octets_.append('/');
    ajouteDeuxChiffres(octets_, ((jour.year() % 100) + 100) % 100);
    octets_.append(' ');
    ajouteDeuxChiffres(octets_, heure.hour());
    octets_.append(':');
    ajouteDeuxChiffres(octets_, heure.minute());
    octets_.append("\r\n");
    total_ += info.taille;
}

QByteArray TexteListe::termine() {
    octets_.append(Marge);
    octets_.append("-----------\r\n");
    octets_.append(Marge);
    octets_.append(tailleGroupee(total_, LargeurTotal));
    octets_.append(" octets\r\n");
    return octets_;
}

} // namespace brivelle
