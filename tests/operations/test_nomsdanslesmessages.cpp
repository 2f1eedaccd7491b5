/*
 * Runs the listing and the copy on temporary drives with each difficult name and compares what the
 * user is told with the whole expected text. The helpers liste and copie each make a fresh
 * recorder, call the operation and hand back its messages and check list as a Dit. The first test
 * walks a table of cases, where each case prepares the drives, starts one operation and builds the
 * expected message from the name. The second test covers a copy that succeeds, where the name
 * appears in the check list and not in a message.
 */
#include "dates.h"
#include "lecteurstemporaires.h"
#include "nomsdifficiles.h"
#include "rapporteurenregistreur.h"

#include "operations/copie.h"
#include "operations/liste.h"
#include "settings/configuration.h"
#include "systeme/horloge.h"
#include "systeme/lecteurs.h"

#include <gtest/gtest.h>

#include <functional>

namespace brivelle {
namespace {

// Every message of a listing or a copy run that names a file or a directory, with each difficult name: the
// name comes out exactly, and so does everything said after it.

const QString Source = QStringLiteral("C:\\SRC");
const QString Copie = QStringLiteral("D:\\COPIE");
// Its dat extension is outside the pair "c" and "" given to the copy, so this name would not be
// selected as a file to copy.
const QString FichierDate = QStringLiteral("C:\\SRC\\@maj_c.dat");
const QString Absents = QStringLiteral("C:\\ABSENTS"); // no name is here
// Ends with a line break because the cause of the stop follows on a second line of the same
// message.
const QString Arretee = QStringLiteral(" ; les fichiers déjà copiés le restent et la date de dernière mise à "
                                       "jour n'a pas changé.\n");
// Starts with its own space and colon, as it is appended straight after a path.
const QString Introuvable = QStringLiteral(" : fichier ou répertoire introuvable");

// What the user was told, and the check list.
struct Dit {
    // Copied out of the recorder, so they can be read after the helper that owned it has returned.
    std::vector<RapporteurEnregistreur::Message> messages;
    QStringList entrees;
};

QString dans(const QString& repertoire, const QString& nom) {
    return repertoire + QLatin1Char('\\') + nom;
}

Dit liste(const QString& source, const QString& copie) {
    RapporteurEnregistreur rapporteur;
    EcritListe(TypeSource::C, source, copie, rapporteur);
    return {rapporteur.messages, rapporteur.entrees};
}

// A name without a dot has no extension: the empty extension takes it.
Dit copie(const QString& source, const QString& cible, const QDateTime& plancher = le(1980, 1, 1, 0, 0)) {
    RapporteurEnregistreur rapporteur;
    // With the default floor of 1 January 1980, a file written by the test is recent enough to be
    // selected.
    EtatCopie etat{source, cible, {"c", ""}, FichierDate, plancher};
    CopieFichiers(etat, rapporteur);
    // The pointer can be empty when no earlier copy was replaced. Otherwise the removals are
    // waited for here, so that they are over before the caller looks at the drives or lets them
    // go.
    if (etat.remplaces)
        etat.remplaces->attends();
    return {rapporteur.messages, rapporteur.entrees};
}

// One situation to try with every name. The expected text is a function and not a string because
// it is built around a name that changes with the outer loop; cas serves to label a failure.
struct Cas {
    const char* cas;
    // Makes what the case needs around the name (the source directory holds the file of that name already).
    std::function<void(const LecteursTemporaires&, const QString& nom)> prepare;
    // Receives the name without the drives: the operations are given paths with a drive letter, so
    // the temporary drives must already exist when this is called.
    std::function<Dit(const QString& nom)> lance;
    Icone icone;
    std::function<QString(const QString& nom)> message;
};

TEST(NomsDansLesMessages, listeEtCopieMontrentChaqueNomTelQuel) {
    // A real function that does nothing, since calling an empty std::function would throw.
    const auto rien = [](const LecteursTemporaires&, const QString&) {};
    const Cas cas[] = {
        {"liste d'un répertoire absent", rien,
         [](const QString& nom) { return liste(dans(Absents, nom), Copie); }, Icone::Critique,
         [](const QString& nom) {
             return QStringLiteral(
                        "Le fichier de liste @lst_c.doc n'a pas été écrit.\nImpossible d'ouvrir le "
                        "répertoire ") +
                    dans(Absents, nom) + Introuvable;
         }},
        {"liste sur un lecteur pas prêt", rien,
         [](const QString& nom) { return liste(QStringLiteral("Q:\\") + nom, Copie); }, Icone::Critique,
         [](const QString& nom) {
             // The path keeps the capital Q of the request, while the sentence about the drive
             // writes q: in lower case.
             return QStringLiteral(
                        "Le fichier de liste @lst_c.doc n'a pas été écrit.\nImpossible d'ouvrir le "
                        "répertoire Q:\\") +
                    nom + QStringLiteral(" : le lecteur q: n'est pas prêt.");
         }},
        {"liste écrite",
         [](const LecteursTemporaires& lecteurs, const QString& nom) {
             // ASSERT_TRUE returns from this lambda alone, so after a failure here the operation
             // is still started.
             ASSERT_TRUE(creeRepertoireSous(lecteurs.natif(QStringLiteral("D:\\")), nom));
         },
         [](const QString& nom) { return liste(Source, QStringLiteral("D:\\") + nom); }, Icone::Information,
         [](const QString& nom) {
             return QStringLiteral("Le fichier de liste @lst_c.doc a été écrit dans le répertoire D:\\") +
                    nom;
         }},
        {"liste dans un répertoire de copie absent", rien,
         [](const QString& nom) { return liste(Source, QStringLiteral("D:\\") + nom); }, Icone::Critique,
         [](const QString& nom) {
             // Here the name is in the middle of a path: the list file's own name and the cause
             // must still come out after it.
             return QStringLiteral(
                        "Le fichier de liste @lst_c.doc n'a pas été écrit.\nImpossible d'écrire D:\\") +
                    nom + QStringLiteral("\\@lst_c.doc") + Introuvable;
         }},
        {"copie d'un répertoire absent", rien,
         [](const QString& nom) { return copie(dans(Absents, nom), Copie); }, Icone::Critique,
         [](const QString& nom) {
             return QStringLiteral("Aucun fichier n'a été copié.\nImpossible d'ouvrir le répertoire ") +
                    dans(Absents, nom) + Introuvable;
         }},
        {"copie depuis un lecteur pas prêt", rien,
         [](const QString& nom) { return copie(QStringLiteral("Q:\\") + nom, Copie); }, Icone::Critique,
         [](const QString& nom) {
             return QStringLiteral("Aucun fichier n'a été copié.\nImpossible d'ouvrir le répertoire Q:\\") +
                    nom + QStringLiteral(" : le lecteur q: n'est pas prêt.");
         }},
        {"répertoire de copie absent", rien,
         [](const QString& nom) { return copie(Source, QStringLiteral("D:\\") + nom); }, Icone::Critique,
         [](const QString& nom) {
             // The name is expected twice, first as the file being copied, then as the missing
             // directory. For x.c the message speaks of the file x.c and of the directory D:\x.c.
             return QStringLiteral("La copie s'est arrêtée au fichier ") + nom + Arretee +
                    QStringLiteral("Impossible d'ouvrir le répertoire D:\\") + nom + Introuvable;
         }},
        {"un répertoire à la place de la copie",
         [](const LecteursTemporaires& lecteurs, const QString& nom) {
             ASSERT_TRUE(creeRepertoireSous(lecteurs.natif(Copie), nom));
         },
         [](const QString&) { return copie(Source, Copie); }, Icone::Critique,
         [](const QString& nom) {
             return QStringLiteral("La copie s'est arrêtée au fichier ") + nom + Arretee +
                    QStringLiteral("Impossible d'écrire ") + dans(Copie, nom) +
                    QStringLiteral(" : c'est un répertoire");
         }},
    };
    for (const QString& nom : nomsDifficiles()) {
        for (const Cas& c : cas) {
            LecteursTemporaires lecteurs;
            // EcritListe is given no extensions, so they are set in the shared configuration; the
            // empty one lets a name without a dot into the selection.
            configuration().extensionsListe[TypeSource::C] = {"c", ""};
            lecteurs.creeRepertoire(Source);
            lecteurs.creeRepertoire(Copie);
            // Without this file the copy cases would have nothing to select and would not reach
            // the faults of the copy directory.
            ASSERT_TRUE(ecritSous(lecteurs.natif(Source), nom, "source"));
            c.prepare(lecteurs, nom);

            const Dit dit = c.lance(nom);

            const std::string contexte = std::string(c.cas) + " : " + nom.toStdString();
            // Stops the test when the count is wrong, because the lines below index the first
            // message.
            ASSERT_EQ(dit.messages.size(), 1u) << contexte;
            EXPECT_EQ(dit.messages[0].icone, c.icone) << contexte;
            EXPECT_EQ(dit.messages[0].texte, c.message(nom)) << contexte;
            // Holds for the successful listing too: the check list is filled by copies, and no
            // case of the table completes one.
            EXPECT_TRUE(dit.entrees.isEmpty()) << contexte;
        }
    }
}

// The check list names each copied file as it is, after its number.
TEST(NomsDansLesMessages, chaqueFichierCopieEstNommeTelQuelDansLaListeDeControle) {
    for (const QString& nom : nomsDifficiles()) {
        LecteursTemporaires lecteurs;
        lecteurs.creeRepertoire(Source);
        lecteurs.creeRepertoire(Copie);
        ASSERT_TRUE(ecritSous(lecteurs.natif(Source), nom, "source"));
        // A second, plain file shows that the difficult name does not disturb the entry that comes
        // before or after it.
        ASSERT_TRUE(ecritSous(lecteurs.natif(Source), QStringLiteral("zz.c"), "autre"));

        const Dit dit = copie(Source, Copie);

        EXPECT_TRUE(dit.messages.empty()) << nom.toStdString();
        // In the directory's own order, which the run follows.
        const QStringList unOrdre{QStringLiteral("N° 1 : ") + nom, QStringLiteral("N° 2 : zz.c")};
        // Numbers follow the order of copying, not the names, so zz.c may be number 1 or number 2.
        const QStringList autreOrdre{QStringLiteral("N° 1 : zz.c"), QStringLiteral("N° 2 : ") + nom};
        EXPECT_TRUE(dit.entrees == unOrdre || dit.entrees == autreOrdre)
            << dit.entrees.join(" | ").toStdString();
        EXPECT_EQ(litSous(lecteurs.natif(Copie), nom), "source") << nom.toStdString();
    }
}

} // namespace
} // namespace brivelle
