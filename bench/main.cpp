// Times the listing and the copy run on generated trees against what a user would run instead, and prints
// medians, ratios and the peak memory. See the README for how to run it.

#include "arbres.h"
#include "mesures.h"
#include "systemes.h"

#include "operations/copie.h"
#include "operations/liste.h"
#include "operations/parcours.h"
#include "settings/configuration.h"
#include "settings/fichierconfiguration.h"
#include "systeme/lecteurs.h"
#include "systeme/nomsnatifs.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <unistd.h>
#include <vector>

using namespace brivelle;
using namespace brivelle::mesure;

namespace {

// Holds no more than the checks need: the last message, which Banc::verifie compares and clears,
// and the number of copied entries, which the memory run prints.
class RapporteurMuet : public Rapporteur {
public:
    // Each message replaces the one before, so a check sees only the last thing that was said.
    void message(Icone, const QString&, const QString& texte) override { dernierMessage = texte; }
    void pointeurOccupe(bool) override {}
    void fichierCopie(qsizetype, const QString&, qint64) override { ++entrees; }
    QString dernierMessage;
    int entrees = 0;
};

// The defaults are what a run without arguments measures; litOptions changes them in the order the
// arguments come.
struct Options {
    QString racine;
    int executions = 5;
    QList<int> tailles{1000, 10000, 100000};
    // Number of large files in the tree GROS. It is skipped at 0, and also when copies are not
    // measured.
    int gros = 200;
    // When true, the working directory is left on disk at the end.
    bool garde = false;
    bool liste = true;
    bool copie = true;
    int iniMio = 100;     // size of the swollen brivelle.ini read at start; 0 for none
    bool parties = false; // Brivelle also without each of its accelerations
    QList<int> ecrivains; // Brivelle also with each of these numbers of writing threads
    QStringList systemes; // file systems made on loop images and measured after the working directory's
    bool imagesSeules = false;
    int gioImage = 4;
    QStringList argumentsImages; // what a run on an image is given
};

// ARBRE1000 becomes C:\ARBRE1000. Drive C is mapped to the working directory, so this names the
// same tree as racine/ARBRE1000 does for the native tools.
QString formeLecteur(const QString& nom) {
    return QStringLiteral("C:\\") + nom;
}

// One contender. Only lance is timed; prepare and verifie run outside the clock. prepare and lance
// must be set, because calling an empty std::function throws, while verifie has a default that
// does nothing.
struct Candidat {
    std::function<void()> prepare;
    std::function<void()> lance;
    std::function<void()> verifie = [] {};
    double mediane = 0;
    QList<double> durees = {};  // of the timed runs, in order
    // Stays empty when mesure is given no counter or the counter answers with a negative number.
    QList<double> vidages = {}; // device flushes during each timed run
};

// A warm-up round, then timed rounds. The candidates take turns within each round (starting each round
// with the next one), so that a slow moment of the machine or of the disk falls on all of them alike. Each
// run is prepared untimed and starts with the dirty pages of the previous one written out.
void mesure(int executions, std::vector<Candidat>& candidats, const std::function<qint64()>& vidages = {}) {
    std::vector<QList<double>> durees(candidats.size());
    std::vector<QList<double>> vidagesFaits(candidats.size());
    // Runs executions + 1 rounds; round 0 is the warm-up and leaves no figures.
    for (int tour = 0; tour <= executions; ++tour) {
        for (std::size_t j = 0; j < candidats.size(); ++j) {
            // With three candidates, round 0 runs 0, 1, 2, round 1 runs 1, 2, 0 and round 2 runs
            // 2, 0, 1. Results are filed under i, the candidate's own place, so the turn order
            // does not mix them up.
            const std::size_t i = (j + std::size_t(tour)) % candidats.size();
            // The sync follows the preparation, so that what prepare itself wrote is not left to
            // be flushed on the candidate's time.
            candidats[i].prepare();
            ::sync();
            // -1 stands for "no counter". The test on it below also keeps an empty vidages from
            // being called.
            const qint64 vidagesAvant = vidages ? vidages() : -1;
            QElapsedTimer chrono;
            chrono.start();
            candidats[i].lance();
            if (tour > 0) {
                // Nanoseconds to milliseconds: 2,500,000 gives 2.5. The clock is read before the
                // second flush count and before verifie, so neither is in the figure.
                durees[i].append(double(chrono.nsecsElapsed()) / 1e6);
                if (vidagesAvant >= 0)
                    vidagesFaits[i].append(double(vidages() - vidagesAvant));
            }
            // Also runs after the warm-up, so a verifie that records something holds one entry
            // more than there are timed runs.
            candidats[i].verifie();
        }
    }
    for (std::size_t i = 0; i < candidats.size(); ++i) {
        // The order of the runs is kept along with the median, because copie later pairs each
        // duration with the removal time of the same run.
        candidats[i].mediane = mediane(durees[i]);
        candidats[i].durees = durees[i];
        candidats[i].vidages = vidagesFaits[i];
    }
}

// Runs a program to its end and stops the whole bench with status 2 if it fails, so a caller never
// times a failed run. An empty dossier, entree or sortie leaves that setting at its default, which
// for the output is the null device.
void execute(const QString& programme, const QStringList& arguments, const QString& dossier = {},
             const QString& entree = {}, const QString& sortie = {}, bool localeC = false) {
    QProcess processus;
    processus.setProgram(programme);
    processus.setArguments(arguments);
    if (!dossier.isEmpty())
        processus.setWorkingDirectory(dossier);
    if (!entree.isEmpty())
        processus.setStandardInputFile(entree);
    // Standard output goes straight to a file or to the null device and not through a pipe to this
    // process. Standard error stays on its pipe for the message below.
    processus.setStandardOutputFile(sortie.isEmpty() ? QProcess::nullDevice() : sortie);
    if (localeC) {
        // Starts from the inherited environment, since a new one holding LC_ALL alone would lose
        // PATH and the rest.
        QProcessEnvironment environnement = QProcessEnvironment::systemEnvironment();
        environnement.insert(QStringLiteral("LC_ALL"), QStringLiteral("C"));
        processus.setProcessEnvironment(environnement);
    }
    processus.start();
    // -1 means no time limit. A program that could not be started makes waitForFinished return
    // false, so it ends up here too.
    if (!processus.waitForFinished(-1) || processus.exitStatus() != QProcess::NormalExit ||
        processus.exitCode() != 0) {
        std::fprintf(stderr, "bench : %s a échoué : %s\n", qPrintable(programme),
                     processus.readAllStandardError().constData());
        std::exit(2);
    }
}

// Asks Brivelle's own code which files of the source it would copy. It works through the current
// directory, which belongs to the whole process, so it must not run while something else relies on
// that directory.
QStringList selectionBrivelle(const QString& source, const ListeExtensions& extensions) {
    if (!rendCourant(source))
        std::exit(2);
    const Valeur<QStringList> noms = ParcourtRepertoire();
    const QStringList selection = SelectionneFichiers(*noms, extensions, datePlancher());
    // Leaves the source directory again before anything else runs.
    retourneAuRepertoireProgramme();
    return selection;
}

void ligne(const char* quoi, double ms, const QString& comparaisons = {}) {
    // Padded by characters, not bytes: the labels have accents.
    std::printf("    %s %10.1f ms  %s\n", qPrintable(QString::fromUtf8(quoi).leftJustified(34)), ms,
                qPrintable(comparaisons));
}

// The median of the device flushes of a candidate's runs, as a line ends with it.
QString vidagesDe(const Candidat& candidat) {
    // Without figures the line simply ends, and no median is taken of an empty list.
    if (candidat.vidages.isEmpty())
        return {};
    return QStringLiteral("   [%1 vidages]").arg(mediane(candidat.vidages), 0, 'f', 0);
}

// The first time is divided by the second: 30 ms against 20 ms gives 1.50×, and a figure below 1
// means the first was faster.
QString rapport(double brivelle, double autre, const char* nom) {
    return QStringLiteral("%1× %2").arg(brivelle / autre, 0, 'f', 2).arg(QString::fromUtf8(nom));
}

// Runs the cases in one working directory that plays drive C. The drive map, the program directory
// and the configuration it sets are global to the process, so two of these with different
// directories cannot be used side by side.
class Banc {
public:
    Banc(const Options& options, const QString& racine) : options_(options), racine_(racine) {
        // The map comes first, because the program directory set below is already a path on C:.
        definitCarteLecteurs({{QLatin1Char('C'), racine}});
        QDir().mkpath(racine + QStringLiteral("/BRIVELLE"));
        QDir().mkpath(racine + QStringLiteral("/DATES"));
        QDir().mkpath(racine + QStringLiteral("/LISTES"));
        definitRepertoireProgramme(QStringLiteral("C:\\BRIVELLE"));
        // The extension lists live in the global configuration; copie reads its list from there at
        // each call.
        configuration().extensionsListe[TypeSource::C] = extensionsListeParDefaut(TypeSource::C);
        configuration().extensionsCopie[TypeSource::C] = extensionsCopieParDefaut(TypeSource::C);
    }

