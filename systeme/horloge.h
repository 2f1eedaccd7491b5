#pragma once

#include <QDateTime>

#include <functional>

namespace brivelle {

// The local date and time to the second; tests set their own "now".
QDateTime maintenant();
void definitHorloge(std::function<QDateTime()> horloge);
void reinitialiseHorloge();

} // namespace brivelle
