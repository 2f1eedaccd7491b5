#include "lecteurstemporaires.h"
#include "nomsdifficiles.h"

#include "copiefichier.h"

#include <gtest/gtest.h>

#include <functional>

using namespace brivelle;

namespace {

// Every message of the copy engine that names a path, with each difficult name as the path's last part:
// the name comes out exactly, and the words around it stay as they are.

const QString Fichiers = QStringLiteral("C:\\SRC\\fichiers");       // each name is a file here
const QString Repertoires = QStringLiteral("C:\\SRC\\repertoires"); // each name is a directory here
const QString Absents = QStringLiteral("C:\\SRC\\absents");         // no name is here
const QString Introuvable = QStringLiteral(" : fichier ou répertoire introuvable");

struct Cas {
    const char* cas;
    std::function<QString(const QString& nom)> raison;
    std::function<QString(const QString& nom)> attendu;
};

QString dans(const QString& repertoire, const QString& nom) {
    return repertoire + QLatin1Char('\\') + nom;
}

QString raisonDe(const Resultat& resultat) {
    return resultat ? QStringLiteral("(réussi)") : resultat.raison();
}

TEST(NomsDansLesMessages, laCopieMontreChaqueNomTelQuel) {
    const Cas cas[] = {
        {"copie d'un absent",
         [](const QString& nom) {
             return raisonDe(copieFichier(dans(Absents, nom), QStringLiteral("D:\\copie.c")));
         },
         [](const QString& nom) {
             return QStringLiteral("Impossible de lire ") + dans(Absents, nom) + Introuvable;
         }},
        {"copie d'un répertoire",
         [](const QString& nom) {
             return raisonDe(copieFichier(dans(Repertoires, nom), QStringLiteral("D:\\copie.c")));
         },
         [](const QString& nom) {
             return QStringLiteral("Impossible de lire ") + dans(Repertoires, nom) +
                    QStringLiteral(" : ce n'est pas un fichier.");
         }},
        {"copie sur un répertoire",
         [](const QString& nom) {
             return raisonDe(copieFichier(dans(Fichiers, nom), dans(Repertoires, nom)));
         },
         [](const QString& nom) {
             return QStringLiteral("Impossible d'écrire ") + dans(Repertoires, nom) +
                    QStringLiteral(" : c'est un répertoire");
         }},
    };
    for (const QString& nom : nomsDifficiles()) {
        LecteursTemporaires lecteurs;
        for (const QString& repertoire : {Fichiers, Repertoires, Absents})
            lecteurs.creeRepertoire(repertoire);
        ASSERT_TRUE(ecritSous(lecteurs.natif(Fichiers), nom, "contenu"));
        ASSERT_TRUE(creeRepertoireSous(lecteurs.natif(Repertoires), nom));
        for (const Cas& c : cas)
            EXPECT_EQ(c.raison(nom), c.attendu(nom)) << c.cas << " : " << nom.toStdString();
    }
}

} // namespace
