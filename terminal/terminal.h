#pragma once

namespace brivelle {

// Brivelle from a shell, a Makefile or cron: the command on the command line (liste, copie, imprime,
// --help, --version), run on the same operations and settings as the windows, without a display. Returns
// the exit status.
int LanceTerminal(int argc, char* argv[]);

} // namespace brivelle
