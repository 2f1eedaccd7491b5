/*
 * Forks so that the limit and the ignored signal end with the child, whose exit status carries the
 * answer back.
 */
#include "enfantlimite.h"

#include <csignal>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace brivelle {

bool dansUnEnfantLimite(long long octetsMaximum, const std::function<bool()>& travail) {
    const pid_t enfant = ::fork();
    if (enfant < 0)
        return false;
    // SIGXFSZ kills by default; ignored, it lets the write return an error. _exit skips the exit
    // handlers and buffers inherited from the parent.
    if (enfant == 0) {
        ::signal(SIGXFSZ, SIG_IGN);
        const rlimit limite{rlim_t(octetsMaximum), rlim_t(octetsMaximum)};
        if (::setrlimit(RLIMIT_FSIZE, &limite) != 0)
            ::_exit(3);
        ::_exit(travail() ? 0 : 1);
    }
    int etat = 0;
    if (::waitpid(enfant, &etat, 0) != enfant)
        return false;
    return WIFEXITED(etat) && WEXITSTATUS(etat) == 0;
}

} // namespace brivelle
