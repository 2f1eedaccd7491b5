#pragma once

#include <QString>

#include <optional>

namespace brivelle {

// How long the print service is given to say whether it knows a printer: a cron job is told at once, not
// after CUPS's own delays.
constexpr int DelaiVerificationImprimanteMs = 5000;

// Asked before anything is prepared for the CUPS queue `file` ("name" or "name/instance"; empty: the user's
// default printer): nothing when the print service knows it; otherwise why the print cannot go there, in
// French, naming it (unknown, or the service silent within DelaiVerificationImprimanteMs).
std::optional<QString> RefusImprimante(const QString& file);

} // namespace brivelle
