#include "commandes/imprimetravail.h"
#include "commandes/messageimpression.h"
#include "commandes/nonimprimes.h"
#include "commandes/preparationimpression.h"
#include "settings/configuration.h"

#include "impression/memoire/versionsimprimees.h"

#include "dates.h"
#include "lecteurstemporaires.h"
#include "rapporteurenregistreur.h"
#include "systeme/horloge.h"
#include "textepdf.h"

#include <QFile>

#include <gtest/gtest.h>

using namespace brivelle;

namespace {

const QString Copie = QStringLiteral("D:\\COPIE");
const QDateTime Instant = le(2026, 12, 14, 9, 5);

// What a front end shows while a job prints, recorded; it stops the print once `arretA` pages are done.
class SuiviEssai : public SuiviEnvoi {
public:
    bool continuer(int, int, int pages) override { return arretA < 0 || pages < arretA; }
    bool envoiContinue() override { return true; }
    void attendFin(int) override {}
    bool attenteContinue() override { return false; }
    void termine() override { ++termines; }

    int arretA = -1;
    int termines = 0;
};

// A print as both front ends run it, below them: the front half, the job, its run into a PDF.
class ImpressionCommande : public testing::Test {
protected:
    void SetUp() override {
        definitHorloge([] { return Instant; });
        lecteurs_.creeRepertoire(Copie);
    }
    void TearDown() override { reinitialiseHorloge(); }

    ResultatImpression imprime(const QStringList& noms, bool pagesModifiees = false) {
        const DebutImpression debut = CommenceImpression(TypeSource::C, Copie);
        nomPdf_ = debut.nomPdf;
        OptionsImpression options = debut.options;
        options.pagesModifieesSeulement = pagesModifiees;
        const auto travail =
            PrepareTravail(Copie, noms, TypeSource::C, options, debut.miseEnPage, debut.instant);
        DestinationTravail destination;
        destination.cheminPdf = pdf();
        destination.miseEnPage = debut.miseEnPage;
        destination.titre = debut.titre;
        rapporteur_ = {};
        suivi_.termines = 0;
        const ResultatImpression resultat = ImprimeTravail(*travail, destination, suivi_, rapporteur_);
        EXPECT_EQ(suivi_.termines, 1);
        EXPECT_EQ(rapporteur_.pointeurs, (std::vector<bool>{true, false}));
        return resultat;
    }
    QString pdf() const { return lecteurs_.natif(Copie + QStringLiteral("\\sortie.pdf")); }
    QString dernierMessage() const {
        return rapporteur_.messages.empty() ? QString() : rapporteur_.messages.back().texte;
    }
    bool versionGardee(const QString& nom) const {
        VersionsImprimees versions(Copie);
        return versions.version(nom).has_value();
    }
    static QByteArray lignes(int n) {
        QByteArray texte;
        for (int i = 1; i <= n; ++i)
            texte += "int a" + QByteArray::number(i) + ";\n";
        return texte;
    }

