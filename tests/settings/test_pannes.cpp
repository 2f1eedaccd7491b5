/*
 * Runs a write in a child process whose files are limited to a given size, then checks from the
 * parent what is left on disk. When the limit is too small, the write must report its failure and
 * the old file must stay intact and alone in its folder.
 */
#include "enfantlimite.h"
#include "lecteurstemporaires.h"
#include "rapporteurenregistreur.h"
#include "settings/datemaj.h"
#include "settings/fichierconfiguration.h"

#include <gtest/gtest.h>

#include <QDir>

using namespace brivelle;

namespace {

// A disk that fills up while a file is replaced leaves the previous file whole and no stray file behind.
class DisquePlein : public ::testing::Test {
protected:
    // Hidden entries are listed too, so a leftover temporary file with a dot name would be seen.
    QStringList contenuDe(const QString& repertoire) const {
        return QDir(lecteurs.natif(repertoire))
            .entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    }
    LecteursTemporaires lecteurs;
    RapporteurEnregistreur rapporteur;
};

TEST_F(DisquePlein, brivelleIniResteEntier) {
    const QByteArray ancien = "[Initialisations]\r\nType sources=PAS \r\n";
    lecteurs.ecrit("C:\\BRIVELLE\\brivelle.ini", ancien);
    ChargeConfiguration(rapporteur);
    // The child's answer: did the write report its failure?
    EXPECT_TRUE(dansUnEnfantLimite(100, [] { return !SauveConfiguration(); }));
    EXPECT_EQ(lecteurs.lit("C:\\BRIVELLE\\brivelle.ini"), ancien);
    EXPECT_EQ(contenuDe("C:\\BRIVELLE"), QStringList{"brivelle.ini"});
}

TEST_F(DisquePlein, leFichierDeDateResteEntier) {
    const QByteArray ancien = "#1996-06-02 12:45:16#\r\n";
    lecteurs.ecrit("C:\\SRC\\@maj_c.dat", ancien);
    EXPECT_TRUE(dansUnEnfantLimite(10, [] { return !EcritDateMAJ("C:\\SRC\\@maj_c.dat"); }));
    EXPECT_EQ(lecteurs.lit("C:\\SRC\\@maj_c.dat"), ancien);
    EXPECT_EQ(contenuDe("C:\\SRC"), QStringList{"@maj_c.dat"});
    EXPECT_EQ(LitDateMAJ("C:\\SRC\\@maj_c.dat", rapporteur), QDateTime(QDate(1996, 6, 2), QTime(12, 45, 16)));
}

TEST_F(DisquePlein, laLimiteLaissePasserCeQuiTient) {
    lecteurs.creeRepertoire("C:\\SRC");
    // The text is 23 bytes: 19 for the date and time, two # marks, then CR and LF. A limit of 23
    // just lets it through, where 10 made it fail.
    EXPECT_TRUE(dansUnEnfantLimite(23, [] { return EcritDateMAJ("C:\\SRC\\@maj_c.dat"); }));
    EXPECT_EQ(lecteurs.lit("C:\\SRC\\@maj_c.dat").size(), 23);
}

} // namespace
