/*
 * Turns the floor date into the text dd/mm/yy hh:mm and back, and cuts a moment down to the minute
 * that this text can hold.
 */
#include "settings/dateplancher.h"

#include "settings/instantplancher.h"

namespace brivelle {

namespace {

// The caller has checked the length: both `position` and `position + 1` must lie inside the text.
std::optional<int> deuxChiffres(const QString& texte, qsizetype position) {
    const QChar dizaine = texte.at(position);
    const QChar unite = texte.at(position + 1);
    if (dizaine < QLatin1Char('0') || dizaine > QLatin1Char('9') || unite < QLatin1Char('0') ||
        unite > QLatin1Char('9'))
        return std::nullopt;
    return (dizaine.unicode() - '0') * 10 + (unite.unicode() - '0');
}

} // namespace

QString FormateDatePlancher(const QDateTime& date) {
    return date.toString(QStringLiteral("dd/MM/yy HH:mm"));
}

std::optional<QDateTime> LitDatePlancher(const QString& texte) {
    // The length is tested first, because the at() calls after it need those positions to exist.
    if (texte.size() != 14 || texte.at(2) != QLatin1Char('/') || texte.at(5) != QLatin1Char('/') ||
        texte.at(8) != QLatin1Char(' ') || texte.at(11) != QLatin1Char(':'))
        return std::nullopt;
    const auto jour = deuxChiffres(texte, 0);
    const auto mois = deuxChiffres(texte, 3);
    const auto an = deuxChiffres(texte, 6);
    const auto heure = deuxChiffres(texte, 9);
    const auto minute = deuxChiffres(texte, 12);
    if (!jour || !mois || !an || !heure || !minute)
        return std::nullopt;
    // Two digits can still make month 13 or hour 24, so QDate and QTime decide: 29/02/23 is
    // refused, 29/02/24 passes.
    const QDate date(*an >= 80 ? 1900 + *an : 2000 + *an, *mois, *jour);
    const QTime temps(*heure, *minute);
    if (!date.isValid() || !temps.isValid())
        return std::nullopt;
    return InstantPlancher(date, temps);
}

QDateTime PlancherDe(const QDateTime& moment) {
    const QTime temps = moment.time();
    // Cutting down, never up, keeps later files eligible: 14:35:50 gives 14:35:00, and a file
    // modified at 14:35:55 is still after the floor.
    return InstantPlancher(moment.date(), QTime(temps.hour(), temps.minute()));
}

bool AnneeDePlancher(const QDateTime& date) {
    const int annee = date.date().year();
    return annee >= 1980 && annee <= 2079;
}

} // namespace brivelle