    LecteursTemporaires lecteurs_;
    RapporteurEnregistreur rapporteur_;
    SuiviEssai suivi_;
    QString nomPdf_;
};

// Into a PDF: written whole, the job's name from the free PDF name, the versions kept, the end told once.
TEST_F(ImpressionCommande, UnPdf) {
    lecteurs_.ecrit(Copie + QStringLiteral("\\a.c"), "int a;\n");
    const ResultatImpression resultat = imprime({QStringLiteral("a.c")});
    EXPECT_EQ(resultat.fin, FinImpression::Imprimee);
    EXPECT_EQ(resultat.bilan.fichiers, 1);
    EXPECT_EQ(nomPdf_, QStringLiteral("impression_c_2026-12-14_0905.pdf"));
    const QStringList pages = pagesPdf(pdf());
    ASSERT_EQ(pages.size(), 1);
    EXPECT_TRUE(pages[0].contains(QStringLiteral("int a;")));
    EXPECT_TRUE(versionGardee(QStringLiteral("a.c")));
    ASSERT_EQ(rapporteur_.messages.size(), 1u);
}

// Stopped before any sheet or after some: no PDF, no version kept, and the two ends told apart.
TEST_F(ImpressionCommande, Annulee) {
    lecteurs_.ecrit(Copie + QStringLiteral("\\a.c"), lignes(200));
    const std::pair<int, FinImpression> cas[] = {{0, FinImpression::RienImprime},
                                                 {1, FinImpression::Annulee}};
    for (const auto& [arret, fin] : cas) {
        SCOPED_TRACE(arret);
        suivi_.arretA = arret;
        const ResultatImpression resultat = imprime({QStringLiteral("a.c")});
        EXPECT_EQ(resultat.fin, fin);
        EXPECT_TRUE(resultat.bilan.annule);
        EXPECT_FALSE(QFile::exists(pdf()));
        EXPECT_FALSE(versionGardee(QStringLiteral("a.c")));
        EXPECT_EQ(dernierMessage(), QStringLiteral("Impression annulée : rien n'a été imprimé."));
    }
}

// Only the changed pages asked for, and nothing changed since the last print: no PDF, the end says so.
TEST_F(ImpressionCommande, RienAImprimer) {
    lecteurs_.ecrit(Copie + QStringLiteral("\\a.c"), "int a;\n");
    ASSERT_EQ(imprime({QStringLiteral("a.c")}, true).fin, FinImpression::Imprimee);
    QFile::remove(pdf());
    const ResultatImpression resultat = imprime({QStringLiteral("a.c")}, true);
    EXPECT_EQ(resultat.fin, FinImpression::RienAImprimer);
    EXPECT_FALSE(QFile::exists(pdf()));
    EXPECT_EQ(dernierMessage(), RienAImprimer);
}

// A change that only takes a leaf out of the binder prints its filing instructions alone, and the version is
// kept: the same print afterwards has nothing to do.
TEST_F(ImpressionCommande, RetraitSeul) {
    const QString a = Copie + QStringLiteral("\\a.c");
    lecteurs_.ecrit(a, lignes(200) + "\f\nint fin;\n");
    ASSERT_EQ(imprime({QStringLiteral("a.c")}, true).fin, FinImpression::Imprimee);
    lecteurs_.ecrit(a, lignes(200) + "\f\n");
    const ResultatImpression resultat = imprime({QStringLiteral("a.c")}, true);
    EXPECT_EQ(resultat.fin, FinImpression::Imprimee);
    EXPECT_EQ(resultat.bilan.pages, 0);
    EXPECT_EQ(resultat.bilan.feuillesConsignes, 1);
    const QStringList pages = pagesPdf(pdf());
    ASSERT_EQ(pages.size(), 1);
    EXPECT_TRUE(pages[0].contains(QStringLiteral("Instructions de classement")));
    EXPECT_TRUE(dernierMessage().contains(QStringLiteral("Retirer la feuille")))
        << dernierMessage().toStdString();
    EXPECT_EQ(imprime({QStringLiteral("a.c")}, true).fin, FinImpression::RienAImprimer);
}

} // namespace

namespace {

// The catch-up as both front ends begin it: a copy directory that cannot be read, everything on paper, then
// a file that is not.
TEST(Rattrapage, RienPuisCeQuiNEstPasSurPapier) {
    const LecteursTemporaires lecteurs;
    configuration().extensionsCopie[TypeSource::C] = {QStringLiteral("c")};
    RapporteurEnregistreur rapporteur;
    Rattrapage rattrapage = ChoisitRattrapage(TypeSource::C, Copie, rapporteur);
    EXPECT_EQ(rattrapage.fin, FinImpression::Echec);
    ASSERT_EQ(rapporteur.messages.size(), 1u);
    EXPECT_EQ(rapporteur.messages[0].icone, Icone::Critique);

    lecteurs.creeRepertoire(Copie);
    rapporteur = {};
    rattrapage = ChoisitRattrapage(TypeSource::C, Copie, rapporteur);
    EXPECT_EQ(rattrapage.fin, FinImpression::RienAImprimer);
    ASSERT_EQ(rapporteur.messages.size(), 1u);
    EXPECT_EQ(rapporteur.messages[0].texte, RienAImprimer);
    EXPECT_EQ(rapporteur.pointeurs, (std::vector<bool>{true, false}));

    lecteurs.ecrit(Copie + QStringLiteral("\\a.c"), "int a;\n");
    rapporteur = {};
    rattrapage = ChoisitRattrapage(TypeSource::C, Copie, rapporteur);
    EXPECT_FALSE(rattrapage.fin);
    EXPECT_EQ(rattrapage.noms, QStringList{QStringLiteral("a.c")});
    EXPECT_TRUE(rapporteur.messages.empty());
}

} // namespace
