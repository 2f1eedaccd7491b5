#include "commandes/impressionpdf.h"
#include "commandes/preparationimpression.h"
#include "impression/memoire/marques.h"
#include "impression/memoire/versionsimprimees.h"
#include "impression/page/miseenpagefeuille.h"

#include "dates.h"
#include "lecteurstemporaires.h"
#include "operations/impressionqt.h"
#include "systeme/fichierlu.h"
#include "textepdf.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <algorithm>

using namespace brivelle;

namespace {

// The three dates are in the order previous print (13/12 14:05), edit (13/12 14:30), print under
// test (14/12 09:05). The expected texts spell them out, so changing one here means changing those
// strings too.
const QDateTime Modification = le(2026, 12, 13, 14, 30);
const QDateTime ImpressionPrecedente = le(2026, 12, 13, 14, 5);
const QDateTime Instant = le(2026, 12, 14, 9, 5);
const QString Copie = QStringLiteral("D:\\COPIE");
// Lies inside the copied folder and keeps a version under the file's own name, so the version of
// D:\COPIE\a.c is a.c in here. The tests write to it directly to pretend that an earlier print
// took place.
const QString Versions = QStringLiteral("D:\\COPIE\\.brivelle-impressions");

// The ending follows the last line too: lignes({"a", "b"}, "\r\n") gives "a\r\nb\r\n". No case
// built with it differs by a missing final newline.
QByteArray lignes(std::initializer_list<const char*> texte, const char* fin = "\n") {
    QByteArray octets;
    for (const char* ligne : texte)
        octets += QByteArray(ligne) + fin;
    return octets;
}

// "ligne 1" to "ligne n", one a line.
QByteArray lignesNumerotees(int n) {
    QByteArray octets;
    for (int i = 1; i <= n; ++i)
        octets += "ligne " + QByteArray::number(i) + "\n";
    return octets;
}

// The first line of text under a page's header.
QString ligneSousLEntete(const QString& page) {
    // Drops the first line of the trimmed page as the header, then takes the next line that is not
    // blank. A page with a single line gives an empty string, so a missing summary shows up as a
    // failed comparison.
    return page.trimmed().section(QLatin1Char('\n'), 1).trimmed().section(QLatin1Char('\n'), 0, 0).trimmed();
}

// One change case: the printed version, the file now, then what the page must show: for each row a "|" where
// a bar is drawn and "." where none is; for each boundary between rows (before the first, …, after the last)
// a "v" where a removal mark is drawn.
struct CasChangement {
    // Becomes the end of the test's name in googletest, so it must be unique in the list and hold
    // only letters, digits and underscores.
    const char* nom;
    QByteArray avant;
    QByteArray apres;
    // Its length also tells the test how many rows to sample. The string of removal marks is one
    // character longer, as n rows have n + 1 boundaries: four rows go with five characters.
    const char* barres;
    const char* retraits;
    const char* resume;
};

// googletest finds this overload by the type of its argument and prints the case's name on a
// failure, in place of a dump of the object's bytes.
void PrintTo(const CasChangement& cas, std::ostream* sortie) {
    *sortie << cas.nom;
}

class Changements : public testing::TestWithParam<CasChangement> {
protected:
    void SetUp() override {
        lecteurs_.creeRepertoire(Copie);
        lecteurs_.creeRepertoire(Versions);
    }

    // The page painted into an image, and for each row and boundary whether the gutter's first column is
    // inked.
    void peint(int rangees) {
        const auto travail =
            PrepareTravail(Copie, {QStringLiteral("a.c")}, TypeSource::C, {}, MiseEnPageParDefaut(), Instant);
        // Planning goes in slices of up to 64 pages and the call returns true while there is more
        // to do, hence the empty body. Sheet 0 is painted only once the loop is over.
        while (travail->planifiePages(64)) {
        }
        ASSERT_TRUE(travail->feuillePrete(0));
        const Gabarit& g = travail->gabarit();
        constexpr int Resolution = 150;
        // The template's measures are in points, 72 to the inch, and the image has 150 pixels to
        // the inch: a measure of 72 falls on pixel 150.
        const qreal f = Resolution / 72.0;
        QImage image(QSize(int(g.feuille.width() * f), int(g.feuille.height() * f)), QImage::Format_RGB32);
        // Gives the image the same density as the resolution passed to peintFeuille, 150 / 0.0254
        // or about 5905 dots per metre, so that fonts sized in points agree with positions counted
        // in pixels.
        image.setDotsPerMeterX(int(Resolution / 0.0254));
        image.setDotsPerMeterY(int(Resolution / 0.0254));
        image.fill(Qt::white);
        {
            // The block ends the painter before the pixels are read.
            QPainter peintre(&image);
            travail->peintFeuille(peintre, Resolution, 0);
        }
        // Takes a position in points and reads the one pixel under it. The threshold at mid-grey
        // lets a mark with softened edges count as ink and the white paper not.
        const auto encre = [&](qreal x, qreal y) { return qGray(image.pixel(int(x * f), int(y * f))) < 128; };
        // Rows start under the header and the line that tells what changed.
        const qreal decalage = (g.hauteurLigne - g.ascendante) / 2;
        // The summary line takes one line height below the header, and a row's band begins half
        // the spare height above its text. With a line of 12 and an ascent of 8, decalage is 2, so
        // row 0 starts at the header's height plus 10.
        const qreal haut = g.hauteurEntete + g.hauteurLigne - decalage;
        barres_.clear();
        retraits_.clear();
        // Samples a bar at the middle of its row, away from the boundaries where a removal's wedge
        // could ink the same column.
        for (int r = 0; r < rangees; ++r)
            barres_ += encre(0.35 * g.largeurCaractere, haut + (r + 0.5) * g.hauteurLigne) ? '|' : '.';
        // Samples on the boundary itself and runs to r == rangees inclusive, so that lines removed
        // after the last row are seen as well. With no rows at all, boundary 0 is still read.
        for (int r = 0; r <= rangees; ++r)
            // Left of the bars, only a removal's wedge reaches.
            retraits_ += encre(0.06 * g.largeurCaractere, haut + r * g.hauteurLigne) ? 'v' : '.';
        const QStringList texte = pagesPdfDe(*travail);
        resume_ = ligneSousLEntete(texte.value(0));
    }

