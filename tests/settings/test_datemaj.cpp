/*
 * Checks how the date of the last update is read from its file and written back. LitDateMAJ is
 * tried with the present text form of 23 bytes, the old binary form of 12 bytes, other sizes, and
 * names that cannot be read as a file; whatever gives no date yields the origin, 1 January 1980.
 * EcritDateMAJ takes its date from the clock, which the tests fix with definitHorloge, and must
 * leave the old file alone when it fails. The last test calls litFormeActuelle directly for times
 * around the clock changes in Paris.
 */
#include "fuseauhoraire.h"
#include "lecteurstemporaires.h"
#include "octets.h"
#include "rapporteurenregistreur.h"
#include "settings/datemaj.h"
#include "systeme/horloge.h"
#include "utilisateurordinaire.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QtEndian>

#include <sys/stat.h>

using namespace brivelle;

namespace {

const QString Fichier = QStringLiteral("C:\\SRC\\@maj_c.dat");
// Shown with the information icon, as the date was still read; the message for an invalid format
// comes with the exclamation icon.
const QString MessageAncien =
    QStringLiteral("Ancien format de date de mise à jour. Le format sera converti.");
const QString MessageInvalide = QStringLiteral("Le format du fichier de mise à jour est invalide. Il sera "
                                               "détruit et remplacé par les valeurs par défaut.");

// Builds the old form, two bytes per value with the low byte first, so six values give 12 bytes.
// 1995 is 0x07CB and becomes CB 07.
QByteArray ancienFormat(std::initializer_list<qint16> valeurs) {
    QByteArray octets;
    for (const qint16 valeur : valeurs) {
        char deux[2];
        qToLittleEndian(valeur, deux);
        // The length is given because the pair has no terminator and often holds a zero byte: 12
        // is stored as 0C 00.
        octets.append(deux, 2);
    }
    return octets;
}

class DateMAJ : public ::testing::Test {
protected:
    void SetUp() override { lecteurs.creeRepertoire("C:\\SRC"); }
    LecteursTemporaires lecteurs;
    RapporteurEnregistreur rapporteur;
};

// The size decides whether something is said. With 23 or 12 bytes, content that is no usable date
// gives the origin in silence; with another size, such as 22, 24 or 0, the origin comes with the
// invalid format message. An old form that reads well gives its date and announces the conversion.
TEST_F(DateMAJ, lectureDeChaqueFormeDeFichier) {
    const QDateTime origine(QDate(1980, 1, 1), QTime(0, 0));
    const struct {
        const char* nom;
        QByteArray contenu;
        QDateTime attendu;
        QString message; // empty: none
    } cas[] = {
        {"actuel", "#1996-06-02 12:45:16#\r\n", QDateTime(QDate(1996, 6, 2), QTime(12, 45, 16)), {}},
        {"ancien", ancienFormat({1995, 12, 24, 18, 30, 5}), QDateTime(QDate(1995, 12, 24), QTime(18, 30, 5)),
         MessageAncien},
        {"ancienMois13", ancienFormat({1995, 13, 24, 18, 30, 5}), origine, {}},
        {"ancienNegatif", ancienFormat({-1, -1, -1, -1, -1, -1}), origine, {}},
        // Years the floor text (dd/mm/yy, 1980 to 2079) cannot give back are unreadable, both forms.
        {"ancienAnneeMoins5", ancienFormat({-5, 6, 2, 12, 0, 0}), origine, {}},
        {"ancienAnnee1975", ancienFormat({1975, 6, 2, 12, 0, 0}), origine, {}},
        {"ancienAnnee2080", ancienFormat({2080, 1, 1, 0, 0, 0}), origine, {}},
        {"ancienAnnee1980", ancienFormat({1980, 1, 1, 0, 0, 0}), QDateTime(QDate(1980, 1, 1), QTime(0, 0)),
         MessageAncien},
        {"actuelAnnee1979", "#1979-12-31 23:59:59#\r\n", origine, {}},
        {"actuelAnnee2079",
         "#2079-12-31 23:59:59#\r\n",
         QDateTime(QDate(2079, 12, 31), QTime(23, 59, 59)),
         {}},
        {"actuelAnnee2080", "#2080-01-01 00:00:00#\r\n", origine, {}},
        {"23OctetsQuiNeSontPasUneDate", "#pas une date du tout#\r", origine, {}},
        {"23OctetsDate31Fevrier", "#1996-02-31 12:45:16#\r\n", origine, {}},
        {"23OctetsBinaires", octets("\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0"), origine, {}},
        {"22Octets", "#1996-06-02 12:45:16#\r", origine, MessageInvalide},
        {"24Octets", "#1996-06-02 12:45:16#\r\n\n", origine, MessageInvalide},
        {"vide", "", origine, MessageInvalide},
        {"12OctetsDeDechets", "\xFF\xFF\x7F\x7F garbage", origine, {}},
    };
    for (const auto& [nom, contenu, attendu, message] : cas) {
        // The recorder belongs to the fixture and serves all the cases, so messages of the
        // previous one must go first.
        rapporteur.messages.clear();
        lecteurs.ecrit(Fichier, contenu);
        EXPECT_EQ(LitDateMAJ(Fichier, rapporteur), attendu) << nom;
        if (message.isEmpty()) {
            EXPECT_TRUE(rapporteur.messages.empty()) << nom;
        } else {
            ASSERT_EQ(rapporteur.messages.size(), 1u) << nom;
            EXPECT_EQ(rapporteur.messages[0].texte, message) << nom;
            EXPECT_EQ(rapporteur.messages[0].titre, "Brivelle") << nom;
            EXPECT_EQ(rapporteur.messages[0].icone,
                      message == MessageAncien ? Icone::Information : Icone::Exclamation)
                << nom;
        }
        // Both messages announce a change to the file, but reading must leave its bytes as they
        // were.
        EXPECT_EQ(lecteurs.lit(Fichier), contenu) << nom << " : la lecture ne récrit rien";
    }
}

TEST_F(DateMAJ, fichierAbsentDossierOuIllisibleDonnentLaDateOrigineSansMessage) {
    EXPECT_EQ(LitDateMAJ(Fichier, rapporteur), DateOrigine());
    // Puts a directory at the very name of the date file.
    lecteurs.creeRepertoire(Fichier);
    EXPECT_EQ(LitDateMAJ(Fichier, rapporteur), DateOrigine());
    {
        // The block bounds the time spent as an ordinary user, without which the missing read
        // permission would not stop root.
        UtilisateurOrdinaire ordinaire(lecteurs);
        // Another directory is used because the usual name is now taken by a directory.
        const QString illisible = QStringLiteral("C:\\AUTRE\\@maj_c.dat");
        // A valid date other than the origin, so a read that succeeded in spite of the rights
        // would be noticed.
        lecteurs.ecrit(illisible, "#1996-06-02 12:45:16#\r\n");
        QFile::setPermissions(lecteurs.natif(illisible), QFile::WriteOwner);
        EXPECT_EQ(LitDateMAJ(illisible, rapporteur), DateOrigine());
    }
    EXPECT_TRUE(rapporteur.messages.empty());
    EXPECT_EQ(DateOrigine(), QDateTime(QDate(1980, 1, 1), QTime(0, 0, 0)));
}

// A name that opens but is no regular file has the size of neither form: it is said, as for any other size.
TEST_F(DateMAJ, unTubeALaPlaceDuFichierEstUnFormatInvalide) {
    // Opening a pipe for reading normally waits for a writer, and none comes here, so this test
    // also hangs if the read waits. mkfifo is a system call and needs the native path.
    ASSERT_EQ(::mkfifo(QFile::encodeName(lecteurs.natif(Fichier)).constData(), 0644), 0);
    EXPECT_EQ(LitDateMAJ(Fichier, rapporteur), DateOrigine());
    ASSERT_EQ(rapporteur.messages.size(), 1u);
    EXPECT_EQ(rapporteur.messages[0].icone, Icone::Exclamation);
    EXPECT_EQ(rapporteur.messages[0].texte, MessageInvalide);
}

TEST_F(DateMAJ, ecritureDes23OctetsMemeAMinuit) {
    // The 999 milliseconds show that the fraction is dropped and not rounded, which would give
    // 00:00:01. Midnight must be written out in full to keep the 23 bytes.
    definitHorloge([] { return QDateTime(QDate(1996, 6, 3), QTime(0, 0, 0, 999)); });
    ASSERT_TRUE(EcritDateMAJ(Fichier));
    EXPECT_EQ(lecteurs.lit(Fichier), "#1996-06-03 00:00:00#\r\n");
    EXPECT_EQ(LitDateMAJ(Fichier, rapporteur), QDateTime(QDate(1996, 6, 3), QTime(0, 0, 0)));
    EXPECT_TRUE(rapporteur.messages.empty());
}

TEST_F(DateMAJ, lAncienFormatEstRemplaceParLeNouveau) {
    // Twelve bytes of the old form, of which nothing may remain once the 23 new ones are written.
    lecteurs.ecrit(Fichier, ancienFormat({1995, 12, 24, 18, 30, 5}));
    definitHorloge([] { return QDateTime(QDate(2026, 12, 13), QTime(19, 5, 7)); });
    ASSERT_TRUE(EcritDateMAJ(Fichier));
    EXPECT_EQ(lecteurs.lit(Fichier), "#2026-12-13 19:05:07#\r\n");
}

// Tries a directory that does not exist, then one that refuses changes. Failure is told by the
// return value alone, with no message.
TEST_F(DateMAJ, uneEcritureImpossibleRenvoieFauxEtGardeLAncienFichier) {
    EXPECT_FALSE(EcritDateMAJ("C:\\ABSENT\\@maj_c.dat"));
    UtilisateurOrdinaire ordinaire(lecteurs);
    lecteurs.ecrit("C:\\LECTURE\\@maj_c.dat", "#1996-06-02 12:45:16#\r\n");
    // The rights are taken from the directory and not from the file, so no new file can be created
    // or renamed beside the old one.
    QFile::setPermissions(lecteurs.natif("C:\\LECTURE"), QFile::ReadOwner | QFile::ExeOwner);
    EXPECT_FALSE(EcritDateMAJ("C:\\LECTURE\\@maj_c.dat"));
    EXPECT_EQ(lecteurs.lit("C:\\LECTURE\\@maj_c.dat"), "#1996-06-02 12:45:16#\r\n");
    // Gives back write permission, without which the file could not be removed from this
    // directory.
    QFile::setPermissions(lecteurs.natif("C:\\LECTURE"),
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    EXPECT_TRUE(rapporteur.messages.empty());
}

// A recorded date the Paris clock showed twice (25 October) is its first instant, one it never showed
// (29 March) the moment of the jump, even when the last conversion was of winter time.
TEST(FormeDateMAJ, changementDHeure) {
    // Sets the time zone the expected instants rely on and must stay alive for the whole loop.
    const FuseauHoraire paris("Europe/Paris");
    // On 25 October 02:40 happens at 00:40 UTC in summer time and again at 01:40 UTC, and the
    // first is expected; 03:00 happens once, at 02:00 UTC. On 29 March the clock goes from 02:00
    // to 03:00 at 01:00 UTC, which is the instant expected for the skipped 02:30.
    const struct {
        QByteArray contenu;
        QDateTime instant;
    } cas[] = {
        {"#2026-10-25 02:40:00#\r\n", QDateTime(QDate(2026, 10, 25), QTime(0, 40), Qt::UTC)},
        {"#2026-10-25 03:00:00#\r\n", QDateTime(QDate(2026, 10, 25), QTime(2, 0), Qt::UTC)},
        {"#2026-03-29 02:30:00#\r\n", QDateTime(QDate(2026, 3, 29), QTime(1, 0), Qt::UTC)},
    };
    for (const auto& [contenu, instant] : cas) {
        // Matters for its effect: it makes a conversion of a January date just before each
        // reading, so that winter time is the last one used.
        ASSERT_TRUE(QDateTime(QDate(2026, 1, 15), QTime(12, 0)).isValid());
        const std::optional<QDateTime> lue = litFormeActuelle(contenu);
        ASSERT_TRUE(lue.has_value()) << contenu.constData();
        // Compares seconds since the epoch because the value read is in local time and the
        // expected one in UTC.
        EXPECT_EQ(lue->toSecsSinceEpoch(), instant.toSecsSinceEpoch()) << contenu.constData();
    }
}

} // namespace
