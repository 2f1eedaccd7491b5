/*
 * Replays real series of versions of source files through the print job, once printing just the
 * changed pages and once printing everything, and compares the sheets, the labels and the time.
 * series() finds the versions on disk, and imprime() runs one print and decides whether its
 * version is kept for the next comparison. The first pass goes through each series from its oldest
 * version, with one directory per way of printing, mapped as drives C and D. The second pass times
 * the last reprint alone, from binders prepared beforehand. The drive map is shared by the
 * process, so it must name the right directories before a print or a reading of kept versions.
 */
#include "histoires.h"

#include "mesures.h"

#include "commandes/impressionpdf.h"
#include "commandes/preparationimpression.h"
#include "impression/memoire/versionsimprimees.h"
#include "impression/page/miseenpagefeuille.h"
#include "systeme/lecteurs.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>

#include <algorithm>
#include <cstdio>

using namespace brivelle;
using namespace brivelle::mesure;

namespace {

// A file that cannot be opened gives an empty array, which a caller cannot tell from an empty
// file.
QByteArray litFichier(const QString& chemin) {
    QFile fichier(chemin);
    return fichier.open(QIODevice::ReadOnly) ? fichier.readAll() : QByteArray();
}

// Replaces the whole content. A failure is reported on the error stream and the bench goes on.
void ecritFichier(const QString& chemin, const QByteArray& octets) {
    QFile fichier(chemin);
    if (!fichier.open(QIODevice::WriteOnly | QIODevice::Truncate) || fichier.write(octets) != octets.size())
        std::fprintf(stderr, "bench_impression : %s n'a pas pu être écrit\n", qPrintable(chemin));
}

// A print of `nom` in the directory `lecteur` (a drive of the map), to a PDF; the versions printed are kept
// only when `retenir`.
BilanImpression imprime(const QString& lecteur, const QString& nom, bool pagesModifiees, const QString& pdf,
                        bool retenir, int rang) {
    // Starts from the defaults and changes one option, so the two ways of printing differ by that
    // alone.
    OptionsImpression options = OptionsParDefaut(TypeSource::C);
    options.pagesModifieesSeulement = pagesModifiees;
    // The date is computed from the rank, an hour per print, and not read from the clock: rank 2
    // is two in the morning of the base day. Runs are thus repeatable, and a higher rank is a
    // later print.
    const auto travail = PrepareTravail(lecteur, {nom}, TypeSource::C, options, MiseEnPageParDefaut(),
                                        QDateTime(QDate(2027, 1, 1), QTime(0, 0)).addSecs(3600 * rang));
    const BilanImpression bilan =
        ImprimeEnPdf(*travail, pdf, MiseEnPageParDefaut(), QStringLiteral("mesure"));
    // Done after the print, since the job compares with the version kept before it. Left out, the
    // kept version does not move, and the same reprint can be made again and again.
    if (retenir)
        travail->valideVersions();
    return bilan;
}

// One source file's history, named by its two directory levels, "type/file".
struct Serie {
    QString nom;
    QStringList versions; // paths, oldest first
};

// Reads a tree of two levels of directories with the versions as files inside. The versions are
// sorted as text, so "v10.c" would come before "v9.c": their names must sort in order of age.
QList<Serie> series(const QString& dossier) {
    QList<Serie> toutes;
    const QDir racine(dossier);
    for (const QString& type : racine.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name))
        for (const QString& fichier :
             QDir(racine.filePath(type)).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name)) {
            const QDir versions(racine.filePath(type + QLatin1Char('/') + fichier));
            Serie serie{type + QLatin1Char('/') + fichier, {}};
            for (const QString& version : versions.entryList(QDir::Files, QDir::Name))
                serie.versions.append(versions.filePath(version));
            // A single version has no reprint to measure. This test also guarantees that first()
            // and last() are valid on the series used below.
            if (serie.versions.size() >= 2)
                toutes.append(serie);
        }
    return toutes;
}

// The name a series prints under, with its real extension.
QString nomDe(const Serie& serie) {
    // A path ending in "/003.h" gives "source.h". The name stays the same through the series,
    // which makes the versions successive states of one file for the print job.
    const QString& premiere = serie.versions.first();
    return QStringLiteral("source") + premiere.mid(premiere.lastIndexOf(QLatin1Char('.')));
}

// The label with more letters, or as many and more characters.
bool plusLongue(const QString& une, const QString& autre) {
    // Letters come first and length settles ties: "3a" is longer than "12" because it has one
    // letter against none. Equal labels give false, so the first one met is kept, and an empty
    // starting label loses to any other.
    const auto lettres = [](const QString& e) {
        return std::count_if(e.begin(), e.end(), [](QChar c) { return c.isLetter(); });
    };
    return lettres(une) != lettres(autre) ? lettres(une) < lettres(autre) : une.size() < autre.size();
}

} // namespace

