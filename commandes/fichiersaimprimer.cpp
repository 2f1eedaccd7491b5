/*
 * Builds the list of files for one print, either from names just copied, with the kind's listing
 * put first, or from full paths, split into one shared directory and names relative to it.
 */
#include "commandes/fichiersaimprimer.h"

#include "settings/tri.h"
#include "systeme/fichiers.h"
#include "systeme/lecteurs.h"

namespace brivelle {

QStringList FichiersAImprimer(TypeSource type, const QString& repertoireCopie, const QStringList& copies) {
    const QString liste = description(type).fichierListe;
    QStringList fichiers = copies;
    fichiers.removeDuplicates();
    // Taken out before the sort, so the listing appears once, at the head, and only if the copy
    // directory holds it.
    fichiers.removeAll(liste);
    TriRapide(fichiers);
    if (infoFichier(joint(repertoireCopie, liste)))
        fichiers.prepend(liste);
    return fichiers;
}

Valeur<FichiersImpression> FichiersDesChemins(const QStringList& chemins) {
    if (chemins.isEmpty())
        return FichiersImpression{};
    // Each file as its directory's names, from the drive ("C:", "SRC"), then its own name.
    QList<QStringList> dossiers;
    QStringList noms;
    for (const QString& chemin : chemins) {
        const Emplacement lieu = emplacement(chemin).value_or(emplacementDe(chemin));
        dossiers.append(lieu.repertoire.split(QLatin1Char('\\'), Qt::SkipEmptyParts));
        noms.append(lieu.nom);
    }
    QStringList commun = dossiers.first();
    for (const QStringList& dossier : std::as_const(dossiers)) {
        // Whole folder names are compared, case included: C:\AB and C:\AC share only "C:". The
        // common part can only shrink from one path to the next.
        qsizetype n = 0;
        while (n < commun.size() && n < dossier.size() && dossier.at(n) == commun.at(n))
            ++n;
        commun = commun.mid(0, n);
    }
    if (commun.isEmpty())
        return Resultat::echec(QStringLiteral("Les fichiers à imprimer ne sont pas sur un même lecteur."));
    FichiersImpression fichiers;
    // "C:" alone is the drive's current directory: the root is "C:\".
    fichiers.repertoire =
        commun.size() == 1 ? commun.first() + QLatin1Char('\\') : commun.join(QLatin1Char('\\'));
    // C:\A\x.c and C:\A\B\y.c give the directory C:\A and the names x.c and B\y.c, in the order
    // received.
    for (qsizetype i = 0; i < dossiers.size(); ++i)
        fichiers.noms.append((dossiers.at(i).mid(commun.size()) << noms.at(i)).join(QLatin1Char('\\')));
    return fichiers;
}

} // namespace brivelle
