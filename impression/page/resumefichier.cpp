/*
 * Puts the stored result of a comparison into French sentences. The public method asks a local
 * helper for the comparison's wording, then places the warning about an outdated listing before it
 * when there is one.
 */
#include "impression/page/resumefichier.h"

namespace brivelle {

namespace {

QString dateCourte(const QDateTime& date) {
    return date.toString(QStringLiteral("dd/MM/yyyy hh:mm"));
}

// The plural starts at 2, as French wants: 0 and 1 both take the singular, "0 retirée".
QString lignes(int n, const char* singulier, const char* pluriel) {
    return QString::number(n) + QLatin1Char(' ') + QString::fromUtf8(n > 1 ? pluriel : singulier);
}

// Every kind but Compare returns inside the switch; the code after it may rely on the comparison's
// fields.
QString comparaison(const ResumeFichier& resume) {
    switch (resume.sorte) {
    case ResumeFichier::Sorte::Aucun:
        return {};
    case ResumeFichier::Sorte::PremiereImpression:
        return QStringLiteral("Première impression");
    case ResumeFichier::Sorte::PremiereDepuisSource:
        return QStringLiteral("Première impression depuis ce répertoire source (la version imprimée venait "
                              "de ") +
               resume.autreSource + QLatin1Char(')');
    case ResumeFichier::Sorte::TropGrand:
        return QStringLiteral("Changements non marqués : fichier de plus de 32 Mio");
    case ResumeFichier::Sorte::Compare:
        break;
    }
    const QString depuis = (resume.inchange ? QStringLiteral("Inchangé depuis l'impression du ")
                                            : QStringLiteral("Modifié depuis l'impression du ")) +
                           dateCourte(resume.impression);
    // The bars show what changed; the summary says why every page prints.
    if (!resume.enEntier.isEmpty())
        return depuis + QStringLiteral(", imprimé en entier : ") + resume.enEntier;
    // Tested after `enEntier`, so an unchanged file that prints whole still gives its reason.
    if (resume.inchange)
        return depuis;
    // With 3 and 1 this adds " : 3 lignes ajoutées ou changées, 1 retirée".
    return depuis + QStringLiteral(" : ") +
           lignes(resume.lignesChangees, "ligne ajoutée ou changée", "lignes ajoutées ou changées") +
           QStringLiteral(", ") + lignes(resume.lignesRetirees, "retirée", "retirées");
}

} // namespace

QString ResumeFichier::texte() const {
    const QString suite = comparaison(*this);
    // The validity of `listeDu` alone decides on the warning, so `copieDu` must be set along with
    // it.
    if (!listeDu.isValid())
        return suite;
    return QStringLiteral("Liste du ") + dateCourte(listeDu) +
           QStringLiteral(", plus ancienne que la copie du ") + dateCourte(copieDu) +
           QStringLiteral(" : refaites-la pour qu'elle la montre.") +
           (suite.isEmpty() ? QString() : QLatin1Char(' ') + suite);
}

} // namespace brivelle
