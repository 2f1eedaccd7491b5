#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QSet>

#include <atomic>
#include <memory>
#include <optional>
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
    // Gives the descriptor away, open.
    int relache();

private:
    int fd_;
};

// Writes all the bytes to the descriptor, through short writes and interruptions: 0, or the errno of the
// failure (ENOSPC when the system takes nothing more).
int ecritTout(int fd, QByteArrayView octets);

// The creation mask of the process, as the kernel reports it ("Umask:" in /proc/self/status): reading it
// changes nothing, so any thread may ask at any time. Where /proc cannot say, the mask is set and put back
// once, as before.
mode_t masqueCreation();
// The same from the text of a status file; nothing when it holds no mask.
std::optional<mode_t> masqueDepuisStatut(const QByteArray& statut);

// Every file that Brivelle replaces is first written under a hidden temporary name of its directory. A
// temporary belongs to one writer: a lock file of the directory, ".~brivelle-<process>-<key>", which the
// writer keeps locked (an open-file-description lock) as long as its temporaries,
// ".~brivelle-<process>-<key>-<n>", may be wanted. The kernel lets the lock go when the process ends, however
// it ends, in whatever process-number space it runs (a container, a sandbox, another machine on a network
// share): that is how a leftover is known. The process number in the names is only a hint for whoever reads
// them.
class Proprietaire {
public:
    // Creates the lock file in `dossier` and locks it; a descriptor of the directory is kept. Nothing, with
    // errno set, when it cannot be created.
    static std::shared_ptr<Proprietaire> cree(int dossier);
    // Removes the lock file: what is left of its temporaries is a leftover from then on.
    ~Proprietaire();
    Proprietaire(const Proprietaire&) = delete;
    Proprietaire& operator=(const Proprietaire&) = delete;

    // A new temporary (O_EXCL) with the mode given, the creation mask applying; its name goes to `nom`.
    // The descriptor, or -1 with errno set. Several threads may create at once.
    int creeTemporaire(mode_t mode, QByteArray& nom);
    // A new temporary holding `contenu` whole with its mode, durable, its name in `nom`, for the caller to
    // name later: 0, or the errno of the failure (nothing is left, `nom` is emptied).
    int ecritTemporaire(mode_t mode, QByteArrayView contenu, QByteArray& nom);
    int dossier() const { return dossier_.get(); }
    const QByteArray& nom() const { return nom_; }

private:
    Proprietaire(Descripteur dossier, Descripteur verrou, QByteArray nom)
        : dossier_(std::move(dossier)), verrou_(std::move(verrou)), nom_(std::move(nom)) {}

    Descripteur dossier_;
    Descripteur verrou_;
    QByteArray nom_;
    std::atomic<quint64> suivant_ = 0;
};

// Creates a temporary that is its own writer: ".~brivelle-<process>-<key>", locked as a lock file is, for a
// file written alone. The descriptor (open for reading and writing), or -1 with errno set.
int creeTemporaireSeul(int dossier, mode_t mode, QByteArray& nom);

// Removes the leftovers of this directory: regular files under the temporary pattern whose writer no longer
// holds its lock, the hidden directories of such writers with what they hold, their lock files, and files of
// older forms. A live writer's files stay,
// whichever process or machine it runs on. Failures are ignored: a leftover that stays is only space, and
// the next sweep tries again. The sweep reads every name of the directory: the hashes (qHash) of the others
// go to `autres` when it is given.
void retireRestes(int dossier, QSet<size_t>* autres = nullptr);

// Removes a hidden directory of temporaries, "<lock file>-_<n>" (see DossiersEcrivains), with every name it
// holds, never following a link. Failures are ignored, as in the sweep.
void retireDossierCache(int dossier, const QByteArray& nom);

// Whether a writer that is still alive holds one of the lock files of this directory (see Proprietaire).
bool ecrivainPresent(int dossier);

// A file written through its descriptor takes its mode (the creation mask may have taken bits) and is made
// durable: 0 or the errno.
int rendFichierDurable(int fd, mode_t mode);

// Replaces a name of a directory whole or not at all: the bytes go to a temporary file of the same
// directory, which is made durable, renamed over the name, and the directory made durable in turn; or the
// temporary is removed.
class Remplacement {
public:
    Remplacement(int dossier, QByteArray nom) : dossier_(dossier), nom_(std::move(nom)) {}
    ~Remplacement();
    Remplacement(const Remplacement&) = delete;
    Remplacement& operator=(const Remplacement&) = delete;

    // 0, or the errno of the failure.
    int ouvre(mode_t mode);
    int fd() const { return fd_.get(); }
    // The file takes its mode, is made durable, closed and takes the name, which is made durable: 0 or the
    // errno. When this says 0, a power cut can no longer bring the old file back.
    int termine(mode_t mode);

private:
    int dossier_;
    QByteArray nom_;
    QByteArray temporaire_;
    Descripteur fd_;
    bool fait_ = false;
};

// Replaces the name `nom` of a directory (never written through a link) with `contenu`, whole and durable,
// through a Remplacement: 0 or the errno.
int remplaceEntier(int dossier, const QByteArray& nom, QByteArrayView contenu, mode_t mode);

// Makes the names of a directory durable (fsync): 0 or the errno. A file system that cannot flush a
// directory (EINVAL, as some network and user-space file systems answer) has nothing to flush there: its
// names are as durable as it makes them.
int rendRepertoireDurable(int dossier);
// The same for a directory given by its native path.
int rendRepertoireNatifDurable(const QByteArray& natif);

} // namespace brivelle
