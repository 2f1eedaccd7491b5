#include "impression/optionsimpression.h"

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
    EXPECT_EQ(LitOptionsImpression(Ini), OptionsImpression{});
    lecteurs.ecrit(Ini, Initialisations);
    EXPECT_EQ(LitOptionsImpression(Ini), OptionsImpression{});
}

TEST(OptionsImpression, RelitCeQuiEstSauveSansToucherAuxInitialisations) {
    LecteursTemporaires lecteurs;
    lecteurs.ecrit(Ini, Initialisations);
    const OptionsImpression options{12, false, true};
    ASSERT_TRUE(SauveOptionsImpression(Ini, options));
    EXPECT_EQ(LitOptionsImpression(Ini), options);
    const QByteArray contenu = lecteurs.lit(Ini);
    EXPECT_TRUE(contenu.startsWith(Initialisations));
    EXPECT_TRUE(contenu.sliced(Initialisations.size()).startsWith("[Impression]"));

    ASSERT_TRUE(SauveOptionsImpression(Ini, OptionsImpression{}));
    EXPECT_EQ(LitOptionsImpression(Ini), OptionsImpression{});
    EXPECT_TRUE(lecteurs.lit(Ini).startsWith(Initialisations));
}

TEST(OptionsImpression, ValeursInvalidesDonnentLesDefauts) {
    LecteursTemporaires lecteurs;
    lecteurs.ecrit(Ini, "[Impression]\r\nTaille police=200\r\nNuméros de ligne=peut-être\r\n"
                        "Deux pages par feuille=OUI\r\n");
    const OptionsImpression lues = LitOptionsImpression(Ini);
    EXPECT_EQ(lues.taillePolice, 9);
    EXPECT_TRUE(lues.numerosLignes);
    EXPECT_TRUE(lues.deuxPagesParFeuille);
}

} // namespace
