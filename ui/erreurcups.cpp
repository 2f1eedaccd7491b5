#include "erreurcups.h"

#include <dlfcn.h>

namespace brivelle {

namespace {

// IPP status codes from 0x0400 on are errors (client-error-bad-request and beyond).
constexpr int PremiereErreurIpp = 0x0400;

} // namespace

std::optional<QString> refusCups() {
    // Only a libcups that Qt's print plugin already loaded is asked: without CUPS there is no job to check.
    void* cups = ::dlopen("libcups.so.2", RTLD_LAZY | RTLD_NOLOAD);
    if (!cups)
        return std::nullopt;
    using DerniereErreur = int (*)();
    using TexteErreur = const char* (*)();
    const auto derniereErreur = reinterpret_cast<DerniereErreur>(::dlsym(cups, "cupsLastError"));
    const auto texteErreur = reinterpret_cast<TexteErreur>(::dlsym(cups, "cupsLastErrorString"));
    std::optional<QString> refus;
    if (derniereErreur && derniereErreur() >= PremiereErreurIpp) {
        const char* texte = texteErreur ? texteErreur() : nullptr;
        refus = texte ? QString::fromLocal8Bit(texte) : QString();
    }
    ::dlclose(cups);
    return refus;
}

} // namespace brivelle
