#include "cupsdessai.h"

#include "commandes/etattravailcups.h"
#include "commandes/impressionpdf.h"
#include "commandes/preparationimpression.h"
#include "impression/memoire/versionsimprimees.h"
#include "impression/page/miseenpagefeuille.h"
#include "impression/sortie/envoicups.h"

#include "lecteurstemporaires.h"
#include "systeme/fichierlu.h"

#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QThread>

#include <cups/cups.h>

#include <gtest/gtest.h>

using namespace brivelle;

namespace {

// Far under what a frozen server cost before (about a minute for each job waiting), far over the few seconds
// the questions are given, on a loaded machine.
constexpr qint64 BorneMs = 20000;

// The printed versions of D:\COPIE\a.c, and the jobs that hold them at a printer, from prints of the test's
// own cupsd's.
class ReglementCups : public testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(pdfs_.isValid()); }

    static void exige(const CupsdEssai& cupsd) {
        if (cupsd.pret())
            return;
        if (qEnvironmentVariable("CI") == QStringLiteral("true"))
            FAIL() << cupsd.raison().toStdString();
        GTEST_SKIP() << cupsd.raison().toStdString();
    }

    std::unique_ptr<TravailImpression> prepare() const {
        return PrepareTravail(Copie, {QStringLiteral("a.c")}, TypeSource::C, {}, MiseEnPageParDefaut(),
                              QDateTime(QDate(2026, 12, 14), QTime(9, 0)));
    }
    // Prints a.c as it stands into a PDF: its path.
    QString imprime(TravailImpression& travail) {
        const QString pdf = pdfs_.filePath(QStringLiteral("%1.pdf").arg(++pdfsFaits_));
        EXPECT_EQ(ImprimeEnPdf(travail, pdf, MiseEnPageParDefaut(), QStringLiteral("essai")).fichiers, 1);
        return pdf;
    }
    // Prints a.c and leaves its version waiting for job `numero` of `serveur`.
    void laisseEnAttente(const QString& serveur, const QString& file, int numero) {
        const auto travail = prepare();
        imprime(*travail);
        EXPECT_TRUE(travail->versionsEnAttente(file, serveur, numero));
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
    QStringList notes() const {
        return QDir(lecteurs_.natif(QStringLiteral("D:\\COPIE\\.brivelle-impressions\\.attente")))
            .entryList({QStringLiteral("travail-*")}, QDir::Files);
    }

    const QString Copie = QStringLiteral("D:\\COPIE");
    LecteursTemporaires lecteurs_;
    QTemporaryDir pdfs_;
    int pdfsFaits_ = 0;
};

// Three jobs waiting on a server that hangs: the print to a PDF is not held by it, says that they wait on,
// and leaves them for a later print; following a job on it stops when asked, not a minute later; a job sent
// to it is refused within seconds.
TEST_F(ReglementCups, ServeurGeleNeRetientPasLImpression) {
    CupsdEssai cupsd;
    exige(cupsd);
    const ServeurCupsCourant courant(cupsd.adresse());
    lecteurs_.ecrit(Copie + QStringLiteral("\\a.c"), "int a;\n");
    // Jobs the server keeps waiting at its stopped queue: one it does not know would be settled as lost.
    const QString envoye = imprime(*prepare());
    for (int fois = 0; fois < 3; ++fois) {
        const int numero = EnvoieACups(QStringLiteral("arretee"), envoye, {}).travail;
        ASSERT_GT(numero, 0);
        laisseEnAttente(cupsd.adresse(), QStringLiteral("arretee"), numero);
    }
    ASSERT_EQ(notes().size(), 3);

    cupsd.gele();
    QElapsedTimer duree;
    duree.start();
    const auto travail = prepare();
    const QString pdf = imprime(*travail);
    EXPECT_LT(duree.elapsed(), BorneMs);
    EXPECT_EQ(travail->attenteNonReglee(),
              QStringLiteral("Le service d'impression (CUPS) ne répond pas : les 3 impressions encore "
                             "à l'imprimante seront réglées par une prochaine impression."));
    EXPECT_EQ(notes().size(), 3) << "left for later, not dropped";

    // As the terminal's wait, shorter: it ends when it is told to, though the server says nothing.
    constexpr qint64 AttenteMs = 2000;
    duree.restart();
    const SuiviTravail suivi = SuitTravailCups(cupsd.adresse(), QStringLiteral("arretee"), 101,
                                               [&] { return duree.elapsed() > AttenteMs; });
    EXPECT_GE(duree.elapsed(), AttenteMs);
    EXPECT_LT(duree.elapsed(), AttenteMs + 3000);
    EXPECT_EQ(suivi.issue, IssueTravail::EnAttente);
    EXPECT_TRUE(suivi.muet);

    // A job sent to it is refused in a few seconds, in French.
    duree.restart();
    const ResultatEnvoi envoi = EnvoieACups(QStringLiteral("essai"), pdf, {});
    EXPECT_LT(duree.elapsed(), BorneMs);
    EXPECT_EQ(envoi.raison,
              QStringLiteral("Le service d'impression (CUPS) ne répond pas (délai dépassé) : rien "
                             "n'a été envoyé à l'imprimante « essai »."));
    EXPECT_EQ(envoi.travail, 0);

    // Awake again, the next print asks again: the jobs still wait at their stopped queue.
    cupsd.degele();
    const auto suivant = prepare();
    EXPECT_EQ(suivant->attenteNonReglee(), QString());
    EXPECT_EQ(version(), std::nullopt);
    EXPECT_EQ(notes().size(), 3);
}

