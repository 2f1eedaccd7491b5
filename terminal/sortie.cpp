/*
 * Loops over raw writes to a descriptor; a failure is never told to the caller.
 */
#include "terminal/sortie.h"

#include <cerrno>
#include <unistd.h>

namespace brivelle {

void ecritTout(int descripteur, const QByteArray& octets) {
    const char* p = octets.constData();
    qsizetype reste = octets.size();
    while (reste > 0) {
        const ssize_t ecrits = ::write(descripteur, p, size_t(reste));
        if (ecrits < 0 && errno == EINTR)
            continue;
        // Any other error, or a write of nothing, drops the rest.
        if (ecrits <= 0)
            return;
        p += ecrits;
        reste -= ecrits;
    }
}

} // namespace brivelle