    // Prints through a second job prepared from the same files and options, then reads the text
    // back. The summary checked is therefore the one that reaches the PDF, while the bars come
    // from the painted image.
    QStringList pagesPdfDe(TravailImpression&) {
        const QString pdf = lecteurs_.natif(QStringLiteral("D:\\sortie.pdf"));
        const auto travail =
            PrepareTravail(Copie, {QStringLiteral("a.c")}, TypeSource::C, {}, MiseEnPageParDefaut(), Instant);
        ImprimeEnPdf(*travail, pdf, MiseEnPageParDefaut(), QStringLiteral("essai"));
        return pagesPdf(pdf);
    }

    LecteursTemporaires lecteurs_;
    QByteArray barres_;
    QByteArray retraits_;
    QString resume_;
};

TEST_P(Changements, BarresEtMarquesDessinees) {
    const CasChangement& cas = GetParam();
    // The kept version's file date stands for the date of the previous print: it is the 13/12/2026
    // 14:05 that the summary quotes.
    lecteurs_.ecrit(Versions + QStringLiteral("\\a.c"), cas.avant, ImpressionPrecedente);
    lecteurs_.ecrit(Copie + QStringLiteral("\\a.c"), cas.apres, Modification);
    const int rangees = int(qstrlen(cas.barres));
    // An ASSERT that fails in peint leaves only peint. The test then goes on with retraits_ still
    // empty, which matches no case since each expects at least one character there, so the failure
    // can't be lost.
    peint(rangees);
    EXPECT_EQ(barres_, QByteArray(cas.barres));
    EXPECT_EQ(retraits_, QByteArray(cas.retraits));
    EXPECT_EQ(resume_, QString::fromUtf8(cas.resume));
}

// In blocDeplace, a, d and e keep their order, so b and c count as removed after row 1 and added
// as rows 4 and 5: bars "...||", wedge at boundary 1, 2 and 2 in the summary. A line replaced in
// place, as in ligneChangee, counts once as changed and draws no wedge. Rows compare as they
// print: a tab equals the eight spaces it becomes, and CRLF equals LF. The binary version needs
// its explicit length of 4, as the literal would otherwise end at the NUL; it has no lines to
// report as removed.
INSTANTIATE_TEST_SUITE_P(
    Cas, Changements,
    testing::Values(
        CasChangement{
            "ajoutAuDebut", lignes({"b", "c", "d"}), lignes({"a", "b", "c", "d"}), "|...", ".....",
            "Modifié depuis l'impression du 13/12/2026 14:05 : 1 ligne ajoutée ou changée, 0 retirée"},
        CasChangement{
            "ajoutAuMilieu", lignes({"a", "b", "d"}), lignes({"a", "b", "c1", "c2", "d"}), "..||.", "......",
            "Modifié depuis l'impression du 13/12/2026 14:05 : 2 lignes ajoutées ou changées, 0 retirée"},
        CasChangement{
            "ajoutALaFin", lignes({"a", "b"}), lignes({"a", "b", "c"}), "..|", "....",
            "Modifié depuis l'impression du 13/12/2026 14:05 : 1 ligne ajoutée ou changée, 0 retirée"},
        CasChangement{
            "ligneChangee", lignes({"a", "b", "c"}), lignes({"a", "B", "c"}), ".|.", "....",
            "Modifié depuis l'impression du 13/12/2026 14:05 : 1 ligne ajoutée ou changée, 0 retirée"},
        CasChangement{
            "lignesRetirees", lignes({"a", "b", "c", "d"}), lignes({"a", "d"}), "..", ".v.",
            "Modifié depuis l'impression du 13/12/2026 14:05 : 0 ligne ajoutée ou changée, 2 retirées"},
        CasChangement{
            "retireeAuDebutEtALaFin", lignes({"x", "a", "b", "y"}), lignes({"a", "b"}), "..", "v.v",
            "Modifié depuis l'impression du 13/12/2026 14:05 : 0 ligne ajoutée ou changée, 2 retirées"},
        CasChangement{
            "blocDeplace", lignes({"a", "b", "c", "d", "e"}), lignes({"a", "d", "e", "b", "c"}), "...||",
            ".v....",
            "Modifié depuis l'impression du 13/12/2026 14:05 : 2 lignes ajoutées ou changées, 2 retirées"},
        CasChangement{"crlfContreLfSeulement", lignes({"a", "b"}), lignes({"a", "b"}, "\r\n"), "..", "...",
                      "Inchangé depuis l'impression du 13/12/2026 14:05"},
        CasChangement{"tabulationImprimeeCommeAvant", "\tx\n", "        x\n", ".", "..",
                      "Inchangé depuis l'impression du 13/12/2026 14:05"},
        CasChangement{
            "fichierVide", lignes({"a", "b"}), "", "", "v",
            "Modifié depuis l'impression du 13/12/2026 14:05 : 0 ligne ajoutée ou changée, 2 retirées"},
        CasChangement{
            "binaireDevenuTexte", QByteArray("MZ\0\x01", 4), lignes({"a", "b"}), "||", "...",
            "Modifié depuis l'impression du 13/12/2026 14:05 : 2 lignes ajoutées ou changées, 0 retirée"}),
    [](const testing::TestParamInfo<CasChangement>& info) { return std::string(info.param.nom); });

// Uses no fixture, so no folder of versions exists and a.c has nothing to be compared with. A
// plain TEST can share the suite's name because the parameterised cases are registered under the
// prefix Cas.
TEST(Changements, PremiereImpressionSansMarque) {
    LecteursTemporaires lecteurs;
    lecteurs.creeRepertoire(Copie);
    lecteurs.ecrit(Copie + QStringLiteral("\\a.c"), "int a;\n", Modification);
    const QString pdf = lecteurs.natif(QStringLiteral("D:\\sortie.pdf"));
    const auto travail =
        PrepareTravail(Copie, {QStringLiteral("a.c")}, TypeSource::C, {}, MiseEnPageParDefaut(), Instant);
    ImprimeEnPdf(*travail, pdf, MiseEnPageParDefaut(), QStringLiteral("essai"));
    const QStringList pages = pagesPdf(pdf);
    ASSERT_EQ(pages.size(), 1);
    EXPECT_EQ(ligneSousLEntete(pages[0]), QStringLiteral("Première impression")) << pages[0].toStdString();
}

// A file of 300 numbered lines printed, then line 200 changed: only the page that holds it prints, under its
// own label, after a filing-instructions sheet that says what to do with the binder, as the summary of the
// print does; the sheets saved are counted against a whole reprint, and a file printed for the first time
// prints whole.
class PagesModifiees : public testing::Test {
protected:
    // Leaves the binder holding the 300 original lines, printed and confirmed at Instant, and the
    // disk holding the changed file. Summaries in this suite therefore quote 14/12/2026 09:05 as
    // the previous print, not the file's own date.
    void SetUp() override {
        lecteurs_.creeRepertoire(Copie);
        lecteurs_.ecrit(Copie + QStringLiteral("\\a.c"), lignesNumerotees(300), ImpressionPrecedente);
        options_.pagesModifieesSeulement = true;
        imprime({QStringLiteral("a.c")});
        QByteArray apres = lignesNumerotees(300);
        // The newline in the pattern ties it to the whole number, so that exactly one line
        // changes.
        apres.replace("ligne 200\n", "ligne deux cents\n");
        lecteurs_.ecrit(Copie + QStringLiteral("\\a.c"), apres, Modification);
    }
    QStringList imprime(const QStringList& noms) {
        const QString pdf = lecteurs_.natif(QStringLiteral("D:\\sortie.pdf"));
        // A print with nothing to print must not leave the pages of an earlier call to be read
        // back as its own.
        QFile::remove(pdf);
        const auto travail =
            PrepareTravail(Copie, noms, TypeSource::C, options_, MiseEnPageParDefaut(), Instant);
        bilan_ = ImprimeEnPdf(*travail, pdf, MiseEnPageParDefaut(), QStringLiteral("essai"));
        // Confirms after each print, so the next call compares with what this one printed. A test
        // that prints twice without touching the file finds nothing changed the second time.
        EXPECT_TRUE(travail->valideVersions());
        return pagesPdf(pdf);
    }
    LecteursTemporaires lecteurs_;
    OptionsImpression options_;
    BilanImpression bilan_;
};

TEST_F(PagesModifiees, SeuleLaPageChangeeEtSaConsigne) {
    lecteurs_.ecrit(Copie + QStringLiteral("\\neuf.c"), "int n;\n", Modification);
    const QStringList pages = imprime({QStringLiteral("a.c"), QStringLiteral("neuf.c")});
    ASSERT_EQ(pages.size(), 3);
    EXPECT_TRUE(pages[0].contains(QStringLiteral("Instructions de classement")));
    EXPECT_TRUE(pages[1].contains(QStringLiteral("ligne deux cents")));
    const QRegularExpressionMatch numero =
        QRegularExpression(QStringLiteral("a\\.c.*Page (\\d+) / (\\d+)")).match(pages[1]);
    ASSERT_TRUE(numero.hasMatch());
    EXPECT_GT(numero.captured(1).toInt(), 1);
    const int pagesDeA = numero.captured(2).toInt();
    EXPECT_GE(pagesDeA, 4);
    EXPECT_TRUE(pages[1].contains(QStringLiteral("Feuille 2 / 3")));
    EXPECT_EQ(ligneSousLEntete(pages[1]).section(QStringLiteral("   "), 0, 0),
              QStringLiteral("Remplace la feuille ") + numero.captured(1) + QLatin1Char('.'));
    const QString consigne = QStringLiteral("Remplacer la feuille ") + numero.captured(1) + QLatin1Char('.');
    EXPECT_TRUE(pages[0].contains(consigne)) << pages[0].toStdString();
    ASSERT_EQ(bilan_.consignes.size(), 1);
    EXPECT_EQ(bilan_.consignes[0].nom, QStringLiteral("a.c"));
    EXPECT_EQ(bilan_.consignes[0].texte, consigne);
    EXPECT_TRUE(pages[2].contains(QStringLiteral("neuf.c")));
    // Printed whole, a.c and neuf.c would take pagesDeA + 1 sheets; the instructions are a sheet too.
    EXPECT_EQ(bilan_.feuillesEconomisees, pagesDeA + 1 - 3);
}

// The table of contents of a print of the changed pages: each file with all its pages in the binder, the
// labels that print, and « inchangé » with no sheet for a file that prints nothing.
TEST_F(PagesModifiees, TableDesMatieresDuClasseur) {
    lecteurs_.ecrit(Copie + QStringLiteral("\\b.c"), "int b;\n", ImpressionPrecedente);
    imprime({QStringLiteral("b.c")});
    options_.tableDesMatieres = true;
    const QStringList pages = imprime({QStringLiteral("a.c"), QStringLiteral("b.c")});
    // The filing instructions, the table, a.c's page.
    ASSERT_EQ(pages.size(), 3);
    const QRegularExpressionMatch numero =
        QRegularExpression(QStringLiteral("a\\.c.*Page (\\d+) / (\\d+)")).match(pages[2]);
    ASSERT_TRUE(numero.hasMatch()) << pages[2].toStdString();
    EXPECT_TRUE(pages[1].contains(QRegularExpression(QStringLiteral("a\\.c\\s+\\(p\\. ") +
                                                     numero.captured(1) + QStringLiteral("\\)\\s+3\\s+") +
                                                     numero.captured(2) + QStringLiteral("\\s.*\\+1 −0"))))
        << pages[1].toStdString();
    EXPECT_TRUE(pages[1].contains(QRegularExpression(QStringLiteral("b\\.c\\s+—\\s+1\\s.*inchangé"))))
        << pages[1].toStdString();
}

TEST_F(PagesModifiees, RienDeChangeRienAImprimer) {
    // Writes the original text back under a newer date: the content decides whether a page
    // changed, not the file's date.
    lecteurs_.ecrit(Copie + QStringLiteral("\\a.c"), lignesNumerotees(300), Modification);
    EXPECT_TRUE(imprime({QStringLiteral("a.c")}).isEmpty());
    EXPECT_TRUE(bilan_.rienAImprimer);
    // Having nothing to print is a result of its own, neither a failure nor a print of zero pages
    // that looks like one.
    EXPECT_EQ(bilan_.feuilles, 0);
    EXPECT_FALSE(bilan_.echec);
}

// Where the pages in the binder are unknown or laid out otherwise, no page can slot in: the file prints
// whole, its summary says why, and the filing instructions say to take all its old leaves out.
TEST_F(PagesModifiees, ImpriméEnEntierQuandLeClasseurNeConvientPas) {
    const struct {
        const char* nom;
        std::function<void()> avant;
        const char* raison;
    } cas[] = {
        {"taille de police", [this] { options_.taillePolice = 10; }, "mise en page changée"},
        {"numéros de ligne", [this] { options_.numerosLignes = false; }, "mise en page changée"},
        {"deux pages par feuille", [this] { options_.deuxPagesParFeuille = true; }, "deux pages par feuille"},
        {"version sans plan des pages",
         [this] { QFile::remove(lecteurs_.natif(Versions + QStringLiteral("\\.pages\\a.c"))); },
         "plan des pages inconnu"},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(c.nom);
        SetUp();
        c.avant();
        const QStringList pages = imprime({QStringLiteral("a.c")});
        ASSERT_GE(pages.size(), 3);
        // Printed whole alone, the file needs no instructions sheet: its first page says it.
        EXPECT_FALSE(pages[0].contains(QStringLiteral("Instructions de classement")));
        EXPECT_TRUE(ligneSousLEntete(pages[0]).startsWith(
            QStringLiteral("Réimprimé en entier : retirer toutes les feuilles de a.c.")))
            << ligneSousLEntete(pages[0]).toStdString();
        ASSERT_EQ(bilan_.consignes.size(), 1);
        EXPECT_TRUE(bilan_.consignes[0].consigne.reedition);
        EXPECT_EQ(bilan_.consignes[0].consigne.raisonReedition, QString::fromUtf8(c.raison));
        EXPECT_TRUE(bilan_.consignes[0].texte.endsWith(QString::fromUtf8(c.raison) + QStringLiteral(").")));
        options_ = {};
        options_.pagesModifieesSeulement = true;
    }
}

// The preview paints any sheet alone, from the nearest page start it keeps: each sheet of a long file must
// come out as the print lays it, with every page or with the changed pages only (changes spread so that the
// pages kept fall between the starts it keeps).
class ApercuCommeImpression : public testing::TestWithParam<bool> {};

TEST_P(ApercuCommeImpression, ChaqueFeuillePeinteSeuleEstCelleImprimee) {
    LecteursTemporaires lecteurs;
    lecteurs.creeRepertoire(Copie);
    const QByteArray avant = lignesNumerotees(4000);
    // Lines changed, removed and inserted, so that changed pages shrink, grow onto inserted pages and go.
    QByteArray apres = avant;
    for (const int changee : {70, 1500, 1580, 2900, 3999})
        apres.replace("ligne " + QByteArray::number(changee) + "\n",
                      "ligne " + QByteArray::number(changee) + " changée\n");
    // The 150 new lines are more than their page has room for, which forces pages to be inserted.
    // They start with "nouvelle", so the searches for "ligne 2000" and "ligne 2100" below can't
    // land on them.
    apres.replace("ligne 1600\n", "ligne 1600\n" + lignesNumerotees(150).replace("ligne", "nouvelle"));
    const qsizetype retrait = apres.indexOf("ligne 2000\n");
    apres.remove(retrait, apres.indexOf("ligne 2100\n") - retrait);
    // b.c is never changed afterwards: with changed pages only it must add no sheet, and with
    // every page it follows a.c whole.
    lecteurs.ecrit(Copie + QStringLiteral("\\a.c"), avant, ImpressionPrecedente);
    lecteurs.ecrit(Copie + QStringLiteral("\\b.c"), avant, ImpressionPrecedente);
    OptionsImpression options;
    options.pagesModifieesSeulement = GetParam();
    const QStringList noms{QStringLiteral("a.c"), QStringLiteral("b.c")};
    {
        // Fills the binder with the first text of both files. The block destroys this job, once
        // its versions are confirmed, before the next one is prepared.
        const auto premiere =
            PrepareTravail(Copie, noms, TypeSource::C, options, MiseEnPageParDefaut(), ImpressionPrecedente);
        ImprimeEnPdf(*premiere, lecteurs.natif(QStringLiteral("D:\\premiere.pdf")), MiseEnPageParDefaut(),
                     QStringLiteral("essai"));
        ASSERT_TRUE(premiere->valideVersions());
    }
    lecteurs.ecrit(Copie + QStringLiteral("\\a.c"), apres, Modification);
    const QString imprime = lecteurs.natif(QStringLiteral("D:\\imprime.pdf"));
    // This job's versions are deliberately left unconfirmed. Calling valideVersions here would
    // make the new text the reference, and the preview prepared below would have no changes to
    // show.
    const auto impression =
        PrepareTravail(Copie, noms, TypeSource::C, options, MiseEnPageParDefaut(), Instant);
    ImprimeEnPdf(*impression, imprime, MiseEnPageParDefaut(), QStringLiteral("essai"));

    const auto apercu = PrepareTravail(Copie, noms, TypeSource::C, options, MiseEnPageParDefaut(), Instant);
    // Slices of 7 pages make the planning stop and resume many times over a long file, at places
    // that have nothing to do with where the changes are.
    while (apercu->planifiePages(7)) {
    }
    const QString peint = lecteurs.natif(QStringLiteral("D:\\apercu.pdf"));
    {
        // The layout and the resolution are set before the painter starts the first page. The
        // painter is declared last and so ends first, and the end of the block completes the PDF
        // before it is read.
        QPdfWriter pdf(peint);
        pdf.setPageLayout(MiseEnPageFeuille(MiseEnPageParDefaut(), false));
        pdf.setResolution(1200);
        QPainter peintre(&pdf);
        // Backwards, so that no sheet follows the one before it.
        for (int feuille = apercu->feuilles() - 1; feuille >= 0; --feuille) {
            ASSERT_TRUE(apercu->feuillePrete(feuille));
            apercu->peintFeuille(peintre, pdf.resolution(), feuille);
            // A page is opened only between two sheets. One more after sheet 0, the last painted,
            // would add a blank page and upset the count.
            if (feuille > 0)
                pdf.newPage();
        }
    }
    const QStringList attendues = pagesPdf(imprime);
    QStringList pages = pagesPdf(peint);
    // Puts the pages back in print order, since the last sheet was painted first.
    std::reverse(pages.begin(), pages.end());
    ASSERT_EQ(pages.size(), attendues.size());
    // Guards against a comparison that passes on too few sheets: with changed pages only there
    // must still be several, and with every page two files of about 4000 lines give more than 100.
    EXPECT_GT(pages.size(), GetParam() ? 6 : 100);
    if (GetParam()) {
        EXPECT_TRUE(attendues.join(QString()).contains(QRegularExpression(QStringLiteral("Page \\d+a / "))));
    }
    for (qsizetype i = 0; i < pages.size(); ++i)
        EXPECT_EQ(pages[i], attendues[i]) << "feuille " << i + 1;
}

INSTANTIATE_TEST_SUITE_P(Pages, ApercuCommeImpression, testing::Bool(), [](const auto& cas) {
    return cas.param ? std::string("PagesModifieesSeulement") : std::string("Toutes");
});

// What was printed is remembered only when the print ends well, from the very bytes that were printed.
class Memoire : public testing::Test {
protected:
    void SetUp() override {
        lecteurs_.creeRepertoire(Copie);
        lecteurs_.ecrit(Copie + QStringLiteral("\\a.c"), "int a;\n", Modification);
        lecteurs_.ecrit(Copie + QStringLiteral("\\b.c"), "int b;\n", Modification);
    }
    // Keeps the job in the fixture and does not confirm it, so that each test chooses whether and
    // when to call valideVersions. The job is stored before printing starts because a follower may
    // look at travail_ during the print.
    BilanImpression imprime(SuiviImpression* suivi = nullptr) {
        const QString pdf = lecteurs_.natif(QStringLiteral("D:\\sortie.pdf"));
        travail_ = PrepareTravail(Copie, {QStringLiteral("a.c"), QStringLiteral("b.c")}, TypeSource::C, {},
                                  MiseEnPageParDefaut(), Instant);
        return ImprimeEnPdf(*travail_, pdf, MiseEnPageParDefaut(), QStringLiteral("essai"), {}, suivi);
    }
    // The versions kept, and apart from them the versions put aside during a print.
    // As an editor saves: a new file renamed over the name.
    void remplaceB(const QByteArray& contenu) {
        const QString nouveau = lecteurs_.natif(QStringLiteral("D:\\COPIE\\b.tmp"));
        lecteurs_.ecrit(QStringLiteral("D:\\COPIE\\b.tmp"), contenu);
        // QFile::rename does not overwrite an existing file, so the old b.c has to go first.
        QFile::remove(lecteurs_.natif(Copie + QStringLiteral("\\b.c")));
        QFile::rename(nouveau, lecteurs_.natif(Copie + QStringLiteral("\\b.c")));
    }
    // Leaves out the names that begin with a dot, which entrees still lists: a test can tell a
    // version that is kept from a file put aside.
    QStringList versions() const { return entrees().filter(QRegularExpression(QStringLiteral("^[^.]"))); }
    QStringList entrees() const {
        // Hidden files are included so that leftovers show, folders are not, and sorting by name
        // lets the tests compare whole lists.
        return QDir(lecteurs_.natif(Versions)).entryList(QDir::Files | QDir::Hidden, QDir::Name);
    }