// Two servers each made job 1: a job waits only for the one of its own server. Job 1 of the server configured
// now completed, job 1 of the other waits at a stopped queue: only the note of the first makes its version
// the printed one.
TEST_F(ReglementCups, UnTravailNEstRegleQueParSonServeur) {
    CupsdEssai configure;
    exige(configure);
    CupsdEssai autre;
    exige(autre);
    lecteurs_.ecrit(Copie + QStringLiteral("\\a.c"), "int a;\n");
    const auto travail = prepare();
    const QString pdf = imprime(*travail);
    const auto envoie = [&](const CupsdEssai& cupsd, const QString& file) {
        const ServeurCupsCourant courant(cupsd.adresse());
        const ResultatEnvoi envoi = EnvoieACups(file, pdf, {});
        EXPECT_EQ(envoi.serveur, cupsd.adresse());
        return envoi.travail;
    };
    ASSERT_EQ(envoie(configure, QStringLiteral("essai")), 1);
    ASSERT_EQ(envoie(autre, QStringLiteral("arretee")), 1);

    const ServeurCupsCourant courant(configure.adresse());
    QElapsedTimer attente;
    attente.start();
    while (EtatTravailCups({}, QStringLiteral("essai"), 1, QDeadlineTimer(5000)).issue !=
               IssueTravail::Imprime &&
           attente.elapsed() < 30000)
        QThread::msleep(100);
    ASSERT_EQ(EtatTravailCups({}, QStringLiteral("essai"), 1, QDeadlineTimer(5000)).issue,
              IssueTravail::Imprime);

    // A note written before notes named their server is settled as it was then, by the server configured now.
    const struct {
        const CupsdEssai& serveur;
        bool serveurNomme;
        QByteArray contenu;
        std::optional<QByteArray> retenue;
        int notes;
    } cas[] = {
        {autre, true, "int b;\n", std::nullopt, 1},
        {configure, true, "int c;\n", QByteArray("int c;\n"), 0},
        {autre, false, "int d;\n", QByteArray("int d;\n"), 0},
    };
    const QString dossierNotes = Copie + QStringLiteral("\\.brivelle-impressions\\.attente\\");
    for (const auto& c : cas) {
        SCOPED_TRACE(c.contenu.toStdString());
        lecteurs_.ecrit(Copie + QStringLiteral("\\a.c"), c.contenu);
        laisseEnAttente(c.serveur.adresse(), QStringLiteral("essai"), 1);
        if (!c.serveurNomme) {
            for (const QString& note : notes()) {
                QByteArray texte = lecteurs_.lit(dossierNotes + note);
                const qsizetype ligne = texte.indexOf("\nserveur ");
                ASSERT_GE(ligne, 0);
                texte.remove(ligne + 1, texte.indexOf('\n', ligne + 1) - ligne);
                lecteurs_.ecrit(dossierNotes + note, texte);
            }
        }
        EXPECT_EQ(version(), c.retenue);
        EXPECT_EQ(notes().size(), c.notes);
        for (const QString& note : notes())
            QFile::remove(lecteurs_.natif(dossierNotes + note));
    }
}

// A job left waiting that its server does not know (it never had it, or forgot it), or that was cancelled
// there: the next print settles it, its version and note gone, and says that its pages were not counted as
// printed; a later print has nothing left to settle.
TEST_F(ReglementCups, UnTravailAnnuleOuOublieEstDitALImpressionSuivante) {
    CupsdEssai cupsd;
    exige(cupsd);
    const ServeurCupsCourant courant(cupsd.adresse());
    lecteurs_.ecrit(Copie + QStringLiteral("\\a.c"), "int a;\n");
    const auto premier = prepare();
    const QString pdf = imprime(*premier);
    const auto annule = [&] {
        const ResultatEnvoi envoi = EnvoieACups(QStringLiteral("arretee"), pdf, {});
        EXPECT_GT(envoi.travail, 0) << envoi.raison.toStdString();
        EXPECT_EQ(cupsCancelJob2(CUPS_HTTP_DEFAULT, "arretee", envoi.travail, 0), IPP_STATUS_OK)
            << cupsLastErrorString();
        QElapsedTimer attente;
        attente.start();
        while (EtatTravailCups({}, QStringLiteral("arretee"), envoi.travail, QDeadlineTimer(5000)).issue !=
                   IssueTravail::Perdu &&
               attente.elapsed() < 30000)
            QThread::msleep(100);
        return envoi.travail;
    };
    const QString suite =
        QStringLiteral(" : ses pages n'ont pas été comptées comme imprimées ; une prochaine "
                       "impression des changements les reprendra.");
    const struct {
        const char* cas;
        std::function<int()> travail;
        QString ce; // what became of it
    } cas[] = {
        {"a job its server never had", [] { return 4242; },
         QStringLiteral("est inconnu du service d'impression (CUPS)")},
        {"a job cancelled at the printer", annule, QStringLiteral("a été annulé ou a échoué")},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(c.cas);
        const int numero = c.travail();
        laisseEnAttente(cupsd.adresse(), QStringLiteral("arretee"), numero);
        ASSERT_EQ(notes().size(), 1);
        const auto suivant = prepare();
        imprime(*suivant);
        EXPECT_EQ(
            suivant->remarquesVersions(),
            QStringList{
                QStringLiteral("Le travail d'impression n° %1 de l'imprimante « arretee » ").arg(numero) +
                c.ce + suite});
        EXPECT_EQ(notes().size(), 0);
        EXPECT_EQ(version(), std::nullopt);
        const auto apres = prepare();
        imprime(*apres);
        EXPECT_EQ(apres->remarquesVersions(), QStringList());
    }
}

} // namespace
