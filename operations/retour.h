#pragma once

#include "systeme/lecteurs.h"
#include "systeme/rapporteur.h"

namespace brivelle {

// Puts back what a listing or a copy changed, on every way out: the program's directory current again and,
// if the operation set it busy, the default pointer.
class RetourAuProgramme {
public:
    explicit RetourAuProgramme(Rapporteur& rapporteur) : rapporteur_(rapporteur) {}
    ~RetourAuProgramme() { termine(); }
    RetourAuProgramme(const RetourAuProgramme&) = delete;
    RetourAuProgramme& operator=(const RetourAuProgramme&) = delete;

    void occupe() {
        rapporteur_.pointeurOccupe(true);
        occupe_ = true;
    }
    void termine() {
        if (termine_)
            return;
        termine_ = true;
        retourneAuRepertoireProgramme();
        if (occupe_)
            rapporteur_.pointeurOccupe(false);
    }

private:
    Rapporteur& rapporteur_;
    bool occupe_ = false;
    bool termine_ = false;
};

} // namespace brivelle
