#include "systeme/horloge.h"

#include <ctime>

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

void definitHorloge(std::function<QDateTime()> horloge) {
    horlogeCourante() = std::move(horloge);
}

void reinitialiseHorloge() {
    horlogeCourante() = nullptr;
}

HeureLocale heureLocale(qint64 secondes) {
    // No tzset here: with TZ unset it reads /etc/localtime again on every call, which would cost a listing
    // one more system call per file. The zone is the one of the program's start.
    const std::time_t instant = std::time_t(secondes);
    std::tm champs{};
    if (!::localtime_r(&instant, &champs)) {
        const QDateTime date = QDateTime::fromSecsSinceEpoch(secondes);
        return {date.date().year(), date.date().month(),  date.date().day(),
                date.time().hour(), date.time().minute(), date.time().second()};
    }
    return {champs.tm_year + 1900, champs.tm_mon + 1, champs.tm_mday,
            champs.tm_hour,        champs.tm_min,     champs.tm_sec};
}

} // namespace brivelle