    LecteursTemporaires lecteurs_;
    std::unique_ptr<TravailImpression> travail_;
};

// Runs an action from inside the print, through the callback that asks whether to go on, and can
// also cancel at a chosen file.
class SuiviQuiRemplace : public SuiviImpression {
public:
    explicit SuiviQuiRemplace(std::function<void(int)> action) : action_(std::move(action)) {}
    bool continuer(int fichier, int, int pages) override {
        // Skips only the calls for file 0 with no page count yet. The action runs before the
        // answer is worked out, so it happens even on the call that cancels.
        if (pages > 0 || fichier > 0)
            action_(fichier);
        // A negative arreter_ never cancels. With 1, file 0 goes through and the first call for
        // file 1 stops the print.
        return arreter_ < 0 || fichier < arreter_;
    }
    int arreter_ = -1;

private:
    std::function<void(int)> action_;
};

TEST_F(Memoire, RetenuApresUneImpressionReussie) {
    const BilanImpression bilan = imprime();
    ASSERT_EQ(bilan.fichiers, 2);
    // Checked between the end of the print and its confirmation: the order of these lines is what
    // is being tested.
    EXPECT_TRUE(versions().isEmpty()) << "nothing before the print is known to have ended well";
    ASSERT_TRUE(travail_->valideVersions());
    // The job is destroyed first, because the files it holds during its life must be gone from the
    // folder by the time it is listed.
    travail_.reset();
    EXPECT_EQ(entrees(), (QStringList{"a.c", "b.c"})) << "no temporary and no lock left behind";
    EXPECT_EQ(lecteurs_.lit(Versions + QStringLiteral("\\a.c")), QByteArray("int a;\n"));
    VersionsImprimees memoire(Copie);
    const std::optional<FichierLu> version = memoire.version(QStringLiteral("a.c"));
    ASSERT_TRUE(version);
    // The kept version bears the date of the print, not that of the source file, which is how a
    // later summary can say when the last print was.
    EXPECT_EQ(version->info().dateModification(), Instant);
    EXPECT_TRUE(memoire.classeur(QStringLiteral("a.c"), *version)) << "the binder's pages are kept beside it";
}

TEST_F(Memoire, LaVersionRetenueEstCelleQuiAEteImprimee) {
    // b.c is replaced (as an editor saves) while the print is on it: the remembered version is the printed
    // one.
    SuiviQuiRemplace remplace([this](int fichier) {
        // Waits until planning is over and b.c, file 1, is being handled. The test on the content
        // makes the swap happen once, as after it the file no longer reads "int b;".
        if (fichier == 1 && travail_->estPlanifie() &&
            lecteurs_.lit(Copie + QStringLiteral("\\b.c")) == "int b;\n")
            remplaceB("int b2;\n");
    });
    ASSERT_EQ(imprime(&remplace).fichiers, 2);
    ASSERT_TRUE(travail_->valideVersions());
    EXPECT_EQ(lecteurs_.lit(Copie + QStringLiteral("\\b.c")), QByteArray("int b2;\n"));
    EXPECT_EQ(lecteurs_.lit(Versions + QStringLiteral("\\b.c")), QByteArray("int b;\n"));
}

TEST_F(Memoire, UnFichierRemplaceApresLaPreparationNEstNiImprimeNiRetenu) {
    // b.c is replaced after the print was planned (as the preview plans it) and before it is printed: its
    // marks and pages came from the first bytes, so it is left out with a reason and nothing of it is kept.
    const QString pdf = lecteurs_.natif(QStringLiteral("D:\\sortie.pdf"));
    travail_ = PrepareTravail(Copie, {QStringLiteral("a.c"), QStringLiteral("b.c")}, TypeSource::C, {},
                              MiseEnPageParDefaut(), Instant);
    // Plans the whole job before the swap, which sets this test apart from the one above: there
    // the file is replaced while it is being printed, here before printing begins.
    ASSERT_TRUE(travail_->planifieTout({}));
    remplaceB("int b2; /* plus long */\n");
    const BilanImpression bilan =
        ImprimeEnPdf(*travail_, pdf, MiseEnPageParDefaut(), QStringLiteral("essai"));
    EXPECT_EQ(bilan.fichiers, 1);
    // A file left out is reported by name with its reason and does not stop the others: a.c still
    // prints and is the only version kept.
    ASSERT_EQ(bilan.sautes.size(), 1);
    EXPECT_EQ(bilan.sautes[0].nom, QStringLiteral("b.c"));
    EXPECT_TRUE(bilan.sautes[0].raison.contains(QStringLiteral("a changé")))
        << bilan.sautes[0].raison.toStdString();
    EXPECT_FALSE(pagesPdf(pdf).join(QString()).contains(QStringLiteral("int b")));
    ASSERT_TRUE(travail_->valideVersions());
    EXPECT_EQ(versions(), QStringList{"a.c"});
}

TEST_F(Memoire, UneImpressionAnnuleeNeRetientRien) {
    ASSERT_EQ(imprime().fichiers, 2);
    ASSERT_TRUE(travail_->valideVersions());
    lecteurs_.ecrit(Copie + QStringLiteral("\\a.c"), "int a2;\n", Modification);
    SuiviQuiRemplace arret([](int) {});
    // Stops at b.c, when a.c has already gone through. The new text of a.c must still not replace
    // the kept one, since the print as a whole did not end well.
    arret.arreter_ = 1;
    EXPECT_TRUE(imprime(&arret).annule);
    travail_.reset();
    EXPECT_EQ(lecteurs_.lit(Versions + QStringLiteral("\\a.c")), QByteArray("int a;\n"));
    EXPECT_EQ(entrees(), (QStringList{"a.c", "b.c"})) << "no temporary left behind";
}

TEST_F(Memoire, DossierImpossibleUnSeulMessage) {
    // A file where the folder should be: nothing can be kept, the print still counts.
    lecteurs_.ecrit(Versions, "pas un dossier");
    const BilanImpression bilan = imprime();
    EXPECT_EQ(bilan.fichiers, 2);
    EXPECT_FALSE(bilan.echec);
    // The failure to keep versions comes out here and not in the print's own result: one message
    // for the folder rather than one for each of the two files.
    const Resultat retenues = travail_->valideVersions();
    ASSERT_FALSE(retenues);
    EXPECT_TRUE(retenues.raison().startsWith(QStringLiteral(
        "Les versions imprimées n'ont pas pu être retenues dans D:\\COPIE\\.brivelle-impressions : ")))
        << retenues.raison().toStdString();
    EXPECT_TRUE(retenues.raison().contains(QStringLiteral("n'est pas un dossier")))
        << retenues.raison().toStdString();
    EXPECT_EQ(lecteurs_.lit(Versions), QByteArray("pas un dossier"));
}

} // namespace

