#include "essaifenetres.h"
#include "montage.h"
#include "textepdf.h"

#include "choiximpression.h"
#include "dates.h"
#include "frmcopie.h"
#include "frmmain.h"
#include "impressioncopie.h"
#include "selecteurrepertoire.h"
#include "settings/configuration.h"
#include "settings/fichierconfiguration.h"
#include "systeme/lecteurs.h"
#include "systeme/systeme.h"

#include <QFile>
#include <QFileInfo>
#include <QPrinter>
#include <QToolButton>

#include <gtest/gtest.h>

#include <functional>

using namespace brivelle;

namespace {

// Answers a print dialogue at once: that PDF file.
class VersPdf : public ChoixImpression {
public:
    explicit VersPdf(QString pdf) : pdf_(std::move(pdf)) {}
    bool choisit(QWidget*, QPrinter& imprimante, OptionsImpression&, const ApercuImpression&,
                 ChoixFeuilles&) override {
        imprimante.setOutputFormat(QPrinter::PdfFormat);
        imprimante.setOutputFileName(pdf_);
        return true;
    }

private:
    QString pdf_;
};

// Two projects, "a" and "b", each with its own a.c, and one copy directory for both; only the changed pages
// print.
void deuxProjets(const Montage& m) {
    m.reglages({{"Type sources", "C"},
                {"Répertoire sources C", m.lecteur("a")},
                {"Répertoire destination C", m.lecteur("copie")},
                {"Extensions C de liste", "c"},
                {"Extensions C de copie", "c"}});
    m.ecrit("prog/brivelle.ini",
            m.lit("prog/brivelle.ini") + "\n[Impression]\nPages modifiées seulement=oui\n", QDateTime());
    QByteArray a;
    QByteArray b;
    for (int i = 1; i <= 300; ++i) {
        a += "int a" + QByteArray::number(i) + ";\n";
        b += "long b" + QByteArray::number(i) + ";\n";
    }
    m.ecrit("a/a.c", a, le(2024, 5, 6, 7, 8, 9));
    m.ecrit("b/a.c", b, le(2024, 5, 6, 7, 8, 9));
    m.creeRepertoire("copie");
    m.creeRepertoire("sorties");
}

// The windows' own print commands, run in this process on the tree's settings.
void dansLesFenetres(const Montage& m, const std::function<void(ChoixImpression&, Rapporteur&)>& imprime) {
    reinitialiseSysteme();
    reinitialiseConfiguration();
    definitRepertoireProgramme(m.lecteur("prog"));
    RapporteurEssai rapporteur;
    ChargeConfiguration(rapporteur);
    VersPdf choix(m.natif("sorties/b.pdf"));
    imprime(choix, rapporteur);
    reinitialiseSysteme();
    reinitialiseConfiguration();
}

// The copy window's OK on project b, as a user opens it from the main window; then its Imprimer into
// sorties/b.pdf when asked.
void copieBDansLesFenetres(const Montage& m, bool imprime = false) {
    reinitialiseSysteme();
    reinitialiseConfiguration();
    definitRepertoireProgramme(m.lecteur("prog"));
    {
        RapporteurEssai rapporteur;
        frmMain principale(rapporteur);
        ASSERT_TRUE(principale.demarre());
        ASSERT_TRUE(principale.selecteur().positionne(m.lecteur("b")));
        principale.findChild<QToolButton*>(QStringLiteral("AniPushButtonCopie"))->click();
        auto* copie = principale.findChild<frmCopie*>();
        ASSERT_NE(copie, nullptr);
        copie->findChild<QToolButton*>(QStringLiteral("AniPushButtonOK"))->click();
        VersPdf choix(m.natif("sorties/b.pdf"));
        copie->definitChoixImpression(&choix);
        if (imprime)
            copie->findChild<QToolButton*>(QStringLiteral("AniPushButtonImprimer"))->click();
    }
    reinitialiseSysteme();
    reinitialiseConfiguration();
}

struct Chemin {
    const char* nom;
    // Copies project b into the copy directory and prints what it copied, that way.
    std::function<void(const Montage&)> imprimeB;
};

void PrintTo(const Chemin& chemin, std::ostream* flux) {
    *flux << chemin.nom;
}

void copieB(const Montage& m) {
    const Execution copie = m.lance({QStringLiteral("copie"), m.lecteur("b")});
    ASSERT_EQ(copie.statut, 0) << copie.erreurs.toStdString();
}

const Chemin Chemins[] = {
    {"copie --imprime",
     [](const Montage& m) {
         const Execution e =
             m.lance({QStringLiteral("copie"), QStringLiteral("--imprime"), QStringLiteral("--pdf"),
                      QStringLiteral("sorties/b.pdf"), m.lecteur("b")});
         ASSERT_EQ(e.statut, 0) << e.erreurs.toStdString();
     }},
    {"imprime --changements",
     [](const Montage& m) {
         copieB(m);
         const Execution e = m.lance({QStringLiteral("imprime"), QStringLiteral("--changements"),
                                      QStringLiteral("--pdf"), QStringLiteral("sorties/b.pdf")});
         ASSERT_EQ(e.statut, 0) << e.erreurs.toStdString();
     }},
    {"imprime FICHIER",
     [](const Montage& m) {
         copieB(m);
         const Execution e = m.lance({QStringLiteral("imprime"), QStringLiteral("--pdf"),
                                      QStringLiteral("sorties/b.pdf"), QStringLiteral("copie/a.c")});
         ASSERT_EQ(e.statut, 0) << e.erreurs.toStdString();
     }},
    {"copy window and its Imprimer", [](const Montage& m) { copieBDansLesFenetres(m, true); }},
    {"copy window, then imprime --changements",
     [](const Montage& m) {
         copieBDansLesFenetres(m);
         const Execution e = m.lance({QStringLiteral("imprime"), QStringLiteral("--changements"),
                                      QStringLiteral("--pdf"), QStringLiteral("sorties/b.pdf")});
         ASSERT_EQ(e.statut, 0) << e.erreurs.toStdString();
     }},
    {"catch-up of the windows",
     [](const Montage& m) {
         copieB(m);
         dansLesFenetres(m, [&](ChoixImpression& choix, Rapporteur& rapporteur) {
             ImprimeNonImprimes(TypeSource::C, m.lecteur("copie"), choix, rapporteur, nullptr);
         });
     }},
    {"Imprimer un fichier… of the windows",
     [](const Montage& m) {
         copieB(m);
         dansLesFenetres(m, [&](ChoixImpression& choix, Rapporteur& rapporteur) {
             ImprimeFichier(TypeSource::C, m.lecteur("copie\\a.c"), choix, rapporteur, nullptr);
         });
     }},
};

class DeuxProjetsUneCopie : public testing::TestWithParam<Chemin> {};

// Project a copied and printed, then project b copied into the same directory and printed by one of the
// print commands: b's file is a first print of its own binder (never « Remplacer les pages » of a's), its
// pages name b, and a's version stays a's, so that a copied back is already on paper.
TEST_P(DeuxProjetsUneCopie, chaqueFichierAvecLeClasseurDeSonRepertoire) {
    Montage m;
    deuxProjets(m);
    const Execution a = m.lance({QStringLiteral("copie"), QStringLiteral("--imprime"),
                                 QStringLiteral("--pdf"), QStringLiteral("sorties/a.pdf")});
    ASSERT_EQ(a.statut, 0) << a.erreurs.toStdString();

    GetParam().imprimeB(m);
    const QStringList pages = pagesPdf(m.natif("sorties/b.pdf"));
    ASSERT_FALSE(pages.isEmpty());
    // The header shortens a long directory from its start: its end names the project.
    const QString entete = pages[0].section(QLatin1Char('\n'), 0, 0);
    EXPECT_TRUE(entete.contains(QFileInfo(m.racine()).fileName() + QStringLiteral("\\b ")))
        << entete.toStdString();
    EXPECT_TRUE(pages[0].contains(QStringLiteral("Première impression depuis ce répertoire source")))
        << pages[0].toStdString();
    EXPECT_TRUE(pages[0].contains(QStringLiteral("long b1;"))) << pages[0].toStdString();
    for (const QString& page : pages)
        EXPECT_FALSE(page.contains(QStringLiteral("Instructions de classement"))) << page.toStdString();

    // Project a again, unchanged: on paper already in its own binder.
    const Execution recopie =
        m.lance({QStringLiteral("copie"), QStringLiteral("--depuis"), QStringLiteral("2000-01-01 00:00")});
    ASSERT_EQ(recopie.statut, 0) << recopie.erreurs.toStdString();
    const Execution rattrapage = m.lance({QStringLiteral("imprime"), QStringLiteral("--changements"),
                                          QStringLiteral("--pdf"), QStringLiteral("sorties/c.pdf")});
    EXPECT_EQ(rattrapage.statut, 1) << rattrapage.erreurs.toStdString();
    EXPECT_EQ(rattrapage.erreurs.toStdString(),
              "Rien à imprimer : aucun fichier n'a changé depuis sa dernière impression.\n");
}

INSTANTIATE_TEST_SUITE_P(ChaqueChemin, DeuxProjetsUneCopie, testing::ValuesIn(Chemins));

} // namespace

