#pragma once

#include <vector>

namespace brivelle {

// A program that opens a file in the very instant this process holds a write lease on it. For the life of the
// object, each write lease that the process is granted (F_SETLEASE, F_WRLCK) is broken at once by an opening
// of the same file for reading, on a thread of its own: the call returns once the kernel is breaking the
// lease, and that opening waits, as any program's would, until the lease is let go. A test program that uses
// this class takes fcntl from it instead of the C library; it goes to the C library's own as long as no such
// object exists.
class OuvertureSousBail {
public:
    OuvertureSousBail();
    // Waits for the openings, and closes what they opened.
    ~OuvertureSousBail();
    OuvertureSousBail(const OuvertureSousBail&) = delete;
    OuvertureSousBail& operator=(const OuvertureSousBail&) = delete;

    // Waits for the openings made so far: their descriptors, -1 for one that failed.
    std::vector<int> ouverts();
};

} // namespace brivelle
