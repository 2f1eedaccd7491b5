#include "dates.h"
#include "lanceprogramme.h"
#include "lecteurstemporaires.h"
#include "rapporteurenregistreur.h"

#include "operations/copie.h"
#include "operations/parcours.h"
#include "systeme/horloge.h"
#include "systeme/lecteurs.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/mount.h>
#include <unistd.h>

namespace brivelle {
namespace {

// A copy directory that does not tell upper from lower case, for real: a FAT file system of its own, an image
// mounted through a loop device (or through fusefat where the kernel has no FAT). Mounting needs root: the
// test is skipped otherwise, except in CI (CI=true), where it must run and fails if it cannot.

const QString Source = QStringLiteral("C:\\SRC");
const QString Copie = QStringLiteral("D:\\COPIE");
const QString FichierDate = QStringLiteral("C:\\SRC\\@maj_c.dat");
const QByteArray DateAvant = "#1999-01-01 00:00:00#\r\n";

class ImageFat {
public:
    // Empty when all went well, or why not.
    QString prepare() {
        if (::geteuid() != 0)
            return QStringLiteral("il faut être root pour monter une image");
        if (!dossier_.isValid() || !QDir().mkpath(montage()))
            return QStringLiteral("pas de dossier temporaire");
        if (const QString raison = lanceProgramme(QStringLiteral("mkfs.vfat"),
                                                  {QStringLiteral("-C"), image(), QStringLiteral("16384")});
            !raison.isEmpty())
            return raison;
        const QString raison = lanceProgramme(
            QStringLiteral("mount"), {QStringLiteral("-o"), QStringLiteral("loop"), image(), montage()});
        if (raison.isEmpty() || QStandardPaths::findExecutable(QStringLiteral("fusefat")).isEmpty()) {
            monte_ = raison.isEmpty();
            return raison;
        }
        const QString fuse = lanceProgramme(
            QStringLiteral("fusefat"), {QStringLiteral("-o"), QStringLiteral("rw+"), image(), montage()});
        monte_ = fuse.isEmpty();
        return monte_ ? QString() : raison + QStringLiteral(" ; ") + fuse;
    }
    ~ImageFat() {
        if (monte_ && ::umount2(QFile::encodeName(montage()).constData(), 0) != 0)
            ::umount2(QFile::encodeName(montage()).constData(), MNT_DETACH);
    }

    QString montage() const { return dossier_.path() + QStringLiteral("/montage"); }

private:
    QString image() const { return dossier_.path() + QStringLiteral("/fat.img"); }

    QTemporaryDir dossier_;
    bool monte_ = false;
};

// Main.c and main.c are two files of the source directory but one name of the copy directory: the second
// would replace the first, both said copied. The run copies the first and stops at the second, naming both;
// the date stays where it was, so that the next run goes through them again.
TEST(CopieSansMajuscules, deuxNomsQueLeRepertoireDeCopieConfondNeSontPasCopiesLUnSurLAutre) {
    ImageFat image;
    if (const QString raison = image.prepare(); !raison.isEmpty()) {
        if (qEnvironmentVariable("CI") == QStringLiteral("true"))
            FAIL() << "la CI doit pouvoir monter une image FAT : " << raison.toStdString();
        GTEST_SKIP() << raison.toStdString();
    }
    const LecteursTemporaires lecteurs;
    QString racineC = lecteurs.natif(QStringLiteral("C:\\"));
    racineC.chop(1);
    definitCarteLecteurs({{QLatin1Char('C'), racineC}, {QLatin1Char('D'), image.montage()}});
    const QString copie = image.montage() + QStringLiteral("/COPIE");
    ASSERT_TRUE(QDir().mkpath(copie));
    const QMap<QString, QByteArray> sources{
        {QStringLiteral("Main.c"), "int main(void) { return 1; }\n"},
        {QStringLiteral("main.c"), "int main(void) { return 2; }\n"},
        {QStringLiteral("outil.c"), "int outil(void);\n"},
    };
    for (auto it = sources.keyValueBegin(); it != sources.keyValueEnd(); ++it)
        lecteurs.ecrit(joint(Source, it->first), it->second, le(2001, 1, 1, 0, 0));
    lecteurs.ecrit(FichierDate, DateAvant);
    definitHorloge([] { return le(2024, 1, 2, 3, 4, 5); });

    RapporteurEnregistreur rapporteur;
    EtatCopie etat{Source, Copie, {"c"}, FichierDate, le(1999, 1, 1, 0, 0)};
    CopieFichiers(etat, rapporteur);
    ASSERT_TRUE(etat.remplaces);
    etat.remplaces->attends();

    // The file system's own order, which the run follows.
    ASSERT_TRUE(rendCourant(Source));
    const Valeur<QStringList> ordre = ParcourtRepertoire();
    retourneAuRepertoireProgramme();
    ASSERT_TRUE(ordre);
    const QStringList copies = ordre->filter(QStringLiteral(".c"));
    const qsizetype majuscule = copies.indexOf(QStringLiteral("Main.c"));
    const qsizetype minuscule = copies.indexOf(QStringLiteral("main.c"));
    const QString premier = copies.at(std::min(majuscule, minuscule));
    const QString second = copies.at(std::max(majuscule, minuscule));
    QStringList entrees;
    for (qsizetype k = 0; k < copies.indexOf(second); ++k)
        entrees.append(QStringLiteral("N° %1 : %2").arg(k + 1).arg(copies.at(k)));
    EXPECT_EQ(rapporteur.entrees, entrees);
    ASSERT_EQ(rapporteur.messages.size(), 1u);
    EXPECT_EQ(rapporteur.messages[0].icone, Icone::Critique);
    EXPECT_EQ(
        rapporteur.messages[0].texte,
        QStringLiteral("La copie s'est arrêtée au fichier %1 ; les fichiers déjà copiés le restent et la "
                       "date de dernière mise à jour n'a pas changé.\n"
                       "Impossible d'écrire D:\\COPIE\\%1 : le répertoire de copie ne distingue pas les "
                       "majuscules des minuscules, et D:\\COPIE\\%2, déjà copié, y porte ce nom.")
            .arg(second, premier));
    EXPECT_EQ(lecteurs.lit(FichierDate), DateAvant);
    EXPECT_EQ(etat.plancher, le(1999, 1, 1, 0, 0));

    // One file for the two names, the first one's; what came before the second is copied, nothing after it.
    QFile fichier(copie + QLatin1Char('/') + second);
    ASSERT_TRUE(fichier.open(QIODevice::ReadOnly));
    EXPECT_EQ(fichier.readAll(), sources.value(premier));
    QStringList attendus;
    for (const QString& nom : copies.mid(0, copies.indexOf(second)))
        attendus.append(nom.toLower());
    attendus.sort();
    QStringList presents = QDir(copie).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    for (QString& nom : presents)
        nom = nom.toLower();
    presents.sort();
    EXPECT_EQ(presents, attendus);
}

} // namespace
} // namespace brivelle
