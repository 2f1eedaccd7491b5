#include "settings/instantplancher.h"

#include "systeme/horloge.h"

#include <algorithm>
#include <optional>

namespace brivelle {

namespace {

constexpr qint64 SecondesParJour = 86400;

// A local reading as a count of seconds, as if it were universal time: readings compare as these do.
qint64 lecture(const QDate& date, const QTime& temps) {
    return (date.toJulianDay() - QDate(1970, 1, 1).toJulianDay()) * SecondesParJour +
           QTime(0, 0).secsTo(temps);
}

qint64 lectureA(qint64 instant) {
    const HeureLocale h = heureLocale(instant);
    return lecture(QDate(h.annee, h.mois, h.jour), QTime(h.heure, h.minute, h.seconde));
}

} // namespace

QDateTime InstantPlancher(const QDate& date, const QTime& temps) {
    const qint64 voulue = lecture(date, QTime(temps.hour(), temps.minute(), temps.second()));
    // The offsets of a day before, of the reading itself and of a day after: a clock changes at most once
    // in that span, so the instants that read this time are among these.
    const qint64 decalages[] = {lectureA(voulue - SecondesParJour) - (voulue - SecondesParJour),
                                lectureA(voulue) - voulue,
                                lectureA(voulue + SecondesParJour) - (voulue + SecondesParJour)};
    std::optional<qint64> premier;
    for (const qint64 decalage : decalages) {
        const qint64 instant = voulue - decalage;
        if (lectureA(instant) == voulue && (!premier || instant < *premier))
            premier = instant;
    }
    if (!premier) {
        // A reading the clock skipped: the first instant past it, found in the span the jump lies in.
        qint64 avant = voulue - *std::max_element(std::begin(decalages), std::end(decalages));
        qint64 apres = voulue - *std::min_element(std::begin(decalages), std::end(decalages));
        while (apres - avant > 1) {
            const qint64 milieu = avant + (apres - avant) / 2;
            (lectureA(milieu) >= voulue ? apres : avant) = milieu;
        }
        premier = apres;
    }
    return QDateTime::fromSecsSinceEpoch(*premier);
}

} // namespace brivelle