    // Times the bare directory scan, Brivelle's listing and ls on the same tree. Nothing needs
    // preparing between runs, as listing leaves the tree as it was.
    void liste(const QString& arbre) {
        const QByteArray natif = versNatif(racine_ + QLatin1Char('/') + arbre);
        const QString sortieLs = racine_ + QStringLiteral("/LISTES/ls.txt");
        RapporteurMuet muet;
        const auto rien = [] {};
        // The order matters: the medians are picked out below by the indices 0, 1 and 2.
        std::vector<Candidat> candidats{
            {rien, [&] { parcoursPlancher(natif); }},
            {rien,
             [&] {
                 // The message is checked inside the timed part, which adds one short string
                 // comparison to the run. The check also clears the message for the next run.
                 EcritListe(TypeSource::C, formeLecteur(arbre), QStringLiteral("C:\\LISTES"), muet);
                 verifie(muet, QStringLiteral("Le fichier de liste"));
             }},
            {rien,
             [&] {
                 // ls gets a real file in LISTES to write to, the directory that EcritListe is
                 // given as well.
                 execute(QStringLiteral("ls"), {QStringLiteral("-l"), QString::fromUtf8(natif)}, {}, {},
                         sortieLs, true);
             }},
        };
        mesure(options_.executions, candidats);
        const double plancher = candidats[0].mediane;
        const double brivelle = candidats[1].mediane;
        const double ls = candidats[2].mediane;
        std::printf("  Liste\n");
        ligne("plancher : readdir + un stat", plancher);
        ligne("Brivelle EcritListe", brivelle,
              rapport(brivelle, plancher, "plancher") + QStringLiteral("   ") +
                  rapport(brivelle, ls, "ls -l"));
        ligne("LC_ALL=C ls -l", ls, rapport(ls, plancher, "plancher"));
    }

