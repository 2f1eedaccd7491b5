#pragma once

#include <QDateTime>

namespace brivelle {

// A local date and time, as fixtures write them.
inline QDateTime le(int annee, int mois, int jour, int heure, int minute, int seconde = 0) {
    return QDateTime(QDate(annee, mois, jour), QTime(heure, minute, seconde));
}

} // namespace brivelle
