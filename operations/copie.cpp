#include "operations/copie.h"

#include "moteur/lotcopie.h"
#include "moteur/preparations.h"
#include "operations/parcours.h"
#include "operations/retour.h"
#include "settings/datemaj.h"
#include "settings/dateplancher.h"
#include "settings/texte.h"
#include "systeme/dossier.h"
#include "systeme/fichiers.h"
#include "systeme/horloge.h"
#include "systeme/lecteurs.h"

#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QLocale>
#include <QScopeGuard>

namespace brivelle {

namespace {

QString copieAbandonnee(const QString& raison) {
    return QStringLiteral("Aucun fichier n'a été copié.\n%1").arg(raison);
}

QString copieArretee(const QString& nom, const QString& raison) {
    // The floor stays where it was, so that the next run copies again what this one left.
    return QStringLiteral("La copie s'est arrêtée au fichier %1 ; les fichiers déjà copiés le restent et la "
                          "date de dernière mise à jour n'a pas changé.\n%2")
        .arg(nom, raison);
}

// What a run and a trial share: the source made current, opened and read with the pointer busy, and each
// message said once the program's directory and the pointer are back, in the state the program stays in.
class Deroulement {
public:
    explicit Deroulement(Rapporteur& rapporteur) : rapporteur_(rapporteur), retour_(rapporteur) {}

    struct Source {
        Dossier dossier;
        QStringList noms;
    };
    // Nothing when it cannot be read, which is said.
    std::optional<Source> litSource(const QString& repertoire) {
        if (const Resultat courant = rendCourant(repertoire); !courant) {
            dit(Icone::Critique, copieAbandonnee(courant.raison()));
            return std::nullopt;
        }
        retour_.occupe();
        rapporteur_.etape(QStringLiteral("Lecture du répertoire %1…").arg(repertoire));
        Valeur<Dossier> dossier = Dossier::courant();
        if (!dossier) {
            dit(Icone::Critique, copieAbandonnee(dossier.raison()));
            return std::nullopt;
        }
        Valeur<QStringList> noms = ParcourtRepertoire(*dossier);
        if (!noms) {
            dit(Icone::Critique, copieAbandonnee(noms.raison()));
            return std::nullopt;
        }
        return Source{*std::move(dossier), *std::move(noms)};
    }
    BilanCopie dit(Icone icone, const QString& texte) {
        retour_.termine();
        rapporteur_.message(icone, texte);
        return bilan;
    }
    BilanCopie rienAFaire(const QString& texte) {
        bilan.fin = Aboutissement::RienAFaire;
        return dit(Icone::Exclamation, texte);
    }

