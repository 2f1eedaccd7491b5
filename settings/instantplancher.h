#pragma once

#include <QDate>
#include <QDateTime>
#include <QTime>

namespace brivelle {

// The instant a floor written in local time without offset stands for: the first one at which the local
// clock reads that date and time or later. A time of the hour the clock repeats in autumn is its earlier
// instant, a time of the hour it skips in spring is the moment of the jump; so a floor never passes over a
// file saved after the time it shows, whatever the clock did.
QDateTime InstantPlancher(const QDate& date, const QTime& temps);

} // namespace brivelle
