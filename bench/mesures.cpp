/*
 * Gives the bench two kinds of number: the median of a list of figures, and the process's peak
 * memory read from /proc.
 */
#include "mesures.h"

#include <QFile>

#include <algorithm>

namespace brivelle::mesure {

double mediane(QList<double> valeurs) {
    std::sort(valeurs.begin(), valeurs.end());
    const qsizetype milieu = valeurs.size() / 2;
    // For 1, 2, 3, 10, milieu is 2: (2 + 3) / 2 = 2.5.
    return valeurs.size() % 2 ? valeurs[milieu] : (valeurs[milieu - 1] + valeurs[milieu]) / 2;
}

long picMemoireKio() {
    QFile statut(QStringLiteral("/proc/self/status"));
    if (!statut.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& ligne : statut.readAll().split('\n')) {
        if (ligne.startsWith("VmHWM:"))
            return ligne.mid(6).trimmed().split(' ').value(0).toLong();
    }
    return -1;
}

} // namespace brivelle::mesure
