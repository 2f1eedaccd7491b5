#pragma once

#include <QByteArray>

#include <memory>

namespace brivelle {

// Removes files of one directory on a thread of its own. Freeing the blocks of a file that a copy replaced
// is the slow part of replacing it (as slow as the copy itself over an earlier copy), and nothing waits for
// it: the copies are in place and durable before their old files are handed over.
//
// Whoever drops an Effaceur does not wait either: the removals it was given go on while the process lives.
// A file not yet removed when the process ends keeps its temporary name, a leftover that the next run in
// that directory removes.
class Effaceur {
public:
    // Works in `dossier`, a descriptor of its own being taken.
    explicit Effaceur(int dossier);
    ~Effaceur();
    Effaceur(const Effaceur&) = delete;
    Effaceur& operator=(const Effaceur&) = delete;

    // Puts a name aside; nothing is removed before `commence`.
    void efface(QByteArray nom);
    // Starts removing what was put aside, and what will be.
    void commence();
    // Returns once every name given is removed (or failed to be).
    void attends();

private:
    struct Partage;
    std::shared_ptr<Partage> partage_;
};

} // namespace brivelle
