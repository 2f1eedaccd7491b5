#pragma once

// The store of printed versions of one folder, shared by the files that build VersionsImprimees.

#include "impression/memoire/versionsimprimees.h"

#include "systeme/dossier.h"
#include "systeme/echecs.h"
#include "systeme/fichierlu.h"
#include "systeme/raisonsysteme.h"
#include "systeme/temporaires.h"

#include <QCryptographicHash>

#include <cerrno>
#include <map>
#include <optional>
#include <vector>

namespace brivelle {

namespace magasin {

inline const QByteArray NomMagasin = DossierVersionsImprimees.toUtf8();
inline const QByteArray NomPages = ".pages";
inline const QByteArray NomAttente = ".attente";
inline const QByteArray NomAutres = ".autres";

// The folder of the versions printed from another source directory, as a name: a digest of the directory in
// the form that tells one from another (FormeDeSource), of one length however deep the directory lies; the
// directory itself is written inside (NomOrigine).
inline QByteArray nomDeSource(const QString& source) {
    return 's' + QCryptographicHash::hash(FormeDeSource(source).toUtf8(), QCryptographicHash::Sha256).toHex();
}
inline const QByteArray NomOrigine = ".origine";

// The name earlier prints gave that folder, still read: the directory's bytes in hexadecimal, which a file
// system refuses beyond 127 bytes.
inline QByteArray ancienNomDeSource(const QString& source) {
    return source.toUtf8().toHex();
}

inline Resultat echecRetenue(const QString& dossier, const QString& raison) {
    return Resultat::echec(
        QStringLiteral("Les versions imprimées n'ont pas pu être retenues dans ") + dossier +
        QStringLiteral(" : ") + raison +
        QStringLiteral("\nLa prochaine impression ne pourra pas marquer les changements."));
}

// A version's name in its map: its size and its date, which the print gives it.
inline QString nomDeVersion(qint64 taille, qint64 date) {
    return QString::number(taille) + QLatin1Char(' ') + QString::number(date);
}

// A folder of the store, opened from its parent, never through a link, created for its owner alone when
// asked (see Dossier::sousDossier).
inline std::optional<Dossier> ouvreDossier(const Dossier& parent, const QByteArray& nom, bool cree) {
    int erreur = 0;
    return parent.sousDossier(nom, cree, erreur);
}

// A small file of the store (a page map, a note of a waiting job) read whole, never through a link; nothing
// for one that cannot be read or is far larger than such a file ever is.
inline std::optional<QByteArray> litPetitFichier(const Dossier& dossier, const QByteArray& nom) {
    const Valeur<FichierLu> lu = FichierLu::ouvreDans(dossier.fd(), nom, QString());
    if (!lu || lu->info().taille > 16 * 1024 * 1024)
        return std::nullopt;
    QByteArray texte(lu->info().taille, Qt::Uninitialized);
    if (const Valeur<qint64> n = lu->lit(0, texte.data(), texte.size()); !n || *n != texte.size())
        return std::nullopt;
    return texte;
}

// The folder of ".autres" that keeps the versions printed from `source`, under either of its names.
inline std::optional<Dossier> dossierDeSource(const Dossier& autres, const QString& source) {
    if (std::optional<Dossier> dossier = ouvreDossier(autres, nomDeSource(source), false))
        return dossier;
    const QByteArray ancien = ancienNomDeSource(source);
    return ancien.size() <= 255 ? ouvreDossier(autres, ancien, false) : std::nullopt;
}

// Before a version printed from `source` takes its name: the version there, printed from another source
// directory, goes aside into that directory's folder of ".autres", with its map; the one kept aside for
// `source`, which the new version replaces, goes. Failures leave things as they were: the earlier version is
// then only replaced, as it was before the folders were kept apart.
inline void metDeCote(const Dossier& versions, const Dossier& pages, const QByteArray& nom,
                      const QString& source) {
    if (source.isEmpty())
        return;
    const std::optional<Dossier> autres = ouvreDossier(versions, NomAutres, true);
    if (!autres)
        return;
    for (const QByteArray& nomSource : {nomDeSource(source), ancienNomDeSource(source)}) {
        if (const std::optional<Dossier> sienne = ouvreDossier(*autres, nomSource, false)) {
            sienne->retire(nom);
            if (const std::optional<Dossier> sesPages = ouvreDossier(*sienne, NomPages, false))
                sesPages->retire(nom);
        }
    }
    const std::optional<QByteArray> texte = litPetitFichier(pages, nom);
    const std::optional<PlanClasseur> ancien = texte ? PlanClasseur::lit(*texte) : std::nullopt;
    if (!ancien || ancien->source.isEmpty() || MemeRepertoireSource(ancien->source, source))
        return;
    const std::optional<Dossier> autre = ouvreDossier(*autres, nomDeSource(ancien->source), true);
    const std::optional<Dossier> autresPages = autre ? ouvreDossier(*autre, NomPages, true) : std::nullopt;
    if (!autresPages || autre->remplace(NomOrigine, ancien->source.toUtf8(), 0600) != 0)
        return;
    if (versions.renomme(nom, *autre, nom) == 0)
        pages.renomme(nom, *autresPages, nom);
}

} // namespace magasin

struct VersionsImprimees::Magasin {
    QString chemin; // of the store, drive form
    std::optional<Dossier> dossier;
    std::optional<Dossier> versions;
    std::optional<Dossier> pages;
    bool ouvert = false; // for writing: created, swept, owned
    std::optional<Resultat> refus;
    std::shared_ptr<Proprietaire> proprietaireVersions;
    std::shared_ptr<Proprietaire> proprietairePages;
    struct EnAttente {
        QByteArray nom;
        QByteArray version; // temporary of the store
        QByteArray pages;   // temporary of its ".pages", once written
        qint64 taille = 0;
        PlanClasseur classeur;
    };
    std::vector<EnAttente> enAttente;
    std::vector<QByteArray> oublies;
    // Where the copy runs say each file came from, once read (see VersionsImprimees::origine).
    std::optional<std::map<QByteArray, QString>> origines;

    // Why the store cannot be trusted: a link or something else at its name or at the name of one of its
    // folders (`entree`, the store itself when not given), a folder of another user.
    std::optional<Resultat> examine(int erreur, const QString& entree = {}) {
        if (erreur == ELOOP || erreur == ENOTDIR)
            return Resultat::echec((entree.isEmpty() ? chemin : entree) +
                                   QStringLiteral(" n'est pas un dossier mais un lien ou un fichier : "
                                                  "Brivelle n'y lit ni n'y écrit rien."));
        if (erreur != 0)
            return echecLectureRepertoire(entree.isEmpty() ? chemin : entree, erreur);
        if (versions && versions->aUnAutreProprietaire())
            return Resultat::echec(chemin +
                                   QStringLiteral(" appartient à un autre utilisateur : Brivelle y lit "
                                                  "les versions imprimées mais n'y écrit rien."));
        return std::nullopt;
    }

    void abandonne() {
        for (const EnAttente& attente : enAttente) {
            versions->retire(attente.version);
            if (!attente.pages.isEmpty())
                pages->retire(attente.pages);
        }
        enAttente.clear();
        oublies.clear();
    }
};

} // namespace brivelle
