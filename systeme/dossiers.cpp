/*
 * Answers questions about directories given in drive form and creates the missing ones. Paths are
 * made absolute before they are taken apart, so the first three characters are the drive root,
 * such as "C:\", and the rest is the chain of folders. Native paths appear only at the system
 * calls.
 */
#include "systeme/dossiers.h"

#include "systeme/fichiers.h"
#include "systeme/lecteurs.h"

#include <QFile>
#include <QStandardPaths>

#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace brivelle {

bool repertoireModifiable(const QString& chemin) {
    // Changing names in a directory takes both rights: write to alter its entries, search (X_OK)
    // to reach them.
    const std::optional<QByteArray> natif = cheminNatif(chemin);
    // The effective user decides, as it does for the writes themselves.
    return natif && repertoireExiste(chemin) &&
           ::faccessat(AT_FDCWD, natif->constData(), W_OK | X_OK, AT_EACCESS) == 0;
}

bool repertoireDuSysteme(const QString& chemin) {
    const std::optional<QString> absolu = cheminAbsolu(chemin);
    if (!absolu || lecteurDe(*absolu).toUpper() != QLatin1Char('C'))
        return false;
    static const QStringList systeme = {QStringLiteral("usr"),  QStringLiteral("opt"),
                                        QStringLiteral("bin"),  QStringLiteral("sbin"),
                                        QStringLiteral("snap"), QStringLiteral("app")};
    return systeme.contains(absolu->mid(3).section(QLatin1Char('\\'), 0, 0));
}

Resultat creeRepertoiresPrives(const QString& chemin) {
    const std::optional<QString> absolu = cheminAbsolu(chemin);
    if (!absolu)
        return Resultat::echec(QStringLiteral("Le lecteur de %1 n'existe pas.").arg(chemin));
    const QStringList composants = absolu->mid(3).split(QLatin1Char('\\'), Qt::SkipEmptyParts);
    QString repertoire = absolu->left(3);
    for (const QString& composant : composants) {
        // Parents come before children, as mkdir makes one level at a time; after a failure the
        // levels already made remain.
        repertoire = joint(repertoire, composant);
        if (repertoireExiste(repertoire))
            continue;
        const std::optional<QByteArray> natif = cheminNatif(repertoire);
        if (!natif || ::mkdir(natif->constData(), 0700) != 0) {
            return Resultat::echec(QStringLiteral("Impossible de créer le répertoire %1 : %2")
                                       .arg(repertoire, raisonSysteme(errno)));
        }
    }
    return Resultat::succes();
}

std::optional<QString> repertoireReglagesUtilisateur() {
    const QString racine = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    if (racine.isEmpty())
        return std::nullopt;
    // The Qt path is native, so it is encoded to bytes before being mapped to a drive.
    return cheminDepuisNatif(QFile::encodeName(racine + QStringLiteral("/brivelle")));
}

} // namespace brivelle
