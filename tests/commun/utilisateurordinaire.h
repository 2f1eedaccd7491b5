#pragma once

namespace brivelle {

class LecteursTemporaires;

// Tests of refused access mean nothing as root, who may write anywhere: for the life of this object the
// process acts as the ordinary user "nobody" (the fixture's drives are opened to everyone first).
class UtilisateurOrdinaire {
public:
    explicit UtilisateurOrdinaire(const LecteursTemporaires& lecteurs);
    ~UtilisateurOrdinaire();
    UtilisateurOrdinaire(const UtilisateurOrdinaire&) = delete;
    UtilisateurOrdinaire& operator=(const UtilisateurOrdinaire&) = delete;

private:
    bool change_ = false;
};

} // namespace brivelle
