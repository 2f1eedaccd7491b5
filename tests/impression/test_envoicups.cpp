#include "commandes/etattravailcups.h"
#include "commandes/impressionpdf.h"
#include "commandes/preparationimpression.h"
#include "impression/memoire/versionsimprimees.h"
#include "impression/page/miseenpagefeuille.h"
#include "impression/sortie/envoicups.h"

#include "lecteurstemporaires.h"
#include "systeme/fichierlu.h"

#include "commun/textepdf.h"
#include "commun/travailcups.h"
#include "operations/impressionqt.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QPdfWriter>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QThread>
#include <QUuid>

#include <cups/cups.h>
#include <gtest/gtest.h>

#include <thread>

using namespace brivelle;

namespace {

// The queues that scripts/file-impression-pdf.sh makes: cups-pdf writes each job of the first into the
// folder, the second refuses every job.
const QString FileCups = QStringLiteral("brivelle-pdf");
const QString FileRefus = QStringLiteral("brivelle-refus");
const QString DossierCups = QStringLiteral("/var/spool/brivelle-pdf");
constexpr int AttenteMaxMs = 30000;

// In capitals: a lower-case "ff" is drawn as a ligature, which pdftotext gives back as one character.
QString JetonUnique() {
    return QStringLiteral("BRIVELLE") + QUuid::createUuid().toString(QUuid::Id128).toUpper();
}

// A one-page PDF with the token in its title and its text. A heavy one also carries a picture of noise, which
// no compression shrinks, so that its upload takes several pieces.
void FaitPdf(const QString& chemin, const QString& jeton, bool lourd = false) {
    QPdfWriter pdf(chemin);
    pdf.setTitle(jeton);
    QPainter peintre(&pdf);
    peintre.setFont(QFont(QStringLiteral("DejaVu Sans"), 12));
    peintre.drawText(QPointF(500, 1000), jeton);
    if (lourd) {
        QImage bruit(400, 400, QImage::Format_RGB32);
        QRandomGenerator hasard(20261214);
        for (int y = 0; y < bruit.height(); ++y)
            for (int x = 0; x < bruit.width(); ++x)
                bruit.setPixel(x, y, hasard.generate() | 0xff000000u);
        peintre.drawImage(QRectF(500, 1500, 4000, 4000), bruit);
    }
}

// The PDFs cups-pdf wrote for a token: it names each one after the job's title.
QStringList SortiesDuJeton(const QString& jeton) {
    QStringList chemins;
    for (const QString& nom :
         QDir(DossierCups).entryList({QStringLiteral("*%1*.pdf").arg(jeton)}, QDir::Files))
        chemins << QDir(DossierCups).filePath(nom);
    return chemins;
}

// Waits for cups-pdf to write the job of a token whole: a PDF whose text holds the token.
QString AttendsSortie(const QString& jeton) {
    QElapsedTimer attente;
    attente.start();
    while (attente.elapsed() < AttenteMaxMs) {
        for (const QString& chemin : SortiesDuJeton(jeton))
            if (pagesPdf(chemin).join(QString()).contains(jeton))
                return chemin;
        QThread::msleep(100);
    }
    return {};
}

// Waits until cupsd is done with a job (completed, cancelled or aborted), and says its last state.
int AttendsFinDuTravail(int numero) {
    QElapsedTimer attente;
    attente.start();
    int etat = 0;
    while (attente.elapsed() < AttenteMaxMs) {
        etat = LitTravailCups(numero).etat;
        if (etat >= IPP_JSTATE_CANCELED)
            break;
        QThread::msleep(100);
    }
    return etat;
}

// The tests that need the queues fail in CI when they are missing; on a developer's machine they are skipped.
class EnvoiCups : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dossier_.isValid());
        bool files = false;
        if (http_t* http = httpConnect2(cupsServer(), ippPort(), nullptr, AF_UNSPEC, cupsEncryption(), 1,
                                        5000, nullptr)) {
            cups_dest_t* destination = cupsGetNamedDest(http, "brivelle-pdf", nullptr);
            files = destination != nullptr && QDir(DossierCups).exists();
            cupsFreeDests(1, destination);
            httpClose(http);
        }
        if (!files) {
            const char* absente = "service CUPS arrêté ou file brivelle-pdf absente : lancez "
                                  "scripts/file-impression-pdf.sh (root)";
            if (qEnvironmentVariable("CI") == QStringLiteral("true"))
                FAIL() << absente;
            GTEST_SKIP() << absente;
        }
    }
    QString chemin(const QString& nom) const { return dossier_.filePath(nom); }

    QTemporaryDir dossier_;
};

