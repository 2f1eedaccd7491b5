#include "commandes/fichiersaimprimer.h"
#include "commandes/impressionpdf.h"
#include "commandes/preparationimpression.h"
#include "impression/page/miseenpage.h"
#include "impression/page/miseenpagefeuille.h"

#include "dates.h"
#include "lecteurstemporaires.h"
#include "operations/impressionqt.h"
#include "textepdf.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QProcess>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <cmath>

using namespace brivelle;

namespace {

// The two instants differ by day and hour, so a header showing the print date, or a footer showing
// the file's date, would fail the patterns.
const QDateTime Modification = le(2026, 12, 13, 14, 30);
const QDateTime Instant = le(2026, 12, 14, 9, 5);
// No unit is given, so QPageLayout takes these margins as points: 15 points is about 5.3 mm, not
// 15 mm.
const QPageLayout A4(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(15, 15, 15, 15));

// Stops the print once the given number of pages is painted.
class SuiviArret : public SuiviImpression {
public:
    // With 3, the answers for 0, 1 and 2 painted pages let the print go on, and the one for 3
    // stops it.
    explicit SuiviArret(int pages) : pages_(pages) {}
    bool continuer(int, int, int pages) override { return pages < pages_; }

private:
    int pages_;
};

// Shared by the PDF tests. The report of the latest print stays in bilan_, so a test that prints
// twice must check the first report before printing again.
class MiseEnPagePdf : public testing::Test {
protected:
    void SetUp() override { lecteurs_.creeRepertoire(QStringLiteral("D:\\COPIE")); }

    // Gives each file the same modification date, which the header patterns expect as 13/12/2026
    // 14:30.
    void source(const QString& nom, const QByteArray& contenu) const {
        lecteurs_.ecrit(QStringLiteral("D:\\COPIE\\") + nom, contenu, Modification);
    }
    // The output lies in the copy directory itself, so a listing of that directory also shows
    // anything a stopped print leaves beside it.
    QString pdf() const { return lecteurs_.natif(QStringLiteral("D:\\COPIE\\sortie.pdf")); }

    // Prints the names into sortie.pdf (A4 portrait) and reads its pages back.
    QStringList imprime(const QStringList& noms, const OptionsImpression& options = {},
                        SuiviImpression* suivi = nullptr, bool rectoVerso = false) {
        const auto travail =
            PrepareTravail(QStringLiteral("D:\\COPIE"), noms, TypeSource::C, options, A4, Instant);
        bilan_ = ImprimeEnPdf(*travail, pdf(), A4, QStringLiteral("essai"), {}, suivi, rectoVerso);
        // A print that makes no PDF gives an empty list, provided none was there before: one left
        // by an earlier print would be read instead, so a test expecting none removes it first.
        return QFile::exists(pdf()) ? pagesPdf(pdf()) : QStringList();
    }

    // Numbers the lines from 1, like the printed gutter, and ends each with a newline: lignes(2)
    // gives "ligne 1\nligne 2\n".
    static QString lignes(int nombre, const QString& modele = QStringLiteral("ligne %1")) {
        QString texte;
        for (int i = 1; i <= nombre; ++i)
            texte += modele.arg(i) + QLatin1Char('\n');
        return texte;
    }

