/*
 * Keeps the settings in one static record built at the first call; a reset assigns to it in place,
 * so references already held stay valid.
 */
#include "settings/configuration.h"

namespace brivelle {

Configuration& configuration() {
    static Configuration enregistrement;
    return enregistrement;
}

void reinitialiseConfiguration() {
    configuration() = Configuration();
}

} // namespace brivelle
