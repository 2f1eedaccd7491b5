// Measures the PDF of a set of sources, printed as the window prints it (A4 and its binder margins, line
// numbers, highlighting of C), against the pairs a user would run instead: enscript and a2ps, each piped
// into ps2pdf. Not a test: it prints medians, pages per second, ratios and the peak memory.

#include "histoires.h"
#include "mesures.h"

#include "commandes/impressionpdf.h"
#include "commandes/preparationimpression.h"
#include "impression/memoire/marques.h"
#include "impression/memoire/versionsimprimees.h"
#include "impression/page/miseenpagefeuille.h"
#include "impression/texte/pagecode.h"
#include "systeme/fichierlu.h"
#include "systeme/lecteurs.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QProcess>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <algorithm>
#include <array>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <functional>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace brivelle;
using namespace brivelle::mesure;

namespace {

// Source-like lines: indentation by tabs or spaces, words, now and then a line too long for the page.
QByteArray genereSource(int lignes, QRandomGenerator& hasard) {
    static const char* const mots[] = {"int",    "return", "static",  "const",  "char",     "if",
                                       "else",   "for",    "while",   "compte", "tampon",   "longueur",
                                       "(void)", "{",      "}",       ";",      "/*",       "*/",
                                       "=",      "+",      "fichier", "ligne",  "resultat", "0x1F"};
    QByteArray texte;
    for (int i = 0; i < lignes; ++i) {
        const int retrait = int(hasard.bounded(4));
        texte += hasard.bounded(2) ? QByteArray(retrait, '\t') : QByteArray(retrait * 4, ' ');
        const int nombre = hasard.bounded(100) < 3 ? 40 : int(hasard.bounded(1, 12));
        for (int m = 0; m < nombre; ++m) {
            texte += mots[hasard.bounded(int(std::size(mots)))];
            texte += ' ';
        }
        texte += '\n';
    }
    return texte;
}

[[noreturn]] void abandonne(const QString& raison) {
    std::fprintf(stderr, "bench_impression : %s\n", qPrintable(raison));
    std::exit(2);
}

QByteArray execute(const QString& programme, const QStringList& arguments) {
    QProcess processus;
    processus.start(programme, arguments);
    if (!processus.waitForFinished(-1) || processus.exitStatus() != QProcess::NormalExit ||
        processus.exitCode() != 0)
        abandonne(programme + QStringLiteral(" a échoué : ") +
                  QString::fromLocal8Bit(processus.readAllStandardError()));
    return processus.readAllStandardOutput();
}

int pagesPdf(const QString& pdf) {
    static const QRegularExpression pages(QStringLiteral("Pages:\\s+(\\d+)"));
    return pages.match(QString::fromUtf8(execute(QStringLiteral("pdfinfo"), {pdf}))).captured(1).toInt();
}

// The paper, as pdfinfo names it ("595 x 842 pts (A4)"), for each tool may have its own.
QString formatPdf(const QString& pdf) {
    static const QRegularExpression format(QStringLiteral("Page size:\\s+(.*)"));
    return format.match(QString::fromUtf8(execute(QStringLiteral("pdfinfo"), {pdf}))).captured(1).trimmed();
}

// The files Brivelle and the others print, in the same order.
QStringList sourcesDe(const QString& dossier) {
    return QDir(dossier).entryList(QDir::Files, QDir::Name);
}

QString entreApostrophes(const QString& mot) {
    QString cite = mot;
    cite.replace(QLatin1Char('\''), QStringLiteral("'\\''"));
    return QLatin1Char('\'') + cite + QLatin1Char('\'');
}

qint64 horlogeMonotone() {
    timespec t;
    ::clock_gettime(CLOCK_MONOTONIC, &t);
    return qint64(t.tv_sec) * 1000000000 + t.tv_nsec;
}

// The print as the window makes it, in a process of its own so that its peak memory is Brivelle's alone:
// "sheets files peak-KiB processor-ms". The versions it keeps go to the hidden folder of `dossier`, unless
// `retenir` is off: then they are dropped at the end, as after a cancelled print, and the next print compares
// with the same ones.
int modeImpression(const QString& dossier, const QString& pdf, bool marquer, bool retenir,
                   bool pagesModifiees) {
    definitCarteLecteurs({{QLatin1Char('C'), dossier}});
    const QStringList noms = sourcesDe(dossier);
    OptionsImpression options = OptionsParDefaut(TypeSource::C);
    options.marquerChangements = marquer;
    options.pagesModifieesSeulement = pagesModifiees;
    const std::unique_ptr<TravailImpression> travail =
        PrepareTravail(QStringLiteral("C:\\"), noms, TypeSource::C, options, MiseEnPageParDefaut(),
                       QDateTime::currentDateTime());
    const BilanImpression bilan =
        ImprimeEnPdf(*travail, pdf, MiseEnPageParDefaut(), QStringLiteral("mesure"));
    // As the window ends a print that went well: the versions printed become those the next print compares
    // with.
    if (retenir)
        if (const Resultat retenues = travail->valideVersions(); !retenues)
            std::fprintf(stderr, "%s\n", qPrintable(retenues.raison()));
    for (const FichierSaute& saute : bilan.sautes)
        std::fprintf(stderr, "%s : %s\n", qPrintable(saute.nom), qPrintable(saute.raison));
    // Only the changed pages: a file unchanged, or whose changes only take pages out, prints none.
    if (bilan.echec || (bilan.fichiers != noms.size() && !pagesModifiees)) {
        std::fprintf(stderr, "%d fichiers imprimés sur %d %s\n", bilan.fichiers, int(noms.size()),
                     qPrintable(bilan.raisonEchec));
        return 2;
    }
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    const auto ms = [](const timeval& t) { return double(t.tv_sec) * 1000 + double(t.tv_usec) / 1000; };
    std::printf("%d %d %ld %.1f %d %lld\n", bilan.feuilles, bilan.fichiers, picMemoireKio(),
                ms(usage.ru_utime) + ms(usage.ru_stime), bilan.feuillesEconomisees,
                static_cast<long long>(bilan.consignes.size()));
    return 0;
}

// Another tool's pipeline under bash, timed from here: "milliseconds peak-KiB", the peak being that of the
// largest process of the pipeline (the kernel passes each reaped child's peak up to its parent). Past
// `limite` seconds the whole pipeline is stopped and the line reads "limite": ghostscript can take hours on a
// long listing, and a bound is enough for the ratio.
int modePair(const char* commande, double limite) {
    const qint64 depart = horlogeMonotone();
    const pid_t enfant = ::fork();
    if (enfant < 0)
        return 2;
    if (enfant == 0) {
        // A group of its own, so that a stop reaches every process of the pipeline.
        ::setpgid(0, 0);
        ::execl("/bin/bash", "bash", "-o", "pipefail", "-c", commande, static_cast<char*>(nullptr));
        ::_exit(127);
    }
    ::setpgid(enfant, enfant);
    int statut = 0;
    for (;;) {
        const pid_t fini = ::waitpid(enfant, &statut, WNOHANG);
        if (fini == enfant)
            break;
        if (fini < 0)
            return 2;
        if (double(horlogeMonotone() - depart) / 1e9 > limite) {
            ::kill(-enfant, SIGKILL);
            ::waitpid(enfant, &statut, 0);
            std::printf("limite\n");
            return 0;
        }
        const timespec attente{0, 2 * 1000 * 1000};
        ::nanosleep(&attente, nullptr);
    }
    const qint64 fin = horlogeMonotone();
    if (!WIFEXITED(statut) || WEXITSTATUS(statut) != 0)
        return 2;
    rusage usage{};
    ::getrusage(RUSAGE_CHILDREN, &usage);
    std::printf("%.3f %ld\n", double(fin - depart) / 1e6, long(usage.ru_maxrss));
    return 0;
}

struct Outil {
    Outil(const char* nomOutil, QString chemin) : nom(nomOutil), pdf(std::move(chemin)) {}
    const char* nom;
    QString pdf;
    QString commande; // empty for Brivelle
    QList<double> durees;
    QList<double> processeur; // the processor time of Brivelle's own process
    long pic = 0;
    int pages = 0;
    bool arrete = false; // stopped at the time limit, and not run again
};

// Lines of the files, as the tree's description gives them.
qint64 lignesDe(const QString& dossier, const QStringList& noms) {
    qint64 lignes = 0;
    for (const QString& nom : noms) {
        QFile fichier(QDir(dossier).filePath(nom));
        if (!fichier.open(QIODevice::ReadOnly))
            abandonne(fichier.fileName() + QStringLiteral(" : ") + fichier.errorString());
        while (!fichier.atEnd())
            lignes += fichier.read(1 << 20).count('\n');
    }
    return lignes;
}

void genereArbre(const QString& sources, int fichiers, int lignes) {
    QRandomGenerator hasard(11);
    int restantes = lignes;
    for (int i = 0; i < fichiers; ++i) {
        const int moyenne = restantes / (fichiers - i);
        const int n =
            i == fichiers - 1 ? restantes : std::max(1, moyenne / 2 + int(hasard.bounded(moyenne + 1)));
        restantes -= n;
        const QString nom =
            QStringLiteral("source%1.%2").arg(i, 4, 10, QLatin1Char('0')).arg(i % 3 ? "c" : "h");
        QFile fichier(QDir(sources).filePath(nom));
        if (!fichier.open(QIODevice::WriteOnly) || fichier.write(genereSource(n, hasard)) < 0)
            abandonne(fichier.fileName() + QStringLiteral(" : ") + fichier.errorString());
    }
}

// The files of `depuis` copied into `vers`: the print keeps its versions beside the files it prints, and a
// directory given to measure stays as it was.
void copie(const QString& depuis, const QString& vers) {
    for (const QString& source : sourcesDe(depuis))
        if (!QFile::copy(QDir(depuis).filePath(source), QDir(vers).filePath(source)))
            abandonne(QStringLiteral("%1 n'a pas pu être copié dans %2").arg(source, vers));
}

// The files of `depuis` one after the other in a single file of `vers`.
void concatene(const QString& depuis, const QString& vers, const QString& nom) {
    QFile ensemble(QDir(vers).filePath(nom));
    if (!ensemble.open(QIODevice::WriteOnly))
        abandonne(ensemble.fileName() + QStringLiteral(" : ") + ensemble.errorString());
    for (const QString& source : sourcesDe(depuis)) {
        QFile fichier(QDir(depuis).filePath(source));
        if (!fichier.open(QIODevice::ReadOnly) || ensemble.write(fichier.readAll()) < 0)
            abandonne(fichier.fileName() + QStringLiteral(" : ") + fichier.errorString());
    }
}

// Trust the times only if Brivelle's PDF holds what was asked: every file, and the sheets it announced.
void verifiePdfBrivelle(const Outil& brivelle, const QStringList& noms) {
    const int pagesLues = pagesPdf(brivelle.pdf);
    if (pagesLues != brivelle.pages)
        abandonne(QStringLiteral("%1 feuilles annoncées, %2 pages dans le PDF de Brivelle")
                      .arg(brivelle.pages)
                      .arg(pagesLues));
    const QString texte =
        QString::fromUtf8(execute(QStringLiteral("pdftotext"), {brivelle.pdf, QStringLiteral("-")}));
    for (const QString& nom : noms)
        if (!texte.contains(nom))
            abandonne(nom + QStringLiteral(" manque dans le PDF de Brivelle"));
}

// A tenth of the lines of each file changed, the same ones from one run to the next: what the printed version
// holds when the marks are measured.
QByteArray versionChangee(const QByteArray& texte, int graine) {
    QList<QByteArray> lignes = texte.split('\n');
    for (qsizetype i = 0; i + 1 < lignes.size(); ++i)
        if ((i + graine) % 10 == 0)
            lignes[i] = QByteArray("\tancienne ligne ") + QByteArray::number(i) + " ;";
    return lignes.join('\n');
}

void ecrit(const QString& chemin, const QByteArray& contenu) {
    QFile fichier(chemin);
    if (!fichier.open(QIODevice::WriteOnly | QIODevice::Truncate) || fichier.write(contenu) != contenu.size())
        abandonne(chemin + QStringLiteral(" : ") + fichier.errorString());
}

QByteArray lit(const QString& chemin) {
    QFile fichier(chemin);
    if (!fichier.open(QIODevice::ReadOnly))
        abandonne(chemin + QStringLiteral(" : ") + fichier.errorString());
    return fichier.readAll();
}

// The two prints in turn, after a warm-up round, each in a process of its own that keeps no version, so that
// every run compares with the same printed versions; `propres` sets each apart, and `lu` hears what each run
// said ("sheets files peak-KiB processor-ms saved instructions").
void alterne(std::array<Outil, 2>& variantes, const QString& sources, int executions,
             const std::array<QStringList, 2>& propres,
             const std::function<void(size_t, const QList<QByteArray>&)>& lu = {}) {
    for (int tour = 0; tour <= executions; ++tour) {
        for (size_t j = 0; j < variantes.size(); ++j) {
            const size_t v = (j + size_t(tour)) % variantes.size();
            Outil& variante = variantes[v];
            const QStringList arguments = QStringList{QStringLiteral("--imprime"), sources, variante.pdf,
                                                      QStringLiteral("--sans-retenir")} +
                                          propres[v];
            QElapsedTimer chrono;
            chrono.start();
            const QList<QByteArray> sortie =
                execute(QCoreApplication::applicationFilePath(), arguments).trimmed().split(' ');
            const double ms = double(chrono.nsecsElapsed()) / 1e6;
            variante.pages = sortie.value(0).toInt();
            variante.pic = std::max(variante.pic, sortie.value(2).toLong());
            if (lu)
                lu(v, sortie);
            if (tour > 0) {
                variante.durees.append(ms);
                variante.processeur.append(sortie.value(3).toDouble());
            }
        }
    }
}

void afficheMedianes(const std::array<Outil, 2>& variantes, int executions, int largeurNom) {
    std::printf("Médianes de %d exécutions, après un tour d'échauffement :\n", executions);
    for (const Outil& variante : variantes)
        std::printf("  %-*s %8.2f s (processeur %6.2f s)  %6d feuilles  pic %6.1f Mio\n", largeurNom,
                    variante.nom, mediane(variante.durees) / 1000, mediane(variante.processeur) / 1000,
                    variante.pages, double(variante.pic) / 1024);
}

// A file of 100,000 lines against its printed version, 1,000 lines changed here and there: both read as they
// print, then compared, as a print with marks does for each file.
void mesureComparaison(const QString& racine, int executions) {
    QRandomGenerator hasard(7);
    QList<int> changees;
    for (int i = 0; i < 1000; ++i)
        changees.append(int(hasard.bounded(100000)));
    std::sort(changees.begin(), changees.end());
    changees.erase(std::unique(changees.begin(), changees.end()), changees.end());
    QByteArray imprimee;
    QByteArray maintenant;
    for (int i = 0, k = 0; i < 100000; ++i) {
        const QByteArray ligne =
            "    int variable" + QByteArray::number(i) + " = fonction(" + QByteArray::number(i * 7) + ");\n";
        imprimee += ligne;
        if (k < changees.size() && changees[k] == i) {
            maintenant += "    long autre" + QByteArray::number(i) + ";\n";
            ++k;
        } else {
            maintenant += ligne;
        }
    }
    ecrit(QDir(racine).filePath(QStringLiteral("imprimee.c")), imprimee);
    ecrit(QDir(racine).filePath(QStringLiteral("maintenant.c")), maintenant);
    definitCarteLecteurs({{QLatin1Char('C'), racine}});
    const Decodeur decodeur(PageCode::Utf8);
    QList<double> totaux;
    QList<double> lectures;
    for (int tour = 0; tour <= executions; ++tour) {
        QElapsedTimer chrono;
        chrono.start();
        const Valeur<FichierLu> avant = FichierLu::ouvre(QStringLiteral("C:\\imprimee.c"));
        const Valeur<FichierLu> apres = FichierLu::ouvre(QStringLiteral("C:\\maintenant.c"));
        if (!avant || !apres)
            abandonne(QStringLiteral("fichiers de la comparaison illisibles"));
        const Valeur<QByteArray> lignesAvant = LignesImprimees(*avant, decodeur);
        const Valeur<QByteArray> lignesApres = LignesImprimees(*apres, decodeur);
        if (!lignesAvant || !lignesApres)
            abandonne(QStringLiteral("fichiers de la comparaison illisibles"));
        const double lecture = double(chrono.nsecsElapsed()) / 1e6;
        const MarquesChangement marques = CompareVersions(*lignesAvant, *lignesApres);
        const double total = double(chrono.nsecsElapsed()) / 1e6;
        // Trust the time only if every changed line was found, and nothing else.
        if (marques.lignesChangees != changees.size() || marques.lignesRetirees != 0)
            abandonne(QStringLiteral("comparaison fausse : %1 lignes changées (%3 attendues), %2 retirées")
                          .arg(marques.lignesChangees)
                          .arg(marques.lignesRetirees)
                          .arg(changees.size()));
        if (tour > 0) {
            totaux.append(total);
            lectures.append(lecture);
        }
    }
    std::printf(
        "Comparaison d'un fichier de 100 000 lignes à sa version imprimée (%lld lignes changées çà et "
        "là), médiane de %d : %.1f ms, dont %.1f ms de lecture (objectif : 500 ms)\n",
        static_cast<long long>(changees.size()), executions, mediane(totaux), mediane(lectures));
}

// The same print with marks and without, against printed versions of which a tenth of the lines differ. Both
// keep the versions they print, as the window does, then drop them, so that each run compares with the same
// printed versions.
int mesureMarques(const QString& sources, const QStringList& noms, int executions, const QString& racine) {
    mesureComparaison(racine, std::max(executions, 5));
    std::printf("Versions imprimées : un dixième des lignes de chaque fichier changé\n");
    QList<QByteArray> originaux;
    for (qsizetype i = 0; i < noms.size(); ++i) {
        const QString chemin = QDir(sources).filePath(noms[i]);
        originaux.append(lit(chemin));
        ecrit(chemin, versionChangee(originaux.last(), int(i)));
    }
    const QString pdfVersions = QDir(racine).filePath(QStringLiteral("versions.pdf"));
    execute(QCoreApplication::applicationFilePath(), {QStringLiteral("--imprime"), sources, pdfVersions});
    for (qsizetype i = 0; i < noms.size(); ++i)
        ecrit(QDir(sources).filePath(noms[i]), originaux[i]);

    std::array<Outil, 2> variantes{Outil("sans marques", QDir(racine).filePath(QStringLiteral("sans.pdf"))),
                                   Outil("avec marques", QDir(racine).filePath(QStringLiteral("avec.pdf")))};
    alterne(variantes, sources, executions, {QStringList{QStringLiteral("--sans-marques")}, QStringList{}});
    for (const Outil& variante : variantes)
        verifiePdfBrivelle(variante, noms);
    // Trust the times only if the marks were there: every file of the print with marks says what changed.
    const QString texte =
        QString::fromUtf8(execute(QStringLiteral("pdftotext"), {variantes[1].pdf, QStringLiteral("-")}));
    const qsizetype resumes = texte.count(QStringLiteral("Modifié depuis l'impression du"));
    if (resumes != noms.size())
        abandonne(QStringLiteral("%1 fichiers marqués sur %2").arg(resumes).arg(noms.size()));

    afficheMedianes(variantes, executions, 14);
    // On a shared machine the processor time varies less than the elapsed time.
    std::printf("  avec marques : %.2f× sans marques en temps, %.2f× en temps de processeur\n",
                mediane(variantes[1].durees) / mediane(variantes[0].durees),
                mediane(variantes[1].processeur) / mediane(variantes[0].processeur));
    return 0;
}

// What a day of work does to a file: lines inserted and removed (so that page breaks move), a few changed in
// place; about a third of the files are left alone. The same edits from one run to the next.
QByteArray versionEditee(const QByteArray& texte, int graine) {
    QRandomGenerator hasard(quint32(graine) * 7919u + 11u);
    QList<QByteArray> lignes = texte.split('\n');
    if (hasard.bounded(3) == 0 || lignes.size() < 10)
        return texte;
    const int editions = int(hasard.bounded(1, 5));
    for (int e = 0; e < editions; ++e) {
        const qsizetype ici = hasard.bounded(int(lignes.size() - 1));
        const int nombre = int(hasard.bounded(1, 30));
        switch (hasard.bounded(3)) {
        case 0:
            for (int n = 0; n < nombre; ++n)
                lignes.insert(ici, QByteArray("\tnouvelle ligne ") + QByteArray::number(n) + " ;");
            break;
        case 1:
            lignes.remove(ici, std::min<qsizetype>(nombre, lignes.size() - 1 - ici));
            break;
        default:
            lignes[ici] = QByteArray("\tligne changée ") + QByteArray::number(ici) + " ;";
            break;
        }
    }
    return lignes.join('\n');
}

// The binder kept whole: every file printed, then edited as a day of work edits; the print of the changed
// pages alone (marks, the binder's page maps) against the same files printed whole without marks. Each run
// compares with the same printed versions.
int mesureClasseur(const QString& sources, const QStringList& noms, int executions, const QString& racine) {
    const QString pdfPremiere = QDir(racine).filePath(QStringLiteral("premiere.pdf"));
    const QList<QByteArray> premiere =
        execute(QCoreApplication::applicationFilePath(), {QStringLiteral("--imprime"), sources, pdfPremiere})
            .trimmed()
            .split(' ');
    int editees = 0;
    for (qsizetype i = 0; i < noms.size(); ++i) {
        const QString chemin = QDir(sources).filePath(noms[i]);
        const QByteArray avant = lit(chemin);
        const QByteArray apres = versionEditee(avant, int(i));
        if (apres != avant) {
            ecrit(chemin, apres);
            ++editees;
        }
    }
    std::printf(
        "Classeur : %d feuilles imprimées d'abord, puis %d fichiers sur %lld édités (lignes insérées, "
        "retirées, changées)\n",
        premiere.value(0).toInt(), editees, static_cast<long long>(noms.size()));

    std::array<Outil, 2> variantes{
        Outil("entier, sans marques", QDir(racine).filePath(QStringLiteral("e.pdf"))),
        Outil("pages changées", QDir(racine).filePath(QStringLiteral("c.pdf")))};
    int economisees = 0;
    int consignes = 0;
    alterne(variantes, sources, executions,
            {QStringList{QStringLiteral("--sans-marques")}, QStringList{QStringLiteral("--pages-modifiees")}},
            [&](size_t v, const QList<QByteArray>& sortie) {
                if (v == 1) {
                    economisees = sortie.value(4).toInt();
                    consignes = sortie.value(5).toInt();
                }
            });
    verifiePdfBrivelle(variantes[0], noms);
    // Trust the times only if the reprint is one: fewer sheets than the whole, each sheet in the PDF, and a
    // binder instruction for the files edited.
    if (pagesPdf(variantes[1].pdf) != variantes[1].pages)
        abandonne(QStringLiteral("le PDF des pages changées n'a pas le nombre de feuilles annoncé"));
    if (variantes[1].pages >= variantes[0].pages || consignes == 0 || consignes > editees)
        abandonne(
            QStringLiteral("réimpression douteuse : %1 feuilles sur %2, %3 consignes pour %4 fichiers édités")
                .arg(variantes[1].pages)
                .arg(variantes[0].pages)
                .arg(consignes)
                .arg(editees));

    afficheMedianes(variantes, executions, 22);
    std::printf("  pages changées : %d feuilles imprimées, %d économisées, %d fichiers avec une consigne\n",
                variantes[1].pages, economisees, consignes);
    std::printf("  pages changées : %.2f× l'impression entière sans marques en temps, %.2f× en temps de "
                "processeur (objectif : 1,2× au plus)\n",
                mediane(variantes[1].durees) / mediane(variantes[0].durees),
                mediane(variantes[1].processeur) / mediane(variantes[0].processeur));
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    // Before Qt: nothing of it in the peak of the pipeline measured.
    if (argc == 4 && std::strcmp(argv[1], "--pair") == 0)
        return modePair(argv[3], std::atof(argv[2]));
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv);
    const QStringList arguments = application.arguments();
    if (arguments.value(1) == QStringLiteral("--imprime"))
        return modeImpression(arguments.value(2), arguments.value(3),
                              !arguments.contains(QStringLiteral("--sans-marques")),
                              !arguments.contains(QStringLiteral("--sans-retenir")),
                              arguments.contains(QStringLiteral("--pages-modifiees")));

