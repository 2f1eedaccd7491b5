/*
 * Runs NomPdfLibre through a table of cases. Each case starts from fresh temporary drives, puts
 * the entries that already hold names on them, asks for a name and compares it with the expected
 * one. The name is made of the source type, the day and the minute, and takes a suffix from -2 up
 * when an entry holds it. A last check makes sure that asking for the name did not create it.
 */
#include "impression/sortie/nompdf.h"

#include "dates.h"
#include "lecteurstemporaires.h"
#include "systeme/lecteurs.h"

#include <QFile>

#include <gtest/gtest.h>

#include <utility>
#include <vector>

using namespace brivelle;

namespace {

// The 59 seconds matter: the expected names say 1430, so the minute is cut and not rounded up to
// 1431.
const QDateTime Instant = le(2026, 12, 13, 14, 30, 59);

// What holds a name. A dead link is listed apart because an existence test that follows links
// reports it as absent, though its name is taken.
enum class Occupant { Fichier, Repertoire, LienMort };

struct Cas {
    const char* cas;
    QString repertoire;
    TypeSource type;
    QDateTime instant;
    // Bare names, joined to repertoire and created in this order before the name is asked for.
    std::vector<std::pair<QString, Occupant>> pris;
    QString attendu;
};

// Each name already in the copy directory, and the one the print gets: the first that no entry holds.
TEST(NomPdfLibre, LePremierNomQuAucuneEntreeNePorte) {
    const QString pdf = QStringLiteral("impression_c_2026-12-13_1430.pdf");
    const QString pdf2 = QStringLiteral("impression_c_2026-12-13_1430-2.pdf");
    const QString pdf3 = QStringLiteral("impression_c_2026-12-13_1430-3.pdf");
    // With plain and -3 taken, the answer is -2: the numbers are tried from the lowest, not
    // counted on from the highest.
    const Cas cas[] = {
        {"répertoire vide", QStringLiteral("D:\\COPIE"), TypeSource::C, Instant, {}, pdf},
        {"type en minuscules, heure sur deux chiffres",
         QStringLiteral("D:\\COPIE"),
         TypeSource::PAS,
         le(2027, 1, 2, 9, 5),
         {},
         QStringLiteral("impression_pas_2027-01-02_0905.pdf")},
        {"une autre minute ne gêne pas",
         QStringLiteral("D:\\COPIE"),
         TypeSource::C,
         Instant,
         {{QStringLiteral("impression_c_2026-12-13_1429.pdf"), Occupant::Fichier}},
         pdf},
        {"un autre type ne gêne pas",
         QStringLiteral("D:\\COPIE"),
         TypeSource::C,
         Instant,
         {{QStringLiteral("impression_pas_2026-12-13_1430.pdf"), Occupant::Fichier}},
         pdf},
        {"même minute",
         QStringLiteral("D:\\COPIE"),
         TypeSource::C,
         Instant,
         {{pdf, Occupant::Fichier}},
         pdf2},
        {"troisième de la minute",
         QStringLiteral("D:\\COPIE"),
         TypeSource::C,
         Instant,
         {{pdf, Occupant::Fichier}, {pdf2, Occupant::Fichier}},
         pdf3},
        {"un trou dans la suite est repris",
         QStringLiteral("D:\\COPIE"),
         TypeSource::C,
         Instant,
         {{pdf, Occupant::Fichier}, {pdf3, Occupant::Fichier}},
         pdf2},
        {"un répertoire prend le nom",
         QStringLiteral("D:\\COPIE"),
         TypeSource::C,
         Instant,
         {{pdf, Occupant::Repertoire}},
         pdf2},
        {"un lien qui ne mène nulle part prend le nom",
         QStringLiteral("D:\\COPIE"),
         TypeSource::C,
         Instant,
         {{pdf, Occupant::LienMort}, {pdf2, Occupant::LienMort}},
         pdf3},
        {"à la racine d'un lecteur",
         QStringLiteral("D:\\"),
         TypeSource::C,
         Instant,
         {{pdf, Occupant::Fichier}},
         pdf2},
        {"répertoire de copie absent", QStringLiteral("D:\\ABSENT"), TypeSource::C, Instant, {}, pdf},
    };
    for (const Cas& c : cas) {
        LecteursTemporaires lecteurs;
        // Made for every case, even the one that asks about D:\ABSENT. That directory is never
        // created, and the plain name is still expected for it.
        lecteurs.creeRepertoire(QStringLiteral("D:\\COPIE"));
        for (const auto& [nom, occupant] : c.pris) {
            const QString chemin = joint(c.repertoire, nom);
            switch (occupant) {
            case Occupant::Fichier:
                lecteurs.ecrit(chemin, "ancien");
                break;
            case Occupant::Repertoire:
                lecteurs.creeRepertoire(chemin);
                break;
            case Occupant::LienMort:
                // The target D:\nulle-part.pdf is never written, which is what makes the link
                // dead. A failed link ends the whole test, since a case without its entry would
                // prove nothing.
                ASSERT_TRUE(QFile::link(lecteurs.natif(QStringLiteral("D:\\nulle-part.pdf")),
                                        lecteurs.natif(chemin)));
                break;
            }
        }
        EXPECT_EQ(NomPdfLibre(c.type, c.repertoire, c.instant), c.attendu) << c.cas;
        // Asking changes nothing on the disk.
        EXPECT_FALSE(lecteurs.existe(joint(c.repertoire, c.attendu))) << c.cas;
    }
}

} // namespace
