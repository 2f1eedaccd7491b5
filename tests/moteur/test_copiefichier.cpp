/*
 * Copies single files between temporary drives and looks at what is left on the disk. A success
 * must give the source's bytes and date with no other entry beside the copy, hidden ones included.
 * A failure must leave the earlier copy as it was.
 */
#include "copiefichier.h"
#include "lecteurstemporaires.h"
#include "systeme/fichiers.h"
#include "systeme/lecteurs.h"
#include "utilisateurordinaire.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

using namespace brivelle;

namespace {

class CopieFichier : public ::testing::Test {
protected:
    LecteursTemporaires lecteurs;
    // Far in the past, so a copy that took the current time instead of the source's could not
    // match it.
    const QDateTime date = QDateTime(QDate(1996, 6, 2), QTime(12, 45, 16));
};

TEST_F(CopieFichier, laCopieGardeLaDateEtRemplaceLAncienne) {
    lecteurs.ecrit("C:\\SRC\\a.c", "nouveau", date);
    // Longer than the new content, so a copy written over it without being cut would keep its
    // tail.
    lecteurs.ecrit("D:\\COPIE\\a.c", "ancien contenu plus long");
    ASSERT_TRUE(copieFichier("C:\\SRC\\a.c", "D:\\COPIE\\a.c"));
    EXPECT_EQ(lecteurs.lit("D:\\COPIE\\a.c"), "nouveau");
    EXPECT_EQ(infoFichier("D:\\COPIE\\a.c")->dateModification(), date);
    EXPECT_EQ(
        QDir(lecteurs.natif("D:\\COPIE")).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
        QStringList{"a.c"});
}

TEST_F(CopieFichier, unFichierCopieSurLuiMemeGardeSonContenu) {
    lecteurs.ecrit("C:\\a.c", "contenu");
    // Makes the bare name a.c and the full path two spellings of one file: comparing the strings
    // would not show that they are the same.
    ASSERT_TRUE(changeRepertoire("C:\\"));
    EXPECT_TRUE(copieFichier("a.c", "C:\\a.c"));
    EXPECT_EQ(lecteurs.lit("C:\\a.c"), "contenu");
}

TEST_F(CopieFichier, lesEchecsDeCopieNePerdentRien) {
    lecteurs.ecrit("C:\\SRC\\a.c", "nouveau");
    lecteurs.ecrit("D:\\COPIE\\a.c", "ancien");
    // The message must name the file at fault, here the source, and in the next case the
    // destination.
    const Resultat sansSource = copieFichier("C:\\SRC\\absent.c", "D:\\COPIE\\a.c");
    EXPECT_FALSE(sansSource);
    EXPECT_TRUE(sansSource.raison().contains("absent.c"));
    const Resultat sansRepertoire = copieFichier("C:\\SRC\\a.c", "D:\\ABSENT\\a.c");
    EXPECT_FALSE(sansRepertoire);
    EXPECT_TRUE(sansRepertoire.raison().contains("D:\\ABSENT\\a.c"));
    {
        // The refusals in this block come from permission bits, which do not stop root.
        UtilisateurOrdinaire ordinaire(lecteurs);
        lecteurs.ecrit("D:\\PROTEGE\\a.c", "ancien");
        // Without the write right on the directory, no entry can be created or renamed in it, even
        // though a.c itself is writable.
        QFile::setPermissions(lecteurs.natif("D:\\PROTEGE"), QFile::ReadOwner | QFile::ExeOwner);
        EXPECT_FALSE(copieFichier("C:\\SRC\\a.c", "D:\\PROTEGE\\a.c"));
        EXPECT_EQ(lecteurs.lit("D:\\PROTEGE\\a.c"), "ancien");
        // The directory is writable again, so the next refusal can only come from the mode of a.c.
        QFile::setPermissions(lecteurs.natif("D:\\PROTEGE"),
                              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        // A copy kept read-only by its owner stays as it is.
        QFile::setPermissions(lecteurs.natif("D:\\PROTEGE\\a.c"), QFile::ReadOwner);
        EXPECT_FALSE(copieFichier("C:\\SRC\\a.c", "D:\\PROTEGE\\a.c"));
        EXPECT_EQ(lecteurs.lit("D:\\PROTEGE\\a.c"), "ancien");
        // The directory could be written to this time, so a temporary file might have been left
        // there.
        EXPECT_EQ(QDir(lecteurs.natif("D:\\PROTEGE"))
                      .entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                  QStringList{"a.c"});
    }
    // Checked last, after both failed copies that involved the source or the destination of the
    // first block.
    EXPECT_EQ(lecteurs.lit("D:\\COPIE\\a.c"), "ancien");
}

} // namespace