namespace {

// The table of contents comes first: each file with its first sheet, its pages, its date and its changes.
TEST(TableDesMatieres, ChaqueFichierAvecSaPremiereFeuille) {
    LecteursTemporaires lecteurs;
    lecteurs.creeRepertoire(Copie);
    // Long enough for several pages, so the sheet numbers of b.c and c.c depend on how many a.c
    // takes.
    QByteArray long_;
    for (int i = 1; i <= 200; ++i)
        long_ += "ligne " + QByteArray::number(i) + "\n";
    lecteurs.ecrit(Copie + QStringLiteral("\\a.c"), long_, Modification);
    // Only b.c has an earlier version. Its two lines become one, so the first counts as changed
    // and the second as removed: +1 −1. The other two show as new.
    lecteurs.ecrit(Versions + QStringLiteral("\\b.c"), "int b;\nint c;\n", ImpressionPrecedente);
    lecteurs.ecrit(Copie + QStringLiteral("\\b.c"), "int b2;\n", Modification);
    lecteurs.ecrit(Copie + QStringLiteral("\\c.c"), "int c;\n", Modification);
    OptionsImpression options;
    options.tableDesMatieres = true;
    const QString pdf = lecteurs.natif(QStringLiteral("D:\\sortie.pdf"));
    const auto travail =
        PrepareTravail(Copie, {QStringLiteral("a.c"), QStringLiteral("b.c"), QStringLiteral("c.c")},
                       TypeSource::C, options, MiseEnPageParDefaut(), Instant);
    const BilanImpression bilan = ImprimeEnPdf(*travail, pdf, MiseEnPageParDefaut(), QStringLiteral("essai"));
    const QStringList pages = pagesPdf(pdf);
    ASSERT_GE(pages.size(), 5);
    EXPECT_EQ(bilan.pages, pages.size());
    // The other three sheets are the table, b.c and c.c, with one each. If a.c has 4 pages there
    // are 7 sheets: b.c is on sheet 2 + 4 = 6, at index 5 of the list, and c.c on sheet 7.
    const int pagesDeA = int(pages.size()) - 3;
    const QString table = pages[0];
    EXPECT_TRUE(table.trimmed().startsWith(QStringLiteral("Table des matières"))) << table.toStdString();
    // The pattern must fill a line of the table from end to end, so an unexpected extra column
    // makes the check fail.
    const auto ligne = [&table](const QString& motif) {
        return table.contains(
            QRegularExpression(QStringLiteral("\\n\\s*") + motif + QStringLiteral("\\s*\\n")));
    };
    EXPECT_TRUE(ligne(QStringLiteral("Fichier\\s+Feuille\\s+Pages\\s+Modifié le\\s+Changements")));
    EXPECT_TRUE(ligne(QStringLiteral("a\\.c\\s+2\\s+") + QString::number(pagesDeA) +
                      QStringLiteral("\\s+13/12/2026 14:30\\s+nouveau")))
        << table.toStdString();
    EXPECT_TRUE(ligne(QStringLiteral("b\\.c\\s+") + QString::number(2 + pagesDeA) +
                      QStringLiteral("\\s+1\\s+13/12/2026 14:30\\s+\\+1 −1")));
    EXPECT_TRUE(ligne(QStringLiteral("c\\.c\\s+") + QString::number(3 + pagesDeA) +
                      QStringLiteral("\\s+1\\s+13/12/2026 14:30\\s+nouveau")));
    // The sheets the table gives are the sheets the files are on.
    EXPECT_TRUE(pages[1].trimmed().startsWith(QStringLiteral("a.c")));
    EXPECT_TRUE(pages[1].contains(QStringLiteral("Feuille 2 / ") + QString::number(pages.size())));
    EXPECT_TRUE(pages[1 + pagesDeA].trimmed().startsWith(QStringLiteral("b.c")));
    EXPECT_TRUE(pages[1 + pagesDeA].contains(QStringLiteral("Feuille ") + QString::number(2 + pagesDeA) +
                                             QStringLiteral(" / ")));
}

} // namespace

