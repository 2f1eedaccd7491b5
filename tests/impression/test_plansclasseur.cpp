#include "commandes/impressionpdf.h"
#include "commandes/preparationimpression.h"
#include "impression/memoire/classeur.h"
#include "impression/page/miseenpagefeuille.h"

#include "dates.h"
#include "lecteurstemporaires.h"
#include "textepdf.h"

#include <QFile>

#include <gtest/gtest.h>

#include <chrono>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <future>

using namespace brivelle;

namespace {

const QString Copie = QStringLiteral("D:\\COPIE");
const QString Carte = QStringLiteral("D:\\COPIE\\.brivelle-impressions\\.pages\\a.c");

QByteArray source(int changee = 0) {
    QByteArray texte;
    for (int i = 1; i <= 250; ++i)
        texte += (i == changee ? "changee " : "ligne ") + QByteArray::number(i) + " ;\n";
    return texte;
}

// The pages of a file in the binder are read back from the store, a file from outside like any other: a map
// that does not fit the version it names (pages outside it or out of order, labels twice or of no form a
// print gives, numbers or a gutter no layout gives) prints the file whole and says why; none makes the print
// hang, claim sheets it did not save, or give instructions for pages that are not in the binder.
class PlansClasseur : public testing::Test {
protected:
    struct Impression {
        BilanImpression bilan;
        QStringList pages;
    };

    Impression imprime(const QDateTime& instant) {
        OptionsImpression options;
        options.pagesModifieesSeulement = true;
        const auto travail = PrepareTravail(Copie, {QStringLiteral("a.c")}, TypeSource::C, options,
                                            MiseEnPageParDefaut(), instant);
        const QString pdf = lecteurs_.natif(QStringLiteral("D:\\sortie.pdf"));
        QFile::remove(pdf);
        // A print that does not end is a finding too: the run is bounded, and one that overruns stops the
        // test program (the thread cannot be stopped).
        std::future<BilanImpression> fin = std::async(std::launch::async, [&] {
            return ImprimeEnPdf(*travail, pdf, MiseEnPageParDefaut(), QStringLiteral("essai"));
        });
        if (fin.wait_for(std::chrono::seconds(60)) != std::future_status::ready) {
            std::fprintf(stderr, "l'impression n'a pas fini en 60 s\n");
            std::_Exit(1);
        }
        Impression impression{fin.get(), {}};
        EXPECT_TRUE(travail->valideVersions());
        if (impression.bilan.feuilles > 0)
            impression.pages = pagesPdf(pdf);
        return impression;
    }

    LecteursTemporaires lecteurs_;
};

TEST_F(PlansClasseur, UnPlanQuiNeVaPasAvecSaVersionFaitImprimerEnEntier) {
    using Retouche = std::function<void(PlanClasseur&)>;
    const struct {
        const char* cas;
        Retouche retouche;
        QString raison; // after « imprimé en entier : »; empty for a map that is used
    } cas[] = {
        {"the map as printed", [](PlanClasseur&) {}, QString()},
        {"a gutter of a million columns", [](PlanClasseur& p) { p.largeurGouttiere = 1000000; },
         QStringLiteral("plan des pages incohérent (gouttière de 1000000 colonnes)")},
        {"the widest gutter an int holds", [](PlanClasseur& p) { p.largeurGouttiere = INT_MAX; },
         QStringLiteral("plan des pages incohérent (gouttière de 2147483647 colonnes)")},
        {"two pages under one label", [](PlanClasseur& p) { p.pages[2].etiquette = QStringLiteral("1"); },
         QStringLiteral("plan des pages incohérent (étiquette « 1 » en double)")},
        {"a label of no form a print gives",
         [](PlanClasseur& p) { p.pages[1].etiquette = QStringLiteral("2B"); },
         QStringLiteral("plan des pages incohérent (étiquette « 2B » mal formée)")},
        {"a label of too many letters",
         [](PlanClasseur& p) { p.pages[1].etiquette = QStringLiteral("2aaaaaaaaaaaaaaaaaaaaaaaa"); },
         QStringLiteral("plan des pages incohérent (étiquette « 2aaaaaaaaaaaaaaaaaaaaaaaa » mal formée)")},
        {"pages out of order", [](PlanClasseur& p) { std::swap(p.pages[1].debut, p.pages[2].debut); },
         QStringLiteral("plan des pages incohérent (page « 3 » hors de son ordre)")},
        {"a page after the version's end",
         [](PlanClasseur& p) {
             p.pages.back().debut = {700000, 0};
         },
         QStringLiteral("plan des pages incohérent (page « 4 » hors du fichier)")},
        {"a page deep inside a short line", [](PlanClasseur& p) { p.pages.back().debut.element = 700000; },
         QStringLiteral("plan des pages incohérent (page « 4 » hors du fichier)")},
        {"the most pages an int counts in one line",
         [](PlanClasseur& p) {
             for (int e = 1; e <= 5; ++e)
                 p.pages.push_back(
                     {QString::number(4 + e), {p.pages.back().debut.ligne, INT_MAX - 5 + e}, 0});
         },
         QStringLiteral("plan des pages incohérent (page « 5 » hors du fichier)")},
        {"numbers shifted past any file", [](PlanClasseur& p) { p.pages[1].decalage = INT_MIN; },
         QStringLiteral("plan des pages incohérent (numéros de la page « 2 » impossibles)")},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(c.cas);
        lecteurs_.creeRepertoire(Copie);
        lecteurs_.ecrit(Copie + QStringLiteral("\\a.c"), source(), le(2026, 12, 1, 10, 0));
        const Impression premiere = imprime(le(2026, 12, 1, 12, 0));
        ASSERT_EQ(premiere.bilan.pages, 4) << "the fixture's file fills four pages";
        std::optional<PlanClasseur> plan = PlanClasseur::lit(lecteurs_.lit(Carte));
        ASSERT_TRUE(plan);
        ASSERT_EQ(plan->pages.size(), 4u);
        c.retouche(*plan);
        lecteurs_.ecrit(Carte, plan->enTexte());

        // A line of the third page changes.
        lecteurs_.ecrit(Copie + QStringLiteral("\\a.c"), source(165), le(2026, 12, 2, 10, 0));
        const Impression seconde = imprime(le(2026, 12, 2, 12, 0));
        ASSERT_FALSE(seconde.bilan.echec);
        if (c.raison.isEmpty()) {
            EXPECT_EQ(seconde.bilan.pages, 1);
            // Four sheets whole, against the changed page and the sheet that says where it goes.
            EXPECT_EQ(seconde.bilan.feuillesEconomisees, 2);
            ASSERT_EQ(seconde.bilan.consignes.size(), 1);
            EXPECT_EQ(seconde.bilan.consignes[0].consigne.remplacees, QStringList{"3"});
        } else {
            EXPECT_EQ(seconde.bilan.pages, 4);
            EXPECT_EQ(seconde.bilan.feuillesEconomisees, 0);
            // Reissued: every leaf of the file comes out, for the reason given.
            ASSERT_EQ(seconde.bilan.consignes.size(), 1);
            EXPECT_TRUE(seconde.bilan.consignes[0].texte.contains(c.raison))
                << seconde.bilan.consignes[0].texte.toStdString();
            EXPECT_TRUE(seconde.pages.value(0).contains(
                QStringLiteral("Réimprimé en entier : retirer toutes les feuilles de a.c.")))
                << seconde.pages.value(0).toStdString();
        }
        QFile::remove(lecteurs_.natif(Copie + QStringLiteral("\\.brivelle-impressions\\a.c")));
    }
}

} // namespace
