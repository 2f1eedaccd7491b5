#include "operations/copie.h"

#include "operations/parcours.h"
#include "operations/retour.h"
#include "settings/datemaj.h"
#include "settings/dateplancher.h"
#include "systeme/fichiers.h"
#include "systeme/lecteurs.h"

namespace brivelle {

namespace {

QString copieAbandonnee(const QString& raison) {
    return QStringLiteral("Aucun fichier n'a été copié.\n%1").arg(raison);
}

} // namespace

void CopieFichiers(EtatCopie& etat, Rapporteur& rapporteur) {
    RetourAuProgramme retour(rapporteur);

    if (const Resultat courant = rendCourant(etat.repertoireSource); !courant) {
        rapporteur.message(Icone::Critique, copieAbandonnee(courant.raison()));
        return;
    }
    const Valeur<QStringList> noms = ParcourtRepertoire();
    if (!noms) {
        rapporteur.message(Icone::Critique, copieAbandonnee(noms.raison()));
        return;
    }
    if (noms->isEmpty()) {
        rapporteur.message(Icone::Exclamation, QStringLiteral("Pas de fichier à traiter !"));
        return;
    }
    const std::optional<QDateTime> plancher = LitDatePlancher(etat.dateMAJ);
    if (!plancher) {
        rapporteur.message(
            Icone::Critique,
            copieAbandonnee(QStringLiteral("La date de dernière mise à jour « %1 » n'est pas une "
                                           "date valide (jj/mm/aa hh:mm).")
                                .arg(etat.dateMAJ)));
        return;
    }
    const QStringList selection = SelectionneFichiers(*noms, etat.extensionsCopieCourantes, plancher);
    if (selection.isEmpty()) {
        rapporteur.message(Icone::Exclamation,
                           QStringLiteral("Pas de fichier à traiter avec les extensions de copie !"));
        return;
    }

    // Both directories are opened once: a name is then found without resolving a path again.
    const Valeur<Dossier> source = Dossier::courant();
    const Valeur<Dossier> cible = Dossier::ouvre(etat.repertoireCible);
    for (qsizetype k = 0; k < selection.size(); ++k) {
        const QString& nom = selection.at(k);
        const Resultat copie = !source  ? Resultat::echec(source.raison())
                               : !cible ? Resultat::echec(cible.raison())
                                        : source->copie(nom, *cible);
        if (!copie) {
            // The floor stays where it was, so that the next run copies again what this one left.
            rapporteur.message(
                Icone::Critique,
                QStringLiteral("La copie s'est arrêtée au fichier %1 ; les fichiers déjà copiés le "
                               "restent et la date de dernière mise à jour n'a pas changé.\n%2")
                    .arg(nom, copie.raison()));
            return;
        }
        rapporteur.entreeControle(QStringLiteral("N° %1 : %2").arg(k + 1).arg(nom));
    }

    const bool dateEcrite = EcritDateMAJ(etat.cheminFichierDate);
    etat.dateMAJ = FormateDatePlancher(LitDateMAJ(etat.cheminFichierDate, rapporteur));
    if (!dateEcrite) {
        rapporteur.message(Icone::Exclamation,
                           QStringLiteral("Erreur avec l'écriture du fichier de date de mise à jour"));
    }
}

} // namespace brivelle
