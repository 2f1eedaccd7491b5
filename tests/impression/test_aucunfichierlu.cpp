/*
 * Checks what a print does when every file of its job disappears between planning and printing.
 * Each case writes two sources, plans the job, deletes them and then prints to PDF, so that the
 * printing step is the one to find them missing. The outcome is read from the returned summary and
 * from the disk.
 */
#include "commandes/impressionpdf.h"
#include "commandes/preparationimpression.h"
#include "impression/page/miseenpagefeuille.h"

#include "dates.h"
#include "lecteurstemporaires.h"

#include <QFile>

#include <gtest/gtest.h>

using namespace brivelle;

namespace {

// Files planned (as the preview plans them), then gone before they print: a job left with its table of
// contents alone prints nothing, writes no PDF, and names every file it could not read.
TEST(AucunFichierLu, PlanifiesPuisPartisRienNEstEcrit) {
    // The table of contents is the one sheet that needs no source file to be read at print time,
    // so both settings are tried.
    const struct {
        const char* cas;
        bool table;
    } cas[] = {{"without a table of contents", false}, {"with a table of contents", true}};
    for (const auto& c : cas) {
        SCOPED_TRACE(c.cas);
        LecteursTemporaires lecteurs;
        lecteurs.creeRepertoire(QStringLiteral("D:\\COPIE"));
        const QStringList noms{QStringLiteral("a.c"), QStringLiteral("b.c")};
        for (const QString& nom : noms)
            lecteurs.ecrit(QStringLiteral("D:\\COPIE\\") + nom, "int x;\n", le(2026, 12, 13, 14, 30));
        OptionsImpression options;
        options.tableDesMatieres = c.table;
        const auto travail = PrepareTravail(QStringLiteral("D:\\COPIE"), noms, TypeSource::C, options,
                                            MiseEnPageParDefaut(), le(2026, 12, 14, 9, 5));
        ASSERT_TRUE(travail->planifieTout([](int) { return true; }));
        // Without planned sheets, the zero counts expected below would prove nothing.
        ASSERT_GT(travail->feuilles(), 0);
        for (const QString& nom : noms)
            ASSERT_TRUE(QFile::remove(lecteurs.natif(QStringLiteral("D:\\COPIE\\") + nom)));

        const QString pdf = lecteurs.natif(QStringLiteral("D:\\sortie.pdf"));
        const BilanImpression bilan =
            ImprimeEnPdf(*travail, pdf, MiseEnPageParDefaut(), QStringLiteral("essai"));
        // Unreadable files are reported as skipped, not as a failure of the print.
        EXPECT_FALSE(bilan.echec);
        EXPECT_EQ(bilan.feuilles, 0);
        EXPECT_EQ(bilan.fichiers, 0);
        EXPECT_FALSE(QFile::exists(pdf));
        QStringList sautes;
        for (const FichierSaute& saute : bilan.sautes)
            sautes.append(saute.nom);
        // List equality also checks order and count: a.c then b.c, once each.
        EXPECT_EQ(sautes, noms);
    }
}

} // namespace
