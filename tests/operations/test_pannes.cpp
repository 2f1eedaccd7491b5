/*
 * Breaks a copy or a listing on purpose and checks what is left on the temporary drives. The
 * fixture prepares four source files, a date file and an empty copy directory, and fixes the
 * clock. Faults are either in place before the run, such as missing rights, or struck from the
 * recorder's callback while the run is working, or caused by a file size limit in
 * dansUnEnfantLimite. Removals of replaced copies can outlast CopieFichiers, so tests that look
 * for leftover temporary files after a copy first wait on etat.remplaces.
 */
#include "dates.h"
#include "enfantlimite.h"
#include "impressionqt.h"
#include "lecteurstemporaires.h"
#include "rapporteurenregistreur.h"
#include "utilisateurordinaire.h"

#include "operations/copie.h"
#include "operations/liste.h"
#include "operations/parcours.h"
#include "settings/configuration.h"
#include "systeme/horloge.h"
#include "systeme/lecteurs.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

namespace brivelle {
namespace {

// Faults that strike while a run works. After each, the copy directory holds only whole files, each equal to
// its source or to its earlier version, the date file is untouched and one message names the file.

const QString Source = QStringLiteral("C:\\SRC");
const QString Copie = QStringLiteral("D:\\COPIE");
const QString FichierDate = QStringLiteral("C:\\SRC\\@maj_c.dat");
// The same instant as the floor given to the runs, and far from the fixed clock of 2024, so a date
// file rewritten by a failed run would differ from these bytes.
const QByteArray DateAvant = "#1999-01-01 00:00:00#\r\n";

class Pannes : public ::testing::Test {
protected:
    void SetUp() override {
        // Dated 2001, after the 1999 floor, so all four are selected. The contents include the
        // name, as in "a.c source", so bytes copied under the wrong name would show.
        for (const char* nom : {"a.c", "b.c", "c.c", "d.c"})
            lecteurs.ecrit(joint(Source, QString::fromLatin1(nom)), QByteArray(nom) + " source",
                           QDateTime(QDate(2001, 1, 1), QTime(0, 0)));
        lecteurs.ecrit(FichierDate, DateAvant);
        lecteurs.creeRepertoire(Copie);
        definitHorloge([] { return QDateTime(QDate(2024, 1, 2), QTime(3, 4, 5)); });
    }

    // Hands the state back so that the caller can wait for the removals through remplaces.
    EtatCopie lance(RapporteurEnregistreur& rapporteur) {
        EtatCopie etat{Source, Copie, {"c"}, FichierDate, le(1999, 1, 1, 0, 0)};
        CopieFichiers(etat, rapporteur);
        return etat;
    }

    // Every file left in a directory is whole: its source's bytes, or its earlier version's.
    void verifieFichiersEntiers(const QString& repertoire, const QMap<QString, QByteArray>& anciennes = {}) {
        // Hidden entries are listed as well, so a temporary file left behind with some content is
        // compared like the rest.
        const QStringList noms = QDir(lecteurs.natif(repertoire))
                                     .entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
        for (const QString& nom : noms) {
            const QByteArray contenu = lecteurs.lit(joint(repertoire, nom));
            const bool source = contenu == lecteurs.lit(joint(Source, nom)) && !contenu.isEmpty();
            EXPECT_TRUE(source || anciennes.value(nom) == contenu)
                << nom.toStdString() << " : " << contenu.toStdString();
        }
    }

    // Checks the one critical message and, with it, what a failed run must leave alone: the date
    // file, the current drive and the current directory.
    void verifieUnMessageQuiNomme(const RapporteurEnregistreur& rapporteur, const QString& nom) {
        ASSERT_EQ(rapporteur.messages.size(), 1u);
        EXPECT_EQ(rapporteur.messages[0].icone, Icone::Critique);
        EXPECT_TRUE(rapporteur.messages[0].texte.contains(nom)) << rapporteur.messages[0].texte.toStdString();
        EXPECT_EQ(lecteurs.lit(FichierDate), DateAvant);
        // Wherever the run stopped, it must have come back to the program's directory on C:.
        EXPECT_EQ(lecteurCourant(), QLatin1Char('C'));
        EXPECT_EQ(repertoireCourant(), QStringLiteral("C:\\BRIVELLE"));
    }

