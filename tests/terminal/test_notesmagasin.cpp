/*
 * Runs the same terminal print twice on one small tree, planting two forged pending-print notes in
 * the source folder's print store in between. The second run must still succeed while leaving the
 * files those notes point at byte for byte as they were, reporting each note and clearing it away.
 */
#include "montage.h"

#include "dates.h"

#include <QDir>

#include <gtest/gtest.h>

using namespace brivelle;

namespace {

// A print from the terminal, beside a note planted in ".attente" that names a file outside the store: the
// outside file and its map stay as they were, the print ends well, and the user reads once why the note went.
TEST(NotesDuMagasin, UneNotePlanteeNeTouchePasAuxFichiersDuDehors) {
    Montage m;
    m.reglages({{"Type sources", "C"},
                {"Répertoire sources C", m.lecteur("src")},
                {"Répertoire destination C", m.lecteur("copie")},
                {"Extensions C de liste", "c,h"},
                {"Extensions C de copie", "c,h"}});
    m.ecrit("src/main.c", "int main(void) { return 0; }\n", le(2000, 1, 2, 3, 4, 5));
    m.ecrit("dehors/victime.txt", "victime\n", QDateTime());
    m.ecrit("dehors/victime.txt.pages", "brivelle-classeur 1\n", QDateTime());
    m.creeRepertoire("sorties");
    const QStringList commande{QStringLiteral("imprime"), QStringLiteral("--pdf"),
                               QStringLiteral("sorties/a.pdf"), QStringLiteral("src/main.c")};
    // A print before any note exists creates the store and shows that the command works by itself,
    // so a failure of the second run comes from the notes.
    const Execution premiere = m.lance(commande);
    ASSERT_EQ(premiere.statut, 0) << premiere.erreurs.toStdString();
    // Counted from .attente, "../../../" climbs through .brivelle-impressions and src to the
    // tree's root, so the name lands on dehors/victime.txt.
    m.creeRepertoire("src/.brivelle-impressions/.attente");
    for (const QByteArray& travail : {QByteArray("1"), QByteArray("2")})
        m.ecrit("src/.brivelle-impressions/.attente/travail-" + QString::fromLatin1(travail),
                "brivelle-attente 1\nfile " + QByteArray("brivelle-pdf").toHex() + "\ntravail " + travail +
                    "\ndate 1\nversion " + QByteArray("main.c").toHex() +
                    " ../../../dehors/victime.txt\nfin\n",
                QDateTime());

    // These settings don't ask for changed pages only, so the unchanged main.c prints again with
    // status 0 rather than 1.
    const Execution seconde = m.lance(commande);
    EXPECT_EQ(seconde.statut, 0) << seconde.erreurs.toStdString();
    EXPECT_EQ(m.lit("dehors/victime.txt"), QByteArray("victime\n"));
    EXPECT_EQ(m.lit("dehors/victime.txt.pages"), QByteArray("brivelle-classeur 1\n"));
    // Exactly two: one message for travail-1 and one for travail-2, with no repeat.
    EXPECT_EQ(
        seconde.erreurs.count("note d'impression en attente ignorée et retirée, car elle nomme « "
                              "../../../dehors/victime.txt », qui n'est pas une version de ce dossier."),
        2)
        << seconde.erreurs.toStdString();
    EXPECT_EQ(QDir(m.natif("src/.brivelle-impressions/.attente")).entryList(QDir::Files), QStringList());
}

} // namespace
