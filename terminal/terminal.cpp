#include "terminal/terminal.h"

#include "impression/sortie/imprimanteconnue.h"
#include "settings/configuration.h"
#include "settings/fichierconfiguration.h"
#include "settings/texte.h"
#include "systeme/lecteurs.h"
#include "systeme/nomsnatifs.h"
#include "systeme/raisonsysteme.h"
#include "systeme/temporaires.h"
#include "terminal/aide.h"
#include "terminal/commandeconfig.h"
#include "terminal/commandecopie.h"
#include "terminal/commandeimprime.h"
#include "terminal/commandeliste.h"
#include "terminal/interruption.h"
#include "terminal/lignedecommande.h"
#include "terminal/progression.h"
#include "terminal/rapporteurterminal.h"
#include "terminal/typographie.h"

#include <QCoreApplication>
#include <QGuiApplication>

#include <csignal>
#include <memory>
#include <optional>
#include <unistd.h>

namespace brivelle {

namespace {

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
        return LanceListe(ligne, type, rapporteur);
    case Commande::Copie:
        return LanceCopie(ligne, type, rapporteur, progression);
    case Commande::Imprime:
        return LanceImprime(ligne, type, rapporteur, progression);
    case Commande::Config:
        return LanceConfig(ligne, type, rapporteur);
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
