#include "enfantlimite.h"
#include "impressionqt.h"
#include "lecteurstemporaires.h"
#include "rapporteurenregistreur.h"
#include "utilisateurordinaire.h"

#include "operations/copie.h"
#include "operations/liste.h"
#include "settings/configuration.h"
#include "systeme/horloge.h"
#include "systeme/lecteurs.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

namespace brivelle {
namespace {

// Faults that strike while a run works. After each, the copy directory holds only whole files, each equal to
// its source or to its earlier version, the date file is untouched and one message names the file.

const QString Source = QStringLiteral("C:\\SRC");
const QString Copie = QStringLiteral("D:\\COPIE");
const QString FichierDate = QStringLiteral("C:\\SRC\\@maj_c.dat");
const QByteArray DateAvant = "#1999-01-01 00:00:00#\r\n";

class Pannes : public ::testing::Test {
protected:
    void SetUp() override {
        for (const char* nom : {"a.c", "b.c", "c.c", "d.c"})
            lecteurs.ecrit(joint(Source, QString::fromLatin1(nom)), QByteArray(nom) + " source",
                           QDateTime(QDate(2001, 1, 1), QTime(0, 0)));
        lecteurs.ecrit(FichierDate, DateAvant);
        lecteurs.creeRepertoire(Copie);
        definitHorloge([] { return QDateTime(QDate(2024, 1, 2), QTime(3, 4, 5)); });
    }

    EtatCopie lance(RapporteurEnregistreur& rapporteur) {
        EtatCopie etat{Source, Copie, {"c"}, FichierDate, QStringLiteral("01/01/99 00:00")};
        CopieFichiers(etat, rapporteur);
        return etat;
    }

    // Every file left in a directory is whole: its source's bytes, or its earlier version's.
    void verifieFichiersEntiers(const QString& repertoire, const QMap<QString, QByteArray>& anciennes = {}) {
        const QStringList noms = QDir(lecteurs.natif(repertoire))
                                     .entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
        for (const QString& nom : noms) {
            const QByteArray contenu = lecteurs.lit(joint(repertoire, nom));
            const bool source = contenu == lecteurs.lit(joint(Source, nom)) && !contenu.isEmpty();
            EXPECT_TRUE(source || anciennes.value(nom) == contenu)
                << nom.toStdString() << " : " << contenu.toStdString();
        }
    }

    void verifieUnMessageQuiNomme(const RapporteurEnregistreur& rapporteur, const QString& nom) {
        ASSERT_EQ(rapporteur.messages.size(), 1u);
        EXPECT_EQ(rapporteur.messages[0].icone, Icone::Critique);
        EXPECT_TRUE(rapporteur.messages[0].texte.contains(nom)) << rapporteur.messages[0].texte.toStdString();
        EXPECT_EQ(lecteurs.lit(FichierDate), DateAvant);
        EXPECT_EQ(lecteurCourant(), QLatin1Char('C'));
        EXPECT_EQ(repertoireCourant(), QStringLiteral("C:\\BRIVELLE"));
    }

