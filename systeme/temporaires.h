#pragma once

#include <QByteArray>

#include <sys/types.h>

namespace brivelle {

// A file descriptor closed when it goes.
class Descripteur {
public:
    explicit Descripteur(int fd = -1) : fd_(fd) {}
    ~Descripteur();
    Descripteur(Descripteur&& autre) noexcept : fd_(autre.fd_) { autre.fd_ = -1; }
    Descripteur& operator=(Descripteur&& autre) noexcept;
    Descripteur(const Descripteur&) = delete;
    Descripteur& operator=(const Descripteur&) = delete;
    int get() const { return fd_; }
    bool valide() const { return fd_ >= 0; }
    // Closes now, so that a late write error (NFS, quota) is seen: 0 or the errno.
    int ferme();

private:
    int fd_;
};

// The creation mask of the process, read once.
mode_t masqueCreation();

// Every file that Brivelle replaces is first written under a hidden temporary name of the same directory,
// ".~brivelle-<process>-<random>", so that a leftover of a killed run is known for one and whose it was.
// Creates such a file (O_EXCL) with the mode given (the creation mask applies); its name goes to `nom`.
// Returns the descriptor, or -1 with errno set.
int creeTemporaire(int dossier, mode_t mode, QByteArray& nom);

// Removes the leftovers of runs that died in this directory: regular files under the temporary pattern
// whose process is gone. A file of a live run is left alone. Failures are ignored: a leftover that
// stays is only space, and the next run tries again.
void retireRestes(int dossier);

// Replaces a name of a directory whole or not at all: the bytes go to a temporary file of the same
// directory, which is renamed over the name at the end, or removed.
class Remplacement {
public:
    Remplacement(int dossier, QByteArray nom) : dossier_(dossier), nom_(std::move(nom)) {}
    ~Remplacement();
    Remplacement(const Remplacement&) = delete;
    Remplacement& operator=(const Remplacement&) = delete;

    // 0, or the errno of the failure.
    int ouvre(mode_t mode);
    int fd() const { return fd_.get(); }
    // The file takes its mode, is made durable, closed and takes the name: 0 or the errno.
    int termine(mode_t mode);

private:
    int dossier_;
    QByteArray nom_;
    QByteArray temporaire_;
    Descripteur fd_;
    bool fait_ = false;
};

} // namespace brivelle
