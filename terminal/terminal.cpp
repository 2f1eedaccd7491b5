#include "terminal/terminal.h"

#include "commandes/fichiersaimprimer.h"
#include "commandes/messageimpression.h"
#include "commandes/nonimprimes.h"
#include "impression/sortie/imprimanteconnue.h"
#include "operations/copie.h"
#include "operations/liste.h"
#include "operations/retraits.h"
#include "settings/configuration.h"
#include "settings/fichierconfiguration.h"
#include "settings/texte.h"
#include "systeme/fichiers.h"
#include "systeme/lecteurs.h"
#include "systeme/nomsnatifs.h"
#include "systeme/profil.h"
#include "systeme/raisonsysteme.h"
#include "systeme/temporaires.h"
#include "terminal/aide.h"
#include "terminal/chemins.h"
#include "terminal/impressionterminal.h"
#include "terminal/interruption.h"
#include "terminal/lignedecommande.h"
#include "terminal/progression.h"
#include "terminal/rapporteurterminal.h"
#include "terminal/typographie.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QLocale>

#include <cerrno>
#include <csignal>
#include <memory>
#include <optional>
#include <unistd.h>

namespace brivelle {

namespace {

// The directory of a command: the one typed, or the kind's source directory in the settings, absolute as the
// main window shows it.
QString repertoireDe(const LigneDeCommande& ligne, TypeSource type) {
    if (!ligne.chemins.isEmpty())
        return cheminDeLaLigne(ligne.chemins.first());
    const QString reglage = configuration().repertoireSource[type];
    return cheminAbsolu(reglage).value_or(reglage);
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

Issue issueDe(Aboutissement fin) {
    switch (fin) {
    case Aboutissement::Fait:
        return Issue::Fait;
    case Aboutissement::RienAFaire:
        return Issue::RienAFaire;
    case Aboutissement::Echec:
        break;
    }
    return Issue::Echec;
}

Issue liste(const LigneDeCommande& ligne, TypeSource type, RapporteurTerminal& rapporteur) {
    // As the Liste button: the copy directory as the settings hold it, shown as such in the main window.
    const BilanListe bilan = EcritListe(type, repertoireDe(ligne, type),
                                        configuration().repertoireDestination[type], rapporteur, ligne.essai);
    rapporteur.signale(issueDe(bilan.fin));
    return rapporteur.issue();
}

Issue copie(const LigneDeCommande& ligne, TypeSource type, RapporteurTerminal& rapporteur,
            LigneProgression& progression) {
    // As the copy window: what it captures when it opens (and says of the date file), then its OK.
    EtatCopie etat = PrepareCopie(type, repertoireDe(ligne, type), rapporteur);
    // "Changer la date" of the window, answered on the command line.
    if (ligne.depuis)
        etat.plancher = *ligne.depuis;
    std::optional<SuiviCopie> suivi;
    if (progression.active()) {
        suivi.emplace(progression);
        rapporteur.apresSelection = [&suivi](qsizetype fichiers) { suivi->selection(fichiers); };
        rapporteur.apresFichier = [&suivi](qint64 octets) { suivi->fichier(octets); };
    }
    const BilanCopie bilan = ligne.essai ? EssaieCopie(etat, rapporteur) : CopieFichiers(etat, rapporteur);
    rapporteur.signale(issueDe(bilan.fin));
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

// What is not on paper in the copy directory: the files whose bytes differ from their version last printed.
Issue imprimeChangements(const LigneDeCommande& ligne, TypeSource type, RapporteurTerminal& rapporteur,
                         LigneProgression& progression) {
    const QString repertoireCopie = ligne.chemins.isEmpty()
                                        ? NettoieTexte(configuration().repertoireDestination[type])
                                        : cheminDeLaLigne(ligne.chemins.first());
    rapporteur.etape(
        QStringLiteral("Recherche de ce qui n'est pas encore sur papier dans %1…").arg(repertoireCopie));
    const Valeur<QStringList> noms =
        FichiersNonImprimes(type, repertoireCopie, configuration().extensionsCopie[type]);
    if (!noms) {
        rapporteur.message(Icone::Critique, noms.raison());
        return Issue::Echec;
    }
    if (noms->isEmpty()) {
        rapporteur.message(Icone::Information, RienAImprimer);
        rapporteur.signale(Issue::RienAFaire);
        return rapporteur.issue();
    }
    ImprimeDepuisTerminal(type, repertoireCopie, *noms, ligne.destination, ligne.impression, repertoireCopie,
                          rapporteur, progression);
    return rapporteur.issue();
}

Issue imprime(const LigneDeCommande& ligne, TypeSource type, RapporteurTerminal& rapporteur,
              LigneProgression& progression) {
    if (ligne.changements)
        return imprimeChangements(ligne, type, rapporteur, progression);
    // One job from the deepest directory that holds every file; the names below it keep their folders.
    QStringList chemins;
    for (const QByteArray& argument : ligne.chemins)
        chemins.append(cheminDeLaLigne(argument));
    const Valeur<FichiersImpression> fichiers = FichiersDesChemins(chemins);
    if (!fichiers) {
        rapporteur.message(Icone::Critique, fichiers.raison());
        return Issue::Echec;
    }
    const QString repertoireCopie = NettoieTexte(configuration().repertoireDestination[type]);
    ImprimeDepuisTerminal(type, fichiers->repertoire, fichiers->noms, ligne.destination, ligne.impression,
                          repertoireCopie, rapporteur, progression);
    return rapporteur.issue();
}

// The settings file keeps a value as one line of UTF-8 text: one it could not give back as it was typed is
// refused, rather than stored as another directory or as another key. The words of the refusal, or nothing.
std::optional<QString> refusDeReglage(const QString& valeur, bool estRepertoire) {
    const std::optional<ValeurImpossible> defaut = valeurImpossible(valeur);
    // The file reads a value without the blanks around it: a directory whose name ends with one would come
    // back as another.
    const bool blancFinal =
        estRepertoire && (valeur.endsWith(QLatin1Char(' ')) || valeur.endsWith(QLatin1Char('\t')));
    if (!defaut && !blancFinal)
        return std::nullopt;
    const QString pourquoi =
        !defaut ? QStringLiteral("son nom finit par une espace ou une tabulation")
        : *defaut == ValeurImpossible::SautDeLigne
            ? (estRepertoire ? QStringLiteral("son nom contient un saut de ligne")
                             : QStringLiteral("elles contiennent un saut de ligne"))
        : *defaut == ValeurImpossible::PasDuTexte
            ? (estRepertoire ? QStringLiteral("son nom contient des octets qui ne sont pas du texte UTF-8")
                             : QStringLiteral("elles contiennent des octets qui ne sont pas du texte UTF-8"))
            : QStringLiteral("un de ses noms contient une barre oblique inverse");
    return typographie(estRepertoire
                           ? QStringLiteral("Le répertoire %1 ne peut pas être enregistré tel quel dans "
                                            "les réglages (%2) ; les réglages n'ont pas changé.")
                           : QStringLiteral("Les extensions « %1 » ne peuvent pas être enregistrées "
                                            "telles quelles dans les réglages (%2) ; les réglages "
                                            "n'ont pas changé."))
        .arg(sansControles(valeur), pourquoi);
}

// The settings of every kind, or those given set for one kind and written as the Config window writes them:
// the same file, whole or not at all. A directory must exist, as the window's pickers only offer those.
bool reglagesChanges(const LigneDeCommande& ligne) {
    return ligne.source || ligne.copie || ligne.extensionsListe || ligne.extensionsCopie;
}

Issue reglages(const LigneDeCommande& ligne, TypeSource type, RapporteurTerminal& rapporteur) {
    Configuration& config = configuration();
    if (!reglagesChanges(ligne)) {
        const std::optional<QByteArray> fichier = cheminNatif(config.cheminConfiguration);
        rapporteur.ecritSortie(typographie(QStringLiteral("Réglages : %1"))
                                   .arg(fichier ? depuisNatif(*fichier) : config.cheminConfiguration));
        rapporteur.ecritSortie(typographie(QStringLiteral("Type par défaut : %1"))
                                   .arg(description(config.typeParDefaut).etiquette));
        for (const TypeSource t : TousLesTypes) {
            rapporteur.ecritSortie(
                typographie(QStringLiteral("%1 : source %2 ; copie %3 ; extensions de liste "
                                           "%4 ; extensions de copie %5"))
                    .arg(description(t).etiquette, NettoieTexte(config.repertoireSource[t]),
                         NettoieTexte(config.repertoireDestination[t]),
                         Assemble(config.extensionsListe[t], QLatin1Char(',')),
                         Assemble(config.extensionsCopie[t], QLatin1Char(','))));
        }
        return Issue::Fait;
    }
    const auto repertoire = [&](const QByteArray& argument) -> std::optional<QString> {
        const QString chemin = cheminDeLaLigne(argument);
        const int erreur = erreurRepertoire(chemin);
        if (erreur == 0)
            return chemin;
        if (erreur == ENOENT || erreur == ENOTDIR) {
            rapporteur.message(
                Icone::Critique,
                typographie(QStringLiteral("Le répertoire %1 n'existe pas ; les réglages n'ont pas changé."))
                    .arg(chemin));
        } else {
            // Whether it exists cannot be told (a name too long, a folder that may not be entered): say why.
            rapporteur.message(
                Icone::Critique,
                typographie(QStringLiteral("Le répertoire %1 ne peut pas être choisi : %2 ; les "
                                           "réglages n'ont pas changé."))
                    .arg(chemin, raisonSysteme(erreur)));
        }
        return std::nullopt;
    };
    const auto gardable = [&](const QString& valeur, bool estRepertoire) {
        const std::optional<QString> refus = refusDeReglage(valeur, estRepertoire);
        if (refus)
            rapporteur.message(Icone::Critique, *refus);
        return !refus;
    };
    std::optional<QString> source;
    std::optional<QString> copie;
    if (ligne.source && (!(source = repertoire(*ligne.source)) || !gardable(*source, true)))
        return Issue::Echec;
    if (ligne.copie && (!(copie = repertoire(*ligne.copie)) || !gardable(*copie, true)))
        return Issue::Echec;
    for (const std::optional<QString>* extensions : {&ligne.extensionsListe, &ligne.extensionsCopie}) {
        if (*extensions && !gardable(**extensions, false))
            return Issue::Echec;
    }
    if (source)
        config.repertoireSource[type] = *source;
    if (copie)
        config.repertoireDestination[type] = *copie;
    if (ligne.extensionsListe)
        config.extensionsListe[type] = Decoupe(*ligne.extensionsListe, QLatin1Char(','));
    if (ligne.extensionsCopie)
        config.extensionsCopie[type] = Decoupe(*ligne.extensionsCopie, QLatin1Char(','));
    if (const Resultat ecrit = SauveConfiguration(); !ecrit) {
        rapporteur.message(Icone::Critique,
                           QStringLiteral("Les réglages n'ont pas été écrits.\n%1").arg(ecrit.raison()));
        return Issue::Echec;
    }
    return Issue::Fait;
}

// A listing, a copy or a print writes into the kind's copy directory: never into one the user did not choose,
// such as the first run's "c:\", which is the root of the system.
bool repertoireDeCopieChoisi(TypeSource type, bool premierLancement, Rapporteur& rapporteur) {
    const Configuration& config = configuration();
    const QString copie = NettoieTexte(config.repertoireDestination[type]);
    const std::optional<QByteArray> fichierReglages = cheminNatif(config.cheminConfiguration);
    if (!premierLancement && copie.compare(QStringLiteral("c:\\"), Qt::CaseInsensitive) != 0)
        return true;
    rapporteur.message(
        Icone::Critique,
        typographie(
            QStringLiteral("Le répertoire de copie du type %1 n'a pas été choisi (il vaut « %2 », la "
                           "racine du système) : rien n'est écrit.\nChoisissez-le avec « brivelle "
                           "config --type %5 --copie RÉPERTOIRE », dans la fenêtre Config ou, dans %3, "
                           "par la clé %4."))
            .arg(description(type).etiquette, copie,
                 fichierReglages ? depuisNatif(*fichierReglages) : config.cheminConfiguration,
                 cleRepertoireDestination(type), description(type).etiquette.toLower()));
    return false;
}

// Whether the command writes into the kind's copy directory of the settings: a listing, a copy, a print with
// no destination of its own (its PDF goes there), or the catch-up of that directory.
bool ecritDansLeRepertoireDeCopie(const LigneDeCommande& ligne) {
    switch (ligne.commande) {
    case Commande::Liste:
    case Commande::Copie:
        return true;
    case Commande::Imprime:
        // The catch-up keeps what it printed in the directory it reads, and its PDF goes there.
        if (ligne.changements)
            return ligne.chemins.isEmpty();
        return ligne.destination.sorte == DestinationImpression::Sorte::PdfParDefaut;
    case Commande::Config:
    case Commande::Aide:
    case Commande::Version:
        break;
    }
    return false;
}

// A printer named on the command line is asked about before anything is done for it: a misspelt name fails at
// once, before a copy and on a day with nothing to print, as lp does.
bool imprimanteConnue(const LigneDeCommande& ligne, Rapporteur& rapporteur) {
    const bool imprime = ligne.commande == Commande::Imprime || ligne.imprime;
    if (!imprime || ligne.destination.sorte != DestinationImpression::Sorte::Imprimante)
        return true;
    const std::optional<QString> refus = RefusImprimante(ligne.destination.imprimante);
    if (refus)
        rapporteur.message(Icone::Critique, *refus);
    return !refus;
}

// The settings as the windows load them, but said for a terminal: a first run names `brivelle config`, not a
// window. Setting them with `config` on a first run writes the file once, whole, or not at all.
bool chargeReglages(const LigneDeCommande& ligne, RapporteurTerminal& rapporteur) {
    const ChargementConfiguration charge = LitConfiguration();
    const Configuration& config = configuration();
    const std::optional<QByteArray> fichier = cheminNatif(config.cheminConfiguration);
    const QString nomFichier = fichier ? depuisNatif(*fichier) : config.cheminConfiguration;
    switch (charge.fichier) {
    case ChargementConfiguration::Fichier::Lu:
        break;
    case ChargementConfiguration::Fichier::Illisible:
        rapporteur.message(Icone::Exclamation, MessageConfigurationIllisible(nomFichier, charge.raison));
        break;
    case ChargementConfiguration::Fichier::Absent:
        if (ligne.commande == Commande::Config && reglagesChanges(ligne))
            break;
        // A trial writes nothing, not even the settings of a first run.
        rapporteur.message(
            Icone::Exclamation,
            typographie(QStringLiteral("Le fichier d'initialisation n'existe pas : %1.\nRéglez les "
                                       "répertoires de chaque type avec « brivelle config --type c --source "
                                       "RÉPERTOIRE --copie RÉPERTOIRE »."))
                .arg((ligne.essai
                          ? typographie(QStringLiteral("il serait créé avec les valeurs par défaut, dans "
                                                       "%1 (essai : rien n'est écrit)"))
                          : QStringLiteral("il est créé avec les valeurs par défaut, dans %1"))
                         .arg(nomFichier)));
        if (!ligne.essai)
            SauveConfiguration();
        break;
    }
    return charge.fichier == ChargementConfiguration::Fichier::Absent;
}

Issue execute(const LigneDeCommande& ligne, RapporteurTerminal& rapporteur, LigneProgression& progression) {
    const bool premierLancement = chargeReglages(ligne, rapporteur);
    Configuration& config = configuration();
    const TypeSource type = ligne.type.value_or(config.typeParDefaut);
    config.typeCourant = type;
    if (ecritDansLeRepertoireDeCopie(ligne) && !repertoireDeCopieChoisi(type, premierLancement, rapporteur))
        return Issue::Echec;
    if (!imprimanteConnue(ligne, rapporteur))
        return Issue::Echec;
    switch (ligne.commande) {
    case Commande::Liste:
        return liste(ligne, type, rapporteur);
    case Commande::Copie:
        return copie(ligne, type, rapporteur, progression);
    case Commande::Imprime:
        return imprime(ligne, type, rapporteur, progression);
    case Commande::Config:
        return reglages(ligne, type, rapporteur);
    case Commande::Aide:
    case Commande::Version:
        break;
    }
    return Issue::Fait;
}

// Qt's own notes (a runtime folder that cron does not set, a font substituted) are not addressed to the user:
// the standard error carries Brivelle's messages only. What stops Qt still shows.
void notesDeQt(QtMsgType sorte, const QMessageLogContext&, const QString& texte) {
    if (sorte == QtCriticalMsg || sorte == QtFatalMsg)
        ecritTout(STDERR_FILENO, texte.toUtf8() + '\n');
}

} // namespace

int LanceTerminal(int argc, char* argv[]) {
    QList<QByteArray> arguments;
    for (int i = 1; i < argc; ++i)
        arguments.append(QByteArray(argv[i]));
    const std::variant<LigneDeCommande, ErreurUtilisation> lu = LitLigneDeCommande(arguments);
    if (const auto* erreur = std::get_if<ErreurUtilisation>(&lu)) {
        ecritTout(STDERR_FILENO,
                  (erreur->texte + typographie(QStringLiteral("\nEssayez « brivelle --help ».\n"))).toUtf8());
        return StatutUtilisation;
    }
    const LigneDeCommande& ligne = std::get<LigneDeCommande>(lu);
    if (ligne.commande == Commande::Aide || ligne.commande == Commande::Version) {
        // As GNU tools do: a text that did not reach its reader (a full disk, a closed output) is a failure.
        const int erreur = ecritTout(
            STDOUT_FILENO, (ligne.commande == Commande::Aide ? TexteAide() : TexteVersion()).toUtf8());
        if (erreur == 0)
            return 0;
        ecritTout(STDERR_FILENO,
                  (typographie(QStringLiteral("La sortie standard n'a pas pu être écrite : %1"))
                       .arg(raisonSysteme(erreur)) +
                   QLatin1Char('\n'))
                      .toUtf8());
        return int(Issue::Echec);
    }

    // Before any thread is made (the application's, the copy's, the printer's), so that every one of them
    // holds the signals.
    std::optional<Interruption> interruption;
    if (ligne.commande == Commande::Copie || ligne.commande == Commande::Liste ||
        ligne.commande == Commande::Imprime)
        interruption.emplace();

    qInstallMessageHandler(notesDeQt);
    // A reader that went away ("| head") must not stop a copy half-way: what it would have read is lost.
    std::signal(SIGPIPE, SIG_IGN);
    // Qt's own options are not Brivelle's: the application sees the program's name only.
    int argcApplication = 1;
    char* argvApplication[] = {argv[0], nullptr};
    std::unique_ptr<QCoreApplication> application;
    if (ligne.commande == Commande::Imprime || ligne.imprime) {
        // Pages are drawn with fonts, which need a GUI application, but never on a screen: none is needed.
        qputenv("QT_QPA_PLATFORM", "offscreen");
        application = std::make_unique<QGuiApplication>(argcApplication, argvApplication);
    } else {
        application = std::make_unique<QCoreApplication>(argcApplication, argvApplication);
    }
    application->setApplicationName(QStringLiteral("Brivelle"));

    LigneProgression progression(STDERR_FILENO, !ligne.silencieux && ::isatty(STDERR_FILENO) == 1);
    RapporteurTerminal rapporteur(STDOUT_FILENO, STDERR_FILENO, progression);
    rapporteur.silencieux = ligne.silencieux;
    rapporteur.interruption = interruption ? &*interruption : nullptr;
    // The word comes as the signal does: the run may take a while to reach its next step, then to clean up.
    if (interruption)
        interruption->quandSignal(
            [&progression] { progression.fige(typographie(QStringLiteral("Interruption : nettoyage…"))); });
    const Issue issue = execute(ligne, rapporteur, progression);
    if (interruption) {
        interruption->quandSignal({});
        if (interruption->signal() != 0)
            return 128 + interruption->signal();
    }
    // A check list or a PDF's name that did not reach its reader: the script would trust what it missed.
    if (const int erreur = rapporteur.erreurSortie(); erreur != 0) {
        rapporteur.message(Icone::Critique,
                           typographie(QStringLiteral("La sortie standard n'a pas pu être écrite : %1"))
                               .arg(raisonSysteme(erreur)));
        return int(Issue::Echec);
    }
    return int(issue);
}

std::optional<int> SansSessionGraphique() {
    for (const char* variable : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) {
        if (!qEnvironmentVariableIsEmpty(variable))
            return std::nullopt;
    }
    ecritTout(STDERR_FILENO, typographie(QStringLiteral("Les fenêtres de Brivelle ont besoin d'une session "
                                                        "graphique (DISPLAY ou WAYLAND_DISPLAY) ; « brivelle "
                                                        "--help » donne les commandes qui travaillent sans "
                                                        "fenêtre.\n"))
                                 .toUtf8());
    return int(Issue::Echec);
}

} // namespace brivelle
