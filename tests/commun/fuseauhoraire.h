#pragma once

#include <QByteArray>

#include <cstdlib>
#include <ctime>
#include <optional>

namespace brivelle {

// The local time zone of the process for the life of this object (TZ and tzset), then the one before.
class FuseauHoraire {
public:
    explicit FuseauHoraire(const char* zone) {
        if (const char* actuel = std::getenv("TZ"))
            avant_ = QByteArray(actuel);
        ::setenv("TZ", zone, 1);
        ::tzset();
    }
    ~FuseauHoraire() {
        if (avant_)
            ::setenv("TZ", avant_->constData(), 1);
        else
            ::unsetenv("TZ");
        ::tzset();
    }
    FuseauHoraire(const FuseauHoraire&) = delete;
    FuseauHoraire& operator=(const FuseauHoraire&) = delete;

private:
    std::optional<QByteArray> avant_;
};

} // namespace brivelle
