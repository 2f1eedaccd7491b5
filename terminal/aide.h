#pragma once

#include <QString>

namespace brivelle {

// What "brivelle --help" writes: the commands, the options, and the exit statuses.
QString TexteAide();
// What "brivelle --version" writes.
QString TexteVersion();

} // namespace brivelle
