#pragma once

#include <dirent.h>
#include <functional>

namespace brivelle {

// Reads the directory held open as fd from its start, without moving fd, and calls chaque for every entry
// ("." and ".." included). Returns 0, or the errno of the opening or of a failed reading.
int parcourtEntrees(int fd, const std::function<void(const dirent&)>& chaque);

} // namespace brivelle
