#include "impression/sortie/nompdf.h"

#include "systeme/fichiers.h"
#include "systeme/lecteurs.h"

namespace brivelle {

QString NomPdfLibre(TypeSource type, const QString& repertoireCopie, const QDateTime& instant) {
    const QString base = QStringLiteral("impression_") + description(type).etiquette.toLower() +
                         QLatin1Char('_') + instant.toString(QStringLiteral("yyyy-MM-dd_HHmm"));
    QString nom = base + QStringLiteral(".pdf");
    // A link that leads nowhere takes the name too: the PDF would be written where it points.
    for (int numero = 2; entreeExiste(joint(repertoireCopie, nom)); ++numero)
        nom = base + QLatin1Char('-') + QString::number(numero) + QStringLiteral(".pdf");
    return nom;
}

} // namespace brivelle
