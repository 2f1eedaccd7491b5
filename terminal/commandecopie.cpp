#include "terminal/commandecopie.h"

#include "commandes/copienotee.h"
#include "commandes/fichiersaimprimer.h"
#include "operations/copie.h"
#include "operations/retraits.h"
#include "settings/dateplancher.h"
#include "terminal/chemins.h"
#include "terminal/impressionterminal.h"
#include "terminal/typographie.h"

#include <QElapsedTimer>
#include <QLocale>

#include <optional>

namespace brivelle {

namespace {

// A floor date as the copy window writes it (dd/mm/yy hh:mm), or as a script does: yyyy-mm-dd, with hh:mm
// or not (midnight). Nothing when it is neither, or when the window's two-digit year could not hold it.
std::optional<QDateTime> datePlancherDe(const QString& valeur) {
    if (const std::optional<QDateTime> date = LitDatePlancher(valeur))
        return date;
    for (const QString& format : {QStringLiteral("yyyy-MM-dd HH:mm"), QStringLiteral("yyyy-MM-dd")}) {
        const QDateTime date = QDateTime::fromString(valeur, format);
        if (!date.isValid())
            continue;
        return AnneeDePlancher(date) ? std::optional(date) : std::nullopt;
    }
    return std::nullopt;
}

Refus litDepuis(LigneDeCommande& ligne, const QByteArray* valeur) {
    ligne.depuis = datePlancherDe(texte(*valeur));
    if (!ligne.depuis) {
        return erreur("La date de « --depuis » n'est pas valide : « %1 ». Elle s'écrit JJ/MM/AA HH:MM, par "
                      "exemple \"02/06/96 12:45\".",
                      texte(*valeur));
    }
    return std::nullopt;
}

Refus litImprime(LigneDeCommande& ligne, const QByteArray*) {
    ligne.imprime = true;
    return std::nullopt;
}

constexpr OptionDeCommande Options[] = {
    OptionType,
    OptionEssai,
    OptionSilence,
    {QLatin1String("--depuis"), 0, ValeurOption::Requise, false, litDepuis},
    {QLatin1String("--imprime"), 0, ValeurOption::Aucune, false, litImprime},
};

Refus verifie(const LigneDeCommande& ligne, const OptionsDonnees& donnees) {
    if (const Refus refus = destinationUnique(donnees))
        return refus;
    if (!ligne.imprime) {
        for (const OptionDeCommande* option : donnees) {
            if (sertAImprimer(option))
                return erreur("« %1 » ne sert qu'avec « --imprime ».", option->nom);
        }
    }
    if (const Refus refus = surImprimanteSeulement(ligne, donnees))
        return refus;
    if (ligne.essai && ligne.imprime)
        return erreur("« --essai » n'écrit rien, « --imprime » écrirait : ils ne vont pas ensemble.");
    if (ligne.chemins.size() > 1)
        return erreur("« copie » prend au plus un répertoire.");
    return std::nullopt;
}

// Files done of the total the run chose, and the rate since it started.
class SuiviCopie {
public:
    explicit SuiviCopie(LigneProgression& progression) : progression_(progression) { depuis_.start(); }

    void selection(qsizetype fichiers) { total_ = fichiers; }

    void fichier(qint64 octets) {
        ++faits_;
        octets_ += octets;
        progression_.montre([this] {
            const QString fichiers = total_ >= 0 ? QStringLiteral("%1 / %2 fichiers").arg(faits_).arg(total_)
                                                 : QStringLiteral("%1 fichiers").arg(faits_);
            return typographie(QStringLiteral("Copie : ")) + fichiers + QStringLiteral(", ") +
                   debitEnMio(octets_, depuis_.elapsed());
        });
    }

private:
    LigneProgression& progression_;
    QElapsedTimer depuis_;
    qsizetype total_ = -1;
    qsizetype faits_ = 0;
    qint64 octets_ = 0;
};

// Waits for the removal of the copies a run replaced, the count of those left on the progress line.
void attendsRetraits(const EtatCopie& etat, RapporteurTerminal& rapporteur, LigneProgression& progression) {
    // Stopped by the user, the run's last word is its message: nothing goes below it.
    if (rapporteur.arretDemande()) {
        TermineRetraits(etat);
        return;
    }
    bool annonce = false;
    TermineRetraits(etat, [&](qsizetype restants) {
        if (!annonce)
            rapporteur.etape(QStringLiteral("Retrait des anciennes copies…"));
        annonce = true;
        progression.montre([&] {
            return typographie(QStringLiteral("Retrait des anciennes copies : %1 restantes"))
                .arg(QLocale(QLocale::French).toString(restants));
        });
    });
    if (annonce)
        progression.efface();
}

} // namespace

const DefinitionCommande& DefinitionCopie() {
    static constexpr DefinitionCommande definition{Commande::Copie, Options, true, verifie};
    return definition;
}

Issue LanceCopie(const LigneDeCommande& ligne, TypeSource type, RapporteurTerminal& rapporteur,
                 LigneProgression& progression) {
    // As the copy window: what it captures when it opens (and says of the date file), then its OK.
    EtatCopie etat = PrepareCopie(type, repertoireDe(ligne.chemins, type), rapporteur);
    // "Changer la date" of the window, answered on the command line.
    if (ligne.depuis)
        etat.plancher = *ligne.depuis;
    std::optional<SuiviCopie> suivi;
    if (progression.active()) {
        suivi.emplace(progression);
        rapporteur.apresSelection = [&suivi](qsizetype fichiers) { suivi->selection(fichiers); };
        rapporteur.apresFichier = [&suivi](qint64 octets) { suivi->fichier(octets); };
    }
    const BilanCopie bilan =
        ligne.essai ? EssaieCopie(etat, rapporteur) : CopieEtNoteOrigines(etat, rapporteur);
    rapporteur.signale(bilan.fin);
    progression.efface();
    rapporteur.apresSelection = nullptr;
    rapporteur.apresFichier = nullptr;
    // The copies it replaced go before the program ends, rather than being left under temporary names; over
    // many earlier copies that takes a while, which the line shows.
    attendsRetraits(etat, rapporteur, progression);
    if (!ligne.imprime || rapporteur.issue() != Issue::Fait || rapporteur.arretDemande())
        return rapporteur.issue();

    // As Imprimer: the kind's listing if it is there, then each file the run copied.
    const QStringList noms = FichiersAImprimer(type, etat.repertoireCible, bilan.copies);
    ImprimeDepuisTerminal(type, etat.repertoireCible, noms, ligne.destination, ligne.impression,
                          etat.repertoireCible, rapporteur, progression,
                          OrigineCopie{etat.repertoireSource, etat.plancher});
    return rapporteur.issue();
}

} // namespace brivelle
