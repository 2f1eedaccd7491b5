// Measures the PDF of a tree of sources against enscript piped into ps2pdf, the pair a user would run
// instead; not a test. Prints medians, ratios, pages per second and Brivelle's peak memory.

#include "mesures.h"

#include "impression/impression.h"
#include "systeme/lecteurs.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QPageLayout>
#include <QPageSize>
#include <QProcess>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <vector>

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

QByteArray execute(const QString& programme, const QStringList& arguments) {
    QProcess processus;
    processus.start(programme, arguments);
    if (!processus.waitForFinished(-1) || processus.exitStatus() != QProcess::NormalExit ||
        processus.exitCode() != 0) {
        std::fprintf(stderr, "bench_impression : %s a échoué : %s\n", qPrintable(programme),
                     processus.readAllStandardError().constData());
        std::exit(2);
    }
    return processus.readAllStandardOutput();
}

int pagesPdf(const QString& pdf) {
    static const QRegularExpression pages(QStringLiteral("Pages:\\s+(\\d+)"));
    return pages.match(QString::fromUtf8(execute(QStringLiteral("pdfinfo"), {pdf}))).captured(1).toInt();
}

// The print in a process of its own, so that its peak memory is its own: "pages files peak-KiB".
int modeImpression(const QString& dossier, const QString& pdf) {
    definitCarteLecteurs({{QLatin1Char('C'), dossier}});
    const QStringList noms = QDir(dossier).entryList(QDir::Files, QDir::Name);
    const BilanImpression bilan = ImprimeEnPdf(
        pdf, QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(15, 15, 15, 15)), 1200,
        QStringLiteral("mesure"), QStringLiteral("C:\\"), noms, OptionsImpression{});
    if (bilan.echec || bilan.fichiers != noms.size())
        return 2;
    std::printf("%d %d %ld\n", bilan.pages, bilan.fichiers, picMemoireKio());
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv);
    const QStringList arguments = application.arguments();
    if (arguments.value(1) == QStringLiteral("--imprime"))
        return modeImpression(arguments.value(2), arguments.value(3));

    int executions = 5;
    int fichiers = 1000;
    int lignes = 300000;
    for (qsizetype i = 1; i + 1 < arguments.size(); i += 2) {
        if (arguments[i] == QStringLiteral("--executions"))
            executions = std::max(1, arguments[i + 1].toInt());
        else if (arguments[i] == QStringLiteral("--fichiers"))
            fichiers = std::max(1, arguments[i + 1].toInt());
        else if (arguments[i] == QStringLiteral("--lignes"))
            lignes = std::max(1, arguments[i + 1].toInt());
    }

    QTemporaryDir racine;
    const QString sources = racine.filePath(QStringLiteral("sources"));
    QDir().mkpath(sources);
    QRandomGenerator hasard(11);
    QStringList noms;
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
            return 2;
        noms.append(nom);
    }
    std::printf("Arbre : %d fichiers, %d lignes\n", fichiers, lignes);

    const QString pdfBrivelle = racine.filePath(QStringLiteral("brivelle.pdf"));
    const QString pdfEnscript = racine.filePath(QStringLiteral("enscript.pdf"));
    QString commandeEnscript = QStringLiteral("cd '%1' && enscript -q --line-numbers -G -p - ").arg(sources);
    commandeEnscript += noms.join(QLatin1Char(' '));
    commandeEnscript += QStringLiteral(" | ps2pdf - '%1'").arg(pdfEnscript);

    QList<double> dureesBrivelle;
    QList<double> dureesEnscript;
    long pic = 0;
    int pagesBrivelle = 0;
    // A warm-up round, then timed rounds, the two programs taking turns and each round starting with the
    // other.
    for (int tour = 0; tour <= executions; ++tour) {
        for (int j = 0; j < 2; ++j) {
            const bool brivelle = (j + tour) % 2 == 0;
            QElapsedTimer chrono;
            chrono.start();
            if (brivelle) {
                const QList<QByteArray> sortie = execute(QCoreApplication::applicationFilePath(),
                                                         {QStringLiteral("--imprime"), sources, pdfBrivelle})
                                                     .trimmed()
                                                     .split(' ');
                const double ms = double(chrono.nsecsElapsed()) / 1e6;
                pagesBrivelle = sortie.value(0).toInt();
                pic = std::max(pic, sortie.value(2).toLong());
                if (tour > 0)
                    dureesBrivelle.append(ms);
            } else {
                execute(QStringLiteral("sh"), {QStringLiteral("-c"), commandeEnscript});
                if (tour > 0)
                    dureesEnscript.append(double(chrono.nsecsElapsed()) / 1e6);
            }
        }
    }

    // Trust the times only if the PDFs hold what was asked: every page, every file.
    const int pagesLues = pagesPdf(pdfBrivelle);
    const QString texte =
        QString::fromUtf8(execute(QStringLiteral("pdftotext"), {pdfBrivelle, QStringLiteral("-")}));
    for (const QString& nom : noms) {
        if (!texte.contains(nom)) {
            std::fprintf(stderr, "bench_impression : %s manque dans le PDF de Brivelle\n", qPrintable(nom));
            return 2;
        }
    }
    if (pagesLues != pagesBrivelle) {
        std::fprintf(stderr, "bench_impression : %d pages annoncées, %d dans le PDF\n", pagesBrivelle,
                     pagesLues);
        return 2;
    }
    const int pagesEnscript = pagesPdf(pdfEnscript);

    const double brivelle = mediane(dureesBrivelle) / 1000;
    const double enscript = mediane(dureesEnscript) / 1000;
    std::printf("Médianes de %d exécutions :\n", executions);
    std::printf("  Brivelle (PDF)          %8.2f s  %6d pages  %7.0f pages/s\n", brivelle, pagesBrivelle,
                pagesBrivelle / brivelle);
    std::printf("  enscript | ps2pdf       %8.2f s  %6d pages  %7.0f pages/s\n", enscript, pagesEnscript,
                pagesEnscript / enscript);
    std::printf("  rapport Brivelle / enscript | ps2pdf : %.2f\n", brivelle / enscript);
    std::printf("  pic de mémoire de Brivelle : %.1f Mio\n", double(pic) / 1024);
    return 0;
}