    // Times the copy of one tree by Brivelle, cp and rsync, first into an empty directory and then
    // over an earlier copy, and prints both tables after all the runs are done.
    void copie(const QString& arbre) {
        const ListeExtensions extensions = configuration().extensionsCopie[TypeSource::C];
        const QString source = racine_ + QLatin1Char('/') + arbre;
        const QString cible = racine_ + QStringLiteral("/COPIE");
        const QByteArray cibleNative = versNatif(cible);
        // Selected once, before any timing, and then used for the tools' list, the floor and the
        // checks, so that all of them are about the same files.
        const QStringList selection = selectionBrivelle(formeLecteur(arbre), extensions);
        QList<QByteArray> nomsNatifs;
        QByteArray listeCp;
        for (const QString& nom : selection) {
            nomsNatifs.append(versNatif(nom));
            // Each name ends with a NUL: a.c and b.h give "a.c", NUL, "b.h", NUL. No file name can
            // contain that byte, so spaces and line breaks need no quoting. xargs -0 and rsync
            // --from0 both read this form.
            listeCp += versNatif(nom) + '\0';
        }
        const QString fichierListe = racine_ + QStringLiteral("/LISTES/selection.txt");
        QFile sortie(fichierListe);
        if (!sortie.open(QIODevice::WriteOnly) || sortie.write(listeCp) != listeCp.size())
            std::exit(2);
        // QFile buffers its writes; closing puts the whole list on file before xargs and rsync
        // open it.
        sortie.close();

        RapporteurMuet muet;
        // Passes the removal of replaced copies from the timed run, which sets it, to the untimed
        // check, which waits for it.
        std::shared_ptr<Effaceur> remplaces;
        // Brivelle as it runs, then, when asked, without each part that only makes it faster.
        struct Variante {
            QByteArray nom;
            AccelerationsCopie accelerations;
            // Gets one entry per run, the warm-up included; prendEffacements drops that first one.
            QList<double> effacements = {}; // of the earlier copies replaced, after each run
        };
        // All variants must be added before candidats is called: its closures keep references to
        // elements of this vector, and a later push_back could move them.
        std::vector<Variante> variantes{{"Brivelle CopieFichiers", {}}};
        // Starts from the default accelerations each time and changes one of them, so the variants
        // do not add up and each shows the effect of a single setting.
        const auto sans = [&](const char* nom, auto&& change) {
            AccelerationsCopie accelerations;
            change(accelerations);
            variantes.push_back({nom, accelerations});
        };
        if (options_.parties) {
            sans("  sans écriture anticipée", [](AccelerationsCopie& a) { a.ecritureAnticipee = false; });
            sans("  sans recyclage", [](AccelerationsCopie& a) { a.recyclage = RecyclageVoulu::Jamais; });
            // Unlike its neighbours this one leaves nothing out: it forces recycling, where the
            // line above forbids it.
            sans("  recyclage partout",
                 [](AccelerationsCopie& a) { a.recyclage = RecyclageVoulu::Toujours; });
            sans("  sans clonage", [](AccelerationsCopie& a) { a.clonage = false; });
            sans("  par lots de 250 ms", [](AccelerationsCopie& a) { a.placementEnCours = false; });
            sans("  sans répertoire par écrivain",
                 [](AccelerationsCopie& a) { a.dossierParEcrivain = false; });
            sans("  retraits après la copie",
                 [](AccelerationsCopie& a) { a.retraitsPendantLaCopie = false; });
        }
        // These keep every other acceleration at its default. 1 is labelled "1 écrivain" and 4 "4
        // écrivains".
        for (const int nombre : options_.ecrivains) {
            AccelerationsCopie accelerations;
            accelerations.ecrivains = nombre;
            variantes.push_back(
                {"  " + QByteArray::number(nombre) + " écrivain" + (nombre > 1 ? "s" : ""), accelerations});
        }
        const auto brivelle = [&](const AccelerationsCopie& accelerations) {
            // A fresh state for each run, so nothing is carried over from the run before.
            EtatCopie etat{formeLecteur(arbre), QStringLiteral("C:\\COPIE"), extensions,
                           QStringLiteral("C:\\DATES\\@maj_c.dat"), datePlancher()};
            etat.accelerations = accelerations;
            CopieFichiers(etat, muet);
            // Taken out before etat goes away, so that the check can wait for the removal once the
            // clock has been read.
            remplaces = etat.remplaces;
            // A successful copy leaves no message, so here any text at all stops the bench.
            verifie(muet, QString());
        };
        // xargs adds the names at the end of the command, so the target has to come first, through
        // -t.
        const QStringList argumentsCp{QStringLiteral("-0"), QStringLiteral("cp"),
                                      QStringLiteral("--preserve=timestamps"), QStringLiteral("-t"), cible};
        // Runs in the source directory, because the names in the list are relative to it.
        const auto cp = [&] { execute(QStringLiteral("xargs"), argumentsCp, source, fichierListe); };
        // The same copy made durable, as Brivelle makes it before it records the date.
        const auto cpSync = [&] {
            cp();
            // With -f, sync flushes the whole file system that holds the target, not just the
            // copied files.
            execute(QStringLiteral("sync"), {QStringLiteral("-f"), cible});
        };
        // rsync is given the very list of files that the others copy.
        const QStringList argumentsRsync{QStringLiteral("-a"), QStringLiteral("--from0"),
                                         QStringLiteral("--files-from=") + fichierListe,
                                         source + QLatin1Char('/'), cible + QLatin1Char('/')};
        const auto rsync = [&] { execute(QStringLiteral("rsync"), argumentsRsync); };
        const auto rsyncSync = [&] {
            rsync();
            execute(QStringLiteral("sync"), {QStringLiteral("-f"), cible});
        };
        // What the disk itself can do: the same bytes in one stream to one new file, then one flush.
        qint64 octets = 0;
        // The total serves both the heading of the tables and the mean size that decides whether
        // the floor is measured. 200 files with 900 Mio in all average 4.5 Mio and pass the limit
        // of 1 Mio; files of at most 16 Kio cannot.
        for (const QByteArray& nom : nomsNatifs)
            octets += QFileInfo(QString::fromUtf8(versNatif(source) + '/' + nom)).size();
        // For small files it says nothing: cp+sync itself is several times above it (each file is created
        // and named), so it is measured for large ones only.
        const bool avecPlancher = !nomsNatifs.isEmpty() && octets / nomsNatifs.size() >= (1 << 20);
        // Lies beside COPIE and not in it, so emptying or checking the copy directory does not
        // touch it. Both preparations delete it, which makes the floor write a new file each time.
        const QByteArray fichierPlancher = versNatif(racine_ + QStringLiteral("/PLANCHER"));
        const auto plancher = [&] { ecritEnUnFlux(versNatif(source), nomsNatifs, fichierPlancher); };
        const auto controle = [&] { verifieCopies(versNatif(source), cibleNative, nomsNatifs); };
        // The run is over for the user when CopieFichiers returns; the earlier copies it replaced are still
        // being removed. That is waited for here, untimed but shown, so that it slows no other tool.
        const auto controleBrivelle = [&](QList<double>& effacements) {
            QElapsedTimer chrono;
            chrono.start();
            // Comes before the check, which then looks at the directory once the removal has
            // ended.
            remplaces->attends();
            effacements.append(double(chrono.nsecsElapsed()) / 1e6);
            controle();
        };

        // Each timed run starts with the sources read again, so that no tool pays for the disk alone.
        const auto vide = [&] {
            ::unlink(fichierPlancher.constData());
            // Empties the target before the sources are read, so that the reading is the last
            // thing done before the sync.
            videRepertoire(cibleNative);
            relit(versNatif(source), nomsNatifs);
        };
        const auto ancienne = [&] {
            ::unlink(fichierPlancher.constData());
            // Works on the copies already in the target, so the directory must be filled before
            // the first call. The date is one day before the one given to the selection.
            vieillit(cibleNative, nomsNatifs, datePlancher().addDays(-1));
            relit(versNatif(source), nomsNatifs);
        };
        const auto candidats = [&](const std::function<void()>& prepare) {
            // The places are fixed, and affiche relies on them: 0 cp, 1 cp+sync, 2 rsync, 3
            // rsync+sync, 4 the floor, then the variants from 5. When the floor is not measured,
            // an empty function keeps its place so the variants do not shift.
            std::vector<Candidat> liste{{prepare, cp, controle},
                                        {prepare, cpSync, controle},
                                        {prepare, rsync, controle},
                                        {prepare, rsyncSync, controle},
                                        {prepare, avecPlancher ? std::function<void()>(plancher) : [] {}}};
            for (Variante& variante : variantes) {
                // The closures refer to locals of copie and to the variant itself, so the list
                // must not outlive this call.
                liste.push_back({prepare, [&brivelle, &variante] { brivelle(variante.accelerations); },
                                 [&controleBrivelle, &variante] { controleBrivelle(variante.effacements); }});
            }
            return liste;
        };
        // The warm-up round's removal is not one of the timed runs'.
        const auto prendEffacements = [&] {
            std::vector<QList<double>> mesures;
            for (Variante& variante : variantes) {
                // Five timed runs leave six entries; mid(1) keeps the last five, in step with the
                // durations. Clearing lets the second scenario start from nothing.
                mesures.push_back(variante.effacements.mid(1));
                variante.effacements.clear();
            }
            return mesures;
        };
        const auto vidages = [&] { return vidagesDuPeripherique(cible); };
        std::vector<Candidat> dansLeVide = candidats(vide);
        mesure(options_.executions, dansLeVide, vidages);
        // Has to be taken before the next mesure, which fills the same lists again.
        const std::vector<QList<double>> effacementsDansLeVide = prendEffacements();

        // The everyday case: the copy directory holds every file of an earlier copy, and the files that
        // changed since are older there than in the source.
        videRepertoire(cibleNative);
        // An untimed full copy that gives ancienne its files to age.
        rsync();
        std::vector<Candidat> parDessus = candidats(ancienne);
        mesure(options_.executions, parDessus, vidages);
        const std::vector<QList<double>> effacementsParDessus = prendEffacements();
        // COPIE serves every tree in turn, so nothing of this one may be left for the next.
        videRepertoire(cibleNative);
        ::unlink(fichierPlancher.constData());

        const auto affiche = [&](const char* titre, const std::vector<Candidat>& c,
                                 const std::vector<QList<double>>& effacements, bool avecToutCompris) {
            std::printf("  %s\n", titre);
            const auto rapports = [&](double b) {
                QString texte = rapport(b, c[0].mediane, "xargs cp") + QStringLiteral("   ") +
                                rapport(b, c[1].mediane, "cp+sync") + QStringLiteral("   ") +
                                rapport(b, c[3].mediane, "rsync+sync");
                // Without a measured floor, c[4] holds the time of an empty function, and a ratio
                // to it would mean nothing.
                if (avecPlancher)
                    texte += QStringLiteral("   ") + rapport(b, c[4].mediane, "plancher");
                return texte;
            };
            for (std::size_t v = 0; v < variantes.size(); ++v) {
                // The five tools come first, so variant v is at 5 + v.
                const Candidat& candidat = c[5 + v];
                ligne(variantes[v].nom.constData(), candidat.mediane,
                      rapports(candidat.mediane) + vidagesDe(candidat));
                ligne("    puis anciennes copies retirées", mediane(effacements[v]),
                      QStringLiteral("(après la fin, non compté)"));
                // Asked for only over an earlier copy; in an empty directory there are no old
                // copies to replace.
                if (avecToutCompris) {
                    // Each run with the removal of the old copies it replaced, as a user who quits at once
                    // waits for it.
                    QList<double> toutCompris;
                    for (qsizetype k = 0; k < candidat.durees.size(); ++k)
                        toutCompris.append(candidat.durees.at(k) + effacements[v].value(k));
                    // The sums are made run by run and the median taken afterwards: a run of 300
                    // ms with 40 ms of removal counts as 340. Adding the two medians could join
                    // figures from different runs.
                    ligne("    tout compris", mediane(toutCompris), rapports(mediane(toutCompris)));
                }
            }
            ligne("xargs -0 cp --preserve=timestamps", c[0].mediane, vidagesDe(c[0]));
            ligne("cp+sync (… && sync -f)", c[1].mediane,
                  (avecPlancher ? rapport(c[1].mediane, c[4].mediane, "plancher") : QString()) +
                      vidagesDe(c[1]));
            ligne("rsync -a --files-from", c[2].mediane, vidagesDe(c[2]));
            ligne("rsync+sync (… && sync -f)", c[3].mediane, vidagesDe(c[3]));
            if (avecPlancher)
                ligne("plancher : un flux, un fsync", c[4].mediane, vidagesDe(c[4]));
        };
        std::printf("  Copie de %lld fichiers (%.1f Mio), chaque copie vérifiée (octets, date, aucun "
                    "temporaire)\n",
                    qlonglong(selection.size()), double(octets) / (1 << 20));
        affiche("dans un répertoire vide", dansLeVide, effacementsDansLeVide, false);
        affiche("sur une copie antérieure", parDessus, effacementsParDessus, true);
    }

