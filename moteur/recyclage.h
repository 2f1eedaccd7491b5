#pragma once

#include "moteur/attributs.h"

#include <QByteArray>

#include <map>
#include <mutex>
#include <optional>
#include <sys/stat.h>
#include <sys/types.h>
#include <utility>
#include <vector>

namespace brivelle {

class Effaceur;

// The earlier copies that a run swapped out, written over as the temporaries of its next copies instead of
// being removed. Removing a file frees its blocks, and a file system mounted with discard (or one without
// a journal) tells the disk at once, file by file: over an earlier copy that costs as much as writing the
// new copies. Writing over blocks already held costs neither the freeing nor a new allocation.
//
// A file is taken only once the name that replaced it is durable: written over before that, a power cut
// could give its name back to it, full of another file's bytes. And only one that a new temporary of this
// writer would be, save its bytes: a regular file with no other name, no extended attribute but the security
// ones a new file gets here (see attributsDeNeuf), owned by this process's user and group, and open nowhere.
// Any other goes to the Effaceur, as do the ones left unused when the run ends. In a directory that gives
// its new files a default access list none is taken at all (see Recyclage::Recyclage).
class Recyclage {
public:
    // Inactive (or where a file written over would not be a new file), it hands every file deposed to the
    // Effaceur.
    Recyclage(int dossier, Effaceur& effaceur, bool actif = true);
    // The ones left go to the Effaceur.
    ~Recyclage();
    Recyclage(const Recyclage&) = delete;
    Recyclage& operator=(const Recyclage&) = delete;

    // Files swapped out of their names (hidden name, size): the directory is made durable, after which
    // they may be taken; or, where it cannot be, they go to the Effaceur.
    void depose(std::vector<std::pair<QByteArray, off_t>> sortis);
    // The same, for files whose exchanges a flush has made durable since; those of size -1 (links) go to the
    // Effaceur.
    void deposeDurables(std::vector<std::pair<QByteArray, off_t>> sortis);
    // A file to write a copy of `taille` bytes into, open for writing, its mode set to `mode` less the
    // creation mask, its hidden name in `nom` and its size in `ancienneTaille`; -1 when none is left. One
    // that takes as many blocks, or else the largest smaller one (only the end is new), or else the smallest.
    // Several threads may take at once.
    int reprend(off_t taille, mode_t mode, QByteArray& nom, off_t& ancienneTaille);
    // Whether files deposed may be taken.
    bool actif() const { return reprise_; }
    // Hands every file left to the Effaceur.
    void vide();

private:
    bool convient(int fd, const struct stat& etat);
    // No extended attribute that a new file of the directory would not have.
    bool attributsConviennent(int fd);
    // No other opening of the file, in any process, this one included.
    static bool personneNeLOuvre(int fd);

    int dossier_;
    Effaceur& effaceur_;
    uid_t utilisateur_;
    gid_t groupe_; // a new file's, the directory's where it hands its group down
    bool reprise_; // false where a file written over would not get the mode of a new one
    std::once_flag neufLu_;
    std::optional<Attributs> neuf_; // what a new file of the directory gets, read at the first need
    std::mutex mutex_;
    std::multimap<off_t, QByteArray> fichiers_;
};

} // namespace brivelle
