/*
 * Keeps the preview's size in the configuration file as text such as "800x600", under the print
 * section. Reading treats a missing, malformed or out-of-range value alike, as no size at all, so
 * the caller needs a size of its own to fall back on.
 */
#include "tailleapercu.h"

#include "impression/page/optionsimpression.h"
#include "systeme/profil.h"

#include <QRegularExpression>

namespace brivelle {

namespace {

const QString CleTailleApercu = QStringLiteral("Taille de l'aperçu");
// Below this a preview shows nothing useful; above, no screen has it.
constexpr int CoteMinimal = 100;
constexpr int CoteMaximal = 20000;

} // namespace

std::optional<QSize> LitTailleApercu(const QString& fichierConfiguration) {
    if (fichierConfiguration.isEmpty())
        return std::nullopt;
    // Accepts x or × with spaces around it; five digits at most always fit an int.
    static const QRegularExpression forme(QStringLiteral("^(\\d{1,5})\\s*[x×]\\s*(\\d{1,5})$"));
    const QRegularExpressionMatch lue =
        forme.match(litCleProfil(fichierConfiguration, SectionImpression, CleTailleApercu, QString()));
    if (!lue.hasMatch())
        return std::nullopt;
    const QSize taille(lue.captured(1).toInt(), lue.captured(2).toInt());
    // Both bounds are allowed: 100x20000 passes, 99x600 does not.
    if (std::min(taille.width(), taille.height()) < CoteMinimal ||
        std::max(taille.width(), taille.height()) > CoteMaximal)
        return std::nullopt;
    return taille;
}

// False means either that nothing was tried, for want of a file name or of a positive width and
// height, or that the write failed.
bool SauveTailleApercu(const QString& fichierConfiguration, QSize taille) {
    if (fichierConfiguration.isEmpty() || taille.isEmpty())
        return false;
    const QString valeur =
        QStringLiteral("%1x%2").arg(QString::number(taille.width()), QString::number(taille.height()));
    return ecritCleProfil(fichierConfiguration, SectionImpression, CleTailleApercu, valeur).reussi();
}

} // namespace brivelle
