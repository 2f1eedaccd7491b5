#include "systeme/horloge.h"

namespace brivelle {

namespace {

std::function<QDateTime()>& horlogeCourante() {
    static std::function<QDateTime()> horloge;
    return horloge;
}

} // namespace

QDateTime maintenant() {
    const QDateTime instant = horlogeCourante() ? horlogeCourante()() : QDateTime::currentDateTime();
    return QDateTime::fromSecsSinceEpoch(instant.toSecsSinceEpoch());
}

void definitHorloge(std::function<QDateTime()> horloge) { horlogeCourante() = std::move(horloge); }

void reinitialiseHorloge() { horlogeCourante() = nullptr; }

} // namespace brivelle
