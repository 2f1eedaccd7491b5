/*
 * Builds the text of one check-list entry.
 */
#include "operations/bilan.h"

namespace brivelle {

QString EntreeControle(qsizetype rang, const QString& nom) {
    // One `arg` call fills both places, so a "%1" in `nom` stays as it is.
    return QStringLiteral("N° %1 : %2").arg(QString::number(rang), nom);
}

} // namespace brivelle
