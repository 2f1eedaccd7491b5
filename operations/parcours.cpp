/*
 * Chooses, among a directory's file names, those whose extension stands in a given list, and makes
 * a directory current for the operations. The public selections all end in one private routine,
 * which hands each kept name to a callback; the forms that return a list pass a callback that
 * appends to it. Dates are read from an open directory when there is one, otherwise by the bare
 * name, so the current directory must then be the one the names came from.
 */
#include "operations/parcours.h"

#include "systeme/fichiers.h"
#include "systeme/lecteurs.h"

#include <QHash>

namespace brivelle {

Valeur<QStringList> ParcourtRepertoire() {
    return fichiersOrdinaires();
}

Valeur<QStringList> ParcourtRepertoire(const Dossier& dossier) {
    return dossier.fichiersOrdinaires();
}

QString ExtensionDe(const QString& nom) {
    // The first dot counts, not the last: "a.tar.gz" gives "tar.gz" and ".profile" gives
    // "profile". A name without a dot, or "." alone, gives an empty extension, which an empty item
    // of the list matches.
    const qsizetype point = nom.indexOf(QLatin1Char('.'));
    if (nom.size() <= 1 || point < 0)
        return QString();
    return nom.mid(point + 1);
}

namespace {

// A name is taken once per item it matches, so counting the items of each upper-cased extension is enough,
// and a name is upper-cased once whatever the length of the list. The date is read only for a name the
// extensions keep: the result is the same, with fewer reads.
void selectionne(const Dossier* dossier, const QStringList& noms, const ListeExtensions& extensions,
                 std::optional<QDateTime> plancher, const std::function<void(const QString&)>& retenu) {
    // With the items c, C and h the table holds C = 2 and H = 1, so "main.c" is handed over twice
    // and "main.h" once.
    QHash<QString, int> occurrences;
    for (const QString& extension : extensions)
        ++occurrences[extension.toUpper()];
    // Whole seconds on both sides: a file modified within the floor's own second is left out. The
    // 0 is never compared, as no date is read without a floor.
    const qint64 limite = plancher ? plancher->toSecsSinceEpoch() : 0;
    for (const QString& nom : noms) {
        const int fois = occurrences.value(ExtensionDe(nom).toUpper());
        if (fois == 0)
            continue;
        if (plancher) {
            // A file whose date cannot be read is passed over without a word; the caller sees only
            // a shorter selection.
            const Valeur<InfoFichier> info = dossier ? dossier->info(nom) : infoFichier(nom);
            if (!info || info->modification <= limite)
                continue;
        }
        for (int k = 0; k < fois; ++k)
            retenu(nom);
    }
}

QStringList selectionne(const Dossier* dossier, const QStringList& noms, const ListeExtensions& extensions,
                        std::optional<QDateTime> plancher) {
    QStringList selection;
    selectionne(dossier, noms, extensions, plancher, [&](const QString& nom) { selection.append(nom); });
    return selection;
}

} // namespace

QStringList SelectionneFichiers(const QStringList& noms, const ListeExtensions& extensions,
                                std::optional<QDateTime> plancher) {
    // Without a floor no date is needed, so no directory is opened.
    if (!plancher)
        return selectionne(nullptr, noms, extensions, plancher);
    const Valeur<Dossier> dossier = Dossier::courant();
    // If the current directory cannot be opened, the null pointer makes each date be read by name
    // instead.
    return selectionne(dossier ? &*dossier : nullptr, noms, extensions, plancher);
}

QStringList SelectionneFichiers(const Dossier& dossier, const QStringList& noms,
                                const ListeExtensions& extensions, std::optional<QDateTime> plancher) {
    return selectionne(&dossier, noms, extensions, plancher);
}

void SelectionneFichiers(const Dossier& dossier, const QStringList& noms, const ListeExtensions& extensions,
                         std::optional<QDateTime> plancher,
                         const std::function<void(const QString&)>& retenu) {
    selectionne(&dossier, noms, extensions, plancher, retenu);
}

Resultat rendCourant(const QString& repertoire) {
    // The drive is taken from the path's first character, so an empty path is turned away before
    // that.
    if (repertoire.isEmpty())
        return Resultat::echec(QStringLiteral("Aucun répertoire n'est indiqué."));
    if (const Resultat lecteur = changeLecteur(lecteurDe(repertoire)); !lecteur) {
        return Resultat::echec(
            QStringLiteral("Impossible d'ouvrir le répertoire %1 : le lecteur %2: n'est pas prêt.")
                .arg(repertoire, lecteurDe(repertoire).toLower()));
    }
    return changeRepertoire(repertoire);
}

} // namespace brivelle
