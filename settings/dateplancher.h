#pragma once

#include <QDateTime>
#include <QString>

#include <optional>

namespace brivelle {

// The floor date as the copy window shows it and reads it back: dd/mm/yy hh:mm.
QString FormateDatePlancher(const QDateTime& date);
// A complete and valid dd/mm/yy hh:mm text, or nothing. Years 80-99 are 1980-1999, 00-79 are 2000-2079.
std::optional<QDateTime> LitDatePlancher(const QString& texte);

// The floor that a stored moment gives the next copy run: its local reading to the minute, as the copy window
// shows it (the seconds are dropped).
QDateTime PlancherDe(const QDateTime& moment);
// Whether the window's two-digit year can hold the date's year: 1980 to 2079.
bool AnneeDePlancher(const QDateTime& date);

} // namespace brivelle
