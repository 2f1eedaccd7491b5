/*
 * Switches the effective user and group of a root process for an object's life, after opening the
 * two drive roots to everyone.
 */
#include "utilisateurordinaire.h"

#include "lecteurstemporaires.h"

#include <QFile>

#include <stdexcept>
#include <sys/stat.h>
#include <unistd.h>

namespace brivelle {

namespace {
constexpr uid_t Personne = 65534;
}

UtilisateurOrdinaire::UtilisateurOrdinaire(const LecteursTemporaires& lecteurs) {
    // Not root: change_ stays false and the destructor restores nothing.
    if (::geteuid() != 0)
        return;
    for (const char* racine : {"C:\\", "D:\\"}) {
        if (::chmod(QFile::encodeName(lecteurs.natif(QString::fromLatin1(racine))).constData(), 0777) != 0)
            throw std::runtime_error("chmod de la racine");
    }
    // Group first: without root's effective id, setegid would be refused; the destructor restores
    // the user first likewise.
    if (::setegid(Personne) != 0 || ::seteuid(Personne) != 0)
        throw std::runtime_error("seteuid");
    change_ = true;
}

UtilisateurOrdinaire::~UtilisateurOrdinaire() {
    if (change_) {
        [[maybe_unused]] const int u = ::seteuid(0);
        [[maybe_unused]] const int g = ::setegid(0);
    }
}

} // namespace brivelle