    LecteursTemporaires lecteurs_;
    BilanImpression bilan_;
};

TEST_F(MiseEnPagePdf, EnteteEtNumerosDePageDeChaqueFichier) {
    source(QStringLiteral("long.c"), lignes(200).toUtf8());
    source(QStringLiteral("court.c"), "int x;\n");
    const QStringList pages = imprime({QStringLiteral("long.c"), QStringLiteral("court.c")});
    ASSERT_GE(pages.size(), 3);
    // The short file takes exactly one page, so all the pages before the last belong to the long
    // one, and their number is the total its headers must show.
    const int pagesLong = int(pages.size()) - 1;
    EXPECT_EQ(bilan_.pages, pages.size());
    EXPECT_EQ(bilan_.fichiers, 2);
    for (int i = 0; i < pagesLong; ++i) {
        const QString premiere = pages[i].trimmed().section(QLatin1Char('\n'), 0, 0);
        EXPECT_TRUE(premiere.contains(
            QRegularExpression(QStringLiteral("^long\\.c\\s+D:\\\\COPIE\\s+13/12/2026 14:30\\s+Page %1 / %2$")
                                   .arg(QString::number(i + 1), QString::number(pagesLong)))))
            << premiere.toStdString();
    }
    // Each file starts on a page of its own, numbered from 1.
    EXPECT_TRUE(pages.last().contains(
        QRegularExpression(QStringLiteral("court\\.c\\s+D:\\\\COPIE\\s+13/12/2026 14:30\\s+Page 1 / 1"))));
    // Line numbers restart with each file: the one line of court.c is 1, not 201.
    EXPECT_TRUE(pages.last().contains(QRegularExpression(QStringLiteral("\\n\\s*1 int x;"))));
    EXPECT_FALSE(pages.last().contains(QStringLiteral("ligne")));
}

TEST_F(MiseEnPagePdf, NumerosDeLigneDansUneGouttiereAjustee) {
    source(QStringLiteral("a.c"), lignes(120).toUtf8());
    // In small print the 120 lines fit one page, whose columns pdftotext keeps aligned.
    OptionsImpression petit;
    // At an ordinary size the lines could spread over several pages, and columns of different
    // pages could not be compared.
    petit.taillePolice = 5;
    const QStringList pages = imprime({QStringLiteral("a.c")}, petit);
    ASSERT_EQ(pages.size(), 1);
    const QString tout = pages.join(QLatin1Char('\n'));
    // The gutter is as wide as line 120's number: the text of line 7 starts in the same column.
    const auto colonneTexte = [&tout](int ligne) {
        // Both %1 become the line number, so the number in the gutter must agree with the text
        // beside it. MultilineOption lets ^ and $ match at each line of the page.
        const QRegularExpressionMatch trouve =
            QRegularExpression(QStringLiteral("^( *)%1 (ligne %1)$").arg(ligne),
                               QRegularExpression::MultilineOption)
                .match(tout);
        return trouve.hasMatch() ? trouve.capturedStart(2) - trouve.capturedStart(1) : -1;
    };
    // Checked first because a line not found gives -1: two missing lines would otherwise compare
    // as equal.
    EXPECT_GT(colonneTexte(7), 0) << tout.toStdString();
    EXPECT_EQ(colonneTexte(7), colonneTexte(120));
    EXPECT_EQ(colonneTexte(7), colonneTexte(42));

    OptionsImpression sansNumeros;
    sansNumeros.numerosLignes = false;
    const QString nu = imprime({QStringLiteral("a.c")}, sansNumeros).join(QLatin1Char('\n'));
    EXPECT_TRUE(nu.contains(QStringLiteral("ligne 120")));
    // Every source line begins with "ligne", so a digit and a space before that word could only
    // come from the gutter.
    EXPECT_FALSE(nu.contains(QRegularExpression(QStringLiteral("\\d+ ligne"))));
}

// Numbers every 5 or 10 lines: the lines between keep the gutter blank, and every line's text starts in the
// column it starts in with a number on each line.
TEST_F(MiseEnPagePdf, NumerosToutesLesNLignesSansDeplacerLeTexte) {
    source(QStringLiteral("a.c"), lignes(23).toUtf8());
    const QRegularExpression rangee(QStringLiteral("^( *)(?:(\\d+) +)?ligne (\\d+)$"),
                                    QRegularExpression::MultilineOption);
    // The column of each line's text, and the numbers printed, for numbers every `pas` lines.
    const auto imprimeAvecPas = [&](int pas, QList<qsizetype>& colonnes, QList<int>& numeros) {
        OptionsImpression options;
        options.taillePolice = 5;
        options.pasNumeros = pas;
        const QStringList pages = imprime({QStringLiteral("a.c")}, options);
        ASSERT_EQ(pages.size(), 1);
        for (auto trouve = rangee.globalMatch(pages[0]); trouve.hasNext();) {
            const QRegularExpressionMatch ligne = trouve.next();
            colonnes.append(ligne.capturedStart(3) - ligne.capturedStart(1));
            if (ligne.hasCaptured(2)) {
                EXPECT_EQ(ligne.captured(2), ligne.captured(3)) << pas;
                numeros.append(ligne.captured(2).toInt());
            }
        }
        ASSERT_EQ(colonnes.size(), 23) << pages[0].toStdString();
    };
    QList<qsizetype> chaqueLigne;
    QList<int> tous;
    imprimeAvecPas(1, chaqueLigne, tous);
    EXPECT_EQ(tous.size(), 23);
    const struct {
        int pas;
        QList<int> numeros;
    } cas[] = {{5, {5, 10, 15, 20}}, {10, {10, 20}}};
    for (const auto& [pas, attendus] : cas) {
        QList<qsizetype> colonnes;
        QList<int> numeros;
        imprimeAvecPas(pas, colonnes, numeros);
        EXPECT_EQ(numeros, attendus) << pas;
        EXPECT_EQ(colonnes, chaqueLigne) << pas;
    }
}

TEST_F(MiseEnPagePdf, LigneLongueRepliéeAvecSaMarqueSansRienPerdre) {
    // 5 + 400 + 3 = 408 characters, far wider than a page. The distinct ends show which piece is
    // the first and which the last.
    const QString longue = QStringLiteral("debut") + QString(400, QLatin1Char('x')) + QStringLiteral("fin");
    source(QStringLiteral("a.c"), (longue + QStringLiteral("\nsuivante\n")).toUtf8());
    const QString tout = imprime({QStringLiteral("a.c")}).join(QLatin1Char('\n'));
    EXPECT_TRUE(tout.contains(QRegularExpression(QStringLiteral("\\n\\s*1 debutx+\\n"))));
    // A continuation carries the arrow where the number would be, so the next source line is still
    // number 2.
    EXPECT_TRUE(tout.contains(QRegularExpression(QStringLiteral("\\n\\s*\u21AA x+fin\\n"))));
    EXPECT_TRUE(tout.contains(QRegularExpression(QStringLiteral("\\n\\s*2 suivante"))));
    // Neither the header nor the other printed text has an "x", so exactly 400 means that no
    // character was lost or printed twice at a fold. A file name with an "x" would break this
    // count.
    EXPECT_EQ(tout.count(QLatin1Char('x')), 400);
}

TEST_F(MiseEnPagePdf, SautDePageCommenceUnePage) {
    source(QStringLiteral("a.c"), "avant\n\fapres\n");
    const QStringList pages = imprime({QStringLiteral("a.c")});
    ASSERT_EQ(pages.size(), 2);
    EXPECT_TRUE(pages[0].contains(QStringLiteral("avant")));
    EXPECT_FALSE(pages[0].contains(QStringLiteral("apres")));
    EXPECT_TRUE(pages[1].contains(QRegularExpression(QStringLiteral("Page 2 / 2"))));
    // The form feed opens a new page but not a new line number: "apres" is the second line of the
    // file and stays 2.
    EXPECT_TRUE(pages[1].contains(QRegularExpression(QStringLiteral("\\n\\s*2 apres"))));
}

TEST_F(MiseEnPagePdf, AccentsDeUtf8EtDeWindows1252EtControlesVisibles) {
    source(QStringLiteral("utf8.c"), "/* caf\xc3\xa9 */\n");
    // Byte E9 followed by a space is not valid UTF-8, so the whole file is read as Windows-1252,
    // where E9 is é and 80 is the euro sign.
    source(QStringLiteral("ansi.c"), "/* caf\xe9 \x80 */\n");
    // The literal is cut in two because a hexadecimal escape takes every hex digit that follows:
    // "\x01b" would be one character, not 01 and then "b".
    source(QStringLiteral("controle.c"), "a\x01"
                                         "b\x1b[0m\r\n");
    const QStringList pages =
        imprime({QStringLiteral("utf8.c"), QStringLiteral("ansi.c"), QStringLiteral("controle.c")});
    ASSERT_EQ(pages.size(), 3);
    EXPECT_TRUE(pages[0].contains(QStringLiteral("/* café */")));
    EXPECT_TRUE(pages[1].contains(QStringLiteral("/* café € */")));
    // Byte 01 shows as ^A and 1B as ^[; the second bracket is the one in the file.
    EXPECT_TRUE(pages[2].contains(QStringLiteral("a^Ab^[[0m")));
}

TEST_F(MiseEnPagePdf, BinaireEtFichierDisparuSautesEtNommes) {
    source(QStringLiteral("a.c"), "int a;\n");
    // The length is given because the data holds a zero byte, at which a plain literal would end
    // after three bytes.
    source(QStringLiteral("prog.exe"), QByteArray("MZ\x90\0\x03", 5));
    const QStringList pages =
        imprime({QStringLiteral("a.c"), QStringLiteral("prog.exe"), QStringLiteral("parti.c")});
    ASSERT_EQ(pages.size(), 1);
    EXPECT_EQ(bilan_.fichiers, 1);
    // One file is skipped for its content and the other because it was never written. They are
    // reported in the order they were asked for, and neither takes a page.
    ASSERT_EQ(bilan_.sautes.size(), 2);
    EXPECT_EQ(bilan_.sautes[0].nom, QStringLiteral("prog.exe"));
    EXPECT_EQ(bilan_.sautes[0].raison, QStringLiteral("fichier binaire"));
    EXPECT_EQ(bilan_.sautes[1].nom, QStringLiteral("parti.c"));
    EXPECT_TRUE(bilan_.sautes[1].raison.contains(QStringLiteral("parti.c")));
}

// Side by side; each file starts a sheet of its own, so that a binder kept by file can take it.
TEST_F(MiseEnPagePdf, DeuxPagesParFeuilleCoteACoteEnPaysage) {
    source(QStringLiteral("a.c"), "a\f\nb\f\nc\n");
    source(QStringLiteral("b.c"), "d\n");
    OptionsImpression options;
    options.deuxPagesParFeuille = true;
    const QStringList feuilles = imprime({QStringLiteral("a.c"), QStringLiteral("b.c")}, options);
    ASSERT_EQ(feuilles.size(), 3);
    // Pages and sheets are counted apart: a.c has 3 pages on 2 sheets, b.c has 1 on its own, hence
    // 4 pages and 3 sheets. Filling the empty half with b.c would give 2 sheets.
    EXPECT_EQ(bilan_.pages, 4);
    EXPECT_EQ(bilan_.feuilles, 3);
    // The layout passed in is portrait; two-up printing turns the sheet by itself.
    const QSizeF taille = taillePagePdf(pdf());
    EXPECT_GT(taille.width(), taille.height());
    // The two halves' headers are at the same height, so the text read back has both on one line,
    // left page first.
    const QString premiereLigne = feuilles[0].trimmed().section(QLatin1Char('\n'), 0, 0);
    EXPECT_TRUE(
        premiereLigne.contains(QRegularExpression(QStringLiteral("a\\.c.*Page 1 / 3.*a\\.c.*Page 2 / 3"))))
        << premiereLigne.toStdString();
    EXPECT_TRUE(feuilles[1].contains(QStringLiteral("Page 3 / 3")));
    EXPECT_FALSE(feuilles[1].contains(QStringLiteral("b.c")));
    EXPECT_TRUE(feuilles[2].contains(QRegularExpression(QStringLiteral("b\\.c.*Page 1 / 1"))));
    EXPECT_TRUE(feuilles[2].contains(QStringLiteral("Feuille 3 / 3")));
}

// The binding margin: on the left of every sheet, or on the right of each back when printed two-sided; the
// other edge of the sheet stays where it was.
TEST_F(MiseEnPagePdf, MargeDeReliureDuCoteDesTrous) {
    source(QStringLiteral("a.c"), "int a;\f\nint b;\f\nint c;\n");
    // The leftmost and rightmost inked columns of each page, at 72 dpi.
    const auto bords = [this] {
        QList<QPair<int, int>> bords;
        for (int page = 1; page <= 3; ++page) {
            const QString image = lecteurs_.natif(QStringLiteral("D:\\page"));
            // With -singlefile the image is named exactly page.png, without a page number, so each
            // round overwrites and reads the same file.
            QProcess::execute(QStringLiteral("pdftoppm"),
                              {QStringLiteral("-png"), QStringLiteral("-r"), QStringLiteral("72"),
                               QStringLiteral("-f"), QString::number(page), QStringLiteral("-l"),
                               QString::number(page), QStringLiteral("-singlefile"), pdf(), image});
            const QImage rendu(image + QStringLiteral(".png"));
            // Opposite extremes, so that the first dark pixel sets both edges; a page without ink
            // would give its width and -1.
            int gauche = rendu.width();
            int droite = -1;
            for (int y = 0; y < rendu.height(); ++y)
                for (int x = 0; x < rendu.width(); ++x)
                    if (qGray(rendu.pixel(x, y)) < 128) {
                        gauche = std::min(gauche, x);
                        droite = std::max(droite, x);
                    }
            bords.append({gauche, droite});
        }
        return bords;
    };
    imprime({QStringLiteral("a.c")});
    const QList<QPair<int, int>> sans = bords();
    OptionsImpression options;
    options.margeReliure = 20;
    // At 72 dpi a pixel is a point: 20 mm is 56.7 points, rounded to 57. The checks allow 2 pixels
    // either way for rounding.
    const int decalage = int(std::lround(20 * 72 / 25.4));
    imprime({QStringLiteral("a.c")}, options);
    const QList<QPair<int, int>> simple = bords();
    imprime({QStringLiteral("a.c")}, options, nullptr, true);
    const QList<QPair<int, int>> rectoVerso = bords();
    for (int page = 0; page < 3; ++page) {
        SCOPED_TRACE(page + 1);
        EXPECT_NEAR(simple[page].first, sans[page].first + decalage, 2);
        // The right edge must not move: the margin narrows the printed area instead of pushing it
        // off the sheet.
        EXPECT_NEAR(simple[page].second, sans[page].second, 2);
        // The back of a leaf (sheet 2): the margin on the right.
        const int attendu = page == 1 ? sans[page].first : sans[page].first + decalage;
        EXPECT_NEAR(rectoVerso[page].first, attendu, 2);
    }
    // On the back, the right edge comes in by the margin while the left one stays as it was
    // without binding.
    EXPECT_NEAR(rectoVerso[1].second, sans[1].second - decalage, 2);
}

// In two-up, ordinary 80-column code fits each half: the font shrinks as needed, never below 6 points.
TEST_F(MiseEnPagePdf, DeuxPagesParFeuilleTiennentQuatreVingtsColonnes) {
    // 1 + 78 + 1 = 80 columns, the widest line that must stay whole; the next one has 1 + 150 + 1
    // = 152 and must fold.
    const QString quatreVingts = QStringLiteral("q") + QString(78, QLatin1Char('8')) + QStringLiteral("z");
    const QString centVingt = QStringLiteral("c") + QString(150, QLatin1Char('6')) + QStringLiteral("y");
    source(QStringLiteral("a.c"),
           (quatreVingts + QLatin1Char('\n') + centVingt + QLatin1Char('\n')).toUtf8());
    OptionsImpression options;
    options.deuxPagesParFeuille = true;
    const QString tout = imprime({QStringLiteral("a.c")}, options).join(QLatin1Char('\n'));
    EXPECT_TRUE(tout.contains(quatreVingts)) << tout.toStdString();
    EXPECT_TRUE(tout.contains(QStringLiteral("\u21AA"))) << "the 152-column line wraps";
    // Computed from the same sheet layout and options as the print, to check the chosen size
    // itself, which the PDF's text does not show.
    const Gabarit gabarit =
        CalculeGabarit(MiseEnPageFeuille(A4, true).paintRectPoints().size().toSizeF(), options);
    EXPECT_LT(gabarit.taillePolice, 9);
    EXPECT_GE(gabarit.taillePolice, 6);
    EXPECT_GE(gabarit.colonnes(), 80 + 6);

    // A size already small enough is kept.
    options.taillePolice = 6;
    EXPECT_EQ(
        CalculeGabarit(MiseEnPageFeuille(A4, true).paintRectPoints().size().toSizeF(), options).taillePolice,
        6);
}

// The footer of every sheet gives the print date and the sheet within the whole job; a name's control
// characters show as "?" in the header.
TEST_F(MiseEnPagePdf, PiedDeFeuilleEtNomImprimable) {
    // A line feed is allowed in a file name here; printed as it is, it would split the header over
    // two lines.
    source(QStringLiteral("ent\nete.c"), "int a;\n");
    source(QStringLiteral("b.c"), "int b;\n");
    const QStringList pages = imprime({QStringLiteral("ent\nete.c"), QStringLiteral("b.c")});
    ASSERT_EQ(pages.size(), 2);
    EXPECT_TRUE(pages[0].trimmed().startsWith(QStringLiteral("ent?ete.c"))) << pages[0].toStdString();
    // Each file has a single page, so only a count over the whole job gives 1 / 2 and then 2 / 2.
    for (int i = 0; i < 2; ++i)
        EXPECT_TRUE(pages[i].contains(QRegularExpression(
            QStringLiteral("Imprimé le 14/12/2026 09:05\\s+Feuille %1 / 2").arg(QString::number(i + 1)))))
            << pages[i].toStdString();
}

// Keywords bold, comments italic, preprocessor lines bold italic: the faces are in the PDF; without
// highlighting only the plain face and the header's bold remain.
TEST_F(MiseEnPagePdf, ColorationDansLesFacesDuPdf) {
    // One line for each face: the directive, the comment, then keywords among plain code.
    source(QStringLiteral("a.c"), "#include <stdio.h>\n/* commentaire */\nint main(void) { return 0; }\n");
    imprime({QStringLiteral("a.c")});
    QStringList polices = policesPdf(pdf());
    for (const char* face :
         {"DejaVuSansMono", "DejaVuSansMono-Bold", "DejaVuSansMono-Oblique", "DejaVuSansMono-BoldOblique"})
        EXPECT_TRUE(polices.contains(QLatin1String(face))) << face << " " << polices.join(' ').toStdString();

    OptionsImpression sansColoration;
    sansColoration.coloration = false;
    sansColoration.marquerChangements = false; // its line under the first header is in italics
    imprime({QStringLiteral("a.c")}, sansColoration);
    polices = policesPdf(pdf());
    // Bold is not checked here, since the header still uses it.
    EXPECT_FALSE(polices.contains(QStringLiteral("DejaVuSansMono-Oblique")));
    EXPECT_FALSE(polices.contains(QStringLiteral("DejaVuSansMono-BoldOblique")));
}

// In black and white the face alone tells an assembler line's mnemonics, directives, labels and registers
// apart, and none of them may pass for a comment or a string: the same word painted in each of these styles
// gives six different rows.
TEST(FacesEnNoirEtBlanc, MotsDeLAssembleurDistinctsDesCommentairesEtDesChaines) {
    OptionsImpression options;
    const Gabarit gabarit = CalculeGabarit(QSizeF(300, 120), options);
    const auto rendu = [&gabarit](Style style) {
        QImage image(600, 240, QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter peintre(&image);
        PeintreFeuille feuille(peintre, 144, gabarit, false);
        Rangee rangee;
        rangee.texte = QStringLiteral("Depart");
        rangee.segments = {Segment{0, 6, style}};
        rangee.numero = 1;
        rangee.ligne = 1;
        EnteteFichier entete;
        entete.nom = QStringLiteral("a.asm");
        feuille.peintPage(0, entete, {rangee}, GouttierePour(1, true));
        return image;
    };
    const std::pair<Style, const char*> styles[] = {
        {Style::MotCle, "mnémonique"}, {Style::Directive, "directive"},     {Style::Etiquette, "étiquette"},
        {Style::Registre, "registre"}, {Style::Commentaire, "commentaire"}, {Style::Chaine, "chaîne"}};
    QList<QImage> images;
    for (const auto& [style, nom] : styles)
        images.append(rendu(style));
    for (qsizetype i = 0; i < 4; ++i)
        for (qsizetype j = i + 1; j < images.size(); ++j)
            EXPECT_NE(images[i], images[j]) << styles[i].second << " et " << styles[j].second;
}

// On a screen, at every resolution the preview paints at from 75 % to 200 % (its full width falls anywhere
// between), a run of text keeps to its cells as a PDF does: the last character of a run of sixty, or of a run
// that follows bold words (« (FILE (void) »), stands where the same character drawn alone in that column
// stands, so that runs in different faces neither cover each other nor part.
TEST(CellulesALEcran, UneSuiteDeCaracteresGardeSesCellules) {
    OptionsImpression options;
    const Gabarit gabarit = CalculeGabarit(QSizeF(595 - 72, 842 - 72), options);
    for (int resolution = 72; resolution <= 192; ++resolution) {
        SCOPED_TRACE(resolution);
        const auto rendu = [&](const QString& texte, const QList<Segment>& segments) {
            const int cote = int(std::lround(595.0 * resolution / 72));
            QImage image(cote, cote / 4, QImage::Format_RGB32);
            const int pointsParMetre = int(std::lround(resolution / 0.0254));
            image.setDotsPerMeterX(pointsParMetre);
            image.setDotsPerMeterY(pointsParMetre);
            image.fill(Qt::white);
            // As the preview paints.
            QPainter peintre(&image);
            peintre.setRenderHint(QPainter::Antialiasing);
            peintre.setRenderHint(QPainter::TextAntialiasing);
            PeintreFeuille feuille(peintre, resolution, gabarit, false);
            Rangee rangee;
            rangee.texte = texte;
            rangee.segments = segments;
            rangee.numero = 1;
            rangee.ligne = 1;
            EnteteFichier entete;
            entete.nom = QStringLiteral("a.c");
            feuille.peintPage(0, entete, {rangee}, GouttierePour(1, false));
            return image;
        };
        const QImage vide = rendu(QString(), {});
        // A run of its own, one character long, starts exactly at its column.
        const QImage seul =
            rendu(QString(59, QLatin1Char(' ')) + QLatin1Char('0'), {Segment{59, 1, Style::Nombre}});
        const QImage suite = rendu(QString(60, QLatin1Char('0')), {});
        const QImage mixte = rendu(QStringLiteral("(FILE (void)") + QString(48, QLatin1Char('0')),
                                   {Segment{1, 4, Style::MotCle}, Segment{7, 4, Style::MotCle}});
        // The row's band: where the lone character changes the empty page; its rightmost dark column there.
        const auto droite = [&vide, &seul](const QImage& image) {
            int plusADroite = -1;
            for (int y = 0; y < image.height(); ++y) {
                bool bande = false;
                for (int x = 0; x < image.width() && !bande; ++x)
                    bande = seul.pixel(x, y) != vide.pixel(x, y);
                if (!bande)
                    continue;
                for (int x = image.width() - 1; x > plusADroite; --x)
                    if (qGray(image.pixel(x, y)) < 160) {
                        plusADroite = x;
                        break;
                    }
            }
            return plusADroite;
        };
        ASSERT_GT(droite(seul), 0);
        EXPECT_NEAR(droite(suite), droite(seul), 1);
        EXPECT_NEAR(droite(mixte), droite(seul), 1);
    }
}

// A code page and the text it must yield. The name becomes part of the test's name, so it must be
// unique and made of letters, digits or underscores.
struct CasPageCodePdf {
    const char* nom;
    PageCode page;
    QString attendu;
};

class PageCodePdf : public MiseEnPagePdf, public testing::WithParamInterface<CasPageCodePdf> {};

// The same bytes of a DOS-era source, printed in each code page and read back from the PDF.
TEST_P(PageCodePdf, LesOctetsSontLusDansLaPageDeCode) {
    // B2 is ² in Windows-1252 but a shade block in the DOS pages, 82 is a low quote or é, and C9
    // CD BB are accented letters and a quote or the top of a double frame.
    source(QStringLiteral("dos.pas"), "{ og\xb2 \x82t\x82 } \xc9\xcd\xbb\n");
    OptionsImpression options;
    options.pageCode = GetParam().page;
    const QStringList pages = imprime({QStringLiteral("dos.pas")}, options);
    ASSERT_EQ(pages.size(), 1);
    EXPECT_TRUE(pages[0].contains(GetParam().attendu)) << pages[0].toStdString();
}

// The UTF-8 case expects the Windows-1252 text because these bytes are not valid UTF-8. The two
// DOS pages agree on all the bytes used.
INSTANTIATE_TEST_SUITE_P(
    Octets, PageCodePdf,
    testing::Values(CasPageCodePdf{"utf8SinonWindows1252", PageCode::Utf8, QStringLiteral("{ og² ‚t‚ } ÉÍ»")},
                    CasPageCodePdf{"windows1252", PageCode::Windows1252, QStringLiteral("{ og² ‚t‚ } ÉÍ»")},
                    CasPageCodePdf{"dos850", PageCode::Dos850, QStringLiteral("{ og▓ été } ╔═╗")},
                    CasPageCodePdf{"dos437", PageCode::Dos437, QStringLiteral("{ og▓ été } ╔═╗")}),
    [](const testing::TestParamInfo<CasPageCodePdf>& info) { return std::string(info.param.nom); });

// A tree of the DOS years where some files, or some lines, were edited since in UTF-8: in 850 each line
// prints in the code page its bytes are in.
TEST_F(MiseEnPagePdf, ArbreMeleDosEtUtf8EnPage850) {
    source(QStringLiteral("ancien.pas"), "{ \xc9\xcd\xbb \x82t\x82 }\n");
    source(QStringLiteral("nouveau.pas"), "{ d\xc3\xa9j\xc3\xa0 \xe2\x94\x80 }\n{ \x82t\x82 }\n");
    OptionsImpression options;
    options.pageCode = PageCode::Dos850;
    const QStringList pages = imprime({QStringLiteral("ancien.pas"), QStringLiteral("nouveau.pas")}, options);
    ASSERT_EQ(pages.size(), 2);
    EXPECT_TRUE(pages[0].contains(QStringLiteral("{ ╔═╗ été }"))) << pages[0].toStdString();
    EXPECT_TRUE(pages[1].contains(QStringLiteral("{ déjà ─ }"))) << pages[1].toStdString();
    EXPECT_TRUE(pages[1].contains(QStringLiteral("{ été }"))) << pages[1].toStdString();
}

TEST_F(MiseEnPagePdf, AnnulerNeLaisseAucunPdfNiFichierTemporaire) {
    // Long enough to need more than three pages, so the stop comes in the middle of the job.
    source(QStringLiteral("a.c"), lignes(500).toUtf8());
    const QByteArray ancien = "%PDF-1.4 ancien";
    lecteurs_.ecrit(QStringLiteral("D:\\COPIE\\sortie.pdf"), ancien);
    // Taken once the old PDF is in place, hidden files included, so that a temporary file left by
    // the stopped print would show as a difference.
    const QStringList avant =
        QDir(lecteurs_.natif(QStringLiteral("D:\\COPIE"))).entryList(QDir::Files | QDir::Hidden);

    SuiviArret arret(3);
    imprime({QStringLiteral("a.c")}, {}, &arret);
    EXPECT_TRUE(bilan_.annule);
    EXPECT_EQ(lecteurs_.lit(QStringLiteral("D:\\COPIE\\sortie.pdf")), ancien);
    EXPECT_EQ(QDir(lecteurs_.natif(QStringLiteral("D:\\COPIE"))).entryList(QDir::Files | QDir::Hidden),
              avant);

    // Nothing printable: no PDF either.
    QFile::remove(pdf());
    // The only name asked for does not exist, so no page is ever painted. The old PDF had to go
    // first, or its presence would hide the result.
    imprime({QStringLiteral("absent.c")});
    EXPECT_FALSE(QFile::exists(pdf()));
}

TEST_F(MiseEnPagePdf, PdfImpossibleAOuvrirEchecNomme) {
    source(QStringLiteral("a.c"), "int a;\n");
    // The parent directory is never created, so the output cannot be opened. The report must then
    // give a reason and count no file, though a.c itself is printable.
    const QString ailleurs = lecteurs_.natif(QStringLiteral("D:\\ABSENT\\sortie.pdf"));
    const auto travail =
        PrepareTravail(QStringLiteral("D:\\COPIE"), {QStringLiteral("a.c")}, TypeSource::C, {}, A4, Instant);
    bilan_ = ImprimeEnPdf(*travail, ailleurs, A4, QStringLiteral("essai"));
    EXPECT_TRUE(bilan_.echec);
    EXPECT_FALSE(bilan_.raisonEchec.isEmpty());
    EXPECT_EQ(bilan_.fichiers, 0);
    EXPECT_FALSE(QFile::exists(ailleurs));
}

TEST(FichiersAImprimer, LaListePuisChaqueFichierCopieUneFoisParOrdreDeNom) {
    LecteursTemporaires lecteurs;
    lecteurs.creeRepertoire(QStringLiteral("D:\\COPIE"));
    // "b.c" comes twice and out of order, to check both the removal of duplicates and the sorting.
    // "a : b.c" is one whole name, not split at the colon.
    const QStringList entrees{QStringLiteral("b.c"), QStringLiteral("a : b.c"), QStringLiteral("b.c")};
    EXPECT_EQ(FichiersAImprimer(TypeSource::C, QStringLiteral("D:\\COPIE"), entrees),
              (QStringList{QStringLiteral("a : b.c"), QStringLiteral("b.c")}));
    lecteurs.ecrit(QStringLiteral("D:\\COPIE\\@lst_c.doc"), "liste");
    // The list goes first once its file exists; before that it was left out rather than named as
    // missing.
    EXPECT_EQ(FichiersAImprimer(TypeSource::C, QStringLiteral("D:\\COPIE"), entrees),
              (QStringList{QStringLiteral("@lst_c.doc"), QStringLiteral("a : b.c"), QStringLiteral("b.c")}));
    // The list belongs to a source type: the one written for C is not taken for PAS, so the first
    // sorted name leads.
    EXPECT_EQ(FichiersAImprimer(TypeSource::PAS, QStringLiteral("D:\\COPIE"), entrees).first(),
              QStringLiteral("a : b.c"));
}

} // namespace
