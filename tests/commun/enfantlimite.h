#pragma once

#include <functional>

namespace brivelle {

// Runs the work in a child process whose files may not grow beyond the limit (RLIMIT_FSIZE), as on a
// full disk: writes past it fail with EFBIG. Returns the work's answer, false if the child died.
bool dansUnEnfantLimite(long long octetsMaximum, const std::function<bool()>& travail);

} // namespace brivelle
