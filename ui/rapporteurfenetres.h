#pragma once

#include "systeme/rapporteur.h"

class QMessageBox;

namespace brivelle {

// What the program says, shown to the user: modal message boxes over the active window, and the busy pointer
// over the whole application. The check list belongs to the copy window, which adds it on top of this.
class RapporteurFenetres : public Rapporteur {
public:
    using Rapporteur::message;
    void message(Icone icone, const QString& titre, const QString& texte) override;
    void pointeurOccupe(bool occupe) override;
    // Non is the default button: Entrée alone does not say yes.
    bool question(const QString& titre, const QString& texte) override;
    void fichierCopie(qsizetype, const QString&, qint64) override {}

private:
    void attendReponse(QMessageBox& boite) const;

    int occupe_ = 0;
};

} // namespace brivelle
