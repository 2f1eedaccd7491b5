/*
 * Reads the extended attributes of an open file and judges from them whether it can pass for a new
 * one. litAttributs takes the names from litNoms and each value from litValeur; a single failure
 * gives no map at all, so a partial set is never returned for comparison.
 */
#include "moteur/attributs.h"

#include <QList>

#include <algorithm>
#include <cerrno>
#include <sys/xattr.h>

namespace brivelle {

namespace {

// Attributes may be added or grown between asking for a size and reading: asked again, a few times.
constexpr int Essais = 4;

std::optional<QByteArray> litNoms(int fd) {
    for (int essai = 0; essai < Essais; ++essai) {
        const ssize_t taille = ::flistxattr(fd, nullptr, 0);
        if (taille < 0)
            return std::nullopt;
        QByteArray noms(taille, '\0');
        const ssize_t lu = ::flistxattr(fd, noms.data(), size_t(noms.size()));
        if (lu >= 0) {
            // The list may also have shrunk since its size was asked, so only the bytes really
            // read are kept.
            noms.truncate(lu);
            return noms;
        }
        if (errno != ERANGE)
            return std::nullopt;
    }
    return std::nullopt;
}

std::optional<QByteArray> litValeur(int fd, const char* nom) {
    for (int essai = 0; essai < Essais; ++essai) {
        const ssize_t taille = ::fgetxattr(fd, nom, nullptr, 0);
        if (taille < 0)
            return std::nullopt;
        QByteArray valeur(taille, '\0');
        const ssize_t lu = ::fgetxattr(fd, nom, valeur.data(), size_t(valeur.size()));
        if (lu >= 0) {
            valeur.truncate(lu);
            return valeur;
        }
        if (errno != ERANGE)
            return std::nullopt;
    }
    return std::nullopt;
}

} // namespace

std::optional<Attributs> litAttributs(int fd) {
    const std::optional<QByteArray> noms = litNoms(fd);
    if (!noms)
        return std::nullopt;
    Attributs attributs;
    // Each name ends with a zero byte, so "user.a\0user.b\0" splits into two names and an empty
    // last piece, skipped below.
    for (const QByteArray& nom : noms->split('\0')) {
        if (nom.isEmpty())
            continue;
        const std::optional<QByteArray> valeur = litValeur(fd, nom.constData());
        if (!valeur)
            return std::nullopt;
        attributs.emplace(nom, *valeur);
    }
    return attributs;
}

bool attributsDeNeuf(const Attributs& fichier, const Attributs& neuf) {
    // Equality alone is not enough: a user.* attribute present on both sides still refuses. Two
    // empty sets are accepted, as all_of is true on an empty range.
    return fichier == neuf && std::all_of(fichier.begin(), fichier.end(), [](const auto& attribut) {
               return attribut.first.startsWith("security.");
           });
}

bool listeDAccesParDefaut(int dossier) {
    if (::fgetxattr(dossier, "system.posix_acl_default", nullptr, 0) >= 0)
        return true;
    // No list, or a file system that keeps none.
    return errno != ENODATA && errno != ENOTSUP;
}

} // namespace brivelle