    // The start-up read of a brivelle.ini swollen with other keys, the program's own at its end: against
    // tools that read every line of the file once.
    void reglages() {
        // Written once, outside the timing; the three candidates then read the same file.
        const QString fichier = ecritGrosIni(racine_, options_.iniMio);
        RapporteurMuet muet;
        const auto brivelle = [&] {
            // Wipes what the previous run loaded. Otherwise the check below could pass on old
            // values although this run had read nothing.
            reinitialiseConfiguration();
            ChargeConfiguration(muet);
            // Both values stand in the last lines of the file, so they are right only if the
            // reading got to its end.
            if (configuration().typeCourant != TypeSource::PAS ||
                configuration().repertoireSource[TypeSource::BAS] != QStringLiteral("C:\\BASIC") ||
                !muet.dernierMessage.isEmpty()) {
                std::fprintf(stderr, "bench : brivelle.ini mal lu\n");
                std::exit(2);
            }
        };
        const auto wc = [&] {
            execute(QStringLiteral("wc"), {QStringLiteral("-l"), fichier}, {}, {}, {}, true);
        };
        const auto grep = [&] {
            // grep ends with status 1 when no line matches, which execute treats as a failure. The
            // "Type sources" line at the end of the file is the match it needs.
            execute(QStringLiteral("grep"),
                    {QStringLiteral("-ci"), QStringLiteral("^ *type sources *="), fichier}, {}, {}, {}, true);
        };
        const auto rien = [] {};
        std::vector<Candidat> candidats{{rien, brivelle}, {rien, wc}, {rien, grep}};
        mesure(options_.executions, candidats);
        std::printf("  Lecture au démarrage\n");
        ligne("Brivelle ChargeConfiguration", candidats[0].mediane,
              rapport(candidats[0].mediane, candidats[1].mediane, "wc -l") + QStringLiteral("   ") +
                  rapport(candidats[0].mediane, candidats[2].mediane, "grep -ci"));
        ligne("LC_ALL=C wc -l", candidats[1].mediane);
        ligne("LC_ALL=C grep -ci '^ *type sources *='", candidats[2].mediane);
    }

