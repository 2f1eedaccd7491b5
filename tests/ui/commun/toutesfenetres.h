#pragma once

#include "essaifenetres.h"

#include <QPrinter>
#include <QString>
#include <QWidget>

#include <memory>
#include <vector>

namespace brivelle {

class DialogueApercu;
class frmMain;

// Every window of the program open at once on a small project, reached as a user reaches them: the main
// window and, from it, the copy window with its floor-date dialog, the configuration with its new-directory
// dialog, the help, the about box, and the print preview of two files.
class ToutesLesFenetres {
public:
    struct Fenetre {
        const char* nom;
        QWidget* widget;
    };

    ToutesLesFenetres();
    ~ToutesLesFenetres();

    // False when a window could not be reached; the reason is in `raison`.
    bool ouvre();
    const std::vector<Fenetre>& fenetres() const { return fenetres_; }
    QString raison;

private:
    LecteursTemporaires lecteurs_;
    RapporteurEssai rapporteur_;
    std::unique_ptr<frmMain> principale_;
    std::unique_ptr<QPrinter> imprimante_;
    std::unique_ptr<DialogueApercu> apercu_;
    std::vector<Fenetre> fenetres_;
};

// Every part of a window a user sees at once: each tab of its tab widgets in turn, the others too.
// Calls `regarde` with the name of the tab in front (empty for a window without tabs).
void parcourtOnglets(QWidget* fenetre, const std::function<void(const QString&)>& regarde);

} // namespace brivelle