    LecteursTemporaires lecteurs;
};

// The copy directory can be read but not changed, so the run fails before it lists a single file
// and names the directory, not a file.
TEST_F(Pannes, repertoireDeCopieEnLectureSeule) {
    lecteurs.ecrit(joint(Copie, "a.c"), "ancienne a");
    // Permission bits do not hold back root, so the refusal expected below depends on running as
    // an ordinary user.
    UtilisateurOrdinaire ordinaire(lecteurs);
    lecteurs.creeRepertoire("D:\\PROTEGE");
    lecteurs.ecrit("D:\\PROTEGE\\b.c", "ancienne b");
    // Read and execute without write: the directory can be opened and searched, but no entry can
    // be created, renamed or removed in it.
    QFile::setPermissions(lecteurs.natif("D:\\PROTEGE"), QFile::ReadOwner | QFile::ExeOwner);
    RapporteurEnregistreur rapporteur;
    EtatCopie etat{Source, "D:\\PROTEGE", {"c"}, FichierDate, le(1999, 1, 1, 0, 0)};
    CopieFichiers(etat, rapporteur);
    EXPECT_TRUE(rapporteur.entrees.isEmpty());
    verifieUnMessageQuiNomme(rapporteur, "D:\\PROTEGE");
    EXPECT_EQ(lecteurs.lit("D:\\PROTEGE\\b.c"), "ancienne b");
    // Write permission on the directory is needed again before b.c can be deleted from it.
    QFile::setPermissions(lecteurs.natif("D:\\PROTEGE"),
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

TEST_F(Pannes, repertoireDeCopieQuiDisparaitEnCours) {
    RapporteurEnregistreur rapporteur;
    // The recorder has already added the entry when it calls this, so the size is 2 once the
    // second file is listed, and the directory goes before the third is.
    rapporteur.pendantEntree = [&](const QString&) {
        const qsizetype k = rapporteur.entrees.size();
        if (k == 2)
            QDir(lecteurs.natif(Copie)).removeRecursively();
    };
    lance(rapporteur);
    EXPECT_EQ(rapporteur.entrees.size(), 2);
    verifieUnMessageQuiNomme(rapporteur, "D:\\COPIE");
    // The run must not make the directory again in order to carry on.
    EXPECT_FALSE(lecteurs.existe(Copie));
}

// A run that fails at its k-th file leaves exactly this: the files before it in selection order are new and
// listed, it and every file after it keep their earlier copies (or stay absent), no temporary file is left,
// the floor has not moved, and the one message names it. In the long run, the copies are being made on two
// threads when the fault comes: those made after it must go too.
TEST_F(Pannes, unEchecAuMilieuLaisseExactementLesFichiersAvantLui) {
    // Three ways to make one chosen file fail: its source cannot be read, a directory holds the
    // name of its copy, or its earlier copy is read-only. The trace shows them as 0, 1 and 2.
    enum class Faute { SourceIllisible, RepertoireALaPlace, CopieEnLectureSeule };
    // nombre files are made and the one at index k, counted from 0 in the run's order, fails.
    // Cas{8, 4} therefore stops at the fifth file with four entries listed.
    struct Cas {
        int nombre;
        qsizetype k;
    };
    for (const Cas cas : {Cas{8, 4}, Cas{300, 150}})
        for (const Faute faute :
             {Faute::SourceIllisible, Faute::RepertoireALaPlace, Faute::CopieEnLectureSeule}) {
            SCOPED_TRACE(QStringLiteral("faute %1 au fichier %2 sur %3")
                             .arg(int(faute))
                             .arg(cas.k + 1)
                             .arg(cas.nombre)
                             .toStdString());
            // Hides the fixture's member of the same name: each combination of size and fault
            // works on drives of its own, without a.c to d.c.
            LecteursTemporaires lecteurs;
            UtilisateurOrdinaire ordinaire(lecteurs);
            const QString source = "C:\\SRC";
            const QString copie = "D:\\COPIE";
            const QString fichierDate = "C:\\SRC\\@maj_c.dat";
            QStringList noms;
            for (int i = 0; i < cas.nombre; ++i) {
                noms.append(QStringLiteral("f%1.c").arg(i));
                lecteurs.ecrit(joint(source, noms.last()), "source " + noms.last().toLatin1(),
                               le(2001, 1, 1, 0, 0));
                // Files with an even number get an earlier copy and the others none, so that both
                // outcomes, kept and still absent, are checked after the fault.
                if (i % 2 == 0)
                    lecteurs.ecrit(joint(copie, noms.last()), "ancienne " + noms.last().toLatin1());
            }
            lecteurs.ecrit(fichierDate, DateAvant);
            // ParcourtRepertoire takes no path and reads the current directory, so the source is
            // made current first and the program's directory is restored afterwards.
            ASSERT_TRUE(rendCourant(source));
            QStringList ordre = *ParcourtRepertoire();
            retourneAuRepertoireProgramme();
            // Takes out the date file, which lies in the same directory, so that an index in ordre
            // matches the run's numbering.
            ordre.removeIf([](const QString& nom) { return !nom.endsWith(QStringLiteral(".c")); });
            const qsizetype k = cas.k;
            // Chosen by its place in the directory's order, since f4.c need not be the fifth file
            // met.
            const QString victime = ordre.at(k);
            const QString natifVictime = lecteurs.natif(joint(copie, victime));
            switch (faute) {
            case Faute::SourceIllisible:
                QFile::setPermissions(lecteurs.natif(joint(source, victime)), QFile::WriteOwner);
                break;
            case Faute::RepertoireALaPlace:
                // The name may hold an earlier copy, which must go before a directory can take it;
                // when the name is free this does nothing.
                QFile::remove(natifVictime);
                lecteurs.creeRepertoire(joint(copie, victime));
                break;
            case Faute::CopieEnLectureSeule:
                // Written even when the victim has an odd number, so that there is a copy to
                // protect; avait allows for it below.
                lecteurs.ecrit(joint(copie, victime), "ancienne " + victime.toLatin1());
                // Renaming over a file depends on the rights of its directory and not on its own,
                // so a run that merely renamed would replace this copy. It is expected to stop
                // instead.
                QFile::setPermissions(natifVictime, QFile::ReadOwner);
                break;
            }

            RapporteurEnregistreur rapporteur;
            EtatCopie etat{source, copie, {"c"}, fichierDate, le(1999, 1, 1, 0, 0)};
            CopieFichiers(etat, rapporteur);
            // Replaced copies may still be waiting for removal under hidden names, which would
            // upset the search for temporary files below.
            etat.remplaces->attends();

            QStringList entrees;
            // Entries count from 1 while the index counts from 0: with k at 4 they run from N° 1
            // to N° 4, and the victim would have been N° 5.
            for (qsizetype i = 0; i < k; ++i)
                entrees.append(QStringLiteral("N° %1 : %2").arg(i + 1).arg(ordre.at(i)));
            EXPECT_EQ(rapporteur.entrees, entrees);
            ASSERT_EQ(rapporteur.messages.size(), 1u);
            EXPECT_EQ(rapporteur.messages[0].icone, Icone::Critique);
            // Only the start is compared, because the cause that follows depends on the fault.
            EXPECT_TRUE(rapporteur.messages[0].texte.startsWith(
                QStringLiteral("La copie s'est arrêtée au fichier %1 ;").arg(victime)))
                << rapporteur.messages[0].texte.toStdString();
            EXPECT_EQ(lecteurs.lit(fichierDate), DateAvant);
            for (qsizetype i = 0; i < ordre.size(); ++i) {
                const QString& nom = ordre.at(i);
                const QString chemin = joint(copie, nom);
                // indexOf gives the number used at creation, whereas i is the place in the
                // directory's order. f3.c had no earlier copy, unless it is the victim of the
                // read-only fault.
                const bool avait =
                    noms.indexOf(nom) % 2 == 0 || (nom == victime && faute == Faute::CopieEnLectureSeule);
                if (i < k)
                    EXPECT_EQ(lecteurs.lit(chemin), "source " + nom.toLatin1()) << nom.toStdString();
                else if (nom == victime && faute == Faute::RepertoireALaPlace)
                    EXPECT_TRUE(QFileInfo(lecteurs.natif(chemin)).isDir());
                else if (avait)
                    EXPECT_EQ(lecteurs.lit(chemin), "ancienne " + nom.toLatin1()) << nom.toStdString();
                else
                    EXPECT_FALSE(lecteurs.existe(chemin)) << nom.toStdString();
            }
            // Names starting with a dot are hidden, and QDir leaves them out unless Hidden is
            // given.
            EXPECT_TRUE(
                QDir(lecteurs.natif(copie)).entryList({".~*"}, QDir::AllEntries | QDir::Hidden).isEmpty());
            QFile::setPermissions(lecteurs.natif(joint(source, victime)),
                                  QFile::ReadOwner | QFile::WriteOwner);
            QFile::setPermissions(natifVictime, QFile::ReadOwner | QFile::WriteOwner);
        }
}

// A directory put at the name of a copy while the run works keeps the name and what it holds, and the run
// stops at it; nothing is left under a hidden name. The name may have held an earlier copy (swapped out with
// the new one, which must then swap back) or nothing when the copy directory was swept (renamed over).
TEST_F(Pannes, unRepertoireMisALaPlaceDUneCopieEnCoursGardeSaPlace) {
    ASSERT_TRUE(rendCourant(Source));
    QStringList ordre = *ParcourtRepertoire();
    retourneAuRepertoireProgramme();
    ordre.removeIf([](const QString& nom) { return !nom.endsWith(QStringLiteral(".c")); });
    // The test needs a file before the victim and files after it, and stops if the selection is
    // not the four expected.
    ASSERT_EQ(ordre.size(), 4);
    // The second file of the run, so that the callback for the first entry comes before this one
    // is listed.
    const QString victime = ordre.at(1);
    for (const bool ancienne : {true, false}) {
        SCOPED_TRACE(ancienne ? "copie antérieure échangée" : "nom libre au balayage");
        // Both rounds share the fixture's drives, and the first leaves a directory at the victim's
        // name, so the copy directory is made anew.
        QDir(lecteurs.natif(Copie)).removeRecursively();
        lecteurs.creeRepertoire(Copie);
        for (const QString& nom : ordre) {
            // In the second round the victim alone has no earlier copy. The first file has one in
            // both rounds, so the run has something to replace before it stops.
            if (ancienne || nom != victime)
                lecteurs.ecrit(joint(Copie, nom), "ancienne " + nom.toLatin1());
        }
        RapporteurEnregistreur rapporteur;
        rapporteur.pendantEntree = [&](const QString&) {
            if (rapporteur.entrees.size() != 1)
                return;
            // Frees the name if an earlier copy holds it. Writing dedans.txt below it then turns
            // the name into a directory with content that must survive.
            QFile::remove(lecteurs.natif(joint(Copie, victime)));
            lecteurs.ecrit(joint(joint(Copie, victime), QStringLiteral("dedans.txt")), "à garder");
        };
        const EtatCopie etat = lance(rapporteur);
        etat.remplaces->attends();

        EXPECT_EQ(rapporteur.entrees, QStringList{QStringLiteral("N° 1 : ") + ordre.at(0)});
        verifieUnMessageQuiNomme(rapporteur, victime);
        // The name comes twice in the text, and a single arg call fills in both places marked %1.
        EXPECT_EQ(rapporteur.messages[0].texte,
                  QStringLiteral(
                      "La copie s'est arrêtée au fichier %1 ; les fichiers déjà copiés le restent et la "
                      "date de dernière mise à jour n'a pas changé.\nImpossible d'écrire D:\\COPIE\\%1 : "
                      "c'est un répertoire")
                      .arg(victime));
        EXPECT_EQ(lecteurs.lit(joint(joint(Copie, victime), QStringLiteral("dedans.txt"))), "à garder");
        EXPECT_EQ(lecteurs.lit(joint(Copie, ordre.at(0))), lecteurs.lit(joint(Source, ordre.at(0))));
        // The files after the victim had an earlier copy in both rounds and must still hold it,
        // even if their new copies were already being made.
        for (const QString& nom : ordre.mid(2))
            EXPECT_EQ(lecteurs.lit(joint(Copie, nom)), "ancienne " + nom.toLatin1());
        EXPECT_TRUE(
            QDir(lecteurs.natif(Copie)).entryList({".~*"}, QDir::AllEntries | QDir::Hidden).isEmpty());
    }
}

// A limit on file size stands in for the full disk: writing fails partway through one file while
// the shorter ones go through.
TEST_F(Pannes, disquePleinPendantLaCopie) {
    // 65536 bytes against a limit of 4096, while a small file such as a.c holds 10.
    lecteurs.ecrit(joint(Source, "gros.c"), QByteArray(64 * 1024, 'g'),
                   QDateTime(QDate(2001, 1, 1), QTime(0, 0)));
    lecteurs.ecrit(joint(Copie, "gros.c"), "ancienne version du gros fichier");
    // Small files fit under the limit, the large one does not.
    EXPECT_TRUE(dansUnEnfantLimite(4096, [this] {
        // The recorder lives inside the lambda, so what it saw is reduced to the boolean handed
        // back; the files are checked afterwards from outside.
        RapporteurEnregistreur rapporteur;
        lance(rapporteur);
        return rapporteur.messages.size() == 1 && rapporteur.messages[0].texte.contains("gros.c") &&
               rapporteur.messages[0].texte.contains(QStringLiteral("fichier trop grand"));
    }));
    verifieFichiersEntiers(Copie, {{"gros.c", "ancienne version du gros fichier"}});
    EXPECT_EQ(lecteurs.lit(joint(Copie, "gros.c")), "ancienne version du gros fichier");
    EXPECT_EQ(lecteurs.lit(FichierDate), DateAvant);
}

// The listing outgrows the limit while being written, and the earlier list must remain whole. The
// 200 added names alone come to 10 × 10 + 90 × 11 + 100 × 12 = 2290 characters, more than the 2048
// bytes allowed.
TEST_F(Pannes, disquePleinPendantLaListe) {
    for (int i = 0; i < 200; ++i)
        lecteurs.ecrit(joint(Source, QStringLiteral("fichier%1.c").arg(i)), "x");
    const QString liste = joint(Copie, "@lst_c.doc");
    lecteurs.ecrit(liste, "ancienne liste");
    configuration().extensionsListe[TypeSource::C] = {"c"};
    EXPECT_TRUE(dansUnEnfantLimite(2048, [&] {
        RapporteurEnregistreur rapporteur;
        EcritListe(TypeSource::C, Source, Copie, rapporteur);
        return rapporteur.messages.size() == 1 && rapporteur.messages[0].icone == Icone::Critique &&
               rapporteur.messages[0].texte.contains("@lst_c.doc");
    }));
    EXPECT_EQ(lecteurs.lit(liste), "ancienne liste");
    // Hidden files are included, so an unfinished temporary list would appear here beside the old
    // one.
    EXPECT_EQ(QDir(lecteurs.natif(Copie)).entryList(QDir::Files | QDir::Hidden), QStringList{"@lst_c.doc"});
}

} // namespace
} // namespace brivelle
