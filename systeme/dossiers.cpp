#include "systeme/dossiers.h"

#include "systeme/fichiers.h"
#include "systeme/lecteurs.h"

#include <QFile>

#include <cerrno>
#include <vector>

#include <fcntl.h>
#include <pwd.h>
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

namespace {

// The user's home: $HOME when it names one, else the password database's entry (cron, a service or
// "env -i" may leave HOME out; "/" would then put the settings at the root).
std::optional<QByteArray> maison() {
    const QByteArray home = qgetenv("HOME");
    if (home.startsWith('/'))
        return home;
    const long taille = ::sysconf(_SC_GETPW_R_SIZE_MAX);
    std::vector<char> tampon(size_t(taille > 0 ? taille : 16384));
    passwd entree{};
    passwd* trouvee = nullptr;
    while (::getpwuid_r(::getuid(), &entree, tampon.data(), tampon.size(), &trouvee) == ERANGE)
        tampon.resize(tampon.size() * 2);
    if (!trouvee || !trouvee->pw_dir || trouvee->pw_dir[0] != '/')
        return std::nullopt;
    return QByteArray(trouvee->pw_dir);
}

} // namespace

std::optional<QString> repertoireReglagesUtilisateur() {
    // As the XDG rules say: a relative or empty $XDG_CONFIG_HOME is no folder, and ~/.config stands for it.
    // Taken relative to the working directory, it put the settings anywhere, even beside a program installed
    // for everyone.
    QByteArray racine = qgetenv("XDG_CONFIG_HOME");
    if (!racine.startsWith('/')) {
        const std::optional<QByteArray> home = maison();
        if (!home)
            return std::nullopt;
        racine = *home + (home->endsWith('/') ? "" : "/") + ".config";
    }
    return cheminDepuisNatif(racine + (racine.endsWith('/') ? "" : "/") + "brivelle");
}

} // namespace brivelle