namespace {

// One line of a listing as it prints: name and extension columns, size, date.
QByteArray ligneListe(const char* nom, const char* extension, const char* taille, const char* date) {
    // The size ends at column 30 + 2 + 3 + 1 + 10 = 46, which is where the rule above the total
    // ends too (35 spaces and 11 dashes).
    return QByteArray(nom).leftJustified(30, ' ') + " ." + QByteArray(extension).leftJustified(3, ' ') + ' ' +
           QByteArray(taille).rightJustified(10, ' ') + ' ' + date + '\n';
}

QByteArray liste(std::initializer_list<QByteArray> fichiers, const char* total) {
    QByteArray texte = "     Fichiers du répertoire C:\\SRC\n\n";
    for (const QByteArray& fichier : fichiers)
        texte += fichier;
    return texte + QByteArray(35, ' ') + "-----------\n" + QByteArray(35, ' ') + total + " octets\n";
}

// Listings compare by the files they name: whatever moved, a file new or changed carries a bar, a file gone a
// mark where it stood, even when every line changed.
TEST(ChangementsDeLaListe, ParNomDeFichier) {
    const QByteArray a = ligneListe("a", "c", "10", "01/12/26 10:00");
    const QByteArray b = ligneListe("b", "c", "20", "01/12/26 10:00");
    const QByteArray c = ligneListe("c", "h", "30", "01/12/26 10:00");
    // Rows count from 1. A pair in changees is a first and a last row, both included; a pair in
    // retraits is the row after which files are gone, then how many. When b goes and the dates
    // change, a and c are rows 3 and 4, the total is row 6, and {3, 1} says one file is gone after
    // row 3. The total line carries a bar whenever the sum differs, as it names no file.
    const struct {
        const char* nom;
        QByteArray avant;
        QByteArray apres;
        std::vector<std::pair<int, int>> changees;
        std::vector<std::pair<int, int>> retraits;
    } cas[] = {
        {"inchangée", liste({a, b, c}, "60"), liste({a, b, c}, "60"), {}, {}},
        {"un fichier nouveau", liste({a, c}, "40"), liste({a, b, c}, "60"), {{4, 4}, {7, 7}}, {}},
        {"toutes les dates changées, un fichier parti",
         liste({a, b, c}, "60"),
         liste({ligneListe("a", "c", "10", "02/12/26 10:00"), ligneListe("c", "h", "30", "02/12/26 10:00")},
               "40"),
         {{3, 4}, {6, 6}},
         {{3, 1}}},
        {"le premier fichier parti", liste({a, b, c}, "60"), liste({b, c}, "50"), {{6, 6}}, {{2, 1}}},
        {"tous partis", liste({a, b}, "30"), liste({}, "0"), {{4, 4}}, {{2, 2}}},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(c.nom);
        const MarquesChangement marques = CompareListes(c.avant, c.apres);
        EXPECT_EQ(marques.changees, c.changees);
        EXPECT_EQ(marques.retraits, c.retraits);
    }
}

} // namespace

