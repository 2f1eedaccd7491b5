#include "operations/liste.h"

#include "operations/parcours.h"
#include "operations/retour.h"
#include "operations/texteliste.h"
#include "settings/configuration.h"
#include "settings/tri.h"
#include "systeme/fichiers.h"
#include "systeme/lecteurs.h"

namespace brivelle {

namespace {

QString echecListe(const QString& nomListe, const QString& raison) {
    return QStringLiteral("Le fichier de liste %1 n'a pas été écrit.\n%2").arg(nomListe, raison);
}

} // namespace

BilanListe EcritListe(TypeSource type, const QString& repertoireSource, const QString& repertoireCopie,
                      Rapporteur& rapporteur, bool essai) {
    const QString nomListe = description(type).fichierListe;
    const ListeExtensions extensions = configuration().extensionsListe[type];
    RetourAuProgramme retour(rapporteur);
    BilanListe bilan;

    // A failure is told once the program's directory and the pointer are back, so the user reads it in
    // the state the program will stay in.
    const auto echoue = [&](const QString& raison) {
        retour.termine();
        rapporteur.message(Icone::Critique, echecListe(nomListe, raison));
        return bilan;
    };
    const auto rienAFaire = [&](const QString& texte) {
        rapporteur.message(Icone::Exclamation, texte);
        bilan.fin = Aboutissement::RienAFaire;
        return bilan;
    };

    if (const Resultat courant = rendCourant(repertoireSource); !courant)
        return echoue(courant.raison());
    retour.occupe();
    rapporteur.etape(QStringLiteral("Lecture du répertoire %1…").arg(repertoireSource));

    // Opened once: the names and then their sizes and dates are read from it.
    const Valeur<Dossier> dossier = Dossier::courant();
    if (!dossier)
        return echoue(dossier.raison());
    const Valeur<QStringList> noms = ParcourtRepertoire(*dossier);
    if (!noms)
        return echoue(noms.raison());
    if (noms->isEmpty())
        return rienAFaire(QStringLiteral("Pas de fichier à traiter !"));
    QStringList selection = SelectionneFichiers(*noms, extensions);
    if (selection.isEmpty())
        return rienAFaire(QStringLiteral("Pas de fichier à traiter avec les extensions de liste !"));
    TriRapide(selection);

    // The whole text is made before the file is touched, so a file that cannot be read leaves the old
    // listing as it was.
    TexteListe texte(repertoireSource);
    for (const QString& nom : std::as_const(selection)) {
        const Valeur<InfoFichier> info = dossier->info(nom);
        if (!info)
            return echoue(info.raison());
        texte.ajouteFichier(nom, *info);
    }
    if (essai) {
        retour.termine();
        rapporteur.message(
            Icone::Information,
            QStringLiteral("Essai : le fichier de liste %1 serait écrit dans le répertoire %2, "
                           "avec %3 ; rien n'a été écrit.")
                .arg(nomListe, repertoireCopie,
                     selection.size() == 1 ? QStringLiteral("1 fichier")
                                           : QStringLiteral("%1 fichiers").arg(selection.size())));
        bilan.fin = Aboutissement::Fait;
        bilan.fichiers = selection.size();
        return bilan;
    }
    // Stopped by the user (a signal in a terminal): the old listing stays as it was.
    if (rapporteur.arretDemande()) {
        retour.termine();
        rapporteur.message(
            Icone::Critique,
            QStringLiteral("Liste interrompue ; le fichier de liste %1 n'a pas changé.").arg(nomListe));
        return bilan;
    }
    if (const Resultat ecrit = ecritFichier(joint(repertoireCopie, nomListe), texte.termine()); !ecrit)
        return echoue(ecrit.raison());

    retour.termine();
    rapporteur.message(Icone::Information, QStringLiteral("Le fichier de liste ") + nomListe +
                                               QStringLiteral(" a été écrit dans le répertoire ") +
                                               repertoireCopie);
    bilan.fin = Aboutissement::Fait;
    bilan.fichiers = selection.size();
    return bilan;
}

} // namespace brivelle
