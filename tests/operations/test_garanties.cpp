#include "dates.h"
#include "lecteurstemporaires.h"
#include "nomsdifficiles.h"
#include "rapporteurenregistreur.h"

#include "operations/copie.h"
#include "systeme/dossier.h"
#include "systeme/horloge.h"
#include "systeme/lecteurs.h"
#include "systeme/temporaires.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QRandomGenerator>

#include <gtest/gtest.h>

#include <atomic>
#include <csignal>
#include <fcntl.h>
#include <sched.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace brivelle {
namespace {

// What a copy run promises whatever happens around it: a file saved during the run is copied by the next
// one, a file rewritten while it is copied is never taken half-way, holes stay holes, and what a killed
// run left is removed by the next one while every copy stays old or new.

const QString Source = QStringLiteral("C:\\SRC");
const QString Copie = QStringLiteral("D:\\COPIE");
const QString FichierDate = QStringLiteral("C:\\SRC\\@maj_c.dat");

QStringList restes(const LecteursTemporaires& lecteurs, const QString& repertoire) {
    return QDir(lecteurs.natif(repertoire))
        .entryList({QStringLiteral(".~brivelle-*")}, QDir::AllEntries | QDir::Hidden);
}

// A process number that no process has any more.
pid_t processusTermine() {
    const pid_t enfant = ::fork();
    if (enfant == 0)
        ::_exit(0);
    ::waitpid(enfant, nullptr, 0);
    return enfant;
}

TEST(GarantiesCopie, lePlancherEstLHeureDuChoixDesFichiers) {
    LecteursTemporaires lecteurs;
    lecteurs.ecrit(joint(Source, "a.c"), "a", le(2001, 1, 1, 0, 0));
    lecteurs.ecrit(joint(Source, "b.c"), "b", le(2001, 1, 1, 0, 0));
    lecteurs.creeRepertoire(Copie);
    // The files are chosen at 10:00; the run ends at 10:05.
    int appels = 0;
    definitHorloge([&] { return appels++ == 0 ? le(2024, 1, 1, 10, 0, 0) : le(2024, 1, 1, 10, 5, 0); });

    RapporteurEnregistreur rapporteur;
    // The user saves a file while the run copies: later than the choice, earlier than the end.
    rapporteur.pendantEntree = [&](const QString&) {
        if (!lecteurs.existe(joint(Source, "tardif.c")))
            lecteurs.ecrit(joint(Source, "tardif.c"), "tardif", le(2024, 1, 1, 10, 2, 0));
    };
    EtatCopie etat{Source, Copie, {"c"}, FichierDate, le(1999, 1, 1, 0, 0)};
    CopieFichiers(etat, rapporteur);
    EXPECT_EQ(lecteurs.lit(FichierDate), "#2024-01-01 10:00:00#\r\n");
    EXPECT_EQ(etat.plancher, le(2024, 1, 1, 10, 0));
    EXPECT_FALSE(lecteurs.existe(joint(Copie, "tardif.c")));

    rapporteur.entrees.clear();
    rapporteur.pendantEntree = nullptr;
    CopieFichiers(etat, rapporteur);
    EXPECT_EQ(rapporteur.entrees, QStringList{"N° 1 : tardif.c"});
    EXPECT_EQ(lecteurs.lit(joint(Copie, "tardif.c")), "tardif");
}

// One run while an editor keeps saving one file of C:\SRC (mobile.c unless said), a byte longer or shorter
// each time.
struct RunPendantEdition {
    std::vector<RapporteurEnregistreur::Message> messages;
    QByteArray copie;
    QByteArray fichierDate;
    QStringList restes;
};

RunPendantEdition copiePendantEdition(const QByteArray& gros,
                                      const QString& nom = QStringLiteral("mobile.c")) {
    LecteursTemporaires lecteurs;
    lecteurs.ecrit(joint(Source, "a.c"), "a", le(2001, 1, 1, 0, 0));
    lecteurs.creeRepertoire(Copie);
    EXPECT_TRUE(ecritSous(lecteurs.natif(Source), nom, gros));
    EXPECT_TRUE(dateSous(lecteurs.natif(Source), nom, le(2001, 1, 1, 0, 0).toSecsSinceEpoch()));
    EXPECT_TRUE(ecritSous(lecteurs.natif(Copie), nom, "ancienne copie"));
    lecteurs.ecrit(FichierDate, "#1999-01-01 00:00:00#\r\n");

    std::atomic<bool> fin = false;
    std::atomic<bool> parti = false;
    const QByteArray chemin = QFile::encodeName(lecteurs.natif(Source)) + '/' + versNatif(nom);
    std::thread editeur([&] {
        const int fd = ::open(chemin.constData(), O_WRONLY);
        for (long i = 0; !fin; ++i) {
            [[maybe_unused]] const int t = ::ftruncate(fd, gros.size() + i % 2);
            const timespec dates[2] = {{0, UTIME_OMIT}, {1000000000 + i, 0}};
            ::futimens(fd, dates);
            parti = true;
        }
        ::close(fd);
    });
    while (!parti)
        std::this_thread::yield();
    RapporteurEnregistreur rapporteur;
    // A name without a dot has no extension: the empty extension takes it.
    EtatCopie etat{Source, Copie, {"c", ""}, FichierDate, le(1999, 1, 1, 0, 0)};
    CopieFichiers(etat, rapporteur);
    fin = true;
    editeur.join();
    if (etat.remplaces)
        etat.remplaces->attends();
    return {rapporteur.messages, litSous(lecteurs.natif(Copie), nom), lecteurs.lit(FichierDate),
            restes(lecteurs, Copie)};
}

TEST(GarantiesCopie, unFichierQuiChangePendantSaCopieNEstPasPris) {
    const QByteArray gros(32 << 20, 'g');
    // On a loaded machine the editor may sleep through every attempt of a run; such a run copied a file
    // that did not change, and must have copied it whole. Another run is then tried.
    bool refuse = false;
    for (int run = 0; run < 5 && !refuse; ++run) {
        const RunPendantEdition resultat = copiePendantEdition(gros);
        EXPECT_TRUE(resultat.restes.isEmpty());
        if (resultat.messages.empty()) {
            EXPECT_TRUE(resultat.copie == gros || resultat.copie == gros + QByteArray(1, '\0'));
            continue;
        }
        refuse = true;
        ASSERT_EQ(resultat.messages.size(), 1u);
        EXPECT_EQ(resultat.messages[0].icone, Icone::Critique);
        EXPECT_TRUE(resultat.messages[0].texte.contains(
            QStringLiteral("Le fichier C:\\SRC\\mobile.c a changé pendant sa copie")))
            << resultat.messages[0].texte.toStdString();
        EXPECT_EQ(resultat.copie, "ancienne copie");
        EXPECT_EQ(resultat.fichierDate, "#1999-01-01 00:00:00#\r\n");
    }
    EXPECT_TRUE(refuse) << "five runs copied mobile.c while it was being rewritten, without a word";
}

// The refusal names the file exactly, whatever its name holds, and then the number of attempts.
TEST(GarantiesCopie, leFichierQuiChangePendantSaCopieEstNommeTelQuel) {
    const QByteArray gros(32 << 20, 'g');
    for (const QString& nom : nomsDifficiles()) {
        bool refuse = false;
        for (int run = 0; run < 5 && !refuse; ++run) {
            const RunPendantEdition resultat = copiePendantEdition(gros, nom);
            if (resultat.messages.empty())
                continue;
            refuse = true;
            ASSERT_EQ(resultat.messages.size(), 1u) << nom.toStdString();
            EXPECT_EQ(resultat.messages[0].texte,
                      QStringLiteral("La copie s'est arrêtée au fichier ") + nom +
                          QStringLiteral(
                              " ; les fichiers déjà copiés le restent et la date de dernière mise à jour "
                              "n'a pas changé.\nLe fichier C:\\SRC\\") +
                          nom +
                          QStringLiteral(
                              " a changé pendant sa copie, 3 fois de suite ; enregistrez-le puis relancez "
                              "la copie."))
                << nom.toStdString();
            EXPECT_EQ(resultat.copie, "ancienne copie") << nom.toStdString();
        }
        EXPECT_TRUE(refuse) << "five runs copied " << nom.toStdString() << " while it was being rewritten";
    }
}

TEST(GarantiesCopie, lesTrousRestentDesTrous) {
    LecteursTemporaires lecteurs;
    lecteurs.creeRepertoire(Copie);
    const QByteArray chemin = QFile::encodeName(lecteurs.natif(joint(Source, "creux.c")));
    lecteurs.ecrit(joint(Source, "creux.c"), "début");
    const qint64 taille = qint64(4) << 30;
    {
        const int fd = ::open(chemin.constData(), O_WRONLY);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(::pwrite(fd, "milieu", 6, taille / 2), 6);
        ASSERT_EQ(::ftruncate(fd, taille), 0);
        ::close(fd);
    }
    lecteurs.dateModification(joint(Source, "creux.c"), le(2001, 1, 1, 0, 0));

    RapporteurEnregistreur rapporteur;
    EtatCopie etat{Source, Copie, {"c"}, FichierDate, le(1999, 1, 1, 0, 0)};
    CopieFichiers(etat, rapporteur);

    EXPECT_TRUE(rapporteur.messages.empty());
    struct stat copie;
    const QByteArray cheminCopie = QFile::encodeName(lecteurs.natif(joint(Copie, "creux.c")));
    ASSERT_EQ(::stat(cheminCopie.constData(), &copie), 0);
    EXPECT_EQ(copie.st_size, taille);
    EXPECT_LT(copie.st_blocks * 512, 1 << 20);
    const int fd = ::open(cheminCopie.constData(), O_RDONLY);
    char lu[6] = {};
    EXPECT_EQ(::pread(fd, lu, 6, taille / 2), 6);
    EXPECT_EQ(QByteArray(lu, 6), "milieu");
    EXPECT_EQ(::pread(fd, lu, 6, 0), 6);
    EXPECT_EQ(QByteArray(lu, 6), QByteArray("début").left(6));
    ::close(fd);
}

// What runs that are over left is removed by the next run, in the copy directory and in the source directory;
// a leftover is known by the lock its writer no longer holds, not by the process number in its name (here
// one of a process that is gone, init's, and this process's own). A live writer's files, a directory and
// others' files stay.
TEST(GarantiesCopie, lesRestesDUneCopieTueeSontRetiresLaFoisSuivante) {
    LecteursTemporaires lecteurs;
    lecteurs.ecrit(joint(Source, "a.c"), "a", le(2001, 1, 1, 0, 0));
    const QStringList morts = {QStringLiteral(".~brivelle-%1-abc").arg(processusTermine()),
                               QStringLiteral(".~brivelle-%1-abc-0").arg(processusTermine()),
                               QStringLiteral(".~brivelle-1-abc"),
                               QStringLiteral(".~brivelle-1-abc-7"),
                               QStringLiteral(".~brivelle-%1-abc").arg(::getpid()),
                               QStringLiteral(".~brivelle-ancienforme")};
    std::vector<std::shared_ptr<Proprietaire>> vivants;
    std::vector<Descripteur> enCours;
    QMap<QString, QStringList> attendus;
    for (const QString& repertoire : {Source, Copie}) {
        for (const QString& mort : morts)
            lecteurs.ecrit(joint(repertoire, mort), QByteArray(1000, 'x'));
        lecteurs.ecrit(joint(repertoire, ".~autre"), "pas à nous");
        lecteurs.creeRepertoire(joint(repertoire, ".~brivelle-dossier"));
        const Descripteur dossier(
            ::open(QFile::encodeName(lecteurs.natif(repertoire)).constData(), O_RDONLY | O_DIRECTORY));
        vivants.push_back(Proprietaire::cree(dossier.get()));
        ASSERT_TRUE(vivants.back());
        QByteArray temporaire;
        enCours.emplace_back(vivants.back()->creeTemporaire(0644, temporaire));
        attendus[repertoire] =
            QStringList{QString::fromLatin1(vivants.back()->nom()), QString::fromLatin1(temporaire),
                        QStringLiteral(".~brivelle-dossier")};
        attendus[repertoire].sort();
    }

    RapporteurEnregistreur rapporteur;
    EtatCopie etat{Source, Copie, {"c"}, FichierDate, le(1999, 1, 1, 0, 0)};
    CopieFichiers(etat, rapporteur);
    etat.remplaces->attends();

    EXPECT_TRUE(rapporteur.messages.empty());
    for (const QString& repertoire : {Source, Copie}) {
        QStringList presents = restes(lecteurs, repertoire);
        presents.sort();
        EXPECT_EQ(presents, attendus.value(repertoire)) << repertoire.toStdString();
        EXPECT_TRUE(lecteurs.existe(joint(repertoire, ".~autre")));
    }
}

// Every run sweeps its copy directory, even one that finds nothing to copy.
TEST(GarantiesCopie, uneCopieQuiNeCopieRienRetireQuandMemeLesRestes) {
    const struct {
        const char* cas;
        QStringList fichiers;
        QString message;
    } cas[] = {
        {"aucun fichier", {}, QStringLiteral("Pas de fichier à traiter !")},
        {"aucun fichier récent",
         {"vieux.c"},
         QStringLiteral("Pas de fichier à traiter avec les extensions de copie !")},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(c.cas);
        LecteursTemporaires lecteurs;
        lecteurs.creeRepertoire(Source);
        for (const QString& fichier : c.fichiers)
            lecteurs.ecrit(joint(Source, fichier), "vieux", le(1990, 1, 1, 0, 0));
        for (const char* reste : {".~brivelle-1-abc", ".~brivelle-1-abc-0", ".~brivelle-1-abc-1"})
            lecteurs.ecrit(joint(Copie, QString::fromLatin1(reste)), QByteArray(4096, 'x'));

        RapporteurEnregistreur rapporteur;
        EtatCopie etat{Source, Copie, {"c"}, FichierDate, le(1999, 1, 1, 0, 0)};
        CopieFichiers(etat, rapporteur);
        ASSERT_EQ(rapporteur.messages.size(), 1u);
        EXPECT_EQ(rapporteur.messages[0].texte, c.message);
        EXPECT_TRUE(restes(lecteurs, Copie).isEmpty()) << restes(lecteurs, Copie).join(' ').toStdString();
    }
}

// A run killed while it removes the earlier copies it replaced leaves the rest under hidden names; the next
// run removes them, even when it has nothing to copy.
TEST(GarantiesCopie, uneCopieTueePendantLeRetraitDesAnciennesLaisseLeResteALaSuivante) {
    LecteursTemporaires lecteurs;
    for (int i = 0; i < 300; ++i) {
        const QString nom = QStringLiteral("f%1.c").arg(i);
        lecteurs.ecrit(joint(Source, nom), "source", le(2001, 1, 1, 0, 0));
        lecteurs.ecrit(joint(Copie, nom), QByteArray(64 * 1024, 'a'));
    }
    int tube[2];
    ASSERT_EQ(::pipe(tube), 0);
    const pid_t enfant = ::fork();
    ASSERT_GE(enfant, 0);
    if (enfant == 0) {
        RapporteurEnregistreur rapporteur;
        EtatCopie etat{Source, Copie, {"c"}, FichierDate, le(1999, 1, 1, 0, 0)};
        CopieFichiers(etat, rapporteur);
        const char fini = rapporteur.messages.empty() ? 'o' : 'n';
        [[maybe_unused]] const ssize_t e = ::write(tube[1], &fini, 1);
        ::pause();
        ::_exit(0);
    }
    char fini = 0;
    ASSERT_EQ(::read(tube[0], &fini, 1), 1);
    ::kill(enfant, SIGKILL);
    ::waitpid(enfant, nullptr, 0);
    ::close(tube[0]);
    ::close(tube[1]);
    ASSERT_EQ(fini, 'o');
    for (int i = 0; i < 300; ++i)
        EXPECT_EQ(lecteurs.lit(joint(Copie, QStringLiteral("f%1.c").arg(i))), "source");

    RapporteurEnregistreur rapporteur;
    EtatCopie etat{Source, Copie, {"c"}, FichierDate, le(2030, 1, 1, 0, 0)};
    CopieFichiers(etat, rapporteur);
    ASSERT_EQ(rapporteur.messages.size(), 1u);
    EXPECT_EQ(rapporteur.messages[0].texte,
              QStringLiteral("Pas de fichier à traiter avec les extensions de copie !"));
    EXPECT_TRUE(restes(lecteurs, Copie).isEmpty()) << restes(lecteurs, Copie).size();
}

// A run in another process-number space (a container, a sandbox) bears there a number that, here, no process
// has: the sweeps of this space never take its prepared copies for leftovers, because its writer's lock says
// it is alive. As root only: making such a space takes it.
TEST(GarantiesCopie, uneCopieDUnAutreEspaceDeProcessusNEstJamaisTouchee) {
    if (::geteuid() != 0)
        GTEST_SKIP() << "un espace de numéros de processus ne se crée qu'en root";
    LecteursTemporaires lecteurs;
    const int nombre = 60;
    for (int i = 0; i < nombre; ++i) {
        const QString nom = QStringLiteral("f%1.c").arg(i);
        lecteurs.ecrit(joint(Source, nom), QByteArray(512 * 1024, char('a' + i % 26)), le(2001, 1, 1, 0, 0));
        lecteurs.ecrit(joint(Copie, nom), "ancienne");
    }
    const pid_t numero = processusTermine();
    const pid_t enfant = ::fork();
    ASSERT_GE(enfant, 0);
    if (enfant == 0) {
        if (::unshare(CLONE_NEWPID) != 0)
            ::_exit(10);
        const pid_t premier = ::fork(); // number 1 of the new space
        if (premier == 0) {
            // Its next number is the one that no process of the test's space bears.
            QFile dernier(QStringLiteral("/proc/sys/kernel/ns_last_pid"));
            if (!dernier.open(QIODevice::WriteOnly) || dernier.write(QByteArray::number(numero - 1)) < 0)
                ::_exit(11);
            dernier.close();
            const pid_t copieur = ::fork();
            if (copieur == 0) {
                if (::getpid() != numero)
                    ::_exit(12);
                RapporteurEnregistreur rapporteur;
                EtatCopie etat{Source, Copie, {"c"}, FichierDate, le(1999, 1, 1, 0, 0)};
                CopieFichiers(etat, rapporteur);
                ::_exit(rapporteur.messages.empty() && rapporteur.entrees.size() == nombre ? 0 : 1);
            }
            int etat = 0;
            ::waitpid(copieur, &etat, 0);
            ::_exit(WIFEXITED(etat) ? WEXITSTATUS(etat) : 13);
        }
        int etat = 0;
        ::waitpid(premier, &etat, 0);
        ::_exit(WIFEXITED(etat) ? WEXITSTATUS(etat) : 13);
    }
    // Sweeps of the copy directory, one after another, all through the other run.
    const Valeur<Dossier> copie = Dossier::ouvre(Copie);
    ASSERT_TRUE(copie);
    int balayages = 0;
    int etat = 0;
    while (::waitpid(enfant, &etat, WNOHANG) == 0) {
        copie->retireRestes();
        ++balayages;
    }
    ASSERT_TRUE(WIFEXITED(etat));
    if (WEXITSTATUS(etat) == 10 || WEXITSTATUS(etat) == 11)
        GTEST_SKIP() << "pas d'espace de numéros de processus ici (" << WEXITSTATUS(etat) << ")";
    EXPECT_EQ(WEXITSTATUS(etat), 0) << "la copie de l'autre espace a échoué après " << balayages
                                    << " balayages";
    EXPECT_GT(balayages, 1);
    for (int i = 0; i < nombre; ++i) {
        EXPECT_EQ(lecteurs.lit(joint(Copie, QStringLiteral("f%1.c").arg(i))),
                  QByteArray(512 * 1024, char('a' + i % 26)));
    }
    // The other run ended without waiting for the removal of its old copies: once it is gone, they are
    // leftovers, and the next sweep takes them.
    copie->retireRestes();
    EXPECT_TRUE(restes(lecteurs, Copie).isEmpty());
}

// Over an earlier copy, the run ends before the old files are removed: when it returns every name holds
// its new copy and the date is written; the old files only wait under the run's own hidden names, and go.
// A second run that starts meanwhile is not in their way.
TEST(GarantiesCopie, lesAnciennesCopiesPartentApresLaFinDeLaCopie) {
    LecteursTemporaires lecteurs;
    QStringList noms;
    for (int i = 0; i < 200; ++i) {
        const QString nom = QStringLiteral("f%1.c").arg(i);
        noms.append(nom);
        lecteurs.ecrit(joint(Source, nom), "source " + nom.toLatin1(), le(2001, 1, 1, 0, 0));
        lecteurs.ecrit(joint(Copie, nom), QByteArray(16 * 1024, 'a'));
    }
    const QString propres = QStringLiteral(".~brivelle-%1-").arg(::getpid());

    RapporteurEnregistreur rapporteur;
    EtatCopie etat{Source, Copie, {"c"}, FichierDate, le(1999, 1, 1, 0, 0)};
    CopieFichiers(etat, rapporteur);
    ASSERT_TRUE(rapporteur.messages.empty());
    ASSERT_TRUE(etat.remplaces);
    EXPECT_NE(lecteurs.lit(FichierDate), QByteArray());
    for (const QString& nom : noms)
        EXPECT_EQ(lecteurs.lit(joint(Copie, nom)), "source " + nom.toLatin1()) << nom.toStdString();
    for (const QString& reste : restes(lecteurs, Copie))
        EXPECT_TRUE(reste.startsWith(propres)) << reste.toStdString();

    const std::shared_ptr<Effaceur> premier = etat.remplaces;
    for (const QString& nom : noms.mid(0, 50))
        lecteurs.ecrit(joint(Source, nom), "encore " + nom.toLatin1(), le(2030, 1, 1, 0, 0));
    rapporteur.entrees.clear();
    CopieFichiers(etat, rapporteur);
    EXPECT_TRUE(rapporteur.messages.empty());
    EXPECT_EQ(rapporteur.entrees.size(), 50);
    premier->attends();
    etat.remplaces->attends();
    EXPECT_TRUE(restes(lecteurs, Copie).isEmpty()) << restes(lecteurs, Copie).join(' ').toStdString();
    for (const QString& nom : noms)
        EXPECT_EQ(lecteurs.lit(joint(Copie, nom)),
                  (noms.indexOf(nom) < 50 ? "encore " : "source ") + nom.toLatin1());
}

// A run killed at a random moment, many times: every copy is its earlier version or its source, never a
// part; the date file is old or, only once every copy is new, new; the next run removes what was left and
// copies everything.
TEST(GarantiesCopie, uneCopieTueeNImporteQuandNeLaissePasDeFichierPartiel) {
    LecteursTemporaires lecteurs;
    QStringList noms;
    QMap<QString, QByteArray> sources;
    for (int i = 0; i < 120; ++i) {
        const QString nom = QStringLiteral("f%1.c").arg(i);
        sources[nom] = QByteArray(i % 10 == 0 ? (2 << 20) + i : 4096 + i, char('a' + i % 26));
        noms.append(nom);
    }
    const QByteArray dateAvant = "#1999-01-01 00:00:00#\r\n";
    const auto prepare = [&] {
        QDir(lecteurs.natif(Copie)).removeRecursively();
        for (qsizetype i = 0; i < noms.size(); ++i) {
            lecteurs.ecrit(joint(Source, noms.at(i)), sources.value(noms.at(i)), le(2001, 1, 1, 0, 0));
            if (i % 2 == 0)
                lecteurs.ecrit(joint(Copie, noms.at(i)), "ancienne " + noms.at(i).toLatin1());
        }
        lecteurs.ecrit(FichierDate, dateAvant);
    };
    const auto lance = [&] {
        RapporteurEnregistreur rapporteur;
        EtatCopie etat{Source, Copie, {"c"}, FichierDate, le(1999, 1, 1, 0, 0)};
        CopieFichiers(etat, rapporteur);
        // The earlier copies it replaced are removed after it returns.
        if (etat.remplaces)
            etat.remplaces->attends();
        for (const auto& message : rapporteur.messages)
            ADD_FAILURE() << message.texte.toStdString();
        return rapporteur.messages.empty() && rapporteur.entrees.size() == noms.size();
    };

    prepare();
    QElapsedTimer chrono;
    chrono.start();
    ASSERT_TRUE(lance());
    const qint64 duree = std::max<qint64>(chrono.nsecsElapsed() / 1000, 1000);

    for (int essai = 0; essai < 12; ++essai) {
        prepare();
        const pid_t enfant = ::fork();
        ASSERT_GE(enfant, 0);
        if (enfant == 0)
            ::_exit(lance() ? 0 : 1);
        const qint64 apres = QRandomGenerator::global()->bounded(duree);
        ::usleep(useconds_t(apres));
        ::kill(enfant, SIGKILL);
        ::waitpid(enfant, nullptr, 0);
        SCOPED_TRACE(QStringLiteral("tuée après %1 µs sur %2").arg(apres).arg(duree).toStdString());

        const bool dateNouvelle = lecteurs.lit(FichierDate) != dateAvant;
        for (qsizetype i = 0; i < noms.size(); ++i) {
            const QString chemin = joint(Copie, noms.at(i));
            const QByteArray contenu = lecteurs.lit(chemin);
            const bool nouvelle = contenu == sources.value(noms.at(i));
            const bool ancienne =
                i % 2 == 0 ? contenu == "ancienne " + noms.at(i).toLatin1() : !lecteurs.existe(chemin);
            EXPECT_TRUE(nouvelle || ancienne) << noms.at(i).toStdString();
            EXPECT_TRUE(nouvelle || !dateNouvelle) << noms.at(i).toStdString();
        }

        ASSERT_TRUE(lance());
        EXPECT_TRUE(restes(lecteurs, Copie).isEmpty()) << restes(lecteurs, Copie).join(' ').toStdString();
        EXPECT_TRUE(restes(lecteurs, Source).isEmpty());
        for (const QString& nom : noms)
            EXPECT_EQ(lecteurs.lit(joint(Copie, nom)), sources.value(nom)) << nom.toStdString();
    }
}

} // namespace
} // namespace brivelle
