#pragma once

#include <QString>

namespace brivelle {

inline const QString TitreProgramme = QStringLiteral("Brivelle");

enum class Icone { Critique, Exclamation, Information };

// How the core speaks to the user without knowing about windows: the ui layer shows message boxes, the
// pointer and the copy check list; tests record what was said.
class Rapporteur {
public:
    virtual ~Rapporteur() = default;
    virtual void message(Icone icone, const QString& titre, const QString& texte) = 0;
    virtual void pointeurOccupe(bool occupe) = 0;
    // How many files a copy run chose; said once, before the first is placed.
    virtual void selectionCopie(qsizetype fichiers) { (void)fichiers; }
    // The `rang`-th file of a copy run (from 1), of `octets` bytes, is in place under `nom`: one entry of the
    // copy window's check list.
    virtual void fichierCopie(qsizetype rang, const QString& nom, qint64 octets) = 0;
    // A step that may be long begins (a directory read, files examined, old copies removed): a front end
    // shows it as its busy feedback until the next step, entry or message. `texte` names it, in French.
    virtual void etape(const QString& texte) { (void)texte; }
    // Whether the user asked a run to stop (Ctrl+C in a terminal): it stops at its next step, losing nothing.
    virtual bool arretDemande() { return false; }
    // A question that Oui or Non answers: true for Oui. Where nobody is asked, the answer is Non, unless the
    // front end answers for its user.
    virtual bool question(const QString& titre, const QString& texte) {
        (void)titre;
        (void)texte;
        return false;
    }

    void message(Icone icone, const QString& texte) { message(icone, TitreProgramme, texte); }
};

} // namespace brivelle
