#include "fuseauhoraire.h"

#include "settings/dateplancher.h"

#include <gtest/gtest.h>

using namespace brivelle;

namespace {

TEST(DatePlancher, lectureDuTexteAffiche) {
    // Two-digit years run from 1980 to 2079: 80 gives 1980 and 99 gives 1999, while 00 gives 2000
    // and 79 gives 2079.
    const struct {
        QString texte;
        QDateTime attendu; // invalid: refused
    } cas[] = {
        {"02/06/96 12:45", QDateTime(QDate(1996, 6, 2), QTime(12, 45))},
        {"01/01/80 00:00", QDateTime(QDate(1980, 1, 1), QTime(0, 0))},
        {"31/12/99 23:59", QDateTime(QDate(1999, 12, 31), QTime(23, 59))},
        {"01/01/00 00:00", QDateTime(QDate(2000, 1, 1), QTime(0, 0))},
        {"13/12/26 19:30", QDateTime(QDate(2026, 12, 13), QTime(19, 30))},
        {"31/12/79 23:59", QDateTime(QDate(2079, 12, 31), QTime(23, 59))},
        {"29/02/96 10:00", QDateTime(QDate(1996, 2, 29), QTime(10, 0))},
        {"31/02/96 10:00", {}},
        {"29/02/97 10:00", {}},
        {"31/12/95 24:00", {}},
        {"31/12/95 23:60", {}},
        {"00/12/95 23:59", {}},
        {"31/__/__ __:__", {}},
        {"31/12/95 23:5", {}},
        {"31-12-95 23:59", {}},
        {"３1/12/95 23:59", {}}, // a full-width digit is not a digit of the mask
        {"", {}},
    };
    for (const auto& [texte, attendu] : cas) {
        const std::optional<QDateTime> lue = LitDatePlancher(texte);
        EXPECT_EQ(lue.has_value(), attendu.isValid()) << texte.toStdString();
        if (lue && attendu.isValid()) {
            EXPECT_EQ(*lue, attendu) << texte.toStdString();
        }
    }
}

TEST(DatePlancher, formeAffichee) {
    // The form has no seconds, so 12:45:16 comes out as 12:45.
    EXPECT_EQ(FormateDatePlancher(QDateTime(QDate(1996, 6, 2), QTime(12, 45, 16))), "02/06/96 12:45");
    EXPECT_EQ(FormateDatePlancher(QDateTime(QDate(1980, 1, 1), QTime(0, 0))), "01/01/80 00:00");
    // Only a date without seconds and within those hundred years can survive the round trip.
    const QDateTime date(QDate(2031, 7, 9), QTime(8, 5));
    EXPECT_EQ(LitDatePlancher(FormateDatePlancher(date)), date);
}

// The floor a stored moment gives is what the window shows of it and would read back: the same minute,
// without its seconds, so that a file saved at 12:45:05 is later than the floor of 12:45:16.
TEST(DatePlancher, lePlancherDUnMomentEstSaMinuteAffichee) {
    const QDateTime moments[] = {
        QDateTime(QDate(1996, 6, 2), QTime(12, 45, 16)),   QDateTime(QDate(1980, 1, 1), QTime(0, 0, 0)),
        QDateTime(QDate(1999, 12, 31), QTime(23, 59, 59)), QDateTime(QDate(2079, 12, 31), QTime(23, 59, 59)),
        QDateTime(QDate(2024, 5, 6), QTime(7, 8, 9, 999)),
    };
    for (const QDateTime& moment : moments) {
        const QDateTime plancher = PlancherDe(moment);
        EXPECT_EQ(plancher.time().second(), 0) << moment.toString().toStdString();
        EXPECT_EQ(plancher.time().msec(), 0) << moment.toString().toStdString();
        EXPECT_EQ(FormateDatePlancher(plancher), FormateDatePlancher(moment))
            << moment.toString().toStdString();
        EXPECT_EQ(LitDatePlancher(FormateDatePlancher(moment)), plancher) << moment.toString().toStdString();
        EXPECT_EQ(PlancherDe(plancher), plancher) << moment.toString().toStdString();
    }
}

TEST(DatePlancher, lesAnneesQueLaFenetreEcrit) {
    EXPECT_FALSE(AnneeDePlancher(QDateTime(QDate(1979, 12, 31), QTime(23, 59))));
    EXPECT_TRUE(AnneeDePlancher(QDateTime(QDate(1980, 1, 1), QTime(0, 0))));
    EXPECT_TRUE(AnneeDePlancher(QDateTime(QDate(2079, 12, 31), QTime(23, 59))));
    EXPECT_FALSE(AnneeDePlancher(QDateTime(QDate(2080, 1, 1), QTime(0, 0))));
}

// Paris changes its clock at 01:00 UTC: on 29 March 2026 from 02:00 to 03:00 (02:xx never happens), on
// 25 October 2026 from 03:00 back to 02:00 (02:xx happens twice). A floor stands for the first instant the
// clock shows it, so that a file saved once the clock showed that time is always later than it.
TEST(DatePlancher, changementDHeure) {
    const FuseauHoraire paris("Europe/Paris");
    const auto utc = [](int mois, int jour, int heure, int minute) {
        return QDateTime(QDate(2026, mois, jour), QTime(heure, minute), Qt::UTC).toSecsSinceEpoch();
    };
    const struct {
        const char* texte;
        qint64 instant;
        const char* affiche = nullptr; // shown again: the text read, unless given
    } cas[] = {
        {"25/10/26 01:59", utc(10, 24, 23, 59)},
        {"25/10/26 02:00", utc(10, 25, 0, 0)}, // the first 02:00, summer time
        {"25/10/26 02:40", utc(10, 25, 0, 40)},
        {"25/10/26 02:59", utc(10, 25, 0, 59)},
        {"25/10/26 03:00", utc(10, 25, 2, 0)},
        {"29/03/26 01:59", utc(3, 29, 0, 59)},
        {"29/03/26 02:00", utc(3, 29, 1, 0),
         "29/03/26 03:00"}, // skipped: the moment the clock jumps to 03:00
        {"29/03/26 02:30", utc(3, 29, 1, 0), "29/03/26 03:00"},
        {"29/03/26 02:59", utc(3, 29, 1, 0), "29/03/26 03:00"},
        {"29/03/26 03:00", utc(3, 29, 1, 0)},
        {"29/03/26 03:01", utc(3, 29, 1, 1)},
        {"15/07/26 12:00", utc(7, 15, 10, 0)},
        {"15/01/26 12:00", utc(1, 15, 11, 0)},
    };
    // The C library remembers the offset of its last conversion and may lean on it for a time the clock
    // shows twice: each floor is read after one of winter and after one of summer.
    for (const char* precedente : {"15/01/26 12:00", "15/07/26 12:00"}) {
        for (const auto& [texte, instant, affiche] : cas) {
            ASSERT_TRUE(LitDatePlancher(QString::fromLatin1(precedente)).has_value());
            const std::optional<QDateTime> lue = LitDatePlancher(QString::fromLatin1(texte));
            ASSERT_TRUE(lue.has_value()) << texte;
            EXPECT_EQ(lue->toSecsSinceEpoch(), instant) << texte << " après " << precedente;
            EXPECT_EQ(FormateDatePlancher(*lue), QString::fromLatin1(affiche ? affiche : texte)) << texte;
        }
    }
}

} // namespace
