#include "dates.h"
#include "lecteurstemporaires.h"
#include "pannessysteme.h"
#include "rapporteurenregistreur.h"

#include "operations/copie.h"
#include "operations/liste.h"
#include "settings/configuration.h"
#include "settings/datemaj.h"
#include "settings/fichierconfiguration.h"
#include "systeme/horloge.h"
#include "systeme/lecteurs.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <cerrno>
#include <functional>
#include <sys/stat.h>

namespace brivelle {
namespace {

// What Brivelle has said it wrote is on the disk, names included, and a file system that cannot flush the way
// Brivelle would like still gets its copies and its date.

const QString Source = QStringLiteral("C:\\SRC");
const QString Copie = QStringLiteral("D:\\COPIE");
const QString FichierDate = QStringLiteral("C:\\SRC\\@maj_c.dat");
const QByteArray DateAvant = "#1999-01-01 00:00:00#\r\n";

struct stat etatDe(const LecteursTemporaires& lecteurs, const QString& repertoire) {
    struct stat s = {};
    EXPECT_EQ(::stat(QFile::encodeName(lecteurs.natif(repertoire)).constData(), &s), 0);
    return s;
}

void prepareSources(const LecteursTemporaires& lecteurs, int nombre) {
    for (int i = 0; i < nombre; ++i) {
        lecteurs.ecrit(joint(Source, QStringLiteral("f%1.c").arg(i)), "source " + QByteArray::number(i),
                       le(2001, 1, 1, 0, 0));
        if (i % 2 == 0)
            lecteurs.ecrit(joint(Copie, QStringLiteral("f%1.c").arg(i)), "ancienne");
    }
    lecteurs.ecrit(FichierDate, DateAvant);
    lecteurs.creeRepertoire(Copie);
}

// Every file Brivelle replaces whole (the update-date file, the listing, brivelle.ini) has its directory
// flushed before the write says it is done: a power cut after that cannot bring the old file back.
TEST(Durabilite, chaqueRemplacementEntierRendSonRepertoireDurable) {
    const struct {
        const char* cas;
        QString repertoire;
        std::function<bool(const LecteursTemporaires&)> ecrit;
        QString fichier;
    } cas[] = {
        {"date d'une copie", Source,
         [](const LecteursTemporaires&) {
             RapporteurEnregistreur rapporteur;
             EtatCopie etat{Source, Copie, {"c"}, FichierDate, QStringLiteral("01/01/99 00:00")};
             CopieFichiers(etat, rapporteur);
             return rapporteur.messages.empty() && rapporteur.entrees.size() == 3;
         },
         FichierDate},
        {"date écrite seule", Source, [](const LecteursTemporaires&) { return EcritDateMAJ(FichierDate); },
         FichierDate},
        {"liste", Copie,
         [](const LecteursTemporaires&) {
             RapporteurEnregistreur rapporteur;
             configuration().extensionsListe[TypeSource::C] = {"c"};
             EcritListe(TypeSource::C, Source, Copie, rapporteur);
             return rapporteur.messages.size() == 1 && rapporteur.messages[0].icone == Icone::Information;
         },
         joint(Copie, "@lst_c.doc")},
        {"réglages", QStringLiteral("C:\\BRIVELLE"),
         [](const LecteursTemporaires&) {
             configuration().cheminConfiguration = QStringLiteral("C:\\BRIVELLE\\brivelle.ini");
             return SauveConfiguration().reussi();
         },
         QStringLiteral("C:\\BRIVELLE\\brivelle.ini")},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(c.cas);
        LecteursTemporaires lecteurs;
        prepareSources(lecteurs, 3);
        definitHorloge([] { return le(2024, 1, 2, 3, 4, 5); });
        const struct stat repertoire = etatDe(lecteurs, c.repertoire);
        const QByteArray avant = lecteurs.lit(c.fichier);
        const PanneSysteme compte(PanneSysteme::Appel::FsyncRepertoire, 0);
        ASSERT_TRUE(c.ecrit(lecteurs));
        EXPECT_NE(lecteurs.lit(c.fichier), avant);
        EXPECT_GE(compte.fsyncsDuRepertoire(repertoire.st_dev, repertoire.st_ino), 1);
    }
}

// A file system that cannot flush a directory (EINVAL), or a system without syncfs (ENOSYS, or EPERM from a
// sandbox's filter), still gets every copy and the new date; a flush that fails for a real reason stops the
// run, leaves the date as it was and says why in French.
TEST(Durabilite, lesVidagesRefusesOuManquantsNEmpechentNiLaCopieNiLaDate) {
    using Appel = PanneSysteme::Appel;
    const struct {
        const char* cas;
        Appel appel;
        int erreur;
        int nombre;
        QString message; // empty: the run goes through
    } cas[] = {
        {"répertoires qui ne se vident pas", Appel::FsyncRepertoire, EINVAL, 40, QString()},
        {"syncfs manquant", Appel::Syncfs, ENOSYS, 40, QString()},
        {"syncfs filtré", Appel::Syncfs, EPERM, 40, QString()},
        {"erreur d'écriture au vidage", Appel::Syncfs, EIO, 1,
         QStringLiteral(
             "La copie s'est arrêtée au fichier f0.c ; les fichiers déjà copiés le restent et la date "
             "de dernière mise à jour n'a pas changé.\nImpossible d'écrire D:\\COPIE\\f0.c : erreur "
             "d'entrée-sortie")},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(c.cas);
        LecteursTemporaires lecteurs;
        const int nombre = c.nombre;
        prepareSources(lecteurs, nombre);
        definitHorloge([] { return le(2024, 1, 2, 3, 4, 5); });
        RapporteurEnregistreur rapporteur;
        EtatCopie etat{Source, Copie, {"c"}, FichierDate, QStringLiteral("01/01/99 00:00")};
        {
            const PanneSysteme panne(c.appel, c.erreur);
            CopieFichiers(etat, rapporteur);
            etat.remplaces->attends();
        }
        if (c.message.isEmpty()) {
            EXPECT_TRUE(rapporteur.messages.empty()) << rapporteur.messages.front().texte.toStdString();
            EXPECT_EQ(rapporteur.entrees.size(), nombre);
            EXPECT_EQ(lecteurs.lit(FichierDate), "#2024-01-02 03:04:05#\r\n");
            for (int i = 0; i < nombre; ++i)
                EXPECT_EQ(lecteurs.lit(joint(Copie, QStringLiteral("f%1.c").arg(i))),
                          "source " + QByteArray::number(i));
        } else {
            ASSERT_EQ(rapporteur.messages.size(), 1u);
            EXPECT_EQ(rapporteur.messages[0].icone, Icone::Critique);
            EXPECT_EQ(rapporteur.messages[0].texte, c.message);
            EXPECT_EQ(lecteurs.lit(FichierDate), DateAvant);
        }
        EXPECT_TRUE(QDir(lecteurs.natif(Copie))
                        .entryList({QStringLiteral(".~*")}, QDir::Files | QDir::Hidden)
                        .isEmpty());
    }
}

} // namespace
} // namespace brivelle
