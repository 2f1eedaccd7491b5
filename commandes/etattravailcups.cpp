#include "commandes/etattravailcups.h"

#include "impression/sortie/envoicups.h"

#include <QDeadlineTimer>
#include <QSet>

#include <memory>
#include <optional>

// The questions that settle the jobs left at a printer by earlier prints are asked while a print is planned:
// they must never hold it up for long, whatever state the servers are in.

namespace brivelle {

namespace {

// All questions of one print together: a server that answers does so in milliseconds.
constexpr qint64 DelaiReglementMs = 3000;

struct Reglement {
    // Started at the first question.
    std::optional<QDeadlineTimer> limite;
    QSet<QString> muets;
};

} // namespace

EtatTravail EtatTravailDeCups() {
    auto reglement = std::make_shared<Reglement>();
    return [reglement](const QString& serveur, const QString& file, int travail) {
        if (!reglement->limite)
            reglement->limite = QDeadlineTimer(DelaiReglementMs);
        if (reglement->muets.contains(serveur) || reglement->limite->hasExpired())
            return EtatEnAttente::SansReponse;
        const SuiviTravail suivi = EtatTravailCups(serveur, file, travail, *reglement->limite);
        if (suivi.muet) {
            reglement->muets.insert(serveur);
            return EtatEnAttente::SansReponse;
        }
        if (suivi.inconnu)
            return EtatEnAttente::Inconnue;
        switch (suivi.issue) {
        case IssueTravail::Imprime:
            return EtatEnAttente::Imprimee;
        case IssueTravail::Perdu:
            return EtatEnAttente::Perdue;
        case IssueTravail::EnAttente:
            break;
        }
        return EtatEnAttente::EnAttente;
    };
}

} // namespace brivelle
