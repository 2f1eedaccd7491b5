#pragma once

#include <QDateTime>
#include <QString>

#include <optional>

namespace brivelle {

// The floor date as the copy window shows it and reads it back: dd/mm/yy hh:mm.
QString FormateDatePlancher(const QDateTime& date);
// A complete and valid dd/mm/yy hh:mm text, or nothing. Years 80-99 are 1980-1999, 00-79 are 2000-2079.
std::optional<QDateTime> LitDatePlancher(const QString& texte);

} // namespace brivelle
