#pragma once

#include <functional>
#include <sys/types.h>

namespace brivelle {

// Faults of the system calls that make files durable, as some file systems and sandboxes give them: fsync of
// a directory refused (EINVAL on some network and user-space file systems), syncfs missing (ENOSYS where a
// sandbox filters it, or on an old kernel), or any other errno. A test program that uses this class takes
// fsync and syncfs from it instead of the C library; they count their calls, and go to the kernel as long
// as no fault is asked for. The C library's functions are the whole process's, and so are these.
class PanneSysteme {
public:
    enum class Appel { FsyncRepertoire, FsyncFichier, Syncfs };
    // For the life of the object, every such call fails with `erreur` (0: none fails, only counted).
    PanneSysteme(Appel appel, int erreur);
    ~PanneSysteme();
    PanneSysteme(const PanneSysteme&) = delete;
    PanneSysteme& operator=(const PanneSysteme&) = delete;

    // Calls made since this object was made (failed ones included).
    int appels(Appel appel) const;
    // Flushes of that directory (a file of the same device and inode) since this object was made.
    int fsyncsDuRepertoire(dev_t peripherique, ino_t inode) const;
    // For the life of this object, `suite` learns of each flush of a directory that the kernel made (device
    // and inode; inode 0 for a flush of the whole file system, syncfs), on the thread that asked for it and
    // before the flush returns there: whatever that thread does after the flush comes after the call. One at
    // a time.
    void suitLesVidages(std::function<void(dev_t, ino_t)> suite);

private:
    Appel appel_;
    int depart_[3];
    bool suit_ = false;
};

} // namespace brivelle
