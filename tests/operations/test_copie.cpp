/*
 * Runs PrepareCopie and CopieFichiers against real files held under temporary C: and D: drives. A
 * test lays out files with chosen modification dates, builds an EtatCopie, runs the copy with a
 * recording reporter, then checks the disk, the check-list entries, the messages, the date file
 * and the floor left in the state. The replaceable clock, the current drive and directory, the
 * configuration and the creation mask reach beyond one call, so tests set or restore them around
 * the run. Where a run has replaced files, the tests wait on etat.remplaces before they look for
 * leftovers in the copy directory.
 */
#include "dates.h"
#include "fuseauhoraire.h"
#include "impressionqt.h"
#include "lecteurstemporaires.h"
#include "rapporteurenregistreur.h"

#include "operations/copie.h"
#include "operations/parcours.h"
#include "settings/configuration.h"
#include "settings/datemaj.h"
#include "settings/dateplancher.h"
#include "systeme/horloge.h"
#include "systeme/lecteurs.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

namespace brivelle {
namespace {

// The date file lies inside the source directory, so a run meets it among the names it reads; its
// .dat extension keeps it out of a c/h selection.
const QString Source = QStringLiteral("C:\\SRC");
const QString Copie = QStringLiteral("D:\\COPIE");
const QString FichierDate = QStringLiteral("C:\\SRC\\@maj_c.dat");

// The braces fill EtatCopie by position: source, target, extensions, date file, floor. Reordering
// the members would swap the two directories without a compile error, since both are strings.
// remplaces is not given here; CopieFichiers sets it, which is why some tests check it for null
// before waiting.
EtatCopie etatFenetre(const QDateTime& plancher, const ListeExtensions& extensions = {"c", "h"}) {
    return EtatCopie{Source, Copie, extensions, FichierDate, plancher};
}

// Hidden entries are included so that a temporary file left under a dot name shows up. QDir sorts
// by name unless told otherwise, so the result can be compared with a literal list, unlike the
// unsorted order a run follows.
QStringList contenuDe(const LecteursTemporaires& lecteurs, const QString& repertoire) {
    return QDir(lecteurs.natif(repertoire)).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
}

// The file system's own order, which a run follows.
QStringList ordreDuRepertoire(const QString& repertoire) {
    // Reading goes through the current directory, so the function moves there and then returns to
    // the program's directory; without the return, a later verifieProgrammeCourant would fail. An
    // unreadable directory gives an empty list.
    EXPECT_TRUE(rendCourant(repertoire));
    const Valeur<QStringList> noms = ParcourtRepertoire();
    retourneAuRepertoireProgramme();
    return noms ? *noms : QStringList();
}

// Builds the check-list lines for names placed in this order, counting from 1: {"a.c", "b.h"}
// gives "N° 1 : a.c" and "N° 2 : b.h". The name is substituted last, so a percent sign in it
// cannot be taken for a marker.
QStringList entreesAttendues(const QStringList& noms) {
    QStringList entrees;
    for (qsizetype k = 0; k < noms.size(); ++k)
        entrees.append(QStringLiteral("N° %1 : %2").arg(k + 1).arg(noms.at(k)));
    return entrees;
}

// A run may change drive and directory to do its work, but must end on C: in the program's
// directory, whether it succeeded or failed.
void verifieProgrammeCourant() {
    EXPECT_EQ(lecteurCourant(), QLatin1Char('C'));
    EXPECT_EQ(repertoireCourant(), QStringLiteral("C:\\BRIVELLE"));
}

// What the copy window shows when it opens, built from the kind's settings and the directory's date file.
TEST(PrepareCopie, etatDUnTypeEtDUnRepertoire) {
    // The floor drops the seconds: 12:45:16 in the file becomes 12:45. The last row holds the same
    // text as the second without the final line feed, 22 bytes instead of 23, and falls back to 1
    // January 1980. That is also the floor when there is no file, but here the user is warned; the
    // older form is accepted with an information message.
    const struct {
        const char* cas;
        QByteArray fichierDate; // empty: no date file
        QDateTime plancher;
        std::vector<Icone> messages;
    } cas[] = {
        {"sans fichier de date", {}, le(1980, 1, 1, 0, 0), {}},
        {"forme actuelle", "#1996-06-02 12:45:16#\r\n", le(1996, 6, 2, 12, 45), {}},
        {"forme ancienne",
         QByteArray::fromHex("cb070c00180012001e000500"),
         le(1995, 12, 24, 18, 30),
         {Icone::Information}},
        {"longueur invalide", "#1996-06-02 12:45:16#\r", le(1980, 1, 1, 0, 0), {Icone::Exclamation}},
    };
    for (const auto& c : cas) {
        LecteursTemporaires lecteurs;
        Configuration& config = configuration();
        // The spaces around the configured path are deliberate: the state must come back with them
        // trimmed.
        config.repertoireDestination[TypeSource::PAS] = QStringLiteral("  D:\\IMPRIM\\PAS  ");
        config.extensionsCopie[TypeSource::PAS] = {"pas", "inc"};
        // Created explicitly, because the row without a date file writes nothing that would bring
        // the directory into being.
        lecteurs.creeRepertoire(QStringLiteral("C:\\SRC\\prog"));
        if (!c.fichierDate.isEmpty())
            lecteurs.ecrit(QStringLiteral("C:\\SRC\\prog\\@maj_pas.dat"), c.fichierDate);

        RapporteurEnregistreur rapporteur;
        const EtatCopie etat = PrepareCopie(TypeSource::PAS, QStringLiteral("C:\\SRC\\prog"), rapporteur);

        EXPECT_EQ(etat.repertoireSource, QStringLiteral("C:\\SRC\\prog")) << c.cas;
        EXPECT_EQ(etat.repertoireCible, QStringLiteral("D:\\IMPRIM\\PAS")) << c.cas;
        EXPECT_EQ(etat.extensionsCopieCourantes, (ListeExtensions{"pas", "inc"})) << c.cas;
        EXPECT_EQ(etat.cheminFichierDate, QStringLiteral("C:\\SRC\\prog\\@maj_pas.dat")) << c.cas;
        EXPECT_EQ(etat.plancher, c.plancher) << c.cas;
        // Only the icons and their order are compared; the wording of these messages is not fixed
        // by this test.
        std::vector<Icone> icones;
        for (const auto& message : rapporteur.messages)
            icones.push_back(message.icone);
        EXPECT_EQ(icones, c.messages) << c.cas;
    }
}

// Three runs share one state and one reporter: the first copies two files, the second picks up a
// later change, the third finds nothing. Entries, messages and pointer changes therefore add up
// across the runs.
TEST(CopieFichiers, copieCeQuiAChangeEtAvanceLePlancher) {
    LecteursTemporaires lecteurs;
    // Each file left behind has its own reason: ancien.c is one second before the 12:45 floor,
    // notes.txt has an extension that is not asked for, and .cache.c is hidden although its date
    // and extension would qualify.
    lecteurs.ecrit(QStringLiteral("C:\\SRC\\ancien.c"), "ancien", le(1996, 6, 2, 12, 44, 59));
    lecteurs.ecrit(QStringLiteral("C:\\SRC\\limite.c"), "limite", le(1996, 6, 2, 12, 45, 5));
    lecteurs.ecrit(QStringLiteral("C:\\SRC\\nouveau.h"), "nouveau", le(2001, 9, 8, 7, 6, 5));
    lecteurs.ecrit(QStringLiteral("C:\\SRC\\notes.txt"), "notes", le(2001, 9, 8, 7, 6, 5));
    lecteurs.ecrit(QStringLiteral("C:\\SRC\\.cache.c"), "cache", le(2001, 9, 8, 7, 6, 5));
    lecteurs.ecrit(FichierDate, "#1996-06-02 12:45:16#\r\n");
    // The earlier copy is longer than the new content, so writing over its start without cutting
    // it would leave a tail that the content check catches.
    lecteurs.ecrit(QStringLiteral("D:\\COPIE\\limite.c"), "une copie plus ancienne et plus longue");
    definitHorloge([] { return le(2024, 5, 6, 7, 8, 9); });

    RapporteurEnregistreur rapporteur;
    EtatCopie etat = etatFenetre(le(1996, 6, 2, 12, 45));
    CopieFichiers(etat, rapporteur);
    etat.remplaces->attends(); // the earlier limite.c goes after the run

    // The floor is the minute shown, so 12:45:05 is later than it even though the file says 12:45:16.
    QStringList copies = ordreDuRepertoire(Source);
    // Filtering the directory's own order, rather than writing the two names down, keeps the
    // expected numbering right whichever of them the file system returns first.
    copies.removeIf([](const QString& nom) { return nom != "limite.c" && nom != "nouveau.h"; });
    EXPECT_EQ(rapporteur.entrees, entreesAttendues(copies));
    EXPECT_TRUE(rapporteur.messages.empty());
    EXPECT_EQ(lecteurs.lit(QStringLiteral("D:\\COPIE\\limite.c")), "limite");
    EXPECT_EQ(lecteurs.lit(QStringLiteral("D:\\COPIE\\nouveau.h")), "nouveau");
    // An exact list, hidden names included: it rules out the three unselected files as well as any
    // working file the run might leave.
    EXPECT_EQ(contenuDe(lecteurs, Copie), (QStringList{"limite.c", "nouveau.h"}));
    // The copy carries the source's modification date, not the time of the run.
    EXPECT_EQ(QFileInfo(lecteurs.natif(QStringLiteral("D:\\COPIE\\nouveau.h"))).lastModified(),
              le(2001, 9, 8, 7, 6, 5));
    // The file records the clock to the second, 07:08:09, while the state keeps the minute, 07:08.
    // The next run in this window compares with the latter.
    EXPECT_EQ(lecteurs.lit(FichierDate), "#2024-05-06 07:08:09#\r\n");
    EXPECT_EQ(etat.plancher, le(2024, 5, 6, 7, 8));
    verifieProgrammeCourant();

    // A second run in the same window starts from the floor the first one showed, numbering from 1 again.
    lecteurs.ecrit(QStringLiteral("C:\\SRC\\nouveau.h"), "modifié", le(2024, 5, 6, 7, 8, 30));
    // One second before the new 07:08 floor, so it stays behind even though it was never copied;
    // only the modification date counts, not whether a copy exists.
    lecteurs.ecrit(QStringLiteral("C:\\SRC\\juste.c"), "avant", le(2024, 5, 6, 7, 7, 59));
    definitHorloge([] { return le(2024, 5, 6, 7, 10, 0); });
    CopieFichiers(etat, rapporteur);
    EXPECT_EQ(rapporteur.entrees, entreesAttendues(copies) + QStringList{"N° 1 : nouveau.h"});
    EXPECT_EQ(lecteurs.lit(QStringLiteral("D:\\COPIE\\nouveau.h")), "modifié");
    EXPECT_FALSE(lecteurs.existe(QStringLiteral("D:\\COPIE\\juste.c")));
    EXPECT_EQ(lecteurs.lit(FichierDate), "#2024-05-06 07:10:00#\r\n");
    EXPECT_EQ(etat.plancher, le(2024, 5, 6, 7, 10));

    // Nothing changed since: the date file and the field keep what they hold.
    definitHorloge([] { return le(2030, 1, 1, 0, 0, 0); });
    CopieFichiers(etat, rapporteur);
    // The reporter has been kept since the first run, so a count of one also shows that the two
    // successful runs gave no message.
    ASSERT_EQ(rapporteur.messages.size(), 1u);
    EXPECT_EQ(rapporteur.messages[0].icone, Icone::Exclamation);
    EXPECT_EQ(rapporteur.messages[0].titre, QStringLiteral("Brivelle"));
    EXPECT_EQ(rapporteur.messages[0].texte,
              QStringLiteral("Pas de fichier à traiter avec les extensions de copie !"));
    EXPECT_EQ(rapporteur.entrees.size(), copies.size() + 1);
    EXPECT_EQ(lecteurs.lit(FichierDate), "#2024-05-06 07:10:00#\r\n");
    EXPECT_EQ(etat.plancher, le(2024, 5, 6, 7, 10));
    verifieProgrammeCourant();
    // The run owns the pointer: busy while it works, back to normal before each of its messages.
    EXPECT_EQ(rapporteur.pointeurs, (std::vector<bool>{true, false, true, false, true, false}));
}

// A subdirectory named like a source file and a hidden file do not count as files. The message
// differs from the one for files whose extensions do not match, and neither the date file nor the
// floor is touched.
TEST(CopieFichiers, repertoireSansFichier) {
    LecteursTemporaires lecteurs;
    lecteurs.creeRepertoire(QStringLiteral("C:\\SRC\\sous.c"));
    lecteurs.ecrit(QStringLiteral("C:\\SRC\\.cache.c"), "cache");
    lecteurs.creeRepertoire(Copie);

    RapporteurEnregistreur rapporteur;
    EtatCopie etat = etatFenetre(le(1980, 1, 1, 0, 0));
    CopieFichiers(etat, rapporteur);

    ASSERT_EQ(rapporteur.messages.size(), 1u);
    EXPECT_EQ(rapporteur.messages[0].icone, Icone::Exclamation);
    EXPECT_EQ(rapporteur.messages[0].texte, QStringLiteral("Pas de fichier à traiter !"));
    EXPECT_FALSE(lecteurs.existe(FichierDate));
    EXPECT_EQ(etat.plancher, le(1980, 1, 1, 0, 0));
    verifieProgrammeCourant();
}

TEST(CopieFichiers, extensionRepeteeCopieDeuxFois) {
    LecteursTemporaires lecteurs;
    lecteurs.ecrit(QStringLiteral("C:\\SRC\\a.c"), "a", le(2001, 1, 1, 0, 0));
    lecteurs.creeRepertoire(Copie);
    definitHorloge([] { return le(2024, 1, 2, 3, 4, 5); });

    RapporteurEnregistreur rapporteur;
    // Extensions match without regard to case and the list is not reduced to distinct ones, so a.c
    // is selected once for "c" and once for "C". The second copy must replace the first without
    // error.
    EtatCopie etat = etatFenetre(le(1980, 1, 1, 0, 0), {"c", "C"});
    CopieFichiers(etat, rapporteur);

    EXPECT_EQ(rapporteur.entrees, (QStringList{"N° 1 : a.c", "N° 2 : a.c"}));
    EXPECT_EQ(lecteurs.lit(QStringLiteral("D:\\COPIE\\a.c")), "a");
    EXPECT_EQ(etat.plancher, le(2024, 1, 2, 3, 4));
}

TEST(CopieFichiers, copieSurLuiMemeGardeLeContenu) {
    LecteursTemporaires lecteurs;
    lecteurs.ecrit(QStringLiteral("C:\\SRC\\a.c"), "contenu", le(2001, 1, 1, 0, 0));
    definitHorloge([] { return le(2024, 1, 2, 3, 4, 5); });

    RapporteurEnregistreur rapporteur;
    EtatCopie etat = etatFenetre(le(1980, 1, 1, 0, 0));
    // The same directory as the source, spelt with another drive case and a trailing separator, so
    // comparing the two strings as they stand would not reveal it. The file must survive being its
    // own target, with no extra name left beside it.
    etat.repertoireCible = QStringLiteral("c:\\SRC\\");
    CopieFichiers(etat, rapporteur);

    EXPECT_EQ(rapporteur.entrees, QStringList{"N° 1 : a.c"});
    EXPECT_TRUE(rapporteur.messages.empty());
    EXPECT_EQ(lecteurs.lit(QStringLiteral("C:\\SRC\\a.c")), "contenu");
    EXPECT_EQ(contenuDe(lecteurs, Source), (QStringList{"@maj_c.dat", "a.c"}));
    EXPECT_EQ(lecteurs.lit(FichierDate), "#2024-01-02 03:04:05#\r\n");
}

TEST(CopieFichiers, unEchecArreteLaCopieSansRienPerdre) {
    LecteursTemporaires lecteurs;
    // Each file contains its own name, which lets the loop below check a copy's content from the
    // name alone.
    for (const char* nom : {"a.c", "b.c", "c.c", "d.c"})
        lecteurs.ecrit(joint(Source, QString::fromLatin1(nom)), nom, le(2001, 1, 1, 0, 0));
    lecteurs.ecrit(FichierDate, "#1999-01-01 00:00:00#\r\n");
    // A directory under the target name makes the copy of b.c fail whatever the rights of the user
    // running the tests.
    lecteurs.creeRepertoire(QStringLiteral("D:\\COPIE\\b.c"));
    lecteurs.ecrit(QStringLiteral("D:\\COPIE\\c.c"), "ancienne copie");
    definitHorloge([] { return le(2024, 1, 2, 3, 4, 5); });

    RapporteurEnregistreur rapporteur;
    EtatCopie etat = etatFenetre(le(1999, 1, 1, 0, 0));
    CopieFichiers(etat, rapporteur);
    etat.remplaces->attends();

    const QStringList ordre = ordreDuRepertoire(Source).filter(QStringLiteral(".c"));
    // What was copied before the stop depends on the file system. If the order is c.c, a.c, b.c,
    // d.c, then c.c and a.c must be new copies and d.c absent; if c.c comes after b.c, it must
    // still hold its earlier copy. The ".c" filter has already dropped @maj_c.dat.
    const QStringList avant = ordre.mid(0, ordre.indexOf("b.c"));
    EXPECT_EQ(rapporteur.entrees, entreesAttendues(avant));
    for (const QString& nom : ordre) {
        const QString copie = joint(Copie, nom);
        if (avant.contains(nom)) {
            EXPECT_EQ(lecteurs.lit(copie), nom.toLatin1()) << nom.toStdString();
        } else if (nom == "c.c") {
            EXPECT_EQ(lecteurs.lit(copie), "ancienne copie");
        } else if (nom != "b.c") {
            EXPECT_FALSE(lecteurs.existe(copie)) << nom.toStdString();
        }
    }
    ASSERT_EQ(rapporteur.messages.size(), 1u);
    EXPECT_EQ(rapporteur.messages[0].icone, Icone::Critique);
    EXPECT_EQ(rapporteur.messages[0].texte,
              QStringLiteral(
                  "La copie s'est arrêtée au fichier b.c ; les fichiers déjà copiés le restent et la date "
                  "de dernière mise à jour n'a pas changé.\n"
                  "Impossible d'écrire D:\\COPIE\\b.c : c'est un répertoire"));
    EXPECT_EQ(lecteurs.lit(FichierDate), "#1999-01-01 00:00:00#\r\n");
    EXPECT_EQ(etat.plancher, le(1999, 1, 1, 0, 0));
    QStringList restes = contenuDe(lecteurs, Copie);
    // Whatever remains once the source names are removed would be a working file abandoned by the
    // failed run.
    restes.removeIf([&](const QString& nom) { return ordre.contains(nom); });
    EXPECT_TRUE(restes.isEmpty()) << restes.join(' ').toStdString();
    verifieProgrammeCourant();
}

TEST(CopieFichiers, unEchecAvantLaCopieLeDit) {
    // The first two rows fail while opening the source, before anything is chosen. The third has
    // already chosen a.c when the copy directory cannot be opened, so its message names that file.
    const struct {
        const char* cas;
        QString source;
        QString cible;
        QDateTime plancher;
        QString message;
    } cas[] = {
        {"source absente", QStringLiteral("C:\\ABSENT"), Copie, le(1980, 1, 1, 0, 0),
         QStringLiteral(
             "Aucun fichier n'a été copié.\nImpossible d'ouvrir le répertoire C:\\ABSENT : fichier ou "
             "répertoire introuvable")},
        {"lecteur inconnu", QStringLiteral("Q:\\SRC"), Copie, le(1980, 1, 1, 0, 0),
         QStringLiteral(
             "Aucun fichier n'a été copié.\nImpossible d'ouvrir le répertoire Q:\\SRC : le lecteur q: "
             "n'est pas prêt.")},
        {"copie absente", Source, QStringLiteral("D:\\ABSENT"), le(1980, 1, 1, 0, 0),
         QStringLiteral(
             "La copie s'est arrêtée au fichier a.c ; les fichiers déjà copiés le restent et la date de "
             "dernière mise à jour n'a pas changé.\nImpossible d'ouvrir le répertoire D:\\ABSENT : fichier "
             "ou répertoire introuvable")},
    };
    for (const auto& c : cas) {
        LecteursTemporaires lecteurs;
        lecteurs.ecrit(QStringLiteral("C:\\SRC\\a.c"), "a", le(2001, 1, 1, 0, 0));
        lecteurs.creeRepertoire(Copie);
        // Starting from D: gives the final check its value: a run that fails early must still
        // bring the process back to C: and the program's directory, not merely leave it where it
        // was.
        ASSERT_TRUE(changeLecteur(QLatin1Char('D')));

        RapporteurEnregistreur rapporteur;
        EtatCopie etat{c.source, c.cible, {"c"}, FichierDate, c.plancher};
        CopieFichiers(etat, rapporteur);

        ASSERT_EQ(rapporteur.messages.size(), 1u) << c.cas;
        EXPECT_EQ(rapporteur.messages[0].icone, Icone::Critique) << c.cas;
        EXPECT_EQ(rapporteur.messages[0].texte, c.message) << c.cas;
        EXPECT_TRUE(rapporteur.entrees.isEmpty()) << c.cas;
        EXPECT_EQ(contenuDe(lecteurs, Copie), QStringList()) << c.cas;
        EXPECT_FALSE(lecteurs.existe(FichierDate)) << c.cas;
        EXPECT_EQ(etat.plancher, c.plancher) << c.cas;
        verifieProgrammeCourant();
    }
}

TEST(CopieFichiers, nomsSansPareilSurLeDisqueLienRemplaceEtDroitsDeLaSource) {
    LecteursTemporaires lecteurs;
    const QString natifSource = lecteurs.natif(Source);
    const QString natifCopie = lecteurs.natif(Copie);
    lecteurs.creeRepertoire(Source);
    lecteurs.creeRepertoire(Copie);
    lecteurs.ecrit(QStringLiteral("D:\\AILLEURS\\lien.c"), "cible du lien");
    // The mask belongs to the whole process, so the old value is kept and put back after the run.
    // With 027, 0644 and 0666 both become 0640, and 0600 is unchanged.
    const mode_t masque = ::umask(027);
    // On Linux "\\" and ":" are ordinary bytes of a name; a drive-form path would split them.
    const struct {
        const char* nom;
        mode_t droitsSource;
        mode_t droitsCopie; // as cp gives them: the source's, less the creation mask
    } cas[] = {
        {"a\\b.c", 0644, 0640}, {"x:y.c", 0666, 0640}, {"lien.c", 0644, 0640}, {"prive.c", 0600, 0600}};
    for (const auto& c : cas) {
        const QByteArray chemin =
            QFile::encodeName(natifSource + QLatin1Char('/') + QString::fromLatin1(c.nom));
        QFile fichier(QFile::decodeName(chemin));
        ASSERT_TRUE(fichier.open(QIODevice::WriteOnly));
        fichier.write(c.nom);
        fichier.close();
        // chmod is not subject to the creation mask, so the source gets exactly the listed rights,
        // which opening the file for writing would not give.
        ASSERT_EQ(::chmod(chemin.constData(), c.droitsSource), 0);
    }
    // Set after the content is written, since writing would renew the date. The other three keep
    // the present time, which is also past the 1980 floor.
    lecteurs.dateModification(joint(Source, QStringLiteral("prive.c")), le(2001, 1, 1, 0, 0));
    // A link in the copy directory to a file elsewhere (a source file, say): the copy replaces the link and
    // never writes through it.
    ASSERT_EQ(::symlink(QFile::encodeName(lecteurs.natif(QStringLiteral("D:\\AILLEURS\\lien.c"))).constData(),
                        QFile::encodeName(natifCopie + QStringLiteral("/lien.c")).constData()),
              0);
    // An earlier copy readable by all does not keep a private source readable by all.
    lecteurs.ecrit(QStringLiteral("D:\\COPIE\\prive.c"), "ancien");
    ASSERT_TRUE(QFile::setPermissions(natifCopie + QStringLiteral("/prive.c"),
                                      QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                          QFileDevice::ReadGroup | QFileDevice::ReadOther));

    RapporteurEnregistreur rapporteur;
    EtatCopie etat = etatFenetre(le(1980, 1, 1, 0, 0));
    CopieFichiers(etat, rapporteur);
    ::umask(masque);

    EXPECT_TRUE(rapporteur.messages.empty());
    EXPECT_EQ(rapporteur.entrees.size(), 4);
    for (const auto& c : cas) {
        const QByteArray chemin =
            QFile::encodeName(natifCopie + QLatin1Char('/') + QString::fromLatin1(c.nom));
        struct stat copie;
        // lstat does not follow links, so a link still standing at lien.c would fail the
        // regular-file check instead of passing on behalf of its target.
        ASSERT_EQ(::lstat(chemin.constData(), &copie), 0) << c.nom;
        EXPECT_TRUE(S_ISREG(copie.st_mode)) << c.nom;
        // The mask drops the file-type bits and keeps the permissions together with the set-id and
        // sticky bits, so none of those may appear on a copy either.
        EXPECT_EQ(copie.st_mode & 07777, c.droitsCopie) << c.nom;
        QFile fichier(QFile::decodeName(chemin));
        ASSERT_TRUE(fichier.open(QIODevice::ReadOnly)) << c.nom;
        EXPECT_EQ(fichier.readAll(), QByteArray(c.nom));
    }
    EXPECT_EQ(lecteurs.lit(QStringLiteral("D:\\AILLEURS\\lien.c")), "cible du lien");
    EXPECT_EQ(QFileInfo(natifCopie + QStringLiteral("/prive.c")).lastModified(), le(2001, 1, 1, 0, 0));
}

// The user asks the run to stop once a file is in the check list: what is listed is copied whole, every other
// name keeps its earlier copy or stays absent, nothing is left under a hidden name, and the date stays.
TEST(CopieFichiers, uneDemandeDArretArreteLaCopieSansRienLaisser) {
    LecteursTemporaires lecteurs;
    constexpr int Nombre = 60;
    // Length and letter together identify a file: f0.c and f26.c are both made of "a" but hold
    // 40000 and 66000 bytes. A cut or mixed-up copy therefore cannot match.
    const auto source = [](int i) { return QByteArray(40000 + 1000 * i, char('a' + i % 26)); };
    for (int i = 0; i < Nombre; ++i) {
        lecteurs.ecrit(joint(Source, QStringLiteral("f%1.c").arg(i)), source(i), le(2001, 1, 1, 0, 0));
        // Even numbers have an earlier copy that must survive if not reached; odd ones have none
        // and must then stay absent.
        if (i % 2 == 0)
            lecteurs.ecrit(joint(Copie, QStringLiteral("f%1.c").arg(i)), "ancienne " + QByteArray::number(i));
    }
    lecteurs.ecrit(FichierDate, "#1999-01-01 00:00:00#\r\n");
    definitHorloge([] { return le(2024, 1, 2, 3, 4, 5); });

    RapporteurEnregistreur rapporteur;
    // The stop is requested from inside the run, as soon as an entry is listed, so at least one
    // file is placed before it takes effect.
    rapporteur.pendantEntree = [&](const QString&) { rapporteur.arret = true; };
    EtatCopie etat = etatFenetre(le(1999, 1, 1, 0, 0));
    CopieFichiers(etat, rapporteur);
    etat.remplaces->attends();

    ASSERT_EQ(rapporteur.messages.size(), 1u);
    EXPECT_EQ(rapporteur.messages[0].icone, Icone::Critique);
    EXPECT_EQ(
        rapporteur.messages[0].texte,
        QStringLiteral("Copie interrompue ; les fichiers déjà copiés le restent et la date de dernière mise "
                       "à jour n'a pas changé."));
    const QStringList ordre = ordreDuRepertoire(Source).filter(QStringLiteral(".c"));
    ASSERT_FALSE(rapporteur.entrees.isEmpty());
    // How many files get listed before the stop is seen is not fixed. The test takes the number
    // from the entries and requires those files to be the first ones in directory order.
    const QStringList copiees = ordre.mid(0, rapporteur.entrees.size());
    EXPECT_EQ(rapporteur.entrees, entreesAttendues(copiees));
    for (int i = 0; i < Nombre; ++i) {
        const QString nom = QStringLiteral("f%1.c").arg(i);
        const QString copie = joint(Copie, nom);
        if (copiees.contains(nom)) {
            EXPECT_EQ(lecteurs.lit(copie), source(i)) << nom.toStdString();
        } else if (i % 2 == 0) {
            EXPECT_EQ(lecteurs.lit(copie), "ancienne " + QByteArray::number(i)) << nom.toStdString();
        } else {
            EXPECT_FALSE(lecteurs.existe(copie)) << nom.toStdString();
        }
    }
    // The source names all begin with "f", so a dot name in the copy directory could only be the
    // run's own working file.
    EXPECT_EQ(contenuDe(lecteurs, Copie).filter(QRegularExpression(QStringLiteral("^\\."))), QStringList());
    EXPECT_EQ(lecteurs.lit(FichierDate), "#1999-01-01 00:00:00#\r\n");
    EXPECT_EQ(etat.plancher, le(1999, 1, 1, 0, 0));
    verifieProgrammeCourant();
}

// Paris sets its clock back from 03:00 to 02:00 at 01:00 UTC on 25 October 2026. A run at 02:40 summer
// time records 02:40, which the clock shows again an hour later: a file saved at 02:10 winter time, after
// that run, is later than the floor and goes with the next run. In spring, 02:xx never happens on 29 March:
// a floor of 02:30 (typed, or recorded under another zone) copies everything saved from the jump on.
TEST(CopieFichiers, changementDHeureNePerdAucunFichier) {
    // Set before the table is built, because le() and the local times below are read in the
    // current zone.
    const FuseauHoraire paris("Europe/Paris");
    // Fixes an instant in UTC, then expresses it in local time. A local 02:10 on 25 October would
    // be ambiguous, whereas 01:10 UTC is plainly the second one.
    const auto utc = [](int mois, int jour, int heure, int minute) {
        return QDateTime::fromSecsSinceEpoch(
            QDateTime(QDate(2026, mois, jour), QTime(heure, minute), Qt::UTC).toSecsSinceEpoch());
    };
    // In autumn the floor is 00:40 UTC: a change at 01:10 UTC reads 02:10 on the clock, yet is
    // later and is copied, while 00:39 UTC is not. In spring the jump is at 01:00 UTC: 01:10 UTC,
    // shown as 03:10, is copied, and 00:59 UTC, shown as 01:59, is not.
    const struct {
        const char* nom;
        QByteArray dateEcrite;   // by the first run, or before any run when there is none
        QDateTime premiereCopie; // invalid: none
        QDateTime modification;
        QDateTime secondeCopie;
        bool copie;
    } cas[] = {
        {"automne", "#2026-10-25 02:40:00#\r\n", utc(10, 25, 0, 40), utc(10, 25, 1, 10),
         le(2026, 10, 25, 3, 30), true},
        {"automneAvant", "#2026-10-25 02:40:00#\r\n", utc(10, 25, 0, 40), utc(10, 25, 0, 39),
         le(2026, 10, 25, 3, 30), false},
        {"printemps", "#2026-03-29 02:30:00#\r\n", {}, utc(3, 29, 1, 10), le(2026, 3, 29, 4, 0), true},
        {"printempsAvant", "#2026-03-29 02:30:00#\r\n", {}, utc(3, 29, 0, 59), le(2026, 3, 29, 4, 0), false},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(c.nom);
        LecteursTemporaires lecteurs;
        lecteurs.creeRepertoire(Copie);
        RapporteurEnregistreur rapporteur;
        if (c.premiereCopie.isValid()) {
            // Dated 2001, so it passes the first run's 1980 floor but not the second run's, which
            // leaves change.c as the only candidate there.
            lecteurs.ecrit(QStringLiteral("C:\\SRC\\a.c"), "a", le(2001, 1, 1, 0, 0));
            definitHorloge([&] { return c.premiereCopie; });
            EtatCopie premiere = etatFenetre(le(1980, 1, 1, 0, 0));
            CopieFichiers(premiere, rapporteur);
            premiere.remplaces->attends();
        } else {
            lecteurs.ecrit(FichierDate, c.dateEcrite);
        }
        // The update-date file keeps its form, byte for byte.
        ASSERT_EQ(lecteurs.lit(FichierDate), c.dateEcrite);

        lecteurs.ecrit(QStringLiteral("C:\\SRC\\change.c"), "change", c.modification);
        definitHorloge([&] { return c.secondeCopie; });
        // The floor is read back from the file rather than taken from the first state, so it goes
        // through written local time, which carries no offset. That is where the repeated or
        // skipped hour has to be resolved.
        EtatCopie seconde = etatFenetre(PlancherDe(LitDateMAJ(FichierDate, rapporteur)));
        CopieFichiers(seconde, rapporteur);
        // The rows that copy nothing may leave no replaced files to wait for, so the pointer is
        // tested first.
        if (seconde.remplaces)
            seconde.remplaces->attends();
        EXPECT_EQ(lecteurs.existe(joint(Copie, QStringLiteral("change.c"))), c.copie);
        EXPECT_EQ(rapporteur.entrees.contains(QStringLiteral("N° 1 : change.c")), c.copie);
    }
    // The last clock function holds a reference to a row of the local table; it must not stay
    // installed once the test returns.
    reinitialiseHorloge();
}

TEST(CopieFichiers, dateNonEcriteApresLaCopie) {
    LecteursTemporaires lecteurs;
    lecteurs.ecrit(QStringLiteral("C:\\SRC\\a.c"), "a", le(2001, 1, 1, 0, 0));
    lecteurs.creeRepertoire(Copie);

    RapporteurEnregistreur rapporteur;
    EtatCopie etat = etatFenetre(le(1999, 1, 1, 0, 0));
    etat.cheminFichierDate = QStringLiteral("C:\\NULLEPART\\@maj_c.dat");
    CopieFichiers(etat, rapporteur);

    EXPECT_EQ(rapporteur.entrees, QStringList{"N° 1 : a.c"});
    ASSERT_EQ(rapporteur.messages.size(), 1u);
    EXPECT_EQ(rapporteur.messages[0].icone, Icone::Exclamation);
    EXPECT_EQ(rapporteur.messages[0].titre, QStringLiteral("Brivelle"));
    EXPECT_EQ(rapporteur.messages[0].texte,
              QStringLiteral("Erreur avec l'écriture du fichier de date de mise à jour"));
    // With no date recorded, the state drops to 1 January 1980, the floor of a directory without a
    // date file, instead of keeping 1999. The copy itself stands and the message is a warning, not
    // a critical one.
    EXPECT_EQ(etat.plancher, le(1980, 1, 1, 0, 0));
    verifieProgrammeCourant();
}

// What a run hands back beside its messages, which the terminal's exit status and the print's files come
// from: how it ended, the names placed in the check list's order (a failure keeps those already placed) and
// the count chosen, told once before the first name.
TEST(CopieFichiers, bilanDeChaqueFin) {
    // Names the obstacle a row sets up: no copy directory, a date file path in a directory that
    // does not exist, or a directory in the way of the second copy.
    enum class Panne { Aucune, CopieAbsente, DateNonEcrite, SecondBloque };
    const struct {
        const char* cas;
        QStringList sources; // written in this order, each modified after the floor
        ListeExtensions extensions;
        Panne panne;
        Aboutissement fin;
        // Counts name and extension pairs, not distinct files: a.c with {"c", "c"} makes 2. It is
        // still given when the run fails, whereas copies counts what was placed: 1 and 1 when only
        // the date could not be written.
        qsizetype selection;
        qsizetype copies; // the first ones of the selection, in its order
    } cas[] = {
        {"deux copiés", {"a.c", "b.h"}, {"c", "h"}, Panne::Aucune, Aboutissement::Fait, 2, 2},
        {"extension répétée", {"a.c"}, {"c", "c"}, Panne::Aucune, Aboutissement::Fait, 2, 2},
        {"répertoire vide", {}, {"c"}, Panne::Aucune, Aboutissement::RienAFaire, 0, 0},
        {"aucune extension", {"a.pas"}, {"c"}, Panne::Aucune, Aboutissement::RienAFaire, 0, 0},
        {"pas de répertoire de copie", {"a.c"}, {"c"}, Panne::CopieAbsente, Aboutissement::Echec, 1, 0},
        {"date non écrite", {"a.c"}, {"c"}, Panne::DateNonEcrite, Aboutissement::Echec, 1, 1},
        {"arrêt au second", {"a.c", "b.c"}, {"c"}, Panne::SecondBloque, Aboutissement::Echec, 2, 1},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(c.cas);
        LecteursTemporaires lecteurs;
        lecteurs.creeRepertoire(Source);
        for (const QString& nom : c.sources)
            lecteurs.ecrit(joint(Source, nom), nom.toUtf8(), le(2001, 1, 1, 0, 0));
        if (c.panne != Panne::CopieAbsente)
            lecteurs.creeRepertoire(Copie);
        RapporteurEnregistreur rapporteur;
        EtatCopie etat = etatFenetre(le(1999, 1, 1, 0, 0), c.extensions);
        if (c.panne == Panne::DateNonEcrite)
            etat.cheminFichierDate = QStringLiteral("C:\\NULLEPART\\@maj_c.dat");
        // Read before the run because the blocked name is the second in directory order, which may
        // be a.c or b.c.
        const QStringList ordre = ordreDuRepertoire(Source);
        // A directory where the second copy goes stops the run there.
        if (c.panne == Panne::SecondBloque)
            lecteurs.creeRepertoire(joint(Copie, ordre.at(1)));

        const BilanCopie bilan = CopieFichiers(etat, rapporteur);
        if (etat.remplaces)
            etat.remplaces->attends();

        EXPECT_EQ(bilan.fin, c.fin);
        EXPECT_EQ(bilan.selection, c.selection);
        QStringList attendues;
        // Names outside, extensions inside: a repeated extension puts the same name twice in a
        // row. The size limit then cuts the list where the run is expected to stop.
        for (const QString& nom : ordre) {
            for (const QString& extension : c.extensions) {
                if (attendues.size() < c.copies && ExtensionDe(nom).toUpper() == extension.toUpper())
                    attendues.append(nom);
            }
        }
        EXPECT_EQ(bilan.copies, attendues);
        EXPECT_EQ(rapporteur.entrees, entreesAttendues(attendues));
        // Without a copy directory the count is returned in the result but never announced to the
        // reporter; nor is a selection of zero.
        EXPECT_EQ(rapporteur.selections, c.selection > 0 && c.panne != Panne::CopieAbsente
                                             ? std::vector<qsizetype>{c.selection}
                                             : std::vector<qsizetype>{});
    }
}

} // namespace
} // namespace brivelle
