/*
 * Pairs, for each way a copy can be refused, a lambda that provokes the refusal through
 * copieFichier with a lambda that builds the expected message from the same name, then hands the
 * table to verifieChaqueNom.
 */
#include "nomsdanslesmessages.h"

#include "copiefichier.h"

#include <gtest/gtest.h>

using namespace brivelle;
using namespace brivelle::nomsdanslesmessages;

namespace {

// Every message of the copy engine that names a path, with each difficult name as the path's last part
// (see nomsdanslesmessages.h).

TEST(NomsDansLesMessages, laCopieMontreChaqueNomTelQuel) {
    const Cas cas[] = {
        {"copie d'un absent",
         [](const QString& nom) {
             // The destination keeps a plain name, so the difficult one can only come from the
             // source.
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
             // Source and destination share the difficult name in two different directories; the
             // message must give the destination's path.
             return raisonDe(copieFichier(dans(Fichiers, nom), dans(Repertoires, nom)));
         },
         [](const QString& nom) {
             // No full stop ends this message, unlike the one for a directory given as source.
             return QStringLiteral("Impossible d'écrire ") + dans(Repertoires, nom) +
                    QStringLiteral(" : c'est un répertoire");
         }},
    };
    verifieChaqueNom(cas);
}

} // namespace
