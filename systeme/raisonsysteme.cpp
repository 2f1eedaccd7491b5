/*
 * Turns an errno value into a message by one lookup in a fixed table, and falls back on the C
 * library's text for a number the table lacks. The result is therefore never empty, even for 0 or
 * an unknown number.
 */
#include "systeme/raisonsysteme.h"

#include <QHash>

#include <cerrno>
#include <cstring>

namespace brivelle {

QString raisonSysteme(int erreur) {
    // Built once, at the first call, and only read afterwards, so several threads may call at
    // once. A repeated key would still compile and the later text would win, unlike a repeated
    // case in a switch.
    static const QHash<int, QString> raisons = {
        {ENOENT, QStringLiteral("fichier ou répertoire introuvable")},
        {EACCES, QStringLiteral("accès refusé")},
        {EPERM, QStringLiteral("opération non permise")},
        {ENOSPC, QStringLiteral("disque plein")},
        {EDQUOT, QStringLiteral("quota de disque dépassé")},
        {EFBIG, QStringLiteral("fichier trop grand")},
        {EROFS, QStringLiteral("système de fichiers en lecture seule")},
        {EEXIST, QStringLiteral("le fichier existe déjà")},
        {ENOTDIR, QStringLiteral("un élément du chemin n'est pas un répertoire")},
        {EISDIR, QStringLiteral("c'est un répertoire")},
        {EIO, QStringLiteral("erreur d'entrée-sortie")},
        {ENAMETOOLONG, QStringLiteral("nom trop long")},
        {EMFILE, QStringLiteral("trop de fichiers ouverts")},
        {ENFILE, QStringLiteral("trop de fichiers ouverts")},
        {ELOOP, QStringLiteral("trop de liens symboliques")},
        {EINVAL, QStringLiteral("argument invalide")},
        {EBUSY, QStringLiteral("ressource occupée")},
        {ETXTBSY, QStringLiteral("fichier occupé")},
        {ENOMEM, QStringLiteral("mémoire insuffisante")},
        {EXDEV, QStringLiteral("lien entre systèmes de fichiers différents")},
        {ENOTEMPTY, QStringLiteral("répertoire non vide")},
        {ENODEV, QStringLiteral("lecteur non prêt")},
        // What flushing, locking and network file systems may answer.
        {ENOSYS, QStringLiteral("fonction absente de ce système")},
        {EOPNOTSUPP, QStringLiteral("opération non prise en charge par ce système de fichiers")},
        {ENOLCK, QStringLiteral("aucun verrou disponible")},
        {ESTALE, QStringLiteral("fichier distant périmé")},
        {ETIMEDOUT, QStringLiteral("délai d'attente dépassé")},
        {EAGAIN, QStringLiteral("ressource momentanément indisponible")},
        {EINTR, QStringLiteral("appel interrompu")},
        {EBADF, QStringLiteral("descripteur de fichier invalide")},
        {ENXIO, QStringLiteral("périphérique introuvable")},
        {EUCLEAN, QStringLiteral("système de fichiers endommagé")},
    };
    // Looked up by iterator so that a missing number is told apart from a stored text, without
    // inserting anything.
    const auto it = raisons.constFind(erreur);
    if (it != raisons.constEnd())
        return *it;
    // The number is kept because strerror's wording follows the locale and may not be French:
    // EPIPE, 32 on Linux, gives "erreur système 32 (Broken pipe)" in an English one. Both
    // arguments go in one arg call, so a percent sign in the system's text is not taken for a
    // place marker.
    return QStringLiteral("erreur système %1 (%2)")
        .arg(QString::number(erreur), QString::fromLocal8Bit(std::strerror(erreur)));
}

} // namespace brivelle
