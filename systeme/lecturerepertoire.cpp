#include "systeme/lecturerepertoire.h"

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace brivelle {

int parcourtEntrees(int fd, const std::function<void(const dirent&)>& chaque) {
    // A descriptor of its own: readdir would otherwise move the held one and close it with the stream.
    const int copie = ::openat(fd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    DIR* repertoire = copie >= 0 ? ::fdopendir(copie) : nullptr;
    if (!repertoire) {
        const int erreur = errno;
        if (copie >= 0)
            ::close(copie);
        return erreur;
    }
    for (;;) {
        errno = 0;
        const dirent* entree = ::readdir(repertoire);
        if (!entree)
            break;
        chaque(*entree);
    }
    const int erreur = errno;
    ::closedir(repertoire);
    return erreur;
}

} // namespace brivelle