TEST_F(EnvoiCups, PdfEntierSortDeLaFile) {
    const QString jeton = JetonUnique();
    FaitPdf(chemin(QStringLiteral("a.pdf")), jeton);
    const ResultatEnvoi resultat =
        EnvoieACups(FileCups, chemin(QStringLiteral("a.pdf")), ReglagesEnvoi{.titre = jeton});
    ASSERT_GT(resultat.travail, 0) << resultat.message.toStdString();
    EXPECT_FALSE(resultat.annule);
    EXPECT_TRUE(resultat.raison.isEmpty()) << resultat.raison.toStdString();
    EXPECT_EQ(resultat.message,
              QStringLiteral("Travail d'impression n° %1 envoyé à l'imprimante « brivelle-pdf ».")
                  .arg(resultat.travail));

    const QString sortie = AttendsSortie(jeton);
    ASSERT_FALSE(sortie.isEmpty()) << "aucun PDF du travail en 30 s dans " << DossierCups.toStdString();
    EXPECT_EQ(AttendsFinDuTravail(resultat.travail), IPP_JSTATE_COMPLETED);
    QFile::remove(sortie);
}

// Cancelled before the job is made, after the first piece, and with every piece sent but not the end: nothing
// prints, and a job that was made ends cancelled, never completed.
TEST_F(EnvoiCups, AnnulerPendantLEnvoiNImprimeRien) {
    const QString pdf = chemin(QStringLiteral("lourd.pdf"));
    FaitPdf(pdf, QStringLiteral("lourd"), true);
    const int morceaux = int((QFileInfo(pdf).size() + TailleMorceauEnvoi - 1) / TailleMorceauEnvoi);
    ASSERT_GE(morceaux, 3) << "le PDF doit demander plusieurs morceaux";

    // annuler is asked before the job, then before each piece, then before the end.
    const struct {
        const char* moment;
        int question;
        bool travailFait;
    } cas[] = {
        {"avant le travail", 1, false},
        {"après le premier morceau", 3, true},
        {"avant la fin", morceaux + 2, true},
    };
    struct Annule {
        QString jeton;
        int travail;
    };
    QList<Annule> annules;
    for (const auto& c : cas) {
        SCOPED_TRACE(c.moment);
        const QString jeton = JetonUnique();
        int questions = 0;
        const ResultatEnvoi resultat = EnvoieACups(FileCups, pdf, ReglagesEnvoi{.titre = jeton},
                                                   [&] { return ++questions >= c.question; });
        EXPECT_EQ(questions, c.question);
        EXPECT_TRUE(resultat.annule);
        EXPECT_TRUE(resultat.raison.isEmpty()) << resultat.raison.toStdString();
        EXPECT_EQ(resultat.message, QStringLiteral("Impression annulée : rien n'a été imprimé."));
        EXPECT_EQ(resultat.travail > 0, c.travailFait);
        if (resultat.travail > 0) {
            EXPECT_EQ(LitTravailCups(resultat.travail).etat, IPP_JSTATE_CANCELED);
        }
        annules.append({jeton, resultat.travail});
    }

    // Time enough for cups-pdf to write a job of this size, had one gone through.
    QThread::sleep(3);
    for (const Annule& annule : annules) {
        EXPECT_EQ(SortiesDuJeton(annule.jeton), QStringList());
        if (annule.travail > 0) {
            EXPECT_EQ(LitTravailCups(annule.travail).etat, IPP_JSTATE_CANCELED);
            EXPECT_EQ(QDir(DossierCups).entryList({QStringLiteral("*-job_%1.pdf").arg(annule.travail)}),
                      QStringList());
        }
    }
}

// Sets LPDEST, the user's default printer for libcups, for the time of one case (the test runs in a process
// of its own).
class ImprimanteParDefaut {
public:
    explicit ImprimanteParDefaut(const QByteArray& file)
        : avant_(qgetenv("LPDEST")), avait_(qEnvironmentVariableIsSet("LPDEST")) {
        if (!file.isEmpty())
            qputenv("LPDEST", file);
    }
    ~ImprimanteParDefaut() {
        if (avait_)
            qputenv("LPDEST", avant_);
        else
            qunsetenv("LPDEST");
    }

private:
    QByteArray avant_;
    bool avait_;
};