    LecteursTemporaires lecteurs;
};

TEST_F(Pannes, repertoireDeCopieEnLectureSeule) {
    lecteurs.ecrit(joint(Copie, "a.c"), "ancienne a");
    UtilisateurOrdinaire ordinaire(lecteurs);
    lecteurs.creeRepertoire("D:\\PROTEGE");
    lecteurs.ecrit("D:\\PROTEGE\\b.c", "ancienne b");
    QFile::setPermissions(lecteurs.natif("D:\\PROTEGE"), QFile::ReadOwner | QFile::ExeOwner);
    RapporteurEnregistreur rapporteur;
    EtatCopie etat{Source, "D:\\PROTEGE", {"c"}, FichierDate, QStringLiteral("01/01/99 00:00")};
    CopieFichiers(etat, rapporteur);
    EXPECT_TRUE(rapporteur.entrees.isEmpty());
    verifieUnMessageQuiNomme(rapporteur, "D:\\PROTEGE");
    EXPECT_EQ(lecteurs.lit("D:\\PROTEGE\\b.c"), "ancienne b");
    QFile::setPermissions(lecteurs.natif("D:\\PROTEGE"),
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

TEST_F(Pannes, repertoireDeCopieQuiDisparaitEnCours) {
    RapporteurEnregistreur rapporteur;
    rapporteur.pendantEntree = [&](const QString&) {
        const qsizetype k = rapporteur.entrees.size();
        if (k == 2)
            QDir(lecteurs.natif(Copie)).removeRecursively();
    };
    lance(rapporteur);
    EXPECT_EQ(rapporteur.entrees.size(), 2);
    verifieUnMessageQuiNomme(rapporteur, "D:\\COPIE");
    EXPECT_FALSE(lecteurs.existe(Copie));
}

TEST_F(Pannes, fichierSourceEffaceOuIllisibleEntreLeParcoursEtSaCopie) {
    for (const bool efface : {true, false}) {
        SCOPED_TRACE(efface ? "effacé" : "illisible");
        lecteurs.ecrit(FichierDate, DateAvant);
        UtilisateurOrdinaire ordinaire(lecteurs);
        lecteurs.creeRepertoire("C:\\SRC2");
        for (const char* nom : {"a.c", "b.c", "c.c"}) {
            lecteurs.ecrit(joint("C:\\SRC2", QString::fromLatin1(nom)), QByteArray(nom) + " source",
                           QDateTime(QDate(2001, 1, 1), QTime(0, 0)));
        }
        lecteurs.creeRepertoire("D:\\COPIE2");
        lecteurs.ecrit("D:\\COPIE2\\a.c", "ancienne a");
        lecteurs.ecrit("D:\\COPIE2\\b.c", "ancienne b");
        lecteurs.ecrit("D:\\COPIE2\\c.c", "ancienne c");
        RapporteurEnregistreur rapporteur;
        QString victime;
        rapporteur.pendantEntree = [&](const QString&) {
            const qsizetype k = rapporteur.entrees.size();
            if (k != 1)
                return;
            // The next file of the run, whichever the file system gives.
            const QString premier = rapporteur.entrees.first().section(QStringLiteral(" : "), 1);
            for (const char* nom : {"a.c", "b.c", "c.c"}) {
                if (QString::fromLatin1(nom) != premier && victime.isEmpty())
                    victime = QString::fromLatin1(nom);
            }
            const QString chemin = lecteurs.natif(joint("C:\\SRC2", victime));
            if (efface)
                QFile::remove(chemin);
            else
                QFile::setPermissions(chemin, QFile::WriteOwner);
        };
        EtatCopie etat{
            "C:\\SRC2", "D:\\COPIE2", {"c"}, "C:\\SRC2\\@maj_c.dat", QStringLiteral("01/01/99 00:00")};
        CopieFichiers(etat, rapporteur);
        EXPECT_FALSE(lecteurs.existe("C:\\SRC2\\@maj_c.dat"));
        ASSERT_EQ(rapporteur.messages.size(), 1u);
        EXPECT_EQ(rapporteur.messages[0].icone, Icone::Critique);
        EXPECT_LT(rapporteur.entrees.size(), 3);
        EXPECT_TRUE(rapporteur.messages[0].texte.contains(victime))
            << rapporteur.messages[0].texte.toStdString();
        if (!efface) {
            EXPECT_EQ(lecteurs.lit(joint("D:\\COPIE2", victime)), "ancienne " + victime.left(1).toLatin1());
        }
        // What was not copied keeps its earlier version; what was is whole.
        for (const char* nom : {"a.c", "b.c", "c.c"}) {
            const QByteArray contenu = lecteurs.lit(joint("D:\\COPIE2", QString::fromLatin1(nom)));
            EXPECT_TRUE(contenu == QByteArray(nom) + " source" || contenu == "ancienne " + QByteArray(nom, 1))
                << nom;
        }
        EXPECT_EQ(QDir(lecteurs.natif("D:\\COPIE2")).entryList(QDir::Files | QDir::Hidden).size(), 3);
        QFile::setPermissions(lecteurs.natif(joint("C:\\SRC2", victime)),
                              QFile::ReadOwner | QFile::WriteOwner);
        QDir(lecteurs.natif("C:\\SRC2")).removeRecursively();
        QDir(lecteurs.natif("D:\\COPIE2")).removeRecursively();
    }
}

TEST_F(Pannes, disquePleinPendantLaCopie) {
    lecteurs.ecrit(joint(Source, "gros.c"), QByteArray(64 * 1024, 'g'),
                   QDateTime(QDate(2001, 1, 1), QTime(0, 0)));
    lecteurs.ecrit(joint(Copie, "gros.c"), "ancienne version du gros fichier");
    // Small files fit under the limit, the large one does not.
    EXPECT_TRUE(dansUnEnfantLimite(4096, [this] {
        RapporteurEnregistreur rapporteur;
        lance(rapporteur);
        return rapporteur.messages.size() == 1 && rapporteur.messages[0].texte.contains("gros.c") &&
               rapporteur.messages[0].texte.contains(QStringLiteral("fichier trop grand"));
    }));
    verifieFichiersEntiers(Copie, {{"gros.c", "ancienne version du gros fichier"}});
    EXPECT_EQ(lecteurs.lit(joint(Copie, "gros.c")), "ancienne version du gros fichier");
    EXPECT_EQ(lecteurs.lit(FichierDate), DateAvant);
}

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
    EXPECT_EQ(QDir(lecteurs.natif(Copie)).entryList(QDir::Files | QDir::Hidden), QStringList{"@lst_c.doc"});
}

} // namespace
} // namespace brivelle
