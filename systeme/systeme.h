#pragma once

namespace brivelle {

// Puts the whole platform layer back as at start: drive map, current directories, program directory, clock.
void reinitialiseSysteme();

} // namespace brivelle
