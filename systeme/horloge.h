#pragma once

#include <QDateTime>

#include <functional>

namespace brivelle {

// The local date and time to the second; tests set their own "now".
QDateTime maintenant();
void definitHorloge(std::function<QDateTime()> horloge);
void reinitialiseHorloge();

// The local calendar fields of a moment given in seconds since the epoch. A listing needs one per file, and
// a QDateTime in local time costs several times more.
struct HeureLocale {
    int annee = 0;
    int mois = 0;
    int jour = 0;
    int heure = 0;
    int minute = 0;
    int seconde = 0;
};
HeureLocale heureLocale(qint64 secondes);

} // namespace brivelle
