#pragma once

#include <optional>

namespace brivelle {

// Brivelle from a shell, a Makefile or cron: the command on the command line (liste, copie, imprime,
// --help, --version), run on the same operations and settings as the windows, without a display. Returns
// the exit status.
int LanceTerminal(int argc, char* argv[]);

// The windows need a graphical session: without one (no DISPLAY, no WAYLAND_DISPLAY, no platform chosen for
// Qt), says so on the standard error and gives the exit status; nothing when the windows can open.
std::optional<int> SansSessionGraphique();

} // namespace brivelle