namespace {

// A print in which no file could be read writes no PDF, says so, and ends with status 2, whatever else the
// job would have held (a table of contents, filing instructions).
TEST(AucunFichierLu, nAucunPdfEtLeStatut2) {
    const struct {
        const char* cas;
        QByteArray impression; // [Impression] of brivelle.ini
        QStringList fichiers;
    } cas[] = {
        {"a file that is not there", "", {"copie/absent.c"}},
        {"a folder", "", {"copie/dossier.c"}},
        {"two files, neither read", "", {"copie/absent.c", "copie/dossier.c"}},
        {"with a table of contents", "Table des matières=oui\n", {"copie/absent.c", "copie/dossier.c"}},
        {"only the changed pages", "Pages modifiées seulement=oui\n", {"copie/absent.c"}},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(c.cas);
        Montage m;
        deuxProjets(m);
        m.ecrit("prog/brivelle.ini", m.lit("prog/brivelle.ini") + "\n[Impression]\n" + c.impression,
                QDateTime());
        m.creeRepertoire("copie/dossier.c");
        const Execution e = m.lance(
            QStringList{QStringLiteral("imprime"), QStringLiteral("--pdf"), QStringLiteral("sorties/x.pdf")} +
            c.fichiers);
        EXPECT_EQ(e.statut, 2) << e.erreurs.toStdString();
        EXPECT_TRUE(e.erreurs.startsWith("Rien n'a été imprimé : aucun fichier n'a pu être lu."))
            << e.erreurs.toStdString();
        EXPECT_FALSE(QFile::exists(m.natif("sorties/x.pdf")));
        EXPECT_TRUE(e.sortie.isEmpty()) << e.sortie.toStdString();
    }
}

} // namespace
