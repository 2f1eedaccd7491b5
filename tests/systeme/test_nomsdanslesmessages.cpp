/*
 * Provokes failures in the functions that read, write, list and create files and directories, and
 * compares each message with a text put together by hand. The first test goes through the real
 * calls: its table pairs a lambda that makes the failure with one that builds the expected words
 * from the same name, and hands the pairs to verifieChaqueNom. The second calls the message
 * builders directly with an errno, so it needs no file, and then checks the wording of errno
 * values by themselves. Expected texts are joined with + and not with QString::arg, which would
 * replace a "%1" held in a name.
 */
#include "nomsdanslesmessages.h"

#include "systeme/dossier.h"
#include "systeme/dossiers.h"
#include "systeme/echecs.h"
#include "systeme/fichiers.h"
#include "systeme/lecteurs.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>

using namespace brivelle;
using namespace brivelle::nomsdanslesmessages;

namespace {

// Every message of the platform layer that names a path, with each difficult name as the path's last part
// (see nomsdanslesmessages.h).

TEST(NomsDansLesMessages, laPlateFormeMontreChaqueNomTelQuel) {
    // A row is a label, the call that must fail and the message it must give. The lambdas capture
    // nothing, so the name is their sole input and both sides of a row speak of the same path.
    const Cas cas[] = {
        {"répertoire absent rendu courant",
         [](const QString& nom) { return raisonDe(changeRepertoire(dans(Absents, nom))); },
         [](const QString& nom) {
             return QStringLiteral("Impossible d'ouvrir le répertoire ") + dans(Absents, nom) + Introuvable;
         }},
        {"fichier rendu courant",
         [](const QString& nom) { return raisonDe(changeRepertoire(dans(Fichiers, nom))); },
         [](const QString& nom) {
             // The path opens this sentence, so nothing fixed stands before the name's directory.
             return dans(Fichiers, nom) + QStringLiteral(" n'est pas un répertoire.");
         }},
        {"lecteur inconnu rendu courant",
         [](const QString& nom) { return raisonDe(changeRepertoire(QStringLiteral("Q:\\") + nom)); },
         [](const QString& nom) {
             // The message quotes the whole path and not just the drive: the name "a.c" gives "Le
             // lecteur de Q:\a.c n'existe pas." The row holds as long as no drive Q: is set up.
             return QStringLiteral("Le lecteur de Q:\\") + nom + QStringLiteral(" n'existe pas.");
         }},
        {"nom qu'aucun fichier ne peut avoir",
         [](const QString& nom) { return raisonDe(infoFichier(dans(Absents, nom) + QChar(0))); },
         [](const QString& nom) {
             // QChar(0) counts as a character of the QString, so the expected text goes on after
             // it. A message that passed through a C string would stop there and lose " est
             // introuvable."
             return QStringLiteral("Le chemin ") + dans(Absents, nom) + QChar(0) +
                    QStringLiteral(" est introuvable.");
         }},
        {"chemin sur un lecteur inconnu",
         [](const QString& nom) { return raisonDe(infoFichier(QStringLiteral("Q:\\") + nom)); },
         [](const QString& nom) {
             // The same kind of path gets another sentence here than from changeRepertoire: the
             // wording belongs to the operation that was asked for.
             return QStringLiteral("Le chemin Q:\\") + nom + QStringLiteral(" désigne un lecteur inconnu.");
         }},
        {"attributs d'un absent",
         [](const QString& nom) { return raisonDe(infoFichier(dans(Absents, nom))); },
         [](const QString& nom) {
             return QStringLiteral("Impossible de lire les attributs de ") + dans(Absents, nom) + Introuvable;
         }},
        {"lecture d'un absent", [](const QString& nom) { return raisonDe(litFichier(dans(Absents, nom))); },
         [](const QString& nom) {
             return QStringLiteral("Impossible de lire ") + dans(Absents, nom) + Introuvable;
         }},
        {"lecture d'un répertoire",
         [](const QString& nom) { return raisonDe(litFichier(dans(Repertoires, nom))); },
         [](const QString& nom) {
             // The directory exists, so the reason is its kind and not its absence. These are the
             // words that pasUnFichier gives in the second test, full stop included.
             return QStringLiteral("Impossible de lire ") + dans(Repertoires, nom) +
                    QStringLiteral(" : ce n'est pas un fichier.");
         }},
        {"écriture sur un répertoire",
         [](const QString& nom) { return raisonDe(ecritFichier(dans(Repertoires, nom), "x")); },
         [](const QString& nom) {
             // Unlike the row for reading, this reason ends without a full stop.
             return QStringLiteral("Impossible d'écrire ") + dans(Repertoires, nom) +
                    QStringLiteral(" : c'est un répertoire");
         }},
        {"écriture dans un répertoire absent",
         [](const QString& nom) {
             // The difficult name is the missing directory and x.c the file inside it, which puts
             // the name in the middle of the path.
             return raisonDe(ecritFichier(dans(dans(Absents, nom), QStringLiteral("x.c")), "x"));
         },
         [](const QString& nom) {
             // The message names the file that was to be written, not the directory that is
             // missing.
             return QStringLiteral("Impossible d'écrire ") + dans(Absents, nom) + QStringLiteral("\\x.c") +
                    Introuvable;
         }},
        {"ouverture d'un répertoire absent",
         [](const QString& nom) { return raisonDe(Dossier::ouvre(dans(Absents, nom))); },
         [](const QString& nom) {
             return QStringLiteral("Impossible d'ouvrir le répertoire ") + dans(Absents, nom) + Introuvable;
         }},
        {"sous-répertoires d'un absent",
         [](const QString& nom) { return raisonDe(sousRepertoires(dans(Absents, nom))); },
         [](const QString& nom) {
             // Listing says "lire le répertoire" where opening says "ouvrir le répertoire", so the
             // two failures can be told apart.
             return QStringLiteral("Impossible de lire le répertoire ") + dans(Absents, nom) + Introuvable;
         }},
        {"création sur un fichier",
         [](const QString& nom) { return raisonDe(creeRepertoire(dans(Fichiers, nom))); },
         [](const QString& nom) {
             // The name is already held by a file, so the call must fail instead of taking the
             // existing entry for the directory.
             return QStringLiteral("Impossible de créer le répertoire ") + dans(Fichiers, nom) +
                    QStringLiteral(" : le fichier existe déjà");
         }},
        {"répertoires privés sur un fichier",
         [](const QString& nom) { return raisonDe(creeRepertoiresPrives(dans(Fichiers, nom))); },
         [](const QString& nom) {
             return QStringLiteral("Impossible de créer le répertoire ") + dans(Fichiers, nom) +
                    QStringLiteral(" : le fichier existe déjà");
         }},
        {"répertoires privés sur un lecteur inconnu",
         [](const QString& nom) { return raisonDe(creeRepertoiresPrives(QStringLiteral("Q:\\") + nom)); },
         [](const QString& nom) {
             return QStringLiteral("Le lecteur de Q:\\") + nom + QStringLiteral(" n'existe pas.");
         }},
    };
    // Building the table runs none of the calls; the lambdas are run from here on.
    verifieChaqueNom(cas);
}

// Each form of failure, with the difficult names and a reason that holds placeholders of its own.
TEST(NomsDansLesMessages, chaqueFormeDEchecGardeLeCheminEtLaRaison) {
    // The builders share one signature, so plain function pointers let a single loop check them
    // all.
    const struct {
        const char* cas;
        Resultat (*echec)(const QString&, int);
        // The words before the path, with their final space, since the expected text is this, the
        // path and the reason set end to end.
        QString debut;
    } formes[] = {
        {"lecture", echecLecture, QStringLiteral("Impossible de lire ")},
        {"écriture", echecEcriture, QStringLiteral("Impossible d'écrire ")},
        {"attributs", echecAttributs, QStringLiteral("Impossible de lire les attributs de ")},
        {"ouverture de répertoire", echecOuvertureRepertoire,
         QStringLiteral("Impossible d'ouvrir le répertoire ")},
        {"lecture de répertoire", echecLectureRepertoire,
         QStringLiteral("Impossible de lire le répertoire ")},
        {"création de répertoire", echecCreationRepertoire,
         QStringLiteral("Impossible de créer le répertoire ")},
    };
    for (const QString& nom : nomsDifficiles()) {
        // The path is mere text: the builders are given the errno, so nothing has to exist under
        // C:\SRC.
        const QString chemin = dans(QStringLiteral("C:\\SRC"), nom);
        for (const auto& forme : formes) {
            // For "C:\SRC\a" the first form must give "Impossible de lire C:\SRC\a : accès
            // refusé".
            EXPECT_EQ(forme.echec(chemin, EACCES).raison(),
                      forme.debut + chemin + QStringLiteral(" : accès refusé"))
                << forme.cas << " : " << nom.toStdString();
        }
        // pasUnFichier takes no errno, which keeps it out of the table.
        EXPECT_EQ(pasUnFichier(chemin).raison(), QStringLiteral("Impossible de lire ") + chemin +
                                                     QStringLiteral(" : ce n'est pas un fichier."));
    }
    // What the flushes and locks of the copy may meet is said in French.
    for (const int erreur :
         {ENOSYS, EOPNOTSUPP, ENOLCK, ESTALE, ETIMEDOUT, EAGAIN, EINTR, EBADF, ENXIO, EUCLEAN, EIO, EINVAL}) {
        // "erreur système" begins the fallback for an errno without a translation, as the EPIPE
        // check below spells out. Its absence shows that a translation exists, not what it says.
        EXPECT_FALSE(raisonSysteme(erreur).startsWith(QStringLiteral("erreur système")))
            << erreur << " : " << raisonSysteme(erreur).toStdString();
    }
    // A reason the system words itself (one that Brivelle does not translate) comes whole after its number.
    EXPECT_EQ(raisonSysteme(EPIPE), QStringLiteral("erreur système ") + QString::number(EPIPE) +
                                        QStringLiteral(" (") + QString::fromLocal8Bit(std::strerror(EPIPE)) +
                                        QLatin1Char(')'));
}

} // namespace
