/*
 * Words the failures of file and directory operations. Most functions supply only a French action
 * and pass the path and errno to one shared helper; the others cover cases that have no errno to
 * explain.
 */
#include "systeme/echecs.h"

#include "systeme/lecteurs.h"
#include "systeme/raisonsysteme.h"

namespace brivelle {

namespace {

Resultat echec(const char* action, const QString& chemin, int erreur) {
    // One arg call fills all three places in a single pass, so a path that contains "%3" is shown
    // as it is. The action brings its own "de" or "d'", as in "Impossible d'écrire C:\a.c : ...".
    return Resultat::echec(QStringLiteral("Impossible %1 %2 : %3")
                               .arg(QString::fromUtf8(action), chemin, raisonSysteme(erreur)));
}

} // namespace

Resultat echecChemin(const QString& chemin) {
    // An impossible name is ruled out first; what remains is put down to the drive.
    if (!cheminPossible(chemin))
        return Resultat::echec(QStringLiteral("Le chemin %1 est introuvable.").arg(chemin));
    return Resultat::echec(QStringLiteral("Le chemin %1 désigne un lecteur inconnu.").arg(chemin));
}

Resultat echecLecture(const QString& chemin, int erreur) {
    return echec("de lire", chemin, erreur);
}

Resultat echecEcriture(const QString& chemin, int erreur) {
    return echec("d'écrire", chemin, erreur);
}

Resultat echecAttributs(const QString& chemin, int erreur) {
    return echec("de lire les attributs de", chemin, erreur);
}

Resultat echecOuvertureRepertoire(const QString& chemin, int erreur) {
    return echec("d'ouvrir le répertoire", chemin, erreur);
}

Resultat echecLectureRepertoire(const QString& chemin, int erreur) {
    return echec("de lire le répertoire", chemin, erreur);
}

Resultat echecCreationRepertoire(const QString& chemin, int erreur) {
    return echec("de créer le répertoire", chemin, erreur);
}

Resultat pasUnFichier(const QString& chemin) {
    // Such an entry can open without error, so there is no system reason to add.
    return Resultat::echec(QStringLiteral("Impossible de lire %1 : ce n'est pas un fichier.").arg(chemin));
}

} // namespace brivelle
