/*
 * Compares the files of a copy directory with their last printed versions and lists those that
 * still have to be printed. The names are selected by extension, stripped of duplicates and
 * sorted, then each file is opened beside its stored version and compared byte for byte. Failing
 * to open or list the directory fails the whole call; trouble with one file only puts that file in
 * the result.
 */
#include "commandes/nonimprimes.h"

#include "impression/memoire/versionsimprimees.h"
#include "impression/travail/travail.h"
#include "operations/parcours.h"
#include "settings/tri.h"
#include "systeme/dossier.h"
#include "systeme/fichierlu.h"
#include "systeme/lecteurs.h"

#include <QSet>

#include <cstring>

namespace brivelle {

namespace {

// Whether the two files hold the same bytes; read a block at a time, so that a large file costs no memory.
bool memesOctets(const FichierLu& un, const FichierLu& autre) {
    if (un.info().taille != autre.info().taille)
        return false;
    constexpr qint64 Bloc = 256 * 1024;
    QByteArray a(Bloc, Qt::Uninitialized);
    QByteArray b(Bloc, Qt::Uninitialized);
    for (qint64 position = 0;;) {
        const Valeur<qint64> lusA = un.lit(position, a.data(), Bloc);
        const Valeur<qint64> lusB = autre.lit(position, b.data(), Bloc);
        // A failed read counts as a difference, so the file is listed rather than passed over.
        if (!lusA || !lusB || *lusA != *lusB)
            return false;
        // The counts are equal here, so both files have ended without a difference.
        if (*lusA == 0)
            return true;
        if (std::memcmp(a.constData(), b.constData(), size_t(*lusA)) != 0)
            return false;
        position += *lusA;
    }
}

} // namespace

Valeur<QStringList> FichiersNonImprimes(TypeSource type, const QString& repertoireCopie,
                                        const ListeExtensions& extensionsCopie) {
    const Valeur<Dossier> dossier = Dossier::ouvre(repertoireCopie);
    if (!dossier)
        return Resultat::echec(dossier.raison());
    const Valeur<QStringList> noms = ParcourtRepertoire(*dossier);
    if (!noms)
        return Resultat::echec(noms.raison());
    QStringList choisis = SelectionneFichiers(*noms, extensionsCopie);
    choisis.removeDuplicates();
    TriRapide(choisis);
    const QString liste = description(type).fichierListe;
    if (noms->contains(liste)) {
        // Taken out before it is put in front, so that it appears once even when its extension had
        // selected it; it is added even when it had not.
        choisis.removeAll(liste);
        choisis.prepend(liste);
    }
    VersionsImprimees versions(repertoireCopie, EtatTravailDeCups());
    QStringList nonImprimes;
    for (const QString& nom : std::as_const(choisis)) {
        const Valeur<FichierLu> fichier = FichierLu::ouvre(joint(repertoireCopie, nom));
        // One that cannot be read goes to the print, which says why it skips it.
        if (!fichier) {
            nonImprimes.append(nom);
            continue;
        }
        const std::optional<FichierLu> version = versions.version(nom);
        if (!version || !memesOctets(*fichier, *version))
            nonImprimes.append(nom);
    }
    return nonImprimes;
}

} // namespace brivelle
