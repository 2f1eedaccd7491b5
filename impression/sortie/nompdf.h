#pragma once

#include "settings/typesource.h"

#include <QDateTime>
#include <QString>

namespace brivelle {

// The name offered for the PDF of a print, in the copy directory (drive form):
// "impression_c_2026-12-13_1430.pdf", or "…_1430-2.pdf", "-3"… when that name is taken, so that two
// prints within a minute never replace one another.
QString NomPdfLibre(TypeSource type, const QString& repertoireCopie, const QDateTime& instant);

} // namespace brivelle
