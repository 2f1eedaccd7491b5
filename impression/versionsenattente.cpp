/*
 * Sets a print's versions aside until its job is known to have ended, then settles them.
 * metEnAttente moves each prepared version and its map into a waiting folder of the store and
 * writes one note for the job. regle, which magasin() calls when it first opens a store, reads the
 * notes back, asks etat_ about each job, and places, deletes or leaves the versions. The note is
 * the only link between a job and its files, so the sweep that ends regle removes what no kept
 * note names.
 */
#include "versionsimprimees.h"

#include "magasinversions.h"

#include "systeme/lecturerepertoire.h"

#include <QSet>

// Versions of a print whose job was still at the printer when the print ended: kept aside until the printing
// system says how the job ended.

namespace brivelle {

using namespace magasin;

namespace {

// The source directory that the map of a waiting version names.
QString sourceDuPlan(int attente, const QByteArray& fichier) {
    const std::optional<QByteArray> texte = litPetitFichier(attente, fichier + ".pages");
    const std::optional<PlanClasseur> plan = texte ? PlanClasseur::lit(*texte) : std::nullopt;
    return plan ? plan->source : QString();
}

} // namespace

Resultat VersionsImprimees::metEnAttente(const QString& file, int travail, const QDateTime& instant) {
    // prepare fills in both temporary names of every entry, which the renames below need; when it
    // fails it has already dropped everything.
    if (Resultat pret = prepare(instant); !pret)
        return pret;
    for (auto& [sousDossier, magasin] : magasins_) {
        // Unlike in valide, the forgotten names are dropped without deleting anything: the
        // versions in place stay while the job's end is unknown.
        magasin->oublies.clear();
        if (magasin->enAttente.empty())
            continue;
        // The error number comes in as an argument, so it is read before abandonne can change
        // errno.
        const auto echec = [&](int erreur) {
            abandonne();
            return echecRetenue(magasin->chemin, raisonSysteme(erreur));
        };
        const Descripteur attente(ouvreDossier(magasin->versions.get(), NomAttente, true));
        if (!attente.valide())
            return echec(errno);
        // Each version and its map go beside the note of the job, which is written last: a version without
        // a note is a leftover.
        QByteArray note = EnTeteAttente + '\n' + "file " + file.toUtf8().toHex() + '\n' + "travail " +
                          QByteArray::number(travail) + '\n' + "date " +
                          QByteArray::number(instant.toSecsSinceEpoch()) + '\n';
        // The rank starts again at 1 in each store: job 42 with two files gives 42-1, 42-1.pages,
        // 42-2 and 42-2.pages, beside the note travail-42.
        int rang = 0;
        for (const Magasin::EnAttente& version : magasin->enAttente) {
            const QByteArray nom = QByteArray::number(travail) + '-' + QByteArray::number(++rang);
            if (::renameat(magasin->versions.get(), version.version.constData(), attente.get(),
                           nom.constData()) != 0 ||
                ::renameat(magasin->pages.get(), version.pages.constData(), attente.get(),
                           (nom + ".pages").constData()) != 0)
                return echec(errno);
            // The name is written in hexadecimal because regle splits the note on newlines and
            // spaces, and a file name may hold both.
            note += "version " + version.nom.toHex() + ' ' + nom + '\n';
        }
        // The renamed files no longer bear their temporary names, so the entries go now. Should
        // the note then fail, the next regle removes the files as unnamed.
        magasin->enAttente.clear();
        note += "fin\n";
        Remplacement remplacement(attente.get(), "travail-" + QByteArray::number(travail));
        int erreur = remplacement.ouvre(0600);
        if (erreur == 0 && !ecritTout(remplacement.fd(), note.constData(), note.size()))
            erreur = errno;
        if (erreur == 0)
            erreur = remplacement.termine(0600);
        if (erreur != 0)
            return echec(erreur);
    }
    return Resultat::succes();
}

// The jobs that were still at the printer: the versions of a job that completed take their names (unless a
// later print kept newer ones), those of a job lost go; the others wait on.
void VersionsImprimees::regle(Magasin& magasin) {
    const Descripteur attente(ouvreDossier(magasin.versions.get(), NomAttente, false));
    if (!attente.valide())
        return;
    retireRestes(attente.get());
    // The names are gathered first, since settling a note removes entries from the directory being
    // read.
    std::vector<QByteArray> notes;
    QSet<QByteArray> gardes;
    parcourtEntrees(attente.get(), [&](const dirent& entree) {
        if (QByteArrayView(entree.d_name).startsWith("travail-"))
            notes.emplace_back(entree.d_name);
    });
    bool change = false;
    for (const QByteArray& note : notes) {
        // The newline after "fin" yields an empty last piece, so a note without versions has six
        // pieces. With one version there are seven: the version is at index 4 and "fin" at index
        // 5, which is size - 2.
        const QList<QByteArray> lignes =
            litPetitFichier(attente.get(), note).value_or(QByteArray()).split('\n');
        if (lignes.size() < 6 || lignes[0] != EnTeteAttente || !lignes[1].startsWith("file ") ||
            !lignes[2].startsWith("travail ") || !lignes[3].startsWith("date ") ||
            lignes[lignes.size() - 2] != "fin") {
            ::unlinkat(attente.get(), note.constData(), 0);
            continue;
        }
        const QString file = QString::fromUtf8(QByteArray::fromHex(lignes[1].sliced(5)));
        const int travail = lignes[2].sliced(8).toInt();
        const qint64 date = lignes[3].sliced(5).toLongLong();
        // With no way to ask, every job counts as still waiting, and its versions are kept.
        const EtatEnAttente etat = etat_ ? etat_(file, travail) : EtatEnAttente::EnAttente;
        for (qsizetype i = 4; i < lignes.size() - 2; ++i) {
            const QList<QByteArray> champs = lignes[i].split(' ');
            if (champs.size() != 3 || champs[0] != "version")
                continue;
            const QByteArray nom = QByteArray::fromHex(champs[1]);
            const QByteArray& fichier = champs[2];
            if (etat == EtatEnAttente::EnAttente) {
                gardes.insert(fichier);
                gardes.insert(fichier + ".pages");
                continue;
            }
            struct stat actuelle;
            // A version in place wins only if its date is strictly later, in whole seconds:
            // against a waiting date of 1000, one of 1001 stays and one of 1000 is replaced. No
            // version in place counts as not newer.
            const bool plusRecente =
                ::fstatat(magasin.versions.get(), nom.constData(), &actuelle, AT_SYMLINK_NOFOLLOW) == 0 &&
                actuelle.st_mtim.tv_sec > date;
            const bool prend = etat == EtatEnAttente::Imprimee && !plusRecente && !nom.isEmpty() &&
                               !nom.contains('/') && magasin.pages.valide();
            // This must come before the renames: they would overwrite the version in place, and
            // the map that gives the source is still in the waiting folder.
            if (prend)
                metDeCote(magasin.versions.get(), magasin.pages.get(), nom,
                          sourceDuPlan(attente.get(), fichier));
            // The version moves before its map, as in valide. The two removals that follow clear
            // whatever was not moved, be it a lost job's files or an outdated version, and find
            // nothing after a complete move.
            if (prend && ::renameat(attente.get(), fichier.constData(), magasin.versions.get(),
                                    nom.constData()) == 0) {
                ::renameat(attente.get(), (fichier + ".pages").constData(), magasin.pages.get(),
                           nom.constData());
                change = true;
            }
            ::unlinkat(attente.get(), fichier.constData(), 0);
            ::unlinkat(attente.get(), (fichier + ".pages").constData(), 0);
        }
        if (etat == EtatEnAttente::EnAttente)
            gardes.insert(note);
        else
            ::unlinkat(attente.get(), note.constData(), 0);
    }
    // What no note names is what a print cut short left.
    std::vector<QByteArray> restes;
    parcourtEntrees(attente.get(), [&](const dirent& entree) {
        const QByteArray nom(entree.d_name);
        if (nom != "." && nom != ".." && !gardes.contains(nom) && !nom.startsWith(".~brivelle-"))
            restes.push_back(nom);
    });
    for (const QByteArray& nom : restes)
        ::unlinkat(attente.get(), nom.constData(), 0);
    if (change) {
        // The folders that received files are flushed before the waiting folder that lost them.
        rendRepertoireDurable(magasin.pages.get());
        rendRepertoireDurable(magasin.versions.get());
    }
    rendRepertoireDurable(attente.get());
}

} // namespace brivelle