namespace {

// A copy does not write the listing again: printed with a run newer than it, its first page says so.
TEST(ListeDeLaCopie, PlusAncienneQueLaCopieElleLeDit) {
    LecteursTemporaires lecteurs;
    lecteurs.ecrit(Copie + QStringLiteral("\\@lst_c.doc"), "     Fichiers du répertoire C:\\SRC\r\n\r\n",
                   le(2026, 12, 13, 14, 30));
    const QString pdf = lecteurs.natif(QStringLiteral("D:\\sortie.pdf"));
    // One copy is later than the listing's 14:30 and the other is half an hour earlier, so the
    // note must appear the first time and be absent the second.
    for (const QDateTime& copie : {le(2026, 12, 14, 9, 0), le(2026, 12, 13, 14, 0)}) {
        const auto travail =
            PrepareTravail(Copie, {QStringLiteral("@lst_c.doc")}, TypeSource::C, {}, MiseEnPageParDefaut(),
                           Instant, {QStringLiteral("C:\\SRC"), copie});
        ImprimeEnPdf(*travail, pdf, MiseEnPageParDefaut(), QStringLiteral("essai"));
        // Neither turn confirms its versions, so the second is still a first print and its summary
        // ends the same way.
        const QString note = ligneSousLEntete(pagesPdf(pdf).value(0));
        if (copie > le(2026, 12, 13, 14, 30))
            EXPECT_EQ(note,
                      QStringLiteral("Liste du 13/12/2026 14:30, plus ancienne que la copie du 14/12/2026 "
                                     "09:00 : refaites-la pour qu'elle la montre. Première impression"));
        else
            EXPECT_EQ(note, QStringLiteral("Première impression"));
    }
}

// A listing older than the run, printed whole although only the changed pages were asked for (its one page
// would take as many sheets): the note still asks for a new listing, then says what changed and why it is
// printed whole (on a sheet wide enough to hold it all beside where the leaves go).
TEST(ListeDeLaCopie, ImprimeeEnEntierElleLeDitAussi) {
    LecteursTemporaires lecteurs;
    const QPageLayout large(QPageSize(QPageSize::A3), QPageLayout::Landscape, QMarginsF(15, 12, 12, 12),
                            QPageLayout::Millimeter);
    const QString chemin = Copie + QStringLiteral("\\@lst_c.doc");
    const QString pdf = lecteurs.natif(QStringLiteral("D:\\sortie.pdf"));
    OptionsImpression options;
    options.pagesModifieesSeulement = true;
    options.taillePolice = 5;
    const auto imprime = [&](const QDateTime& instant) {
        const auto travail =
            PrepareTravail(Copie, {QStringLiteral("@lst_c.doc")}, TypeSource::C, options, large, instant,
                           {QStringLiteral("C:\\SRC"), le(2026, 12, 15, 9, 0)});
        EXPECT_EQ(ImprimeEnPdf(*travail, pdf, large, QStringLiteral("essai")).fichiers, 1);
        EXPECT_TRUE(travail->valideVersions());
        return ligneSousLEntete(pagesPdf(pdf).value(0));
    };
    lecteurs.ecrit(chemin, "     Fichiers du répertoire C:\\SRC\r\n\r\n", le(2026, 12, 13, 14, 30));
    imprime(Instant);
    lecteurs.ecrit(chemin, "     Fichiers du répertoire C:\\SRC\r\n\r\nUn fichier\r\n",
                   le(2026, 12, 14, 14, 30));
    EXPECT_EQ(
        imprime(le(2026, 12, 16, 9, 0)),
        QStringLiteral("Réimprimé en entier : retirer toutes les feuilles de @lst_c.doc.   Liste du "
                       "14/12/2026 14:30, plus ancienne que la copie du 15/12/2026 09:00 : refaites-la pour "
                       "qu'elle la montre. Modifié depuis l'impression du 14/12/2026 09:05, imprimé en "
                       "entier : la page changée prendrait une feuille, autant qu'une impression neuve"));
}

} // namespace