namespace brivelle {

int MesureHistoires(const QString& dossier, int executions, const QString& racine) {
    const QList<Serie> toutes = series(dossier);
    if (toutes.isEmpty()) {
        std::fprintf(stderr, "bench_impression : aucune histoire dans %s\n", qPrintable(dossier));
        return 2;
    }
    // Two drives: the binder kept in part, and the same versions printed whole each time.
    const QString classeur = QDir(racine).filePath(QStringLiteral("classeur"));
    const QString entier = QDir(racine).filePath(QStringLiteral("entier"));
    std::printf("Classeur : %lld histoires réelles de %s, rejouées version après version (pages modifiées "
                "seulement, contre l'impression entière à chaque fois ; une page par feuille, recto)\n",
                static_cast<long long>(toutes.size()), qPrintable(dossier));
    // "réédités" : reprints made whole, of which "gonflés" for a binder that would have swollen.
    std::printf("  %-28s %9s %8s %8s %7s %7s %9s %8s %10s %9s\n", "série", "versions", "feuilles", "entières",
                "rapport", "pire", "réédités", "gonflés", "classeur", "étiquette");
    qint64 imprimeesTotal = 0;
    qint64 entieresTotal = 0;
    double pireTotal = 0;
    double classeurPire = 0;
    QString etiquettePire;
    int rang = 0;
    for (const Serie& serie : toutes) {
        // The two directories are emptied between series. Series with the same extension print
        // under the same name, and what was kept for one would otherwise be compared with the
        // next.
        QDir(classeur).removeRecursively();
        QDir(entier).removeRecursively();
        QDir().mkpath(classeur);
        QDir().mkpath(entier);
        definitCarteLecteurs({{QLatin1Char('C'), classeur}, {QLatin1Char('D'), entier}});
        const QString nom = nomDe(serie);
        qint64 imprimees = 0;
        qint64 entieres = 0;
        double pire = 0;
        int reedites = 0;
        QString etiquetteSerie;
        int gonfles = 0; // reprinted whole for a binder that would have swollen
        for (qsizetype v = 0; v < serie.versions.size(); ++v) {
            // Read once and written twice, so that both drives print the same bytes.
            const QByteArray octets = litFichier(serie.versions[v]);
            ecritFichier(QDir(classeur).filePath(nom), octets);
            ecritFichier(QDir(entier).filePath(nom), octets);
            const BilanImpression enPartie =
                imprime(QStringLiteral("C:\\"), nom, true, QDir(racine).filePath(QStringLiteral("c.pdf")),
                        true, rang);
            // The version is kept on this side too, because the page count of a fresh binder is
            // read from drive D after the loop.
            const BilanImpression toutes_ =
                imprime(QStringLiteral("D:\\"), nom, false, QDir(racine).filePath(QStringLiteral("d.pdf")),
                        true, rang);
            // Both prints of a version share a rank, hence a date. The rank goes on from one
            // series to the next.
            ++rang;
            // The first print is the same either way: the series counts the reprints.
            if (v == 0)
                continue;
            imprimees += enPartie.feuilles;
            entieres += toutes_.feuilles;
            // The worst single reprint, as a share of the whole print: 3 sheets against 12 give
            // 0.25. The minimum of 1 avoids a division by zero.
            pire = std::max(pire, double(enPartie.feuilles) / std::max(1, toutes_.feuilles));
            for (const ConsigneFichier& consigne : enPartie.consignes) {
                reedites += consigne.consigne.reedition ? 1 : 0;
                // Recognised by the first words of the reason, so a change to that text elsewhere
                // would bring this count to zero without an error.
                gonfles +=
                    consigne.consigne.raisonReedition.startsWith(QStringLiteral("le classeur")) ? 1 : 0;
                // The longest label any leaf of the series was given.
                for (const QString& etiquette : consigne.consigne.remplacees)
                    if (plusLongue(etiquetteSerie, etiquette))
                        etiquetteSerie = etiquette;
                // Labels are taken from the replaced and the inserted pages alike, since a long
                // one given midway may be gone from the final binder.
                for (const auto& [apres, nouvelles] : consigne.consigne.inserees)
                    for (const QString& etiquette : nouvelles)
                        if (plusLongue(etiquetteSerie, etiquette))
                            etiquetteSerie = etiquette;
            }
        }
        // Opened after the last print, so it reads what that print kept. If no version is found,
        // the plan stays empty.
        VersionsImprimees versions(QStringLiteral("C:\\"));
        const std::optional<FichierLu> derniere = versions.version(nom);
        const std::optional<PlanClasseur> plan = derniere ? versions.classeur(nom, *derniere) : std::nullopt;
        VersionsImprimees neuves(QStringLiteral("D:\\"));
        const std::optional<FichierLu> neuve = neuves.version(nom);
        const std::optional<PlanClasseur> planNeuf = neuve ? neuves.classeur(nom, *neuve) : std::nullopt;
        // Without a plan the binder counts for 0 pages and the fresh one for 1, so the ratio below
        // stays defined. With 45 pages in the binder against 40 fresh ones it is 1.125.
        const int pagesClasseur = plan ? int(plan->pages.size()) : 0;
        const int pagesNeuves = planNeuf ? int(planNeuf->pages.size()) : 1;
        QString etiquette = etiquetteSerie;
        if (plan)
            for (const PageClasseur& page : plan->pages)
                if (plusLongue(etiquette, page.etiquette))
                    etiquette = page.etiquette;
        const double taille = double(pagesClasseur) / std::max(1, pagesNeuves);
        std::printf("  %-28s %9lld %8lld %8lld %6.2f× %6.2f× %9d %8d %5d/%-4d %9s\n", qPrintable(serie.nom),
                    static_cast<long long>(serie.versions.size()), static_cast<long long>(imprimees),
                    static_cast<long long>(entieres), double(imprimees) / std::max<qint64>(1, entieres), pire,
                    reedites, gonfles, pagesClasseur, pagesNeuves, qPrintable(etiquette));
        imprimeesTotal += imprimees;
        entieresTotal += entieres;
        pireTotal = std::max(pireTotal, pire);
        classeurPire = std::max(classeurPire, taille);
        if (plusLongue(etiquettePire, etiquette))
            etiquettePire = etiquette;
    }
    std::printf(
        "  en tout : %lld feuilles imprimées contre %lld pour tout réimprimer : %.2f× (objectif : 0,7× au "
        "plus) ; pire réimpression %.2f× (objectif : 1,0× au plus)\n",
        static_cast<long long>(imprimeesTotal), static_cast<long long>(entieresTotal),
        double(imprimeesTotal) / std::max<qint64>(1, entieresTotal), pireTotal);
    std::printf(
        "  classeur à la fin : au plus %.2f× une impression neuve (objectif : 1,25× au plus) ; plus longue "
        "étiquette donnée au fil des séries : %s (%lld caractères)\n",
        classeurPire, qPrintable(etiquettePire), static_cast<long long>(etiquettePire.size()));

    // The time of the last reprint of each series against its whole print, each compared with the version
    // before it and nothing kept, so that every round does the same work; interleaved, medians.
    QList<double> enPartie;
    QList<double> entiere;
    // Each series' binder as it stood before its last version, built once, untimed.
    QStringList dossiers;
    // Each series gets a directory of its own, so that a timed round goes from one to the next by
    // changing the drive map and rebuilds nothing.
    for (qsizetype s = 0; s < toutes.size(); ++s) {
        const Serie& serie = toutes[s];
        dossiers.append(QDir(racine).filePath(QStringLiteral("temps/%1").arg(s)));
        QDir().mkpath(dossiers.last());
        definitCarteLecteurs({{QLatin1Char('C'), dossiers.last()}});
        const QString nom = nomDe(serie);
        // Stops one short of the end: the versions before the last are printed and kept, then the
        // last is written without being printed. That leaves its reprint to be done in the timed
        // rounds.
        for (qsizetype v = 0; v + 1 < serie.versions.size(); ++v) {
            ecritFichier(QDir(dossiers.last()).filePath(nom), litFichier(serie.versions[v]));
            imprime(QStringLiteral("C:\\"), nom, true, QDir(racine).filePath(QStringLiteral("t.pdf")), true,
                    int(v));
        }
        ecritFichier(QDir(dossiers.last()).filePath(nom), litFichier(serie.versions.last()));
    }
    // Round 0 is not kept. A round adds up the times of the series, and the median is taken over
    // these sums.
    for (int tour = 0; tour <= executions; ++tour) {
        double tempsPartie = 0;
        double tempsEntier = 0;
        for (qsizetype s = 0; s < toutes.size(); ++s) {
            definitCarteLecteurs({{QLatin1Char('C'), dossiers[s]}});
            const QString nom = nomDe(toutes[s]);
            const QString pdf = QDir(racine).filePath(QStringLiteral("t.pdf"));
            for (int cote = 0; cote < 2; ++cote) {
                // Changes which way goes first with the round and the series, so that neither
                // regularly profits from caches the other has warmed. Series 0 starts with the
                // changed pages in round 0 and with the whole print in round 1.
                const bool partie = (cote + tour + int(s)) % 2 == 0;
                QElapsedTimer chrono;
                chrono.start();
                // Nothing is kept, so the next round finds the same binder. The rank of 1000 dates
                // this print after those that built the binder, as long as a series has fewer
                // versions than that.
                imprime(QStringLiteral("C:\\"), nom, partie, pdf, false, 1000);
                (partie ? tempsPartie : tempsEntier) += double(chrono.nsecsElapsed()) / 1e6;
            }
        }
        if (tour > 0) {
            enPartie.append(tempsPartie);
            entiere.append(tempsEntier);
        }
    }
    std::printf(
        "  dernière réimpression de chaque série, médiane de %d tours : pages changées %.0f ms, impression "
        "entière %.0f ms : %.2f× (objectif : 1,2× au plus)\n",
        executions, mediane(enPartie), mediane(entiere), mediane(enPartie) / mediane(entiere));
    return 0;
}

} // namespace brivelle
