/*
 * Checks how print options are read from and saved to the "[Impression]" section of the ini file,
 * for one kind of source at a time. Each test has its own temporary drives, writes the ini as raw
 * bytes, and reads it through LitOptionsImpression, after SauveOptionsImpression where saving is
 * the point. The other section of the file must come through a save byte for byte, and a value
 * that cannot be used must give its default.
 */
#include "impression/page/optionsimpression.h"

#include "lecteurstemporaires.h"
#include "operations/impressionqt.h"

#include <gtest/gtest.h>

using namespace brivelle;

namespace {

const QString Ini = QStringLiteral("C:\\BRIVELLE\\brivelle.ini");
const QByteArray Initialisations = "[Initialisations]\r\nType sources=PAS\r\nRépertoire sources C=c:\\src\r\n"
                                   "Extensions copie C=C;H\r\n";

TEST(OptionsImpression, ParDefautSansSection) {
    LecteursTemporaires lecteurs;
    // Read before the ini is written: a missing file gives the defaults, just as a file without
    // the section does below.
    EXPECT_EQ(LitOptionsImpression(Ini, TypeSource::C), OptionsImpression{});
    lecteurs.ecrit(Ini, Initialisations);
    EXPECT_EQ(LitOptionsImpression(Ini, TypeSource::C), OptionsImpression{});
}

TEST(OptionsImpression, RelitCeQuiEstSauveSansToucherAuxInitialisations) {
    LecteursTemporaires lecteurs;
    lecteurs.ecrit(Ini, Initialisations);
    const OptionsImpression options{12, false, true, false, true, PageCode::Dos850};
    ASSERT_TRUE(SauveOptionsImpression(Ini, TypeSource::C, options));
    EXPECT_EQ(LitOptionsImpression(Ini, TypeSource::C), options);
    const QByteArray contenu = lecteurs.lit(Ini);
    EXPECT_TRUE(contenu.startsWith(Initialisations));
    // The new section starts right where the old content ends, with nothing put between them.
    EXPECT_TRUE(contenu.sliced(Initialisations.size()).startsWith("[Impression]"));

    // Saving the defaults must replace what the section held: were a default simply left out, the
    // earlier size of 12 would be read back in place of 9.
    ASSERT_TRUE(SauveOptionsImpression(Ini, TypeSource::C, OptionsImpression{}));
    EXPECT_EQ(LitOptionsImpression(Ini, TypeSource::C), OptionsImpression{});
    EXPECT_TRUE(lecteurs.lit(Ini).startsWith(Initialisations));
}

TEST(OptionsImpression, ValeursInvalidesDonnentLesDefauts) {
    LecteursTemporaires lecteurs;
    // Each key falls back by itself: 200 gives the size 9 and "peut-être" gives numbers on, while
    // "OUI", in capitals, still reads as yes beside them.
    lecteurs.ecrit(Ini, "[Impression]\r\nTaille police=200\r\nNuméros de ligne=peut-être\r\n"
                        "Deux pages par feuille=OUI\r\n");
    const OptionsImpression lues = LitOptionsImpression(Ini, TypeSource::C);
    EXPECT_EQ(lues.taillePolice, 9);
    EXPECT_TRUE(lues.numerosLignes);
    EXPECT_TRUE(lues.deuxPagesParFeuille);

    // Numbers on every line unless the spacing is one the preview offers.
    for (const char* valeur : {"", "0", "-5", "3", "100", "cinq", "5 lignes", "1e1"}) {
        // The whole text must be an offered number: "5 lignes" is not cut to 5, nor "1e1" read as
        // 10, and 3 and 100 are numbers but not choices. All give 1.
        lecteurs.ecrit(Ini, QByteArray("[Impression]\r\nEspacement des numéros C=") + valeur + "\r\n");
        EXPECT_EQ(LitOptionsImpression(Ini, TypeSource::C).pasNumeros, 1) << valeur;
    }
    // Spaces around the number do no harm, so " 10 " gives 10.
    lecteurs.ecrit(Ini, "[Impression]\r\nEspacement des numéros C= 10 \r\n");
    EXPECT_EQ(LitOptionsImpression(Ini, TypeSource::C).pasNumeros, 10);
}

// Line numbers, their spacing and the code page are kept for each kind; Basic prints without numbers unless
// asked.
TEST(OptionsImpression, NumerosEtPageDeCodeParType) {
    LecteursTemporaires lecteurs;
    lecteurs.ecrit(Ini, Initialisations);
    EXPECT_TRUE(LitOptionsImpression(Ini, TypeSource::PAS).numerosLignes);
    EXPECT_FALSE(LitOptionsImpression(Ini, TypeSource::BAS).numerosLignes);

    // Starts from what is read for Basic, so that the fields not set here keep their values and
    // the comparison after the save covers the whole struct.
    OptionsImpression basic = LitOptionsImpression(Ini, TypeSource::BAS);
    basic.pageCode = PageCode::Dos437;
    basic.numerosLignes = true;
    basic.pasNumeros = 10;
    ASSERT_TRUE(SauveOptionsImpression(Ini, TypeSource::BAS, basic));
    OptionsImpression pascal = LitOptionsImpression(Ini, TypeSource::PAS);
    pascal.pageCode = PageCode::Dos850;
    pascal.numerosLignes = false;
    pascal.pasNumeros = 5;
    ASSERT_TRUE(SauveOptionsImpression(Ini, TypeSource::PAS, pascal));

    // Basic is read only after Pascal has been saved, which shows that the second save left the
    // first one's keys alone; C, never saved, still has its defaults.
    EXPECT_EQ(LitOptionsImpression(Ini, TypeSource::BAS), basic);
    EXPECT_EQ(LitOptionsImpression(Ini, TypeSource::PAS), pascal);
    EXPECT_EQ(LitOptionsImpression(Ini, TypeSource::C), OptionsImpression{});
    EXPECT_TRUE(lecteurs.lit(Ini).startsWith(Initialisations));

    // The one key of earlier versions still gives the numbers of every kind but Basic.
    lecteurs.ecrit(Ini, "[Impression]\r\nNuméros de ligne=non\r\n");
    EXPECT_FALSE(LitOptionsImpression(Ini, TypeSource::C).numerosLignes);
    EXPECT_FALSE(LitOptionsImpression(Ini, TypeSource::BAS).numerosLignes);
    lecteurs.ecrit(Ini, "[Impression]\r\nNuméros de ligne=oui\r\nPage de code ASM=1251\r\n");
    // The check with "non" could not tell the key from Basic's own default, as both give no
    // numbers. With "oui" they differ, and Basic stays without.
    EXPECT_FALSE(LitOptionsImpression(Ini, TypeSource::BAS).numerosLignes);
    // A code page that is not accepted gives UTF-8.
    EXPECT_EQ(LitOptionsImpression(Ini, TypeSource::ASM).pageCode, PageCode::Utf8);
}

} // namespace