    BilanCopie bilan;

private:
    Rapporteur& rapporteur_;
    RetourAuProgramme retour_;
};

} // namespace

EtatCopie PrepareCopie(TypeSource type, const QString& repertoireSource, Rapporteur& rapporteur) {
    const Configuration& config = configuration();
    EtatCopie etat;
    etat.repertoireSource = repertoireSource;
    etat.repertoireCible = NettoieTexte(config.repertoireDestination[type]);
    etat.extensionsCopieCourantes = config.extensionsCopie[type];
    etat.cheminFichierDate = joint(repertoireSource, description(type).fichierDate);
    etat.plancher = PlancherDe(LitDateMAJ(etat.cheminFichierDate, rapporteur));
    return etat;
}

BilanCopie CopieFichiers(EtatCopie& etat, Rapporteur& rapporteur) {
    Deroulement deroulement(rapporteur);
    BilanCopie& bilan = deroulement.bilan;
    const auto dit = [&](Icone icone, const QString& texte) { return deroulement.dit(icone, texte); };
    const auto rienAFaire = [&](const QString& texte) { return deroulement.rienAFaire(texte); };

    // A file saved from now on is later than the floor this run records, so the next run copies it.
    const QDateTime instantSelection = maintenant();
    const std::optional<Deroulement::Source> lue = deroulement.litSource(etat.repertoireSource);
    if (!lue)
        return bilan;
    const Dossier* source = &lue->dossier;
    const QStringList* noms = &lue->noms;
    // What a killed run left in the copy directory goes with every run, whatever this one finds to copy.
    const Valeur<Dossier> cible = Dossier::ouvre(etat.repertoireCible);
    QSet<size_t> presents;
    if (cible) {
        rapporteur.etape(QStringLiteral("Lecture du répertoire de copie %1…").arg(etat.repertoireCible));
        cible->retireRestes(&presents);
    }
    if (noms->isEmpty())
        return rienAFaire(QStringLiteral("Pas de fichier à traiter !"));
    const QDateTime& plancher = etat.plancher;
    const auto rienAvecCesExtensions = [&] {
        return rienAFaire(QStringLiteral("Pas de fichier à traiter avec les extensions de copie !"));
    };
    if (!cible) {
        const QStringList selection =
            SelectionneFichiers(*source, *noms, etat.extensionsCopieCourantes, plancher);
        bilan.selection = selection.size();
        if (selection.isEmpty())
            return rienAvecCesExtensions();
        return dit(Icone::Critique, copieArretee(selection.first(), cible.raison()));
    }

    etat.remplaces = std::make_shared<Effaceur>(cible->fd(), std::move(etat.remplaces));
    // The old files go once the run has ended whatever way, so that they do not slow it down.
    const auto retireRemplaces = qScopeGuard([&] { etat.remplaces->commence(); });
    bool dateEcrite = false;
    {
        LotDeCopie lot(*source, *cible, *etat.remplaces, etat.accelerations);
        lot.connaitNomsPresents(std::move(presents));
        if (lot.retraitsPendantLaCopie())
            etat.remplaces->commence();
        Preparations preparations(lot);
        // Each file is copied as soon as it is chosen, while the others are looked at.
        rapporteur.etape(QStringLiteral("Choix des fichiers modifiés…"));
        QStringList selection;
        SelectionneFichiers(*source, *noms, etat.extensionsCopieCourantes, plancher, [&](const QString& nom) {
            selection.append(nom);
            preparations.ajoute(nom);
        });
        preparations.termineListe();
        bilan.selection = selection.size();
        if (selection.isEmpty())
            return rienAvecCesExtensions();
        rapporteur.selectionCopie(bilan.selection);

        const auto entre = [&](const LotDeCopie::Preparee& copie) {
            bilan.copies.append(selection.at(bilan.copies.size()));
            rapporteur.fichierCopie(bilan.copies.size(), bilan.copies.last(), copie.taille);
        };
        // Stops at the first file that fails, whether it failed being copied or being put in place.
        const auto arrete = [&](const Resultat& echec) {
            preparations.arrete();
            const Resultat place = lot.place(entre);
            return dit(Icone::Critique, copieArretee(selection.at(bilan.copies.size()),
                                                     place ? echec.raison() : place.raison()));
        };
        // Asked to stop: what is placed is whole and stays; the copies not yet placed go with the lot.
        const auto interrompue = [&] {
            preparations.arrete();
            return dit(Icone::Critique,
                       QStringLiteral("Copie interrompue ; les fichiers déjà copiés le restent et la "
                                      "date de dernière mise à jour n'a pas changé."));
        };
        // The copies made so far are flushed to the disk together, then put under their names and entered
        // in the check list, in rounds a little apart, while the next ones are written: one flush for many
        // files, and a window that keeps showing progress.
        const qint64 intervalle = lot.intervallePlacementsMs();
        QElapsedTimer tour;
        tour.start();
        for (;;) {
            if (rapporteur.arretDemande())
                return interrompue();
            const Preparations::Etat avancement =
                preparations.avance(QDeadlineTimer(std::max<qint64>(0, intervalle - tour.elapsed())));
            if (avancement == Preparations::Etat::Echec)
                return arrete(preparations.echec());
            if (avancement == Preparations::Etat::Fini)
                break;
            if (tour.elapsed() >= intervalle || lot.plein()) {
                tour.restart();
                if (const Resultat place = lot.place(entre); !place)
                    return arrete(place);
            }
        }
        if (rapporteur.arretDemande())
            return interrompue();
        if (const Resultat place = lot.place(entre); !place)
            return arrete(place);
        if (const Resultat durable = lot.termine(); !durable) {
            return dit(Icone::Critique,
                       QStringLiteral("Les copies n'ont pas pu être enregistrées sur le disque ; la date de "
                                      "dernière mise à jour n'a pas changé.\n%1")
                           .arg(durable.raison()));
        }
        if (rapporteur.arretDemande())
            return interrompue();
        dateEcrite = EcritDateMAJ(etat.cheminFichierDate, instantSelection);
    }

    etat.plancher = PlancherDe(LitDateMAJ(etat.cheminFichierDate, rapporteur));
    if (!dateEcrite)
        return dit(Icone::Exclamation,
                   QStringLiteral("Erreur avec l'écriture du fichier de date de mise à jour"));
    bilan.fin = Aboutissement::Fait;
    return bilan;
}

BilanCopie EssaieCopie(const EtatCopie& etat, Rapporteur& rapporteur) {
    Deroulement deroulement(rapporteur);
    BilanCopie& bilan = deroulement.bilan;
    const auto dit = [&](Icone icone, const QString& texte) { return deroulement.dit(icone, texte); };
    const auto rienAFaire = [&](const QString& texte) { return deroulement.rienAFaire(texte); };

    const std::optional<Deroulement::Source> lue = deroulement.litSource(etat.repertoireSource);
    if (!lue)
        return bilan;
    const Dossier* source = &lue->dossier;
    const QStringList* noms = &lue->noms;
    if (noms->isEmpty())
        return rienAFaire(QStringLiteral("Pas de fichier à traiter !"));
    const QDateTime& plancher = etat.plancher;
    rapporteur.etape(QStringLiteral("Choix des fichiers modifiés…"));
    const QStringList selection =
        SelectionneFichiers(*source, *noms, etat.extensionsCopieCourantes, plancher);
    bilan.selection = selection.size();
    if (selection.isEmpty())
        return rienAFaire(QStringLiteral("Pas de fichier à traiter avec les extensions de copie !"));
    if (const Valeur<Dossier> cible = Dossier::ouvre(etat.repertoireCible); !cible)
        return dit(Icone::Critique, copieArretee(selection.first(), cible.raison()));

    rapporteur.selectionCopie(bilan.selection);
    qint64 octets = 0;
    for (qsizetype rang = 1; rang <= selection.size(); ++rang) {
        const Valeur<InfoFichier> info = source->info(selection.at(rang - 1));
        const qint64 taille = info ? info->taille : 0;
        octets += taille;
        rapporteur.fichierCopie(rang, selection.at(rang - 1), taille);
    }
    bilan.fin = Aboutissement::Fait;
    const QLocale francais(QLocale::French);
    const QString fichiers =
        bilan.selection == 1
            ? QStringLiteral("1 fichier serait copié")
            : QStringLiteral("%1 fichiers seraient copiés").arg(francais.toString(bilan.selection));
    return dit(
        Icone::Information,
        QStringLiteral("Essai : %1 (%2 octets) dans %3 ; rien n'a été écrit et la date de dernière mise à "
                       "jour reste %4.")
            .arg(fichiers, francais.toString(octets), etat.repertoireCible,
                 FormateDatePlancher(etat.plancher)));
}

} // namespace brivelle
