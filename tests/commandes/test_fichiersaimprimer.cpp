/*
 * Checks how FichiersDesChemins turns a list of drive paths into one shared directory and the
 * names relative to it, and that paths on two drives are refused with a reason. Each test keeps a
 * LecteursTemporaires alive while the paths are resolved.
 */
#include "commandes/fichiersaimprimer.h"

#include "lecteurstemporaires.h"

#include <gtest/gtest.h>

using namespace brivelle;

namespace {

// Typed paths, as the terminal's command line and the window's file dialog give them, to the one directory a
// print reads from and the names below it.
TEST(FichiersDesChemins, UnRepertoireEtDesNoms) {
    const LecteursTemporaires lecteurs;
    struct Cas {
        const char* nom;
        QStringList chemins;
        FichiersImpression attendus;
    };
    const Cas cas[] = {
        {"un fichier", {"C:\\SRC\\a.c"}, {"C:\\SRC", {"a.c"}}},
        {"un fichier à la racine", {"C:\\a.c"}, {"C:\\", {"a.c"}}},
        {"un fichier plus bas",
         {"C:\\SRC\\a.c", "C:\\SRC\\prog\\b.inc"},
         {"C:\\SRC", {"a.c", "prog\\b.inc"}}},
        {"deux branches",
         {"C:\\SRC\\prog\\b.inc", "C:\\DOC\\x.txt"},
         {"C:\\", {"SRC\\prog\\b.inc", "DOC\\x.txt"}}},
        {"un nom qui n'est qu'un début de l'autre",
         {"C:\\SRC\\a.c", "C:\\SRC2\\b.c"},
         {"C:\\", {"SRC\\a.c", "SRC2\\b.c"}}},
        {"le lecteur en minuscule, des . et ..", {"c:\\SRC\\.\\prog\\..\\a.c"}, {"C:\\SRC", {"a.c"}}},
        {"un nom relatif, du répertoire courant", {"a.c"}, {"C:\\", {"a.c"}}},
        {"un lecteur qui n'existe pas, tel qu'écrit", {"Q:\\X\\a.c"}, {"Q:\\X", {"a.c"}}},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.nom);
        const Valeur<FichiersImpression> fichiers = FichiersDesChemins(c.chemins);
        // A refusal ends the whole test here, since the lines below read the value.
        ASSERT_TRUE(fichiers) << fichiers.raison().toStdString();
        EXPECT_EQ(fichiers->repertoire, c.attendus.repertoire);
        EXPECT_EQ(fichiers->noms, c.attendus.noms);
    }
}

TEST(FichiersDesChemins, DeuxLecteursRefuses) {
    const LecteursTemporaires lecteurs;
    const Valeur<FichiersImpression> fichiers = FichiersDesChemins({"C:\\SRC\\a.c", "D:\\b.c"});
    ASSERT_FALSE(fichiers);
    EXPECT_EQ(fichiers.raison(), QStringLiteral("Les fichiers à imprimer ne sont pas sur un même lecteur."));
}

} // namespace