    // C:\BRIVELLE\brivelle.ini: other keys whose names start like the program's own and are not ASCII, so
    // that each is looked at closely, then the 17 keys.
    static QString ecritGrosIni(const QString& racine, int mio) {
        const QString chemin = racine + QStringLiteral("/BRIVELLE/brivelle.ini");
        QFile sortie(chemin);
        if (!sortie.open(QIODevice::WriteOnly))
            std::exit(2);
        QByteArray bloc = "[Initialisations]\r\n";
        // ecrit grows only when a block is written, so the loop ends right after a write, with at
        // least mio Mio on file. For 0 the body is not entered. The cast matters: 2048 << 20 would
        // not fit in a 32-bit int.
        for (qint64 ecrit = 0, n = 0; ecrit < qint64(mio) << 20; ++n) {
            bloc += "R\xC3\xA9glage d'un autre programme " + QByteArray::number(n) +
                    "=une valeur qui n'est pas pour Brivelle\r\n";
            // Writes in blocks of about 1 Mio, which keeps memory small whatever size is asked
            // for.
            if (bloc.size() >= (1 << 20)) {
                ecrit += bloc.size();
                if (sortie.write(bloc) != bloc.size())
                    std::exit(2);
                bloc.clear();
            }
        }
        // bloc is empty here after the loop, or still holds the section heading if the loop did
        // not run. These are the two lines that reglages checks; the space after PAS must not end
        // up in the value.
        bloc += "Type sources=PAS \r\nR\xC3\xA9pertoire sources BAS=C:\\BASIC\r\n";
        if (sortie.write(bloc) != bloc.size())
            std::exit(2);
        return chemin;
    }

private:
    // A run that said anything but what a success says measured nothing.
    static void verifie(RapporteurMuet& muet, const QString& attendu) {
        // Every text starts with the empty string, so when no message is expected the first test
        // cannot fail and the second does the work.
        if (!muet.dernierMessage.startsWith(attendu) ||
            (attendu.isEmpty() && !muet.dernierMessage.isEmpty())) {
            std::fprintf(stderr, "bench : message inattendu : %s\n", qPrintable(muet.dernierMessage));
            std::exit(2);
        }
        // Otherwise the success message of one run would still be there for a later run that said
        // nothing.
        muet.dernierMessage.clear();
    }

