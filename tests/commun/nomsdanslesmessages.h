#pragma once

#include "lecteurstemporaires.h"
#include "nomsdifficiles.h"

#include "systeme/resultat.h"

#include <gtest/gtest.h>

#include <QString>

#include <functional>
#include <span>

namespace brivelle::nomsdanslesmessages {

// The stage of the tests that put each difficult name as the last part of every path a message names: the
// name must come out exactly, and the words around it stay as they are.

inline const QString Fichiers = QStringLiteral("C:\\SRC\\fichiers");       // each name is a file here
inline const QString Repertoires = QStringLiteral("C:\\SRC\\repertoires"); // each name is a directory here
inline const QString Absents = QStringLiteral("C:\\SRC\\absents");         // no name is here
inline const QString Introuvable = QStringLiteral(" : fichier ou répertoire introuvable");

struct Cas {
    const char* cas;
    std::function<QString(const QString& nom)> raison;
    std::function<QString(const QString& nom)> attendu;
};

inline QString dans(const QString& repertoire, const QString& nom) {
    return repertoire + QLatin1Char('\\') + nom;
}

inline QString raisonDe(const Resultat& resultat) {
    return resultat ? QStringLiteral("(réussi)") : resultat.raison();
}

template <typename T> QString raisonDe(const Valeur<T>& valeur) {
    return valeur ? QStringLiteral("(réussi)") : valeur.raison();
}

// Each case with each difficult name, on drives of their own where the name is a file in Fichiers and a
// directory in Repertoires.
inline void verifieChaqueNom(std::span<const Cas> cas) {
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

} // namespace brivelle::nomsdanslesmessages