// A queue that refuses, one that does not exist, a default printer of either kind and settings that CUPS
// turns down: the reason names the printer, in French, and no job remains.
TEST_F(EnvoiCups, RefusNommeLImprimante) {
    const QString pdf = chemin(QStringLiteral("a.pdf"));
    FaitPdf(pdf, JetonUnique());
    const QString inconnue = QStringLiteral("brivelle-absente-") + QUuid::createUuid().toString(QUuid::Id128);
    const QString reglagesRefuses = QStringLiteral(
        "L'imprimante « brivelle-pdf » n'accepte pas ces réglages (copies, recto verso, assemblage).");
    const struct {
        QString file;
        QByteArray parDefaut;
        int copies;
        QString raison;
    } cas[] = {
        {FileRefus, {}, 1, QStringLiteral("L'imprimante « brivelle-refus » refuse les travaux.")},
        {inconnue, {}, 1, QStringLiteral("L'imprimante « %1 » est introuvable.").arg(inconnue)},
        {{}, "brivelle-refus", 1, QStringLiteral("L'imprimante « brivelle-refus » refuse les travaux.")},
        {{},
         inconnue.toUtf8(),
         1,
         QStringLiteral("L'imprimante par défaut est introuvable : choisissez une imprimante.")},
        {FileCups, {}, 0, reglagesRefuses},
        {FileCups, {}, 10000, reglagesRefuses},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(c.file.toStdString() + " " + c.parDefaut.toStdString() + " " + std::to_string(c.copies));
        const ImprimanteParDefaut parDefaut(c.parDefaut);
        const ResultatEnvoi resultat = EnvoieACups(c.file, pdf, ReglagesEnvoi{.copies = c.copies});
        EXPECT_EQ(resultat.raison, c.raison);
        EXPECT_EQ(resultat.message, c.raison);
        EXPECT_EQ(resultat.travail, 0);
        EXPECT_FALSE(resultat.annule);
    }
}

// Copies, sides and collation as the job carries them in cupsd.
TEST_F(EnvoiCups, ReglagesArriventAuTravail) {
    using RectoVerso = ReglagesEnvoi::RectoVerso;
    const struct {
        ReglagesEnvoi reglages;
        const char* cotes;
    } cas[] = {
        {{.copies = 1, .rectoVerso = RectoVerso::Non, .assembler = true}, "one-sided"},
        {{.copies = 3, .rectoVerso = RectoVerso::BordLong, .assembler = false}, "two-sided-long-edge"},
        {{.copies = 2, .rectoVerso = RectoVerso::BordCourt, .assembler = true}, "two-sided-short-edge"},
    };
    QList<std::pair<QString, int>> envoyes;
    for (const auto& c : cas) {
        SCOPED_TRACE(c.cotes);
        const QString jeton = JetonUnique();
        const QString pdf = chemin(jeton + QStringLiteral(".pdf"));
        FaitPdf(pdf, jeton);
        ReglagesEnvoi reglages = c.reglages;
        reglages.titre = jeton;
        const ResultatEnvoi resultat = EnvoieACups(FileCups, pdf, reglages);
        ASSERT_GT(resultat.travail, 0) << resultat.message.toStdString();
        const TravailCups travail = LitTravailCups(resultat.travail);
        EXPECT_EQ(travail.copies, c.reglages.copies);
        EXPECT_EQ(travail.cotes, QString::fromLatin1(c.cotes));
        EXPECT_EQ(travail.assemble, std::optional(c.reglages.assembler));
        envoyes.append({jeton, resultat.travail});
    }
    // The jobs do print: wait for them so that the folder is left clean.
    for (const auto& [jeton, travail] : envoyes) {
        EXPECT_EQ(AttendsFinDuTravail(travail), IPP_JSTATE_COMPLETED);
        const QString sortie = AttendsSortie(jeton);
        EXPECT_FALSE(sortie.isEmpty());
        QFile::remove(sortie);
    }
}

// Input that never reaches CUPS and a print service that is not there: no queue needed.
TEST(EnvoiCupsSansFile, FichierIlliblePasDeTravail) {
    QTemporaryDir dossier;
    ASSERT_TRUE(dossier.isValid());
    const QString absent = dossier.filePath(QStringLiteral("absent.pdf"));
    const QString vide = dossier.filePath(QStringLiteral("vide.pdf"));
    QFile(vide).open(QIODevice::WriteOnly);
    const struct {
        QString chemin;
        QString raison;
    } cas[] = {
        {absent, QStringLiteral("Le fichier à imprimer « %1 » n'a pas pu être lu : rien n'a été envoyé à "
                                "l'imprimante « brivelle-pdf ».")
                     .arg(absent)},
        {vide,
         QStringLiteral(
             "Le fichier à imprimer « %1 » est vide : rien n'a été envoyé à l'imprimante « brivelle-pdf ».")
             .arg(vide)},
    };
    for (const auto& c : cas) {
        bool demande = false;
        const ResultatEnvoi resultat = EnvoieACups(FileCups, c.chemin, {}, [&] { return demande = true; });
        EXPECT_EQ(resultat.raison, c.raison);
        EXPECT_EQ(resultat.travail, 0);
        EXPECT_FALSE(resultat.annule);
        EXPECT_FALSE(demande);
    }
}