    // A reference: the options must live longer than this object, as they do in mesureIci.
    const Options& options_;
    QString racine_;
};

// The start-up read of the swollen brivelle.ini in a process of its own.
int modeMemoireReglages(const QString& racine) {
    // The map and the program directory belong to the process, so this one has to set them again
    // for itself.
    definitCarteLecteurs({{QLatin1Char('C'), racine}});
    definitRepertoireProgramme(QStringLiteral("C:\\BRIVELLE"));
    // Read before the work starts. A peak only rises, so the second figure shows how far the
    // reading pushed it.
    const long auDepart = picMemoireKio();
    RapporteurMuet muet;
    ChargeConfiguration(muet);
    // mesureIci reads this line back and expects exactly two numbers; anything else on standard
    // output would make it skip the result.
    std::printf("%ld %ld\n", auDepart, picMemoireKio());
    return 0;
}

// One listing and one copy of a tree in a process of their own, so that the peak is theirs alone.
int modeMemoire(const QString& racine, const QString& arbre) {
    definitCarteLecteurs({{QLatin1Char('C'), racine}});
    definitRepertoireProgramme(QStringLiteral("C:\\BRIVELLE"));
    configuration().extensionsListe[TypeSource::C] = extensionsListeParDefaut(TypeSource::C);
    configuration().extensionsCopie[TypeSource::C] = extensionsCopieParDefaut(TypeSource::C);
    const long auDepart = picMemoireKio();
    RapporteurMuet muet;
    EcritListe(TypeSource::C, formeLecteur(arbre), QStringLiteral("C:\\LISTES"), muet);
    // Empties the target, so the copy measured is one into an empty directory. The tree and LISTES
    // must be there already, made by the parent process.
    videRepertoire(versNatif(racine + QStringLiteral("/COPIE")));
    EtatCopie etat{formeLecteur(arbre), QStringLiteral("C:\\COPIE"),
                   configuration().extensionsCopie[TypeSource::C], QStringLiteral("C:\\DATES\\@maj_c.dat"),
                   datePlancher()};
    CopieFichiers(etat, muet);
    // Three numbers for mesureIci: the peak before, the peak after and the files reported as
    // copied. The last lets a reader see that the copy did take place.
    std::printf("%ld %ld %d\n", auDepart, picMemoireKio(), muet.entrees);
    return 0;
}

// Reads the command line from left to right, so a later option wins over an earlier one. An
// unknown argument prints the usage and ends with status 1, where failed measurements end with 2.
Options litOptions(const QStringList& arguments) {
    Options options;
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QString& a = arguments.at(i);
        // Empty when the option comes last. toInt then gives 0, which the options with a lower
        // bound raise: a final --executions means 1 run.
        const QString valeur = i + 1 < arguments.size() ? arguments.at(i + 1) : QString();
        if (a == QStringLiteral("--racine")) {
            options.racine = valeur;
            ++i;
        } else if (a == QStringLiteral("--executions")) {
            options.executions = std::max(1, valeur.toInt());
            ++i;
        } else if (a == QStringLiteral("--tailles")) {
            // A given list replaces the default sizes and does not add to them.
            options.tailles.clear();
            for (const QString& t : valeur.split(QLatin1Char(','), Qt::SkipEmptyParts))
                options.tailles.append(t.toInt());
            ++i;
        } else if (a == QStringLiteral("--gros")) {
            options.gros = valeur.toInt();
            ++i;
        } else if (a == QStringLiteral("--operations")) {
            options.liste = valeur.contains(QStringLiteral("liste"));
            options.copie = valeur.contains(QStringLiteral("copie"));
            // Leaving out "reglages" turns that case off through its size. An --ini placed later
            // on the command line turns it on again.
            if (!valeur.contains(QStringLiteral("reglages")))
                options.iniMio = 0;
            ++i;
        } else if (a == QStringLiteral("--ini")) {
            options.iniMio = std::max(0, valeur.toInt());
            ++i;
        } else if (a == QStringLiteral("--garde")) {
            options.garde = true;
        } else if (a == QStringLiteral("--parties")) {
            options.parties = true;
        } else if (a == QStringLiteral("--ecrivains")) {
            for (const QString& n : valeur.split(QLatin1Char(','), Qt::SkipEmptyParts))
                options.ecrivains.append(std::max(1, n.toInt()));
            ++i;
        } else if (a == QStringLiteral("--systemes")) {
            options.systemes = valeur.split(QLatin1Char(','), Qt::SkipEmptyParts);
            ++i;
        } else if (a == QStringLiteral("--images-seules")) {
            options.imagesSeules = true;
        } else if (a == QStringLiteral("--taille-image")) {
            options.gioImage = std::max(1, valeur.toInt());
            ++i;
        } else {
            std::fprintf(
                stderr,
                "usage : bench [--racine DOSSIER] [--executions N] [--tailles 1000,10000,100000] "
                "[--gros N] [--ini MIO] [--operations liste,copie,reglages] [--garde] [--parties] "
                "[--ecrivains 1,2,4] [--systemes ext4,xfs,btrfs [--images-seules] [--taille-image GIO]]\n");
            std::exit(1);
        }
    }
    // A run on an image measures the same cases there.
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        // Drops the options that concern images or the place of work, with their values, and keeps
        // the rest: "--executions 3 --systemes ext4 --parties" leaves "--executions 3 --parties".
        // With --systemes kept, a run on an image would set out to make images itself.
        const QString& a = arguments.at(i);
        if (a == QStringLiteral("--racine") || a == QStringLiteral("--systemes") ||
            a == QStringLiteral("--taille-image"))
            ++i;
        else if (a != QStringLiteral("--images-seules"))
            options.argumentsImages.append(a);
    }
    return options;
}

