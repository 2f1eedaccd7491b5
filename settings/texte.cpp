/*
 * Cleans and splits setting text, joins lists back, masks control characters for display and
 * counts digits; each function works on its arguments alone.
 */
#include "settings/texte.h"

namespace brivelle {

QString NettoieTexte(const QString& texte) {
    qsizetype debut = 0;
    qsizetype fin = texte.size();
    while (debut < fin && texte.at(debut) == QLatin1Char(' '))
        ++debut;
    while (fin > debut && texte.at(fin - 1) == QLatin1Char(' '))
        --fin;
    // Spaces before the NUL stay, since trimming is over: "a", space, NUL gives "a" and a space.
    if (fin > debut && texte.at(fin - 1) == QChar(0))
        --fin;
    return texte.mid(debut, fin - debut);
}

ListeExtensions Decoupe(const QString& texte, QChar separateur) {
    const QString propre = NettoieTexte(texte);
    // Blank text gives no item, whereas "c,,h" split at the comma gives three, the middle one
    // empty.
    if (propre.isEmpty())
        return {};
    return propre.split(separateur, Qt::KeepEmptyParts);
}

QString Assemble(const ListeExtensions& liste, QChar separateur) {
    return liste.join(separateur);
}

QString sansControles(const QString& texte) {
    QString affichable = texte;
    for (QChar& c : affichable) {
        if (c.unicode() < 0x20 || c.unicode() == 0x7F)
            c = QLatin1Char('?');
    }
    return affichable;
}

int nombreDeChiffres(qint64 nombre) {
    int n = 1;
    while (nombre >= 10) {
        nombre /= 10;
        ++n;
    }
    return n;
}

} // namespace brivelle