// libcups keeps its server per thread: each case speaks, from a thread of its own, to a place where nobody
// listens, by a local socket and by TCP.
TEST(EnvoiCupsSansFile, ServiceMuetNommeLImprimante) {
    QTemporaryDir dossier;
    ASSERT_TRUE(dossier.isValid());
    const QString pdf = dossier.filePath(QStringLiteral("a.pdf"));
    FaitPdf(pdf, JetonUnique());
    const QByteArray serveurs[] = {QFile::encodeName(dossier.filePath(QStringLiteral("cups.sock"))),
                                   "127.0.0.1:1"};
    for (const QByteArray& serveur : serveurs) {
        SCOPED_TRACE(serveur.toStdString());
        ResultatEnvoi resultat;
        std::thread fil([&] {
            cupsSetServer(serveur.constData());
            resultat = EnvoieACups(FileCups, pdf, {});
        });
        fil.join();
        EXPECT_EQ(resultat.raison,
                  QStringLiteral("Le service d'impression (CUPS) ne répond pas : rien n'a été envoyé "
                                 "à l'imprimante « brivelle-pdf »."));
        EXPECT_EQ(resultat.message, resultat.raison);
        EXPECT_EQ(resultat.travail, 0);
        EXPECT_FALSE(resultat.annule);
    }
}

} // namespace

namespace {

// A job taken but not printed yet leaves the printed versions waiting; a later reach of the store asks CUPS:
// a job cancelled leaves the earlier version, a job completed makes its version the printed one.
class VersionsEnAttente : public EnvoiCups {
protected:
    // Prints a.c into a PDF, hands it to the queue and leaves its version waiting: the job's number.
    int envoie(const QString& file) {
        const auto travail =
            PrepareTravail(Copie, {QStringLiteral("a.c")}, TypeSource::C, {}, MiseEnPageParDefaut(),
                           QDateTime(QDate(2026, 12, 14), QTime(9, 0)));
        const QString pdf = chemin(QStringLiteral("a.pdf"));
        EXPECT_EQ(ImprimeEnPdf(*travail, pdf, MiseEnPageParDefaut(), JetonUnique()).fichiers, 1);
        const ResultatEnvoi envoi = EnvoieACups(file, pdf, ReglagesEnvoi{});
        EXPECT_GT(envoi.travail, 0) << envoi.raison.toStdString();
        EXPECT_TRUE(travail->versionsEnAttente(file, envoi.serveur, envoi.travail));
        return envoi.travail;
    }
    std::optional<QByteArray> version() const {
        VersionsImprimees versions(Copie, EtatTravailDeCups());
        const std::optional<FichierLu> lue = versions.version(QStringLiteral("a.c"));
        if (!lue)
            return std::nullopt;
        QByteArray octets(lue->info().taille, '\0');
        lue->lit(0, octets.data(), octets.size());
        return octets;
    }
    QStringList enAttente() const {
        return QDir(lecteurs_.natif(QStringLiteral("D:\\COPIE\\.brivelle-impressions\\.attente")))
            .entryList(QDir::Files);
    }

    const QString Copie = QStringLiteral("D:\\COPIE");
    LecteursTemporaires lecteurs_;
};

TEST_F(VersionsEnAttente, RetenuesQuandLeTravailEstImprime) {
    lecteurs_.ecrit(Copie + QStringLiteral("\\a.c"), "int a;\n");
    const int enPause = envoie(QStringLiteral("brivelle-pause"));
    EXPECT_EQ(version(), std::nullopt) << "a job that waits has printed nothing";
    EXPECT_TRUE(enAttente().contains(QStringLiteral("travail-%1").arg(enPause)));
    EXPECT_EQ(version(), std::nullopt) << "still waiting: it stays so";
    ASSERT_EQ(cupsCancelJob2(CUPS_HTTP_DEFAULT, "brivelle-pause", enPause, 0), IPP_STATUS_OK)
        << cupsLastErrorString();
    EXPECT_EQ(version(), std::nullopt) << "cancelled: it never printed";
    EXPECT_TRUE(enAttente().isEmpty()) << enAttente().join(QLatin1Char(' ')).toStdString();

    const int imprime = envoie(QStringLiteral("brivelle-pdf"));
    EXPECT_EQ(AttendsFinDuTravail(imprime), IPP_JSTATE_COMPLETED);
    EXPECT_EQ(version(), QByteArray("int a;\n"));
    EXPECT_TRUE(enAttente().isEmpty());
}

} // namespace
