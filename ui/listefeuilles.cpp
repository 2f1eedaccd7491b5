/*
 * Turns a typed list such as « 1-3, 5 » into closed intervals, or into a French reason that the
 * user can act on. The text is cut at its commas, and each part is checked for its form, then the
 * order of its two ends, then their range. The first failure ends the reading, so a caller gets
 * the whole list or none of it.
 */
#include "listefeuilles.h"

#include <QRegularExpression>
#include <QStringList>

namespace brivelle {

namespace {

QString exemple(int feuilles) {
    return QStringLiteral(
               "Écrivez les feuilles à imprimer, de 1 à %1 comme au pied des feuilles, séparées par "
               "des virgules, et un tiret entre la première et la dernière d'une suite\u00A0: par "
               "exemple 1-3, 5.")
        .arg(feuilles);
}

} // namespace

Valeur<QList<ChoixFeuilles::Intervalle>> LitListeFeuilles(const QString& texte, int feuilles) {
    if (texte.trimmed().isEmpty())
        return Resultat::echec(exemple(feuilles));
    // Nine digits at most keep toInt() from overflowing. An empty part, as in « 1,,3 » or after a
    // final comma, does not match and fails the list.
    static const QRegularExpression morceau(QStringLiteral("^\\s*(\\d{1,9})\\s*(?:-\\s*(\\d{1,9})\\s*)?$"));
    QList<ChoixFeuilles::Intervalle> intervalles;
    for (const QString& partie : texte.split(QLatin1Char(','))) {
        const QRegularExpressionMatch lu = morceau.match(partie);
        if (!lu.hasMatch())
            return Resultat::echec(
                QStringLiteral("«\u00A0%1\u00A0» n'est pas une liste de feuilles.\n").arg(texte.trimmed()) +
                exemple(feuilles));
        const int de = lu.captured(1).toInt();
        const int a = lu.captured(2).isEmpty() ? de : lu.captured(2).toInt();
        if (de > a)
            return Resultat::echec(
                QStringLiteral("Dans «\u00A0%1\u00A0», la première feuille vient après la dernière.\n")
                    .arg(partie.trimmed()) +
                exemple(feuilles));
        // Checking the two ends is enough, since de <= a here.
        for (const int feuille : {de, a})
            if (feuille < 1 || feuille > feuilles)
                return Resultat::echec(
                    (feuilles > 1 ? QStringLiteral("Le travail a %1\u00A0feuilles\u00A0: ").arg(feuilles)
                                  : QStringLiteral("Le travail a une feuille\u00A0: ")) +
                    QStringLiteral("la feuille %1 n'existe pas.").arg(feuille));
        // Kept in the order typed, neither sorted nor merged: « 5, 1-3, 2 » gives {5,5}, {1,3},
        // {2,2}.
        intervalles.append({de, a});
    }
    return intervalles;
}

} // namespace brivelle