    int executions = 5;
    int fichiers = 1000;
    int lignes = 300000;
    QString dossier;
    bool unFichier = false;
    double limite = 900;
    bool reimpression = false;
    bool marques = false;
    bool classeur = false;
    QString histoires = QStringLiteral(BRIVELLE_HISTOIRES);
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QString& option = arguments[i];
        const bool valeur = i + 1 < arguments.size();
        if (option == QStringLiteral("--executions") && valeur)
            executions = std::max(1, arguments[++i].toInt());
        else if (option == QStringLiteral("--fichiers") && valeur)
            fichiers = std::max(1, arguments[++i].toInt());
        else if (option == QStringLiteral("--lignes") && valeur)
            lignes = std::max(1, arguments[++i].toInt());
        else if (option == QStringLiteral("--dossier") && valeur)
            dossier = QDir(arguments[++i]).absolutePath();
        else if (option == QStringLiteral("--un-fichier"))
            unFichier = true;
        else if (option == QStringLiteral("--reimpression"))
            reimpression = true;
        else if (option == QStringLiteral("--marques"))
            marques = true;
        else if (option == QStringLiteral("--classeur"))
            classeur = true;
        else if (option == QStringLiteral("--histoires") && valeur)
            histoires = QDir(arguments[++i]).absolutePath();
        else if (option == QStringLiteral("--limite") && valeur)
            limite = std::max(1.0, arguments[++i].toDouble());
        else {
            std::fprintf(stderr,
                         "usage : bench_impression [--executions N] [--fichiers N] [--lignes N]\n"
                         "                         [--dossier DOSSIER] [--un-fichier] [--limite SECONDES]\n"
                         "                         [--reimpression | --marques | --classeur]\n"
                         "                         [--histoires DOSSIER]\n");
            return 2;
        }
    }

    QTemporaryDir racine;
    if (!racine.isValid())
        abandonne(QStringLiteral("pas de répertoire temporaire"));
    // The binder on real histories; on a folder of one's own, also the day of edits measured before.
    if (classeur) {
        const QString ici = racine.filePath(QStringLiteral("histoires"));
        QDir().mkpath(ici);
        if (const int statut = MesureHistoires(histoires, executions, ici); statut != 0 || dossier.isEmpty())
            return statut;
    }
    const bool generees = dossier.isEmpty();
    if (generees) {
        dossier = racine.filePath(QStringLiteral("generees"));
        QDir().mkpath(dossier);
        genereArbre(dossier, fichiers, lignes);
    } else if (!QDir(dossier).exists()) {
        abandonne(QStringLiteral("le dossier %1 n'existe pas").arg(dossier));
    }
    const QString sources = racine.filePath(QStringLiteral("sources"));
    QDir().mkpath(sources);
    if (unFichier)
        concatene(dossier, sources, QStringLiteral("ensemble.c"));
    else
        copie(dossier, sources);
    const QStringList noms = sourcesDe(sources);
    if (noms.isEmpty())
        abandonne(QStringLiteral("aucun fichier dans %1").arg(sources));
    std::printf("Sources : %lld %s, %lld lignes, %s%s\n", static_cast<long long>(noms.size()),
                noms.size() > 1 ? "fichiers" : "fichier", static_cast<long long>(lignesDe(sources, noms)),
                generees ? "générées" : qPrintable(QStringLiteral("de ") + dossier),
                unFichier ? " mises bout à bout" : "");
    if (marques)
        return mesureMarques(sources, noms, executions, racine.path());
    if (classeur)
        return mesureClasseur(sources, noms, executions, racine.path());
    std::printf("Brivelle : %s\n", reimpression
                                       ? "réimpression, chaque fichier comparé à la version imprimée "
                                         "au tour d'avant (aucun changement)"
                                       : "première impression à chaque fois (versions retenues "
                                         "effacées avant, hors du temps mesuré)");

    QString fichiersCites;
    for (const QString& nom : noms)
        fichiersCites += QLatin1Char(' ') + entreApostrophes(nom);
    const auto pipeline = [&](const QString& outil, const QString& pdf) {
        return QStringLiteral("cd %1 && %2%3 | ps2pdf - %4")
            .arg(entreApostrophes(sources), outil, fichiersCites, entreApostrophes(pdf));
    };
    std::array<Outil, 3> outils{Outil("Brivelle (PDF)", racine.filePath(QStringLiteral("brivelle.pdf"))),
                                Outil("enscript | ps2pdf", racine.filePath(QStringLiteral("enscript.pdf"))),
                                Outil("a2ps | ps2pdf", racine.filePath(QStringLiteral("a2ps.pdf")))};
    outils[1].commande = pipeline(QStringLiteral("enscript -q -E --line-numbers -G -p -"), outils[1].pdf);
    outils[2].commande =
        pipeline(QStringLiteral("a2ps -q -1 --line-numbers=1 --pretty-print -o -"), outils[2].pdf);

    // A warm-up round, then the timed rounds; the order turns each round, so that no tool always follows
    // the same one.
    for (int tour = 0; tour <= executions; ++tour) {
        for (size_t j = 0; j < outils.size(); ++j) {
            Outil& outil = outils[(j + size_t(tour)) % outils.size()];
            if (outil.arrete)
                continue;
            double ms = 0;
            if (outil.commande.isEmpty()) {
                if (!reimpression)
                    QDir(QDir(sources).filePath(DossierVersionsImprimees)).removeRecursively();
                QElapsedTimer chrono;
                chrono.start();
                const QList<QByteArray> sortie = execute(QCoreApplication::applicationFilePath(),
                                                         {QStringLiteral("--imprime"), sources, outil.pdf})
                                                     .trimmed()
                                                     .split(' ');
                ms = double(chrono.nsecsElapsed()) / 1e6;
                outil.pages = sortie.value(0).toInt();
                outil.pic = std::max(outil.pic, sortie.value(2).toLong());
            } else {
                const QList<QByteArray> sortie =
                    execute(QCoreApplication::applicationFilePath(),
                            {QStringLiteral("--pair"), QString::number(limite), outil.commande})
                        .trimmed()
                        .split(' ');
                if (sortie.value(0) == "limite") {
                    // That one time, a lower bound, stands for all.
                    outil.arrete = true;
                    outil.durees = {limite * 1000};
                    continue;
                }
                ms = sortie.value(0).toDouble();
                outil.pic = std::max(outil.pic, sortie.value(1).toLong());
            }
            if (tour > 0)
                outil.durees.append(ms);
        }
        if (tour == 0)
            verifiePdfBrivelle(outils[0], noms);
    }
    verifiePdfBrivelle(outils[0], noms);

    std::printf("Médianes de %d exécutions, après un tour d'échauffement (au-delà de %.0f s, un outil est "
                "arrêté et n'est plus relancé) :\n",
                executions, limite);
    for (Outil& outil : outils) {
        const double secondes = mediane(outil.durees) / 1000;
        if (outil.arrete) {
            std::printf("  %-20s   > %.0f s, arrêté : pages inconnues\n", outil.nom, secondes);
            continue;
        }
        outil.pages = pagesPdf(outil.pdf);
        std::printf("  %-20s %8.2f s  %6d pages  %7.1f pages/s  pic %6.1f Mio  %s\n", outil.nom, secondes,
                    outil.pages, outil.pages / secondes, double(outil.pic) / 1024,
                    qPrintable(formatPdf(outil.pdf)));
    }
    const double brivelle = mediane(outils[0].durees);
    const auto rapport = [&](const Outil& autre) {
        return QStringLiteral("%1%2× %3")
            .arg(autre.arrete ? QStringLiteral("< ") : QString())
            .arg(brivelle / mediane(autre.durees), 0, 'f', autre.arrete ? 3 : 2)
            .arg(QString::fromLatin1(autre.nom).section(QLatin1Char(' '), 0, 0));
    };
    std::printf("  Brivelle : %s, %s (en temps)\n", qPrintable(rapport(outils[1])),
                qPrintable(rapport(outils[2])));
    std::printf(
        "  pic de mémoire de Brivelle : %.1f Mio (des autres : le plus gros processus de leur chaîne)\n",
        double(outils[0].pic) / 1024);
    return 0;
}