// Declared here because main calls it, and defined after main in the same unnamed namespace.
int mesureIci(const Options& options);

} // namespace

int main(int argc, char* argv[]) {
    QCoreApplication application(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    // The memory modes are how mesureIci starts this same program again. They are tested before
    // litOptions, which would reject them as unknown.
    if (arguments.size() == 4 && arguments.at(1) == QStringLiteral("--memoire"))
        return modeMemoire(arguments.at(2), arguments.at(3));
    if (arguments.size() == 3 && arguments.at(1) == QStringLiteral("--memoire-reglages"))
        return modeMemoireReglages(arguments.at(2));
    const Options options = litOptions(arguments);
    int statut = options.imagesSeules ? 0 : mesureIci(options);
    if (!options.systemes.isEmpty()) {
        const int surImages =
            mesureSurSystemes(options.systemes, options.argumentsImages,
                              options.racine.isEmpty() ? QDir::tempPath() : options.racine, options.gioImage);
        // The first failure is the one returned, but the images are measured even if the run here
        // failed.
        statut = statut != 0 ? statut : surImages;
    }
    return statut;
}

namespace {

// Every case in a working directory of the file system of `--racine` (or of the temporary directory).
int mesureIci(const Options& options) {
    // The X's are replaced to make a new directory, so the bench works and cleans up only inside
    // its own, even when --racine names one that holds other things.
    QTemporaryDir temporaire(options.racine.isEmpty()
                                 ? QDir::tempPath() + QStringLiteral("/brivelle-bench-XXXXXX")
                                 : options.racine + QStringLiteral("/brivelle-bench-XXXXXX"));
    if (!temporaire.isValid()) {
        std::fprintf(stderr, "bench : répertoire de travail impossible\n");
        return 2;
    }
    temporaire.setAutoRemove(!options.garde);
    const QString racine = temporaire.path();
    std::printf("Brivelle bench : %s, médianes de %d exécutions à cache chaud\n", qPrintable(racine),
                options.executions);
    std::printf("Système de fichiers : %s\n", qPrintable(decritSysteme(racine)));
    // Sets up drive C and its directories before any tree is generated or measured.
    Banc banc(options, racine);

    for (const int taille : options.tailles) {
        const QString arbre = QStringLiteral("ARBRE%1").arg(taille);
        // The last argument depends on the size alone, so each run of the bench asks for the same
        // tree.
        genereArbreSources(versNatif(racine + QLatin1Char('/') + arbre), taille, std::uint32_t(taille));
        std::printf("\nArbre de %d fichiers de 0 à 16 Kio\n", taille);
        // Shows the heading before the long measurement, even when the output goes to a file or a
        // pipe and is buffered.
        std::fflush(stdout);
        if (options.liste)
            banc.liste(arbre);
        if (options.copie)
            banc.copie(arbre);
        std::fflush(stdout);
    }
    if (options.iniMio > 0) {
        std::printf("\nbrivelle.ini de %d Mio d'autres clés\n", options.iniMio);
        banc.reglages();
        QProcess processus;
        // Runs after reglages, which wrote the file it reads, and before that file is removed
        // below.
        processus.start(QCoreApplication::applicationFilePath(),
                        {QStringLiteral("--memoire-reglages"), racine});
        processus.waitForFinished(-1);
        // simplified() strips the final line break, so splitting at the spaces gives just the
        // numbers.
        const QList<QByteArray> valeurs = processus.readAllStandardOutput().simplified().split(' ');
        if (valeurs.size() == 2) {
            // The figures come in Kio: 51200 is shown as 50.0 Mio.
            std::printf("  Pic de mémoire de la lecture : %.1f Mio (%.1f Mio au départ)\n",
                        valeurs[1].toDouble() / 1024, valeurs[0].toDouble() / 1024);
        }
        std::fflush(stdout);
        // The memory run of the listing and the copy further down then finds no brivelle.ini.
        QFile::remove(racine + QStringLiteral("/BRIVELLE/brivelle.ini"));
    }
    if (options.gros > 0 && options.copie) {
        genereGrosFichiers(versNatif(racine + QStringLiteral("/GROS")), options.gros, 200);
        std::printf("\n%d fichiers de 1 à 8 Mio\n", options.gros);
        banc.copie(QStringLiteral("GROS"));
        std::fflush(stdout);
    }
    if (!options.tailles.isEmpty()) {
        // The sizes are in the order the user gave, so the largest has to be looked for. Its tree
        // is still on disk under the name the loop above gave it.
        const int plusGrand = *std::max_element(options.tailles.begin(), options.tailles.end());
        QProcess processus;
        processus.start(QCoreApplication::applicationFilePath(),
                        {QStringLiteral("--memoire"), racine, QStringLiteral("ARBRE%1").arg(plusGrand)});
        processus.waitForFinished(-1);
        const QList<QByteArray> valeurs = processus.readAllStandardOutput().simplified().split(' ');
        // If the child failed or printed something else, the line is left out and the bench still
        // succeeds.
        if (valeurs.size() == 3) {
            std::printf("\nPic de mémoire pour la liste et la copie de %d fichiers : %.1f Mio (%.1f Mio au "
                        "départ, %s fichiers copiés)\n",
                        plusGrand, valeurs[1].toDouble() / 1024, valeurs[0].toDouble() / 1024,
                        valeurs[2].constData());
        }
    }
    return 0;
}

} // namespace
