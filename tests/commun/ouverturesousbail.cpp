#include "ouverturesousbail.h"

#include <atomic>
#include <cstdarg>
#include <cstdint>
#include <dlfcn.h>
#include <fcntl.h>
#include <mutex>
#include <string>
#include <thread>
#include <unistd.h>

namespace brivelle {

namespace {

using Fcntl = int (*)(int, int, ...);

struct Etat {
    std::atomic<bool> actif = false;
    std::mutex mutex;
    std::vector<std::thread> fils;
    std::vector<int> ouverts;
};

// The calls below are the process's, so is what they go by.
Etat& etat() {
    static Etat e;
    return e;
}

Fcntl reel(const char* nom) {
    return reinterpret_cast<Fcntl>(::dlsym(RTLD_NEXT, nom));
}

// Opens the file of `fd` anew on another thread, and returns once the lease on it is being broken.
void casseLeBail(Fcntl appel, int fd) {
    const std::string chemin = "/proc/self/fd/" + std::to_string(fd);
    {
        const std::lock_guard verrou(etat().mutex);
        const std::size_t rang = etat().ouverts.size();
        etat().ouverts.push_back(-1);
        etat().fils.emplace_back([chemin, rang] {
            const int ouvert = ::open(chemin.c_str(), O_RDONLY | O_CLOEXEC);
            const std::lock_guard verrouFil(etat().mutex);
            etat().ouverts[rang] = ouvert;
        });
    }
    for (int attente = 0; attente < 5000 && appel(fd, F_GETLEASE) == F_WRLCK; ++attente)
        ::usleep(1000);
}

int repond(Fcntl appel, int fd, int commande, void* argument) {
    const int resultat = appel(fd, commande, argument);
    if (resultat == 0 && commande == F_SETLEASE &&
        int(reinterpret_cast<std::intptr_t>(argument)) == F_WRLCK && etat().actif)
        casseLeBail(appel, fd);
    return resultat;
}

} // namespace

OuvertureSousBail::OuvertureSousBail() {
    etat().actif = true;
}

OuvertureSousBail::~OuvertureSousBail() {
    etat().actif = false;
    for (const int fd : ouverts()) {
        if (fd >= 0)
            ::close(fd);
    }
    const std::lock_guard verrou(etat().mutex);
    etat().ouverts.clear();
}

std::vector<int> OuvertureSousBail::ouverts() {
    std::vector<std::thread> fils;
    {
        const std::lock_guard verrou(etat().mutex);
        fils.swap(etat().fils);
    }
    for (std::thread& fil : fils)
        fil.join();
    const std::lock_guard verrou(etat().mutex);
    return etat().ouverts;
}

} // namespace brivelle

// The third argument is an integer or a pointer, as the command says; the C library passes it on as a
// pointer's worth of bits, and so does this.
extern "C" int fcntl(int fd, int commande, ...) {
    static const brivelle::Fcntl appel = brivelle::reel("fcntl");
    va_list arguments;
    va_start(arguments, commande);
    void* argument = va_arg(arguments, void*);
    va_end(arguments);
    return brivelle::repond(appel, fd, commande, argument);
}

extern "C" int fcntl64(int fd, int commande, ...) {
    static const brivelle::Fcntl appel = brivelle::reel("fcntl64");
    va_list arguments;
    va_start(arguments, commande);
    void* argument = va_arg(arguments, void*);
    va_end(arguments);
    return brivelle::repond(appel, fd, commande, argument);
}
