/*
 * Records in a copy directory's store which source directory each copied file came from, and
 * answers that question for a later print. RetientOriginesCopie reads the note in place, drops and
 * adds names, then replaces it; VersionsImprimees::origine reads it and keeps the result in its
 * Magasin. Both read through litOrigines, so they accept the same notes. On a refused note, the
 * writer starts again from an empty one, while the reader adds a remark and knows no origin.
 */
#include "impression/memoire/originescopie.h"

#include "impression/memoire/magasinversions.h"
#include "impression/memoire/noteattente.h"
#include "impression/memoire/noteorigines.h"
#include "impression/memoire/versionsimprimees.h"

#include "systeme/dossier.h"
#include "systeme/echecs.h"
#include "systeme/fichierlu.h"
#include "systeme/lecteurs.h"
#include "systeme/nomsnatifs.h"
#include "systeme/raisonsysteme.h"

#include <cerrno>

namespace brivelle {

using namespace magasin;

namespace {

// The note of origins of a store, checked first: a regular file of the store's owner with no other name,
// read from the very entry checked. Nothing when there is none; why it is refused, to follow « car ».
Valeur<NoteOrigines> litOrigines(const Dossier& magasin) {
    const auto refus = [](const QString& raison) { return Resultat::echec(raison); };
    int erreur = 0;
    const std::optional<EntreeDossier> entree = magasin.entree(NomOrigines, erreur);
    // ENOENT is the ordinary state of a store where no copy run has left a note, so it gives an
    // empty note, not a failure.
    if (!entree && erreur == ENOENT)
        return NoteOrigines();
    if (!entree)
        return refus(raisonSysteme(erreur));
    if (entree->genre == EntreeDossier::Genre::Lien)
        return refus(QStringLiteral("c'est un lien"));
    if (entree->genre != EntreeDossier::Genre::Fichier)
        return refus(QStringLiteral("ce n'est pas un fichier ordinaire"));
    if (entree->proprietaire != magasin.proprietaire())
        return refus(QStringLiteral("elle appartient à un autre utilisateur"));
    // Another name elsewhere would make the store read a file that is not its own.
    if (entree->liens != 1)
        return refus(QStringLiteral("elle a d'autres noms hors du dossier"));
    const Valeur<FichierLu> lu = FichierLu::ouvreDans(magasin.fd(), NomOrigines, QString());
    // The name could come to point to another file between the lookup and the opening; the same
    // inode on the same device shows that the checks above hold for the file now open. The size is
    // bounded before the buffer is allocated: 16777216 bytes still pass, one more does not.
    if (!lu || lu->identite().inode != entree->inode || lu->identite().peripherique != entree->peripherique ||
        lu->info().taille > 16 * 1024 * 1024)
        return refus(QStringLiteral("elle ne se lit pas"));
    QByteArray texte(lu->info().taille, Qt::Uninitialized);
    if (const Valeur<qint64> n = lu->lit(0, texte.data(), texte.size()); !n || *n != texte.size())
        return refus(QStringLiteral("elle ne se lit pas"));
    return NoteOrigines::lit(texte);
}

Resultat echecOrigines(const QString& chemin, const QString& raison) {
    return Resultat::echec(
        QStringLiteral("L'origine des fichiers copiés n'a pas pu être notée dans ") + chemin +
        QStringLiteral(" : ") + raison +
        QStringLiteral("\nUne impression qui ne dit pas leur répertoire source les "
                       "comparera avec la dernière version imprimée, d'où qu'elle vienne."));
}

} // namespace

Resultat RetientOriginesCopie(const QString& repertoireCopie, const QString& source,
                              const QStringList& noms) {
    const QString chemin = joint(repertoireCopie, DossierVersionsImprimees);
    // Checked before the store is opened or created: one source without this form would make the
    // next reading refuse the whole note, other names included.
    if (!SourceLisible(source))
        return echecOrigines(chemin, QStringLiteral("le répertoire source « ") + source +
                                         QStringLiteral(" » n'a pas la forme d'un répertoire"));
    int erreur = 0;
    const std::optional<Dossier> dossier = Dossier::ouvre(repertoireCopie, erreur);
    if (!dossier)
        return echecOrigines(chemin, echecLectureRepertoire(repertoireCopie, erreur).raison());
    const std::optional<Dossier> magasin = dossier->sousDossier(NomMagasin, true, erreur);
    if (!magasin)
        return echecOrigines(chemin,
                             erreur == ELOOP || erreur == ENOTDIR
                                 ? QStringLiteral("ce n'est pas un dossier mais un lien ou un fichier")
                                 : raisonSysteme(erreur));
    if (magasin->aUnAutreProprietaire())
        return echecOrigines(chemin, QStringLiteral("le dossier appartient à un autre utilisateur"));
    // A note that is none is replaced: what it said cannot be trusted anyway.
    Valeur<NoteOrigines> lue = litOrigines(*magasin);
    NoteOrigines note = lue ? *lue : NoteOrigines();
    // A name is forgotten on ENOENT alone; after another error the file may still be there, so its
    // origin stays. The names added below are not tested.
    std::erase_if(note.sources, [&](const auto& entree) {
        int absent = 0;
        return !dossier->infoEntree(entree.first, absent) && absent == ENOENT;
    });
    // Names directly in this directory are noted: "plan.pdf" is, while "a\plan.pdf" and ".plan"
    // are passed over without a failure.
    for (const QString& nom : noms) {
        const QByteArray natif = versNatif(nom);
        if (NomDansLeDossier(natif) && !natif.startsWith('.') && !nom.contains(QLatin1Char('\\')))
            note.sources[natif] = source;
    }
    if (const int echec = magasin->remplace(NomOrigines, note.enTexte(), 0600); echec != 0)
        return echecOrigines(chemin, raisonSysteme(echec));
    return Resultat::succes();
}

QString VersionsImprimees::origine(const QString& nom) {
    const auto [magasin, dernier] = this->magasin(nom, false);
    if (!magasin || !magasin->versions)
        return {};
    // Read at the first question put to this store, then kept. A refused note is kept as an empty
    // map, so its remark is not repeated for each file.
    if (!magasin->origines) {
        Valeur<NoteOrigines> note = litOrigines(*magasin->versions);
        if (!note)
            remarques_.append(joint(magasin->chemin, QString::fromUtf8(NomOrigines)) +
                              QStringLiteral(" : origines des copies ignorées, car ") + note.raison() +
                              QLatin1Char('.'));
        magasin->origines = note ? std::move(note->sources) : std::map<QByteArray, QString>();
    }
    const auto trouve = magasin->origines->find(dernier);
    return trouve == magasin->origines->end() ? QString() : trouve->second;
}

} // namespace brivelle
