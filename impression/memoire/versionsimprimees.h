#pragma once

#include "impression/memoire/classeur.h"

#include "systeme/fichierlu.h"
#include "systeme/resultat.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>

#include <functional>
#include <map>
#include <memory>
#include <optional>

namespace brivelle {

// The hidden folder beside printed files where Brivelle keeps, for each name, the version last printed: being
// hidden, it is never listed, chosen by a copy run, or printed. Its folder ".pages" keeps each version's page
// map, the pages of that file as they stand in the user's binder.
inline const QString DossierVersionsImprimees = QStringLiteral(".brivelle-impressions");

// How a print job handed to a printer stands: its pages came out, it will never print (cancelled or
// failed), it may still, its server did not answer in time, or its server answered that it does not know it.
enum class EtatEnAttente { Imprimee, Perdue, EnAttente, SansReponse, Inconnue };
// Asks the printing system `serveur` how job `travail` of the queue `file` stands (an empty server: the one
// configured now).
using EtatTravail = std::function<EtatEnAttente(const QString& serveur, const QString& file, int travail)>;

// Whether two source directories named by copy runs are one: drive letters are the same in either case.
bool MemeRepertoireSource(const QString& un, const QString& autre);
// The form of a source directory in which two names of one directory are the same text.
QString FormeDeSource(const QString& source);

// The versions last printed of the files of a directory (a name may go down into folders of it: each file's
// version is kept beside it, in its own folder's store). Every folder is opened once and the store is reached
// from it, never through a link. During a print the bytes of each printed file are put aside from the very
// file that was read, so that a copy replaced meanwhile does not count; only a print that ended well makes
// them the new printed versions, each written whole and durable, and then forgets the versions of files that
// are gone. A version never has wider permissions than its file, and the store is for its owner alone.
class VersionsImprimees {
public:
    // `etat`, when given, settles the versions of jobs that were still waiting at the printer when their
    // print ended (see metEnAttente), as each store is first reached.
    explicit VersionsImprimees(QString repertoire, EtatTravail etat = {});
    ~VersionsImprimees();
    VersionsImprimees(const VersionsImprimees&) = delete;
    VersionsImprimees& operator=(const VersionsImprimees&) = delete;

    // The version last printed, open; nothing when there is none or it cannot be read.
    std::optional<FichierLu> version(const QString& nom);
    // The binder's pages of that version, when they were kept with it.
    std::optional<PlanClasseur> classeur(const QString& nom, const FichierLu& version);
    // Two projects of a kind share a copy directory: when a print from one source directory replaces a
    // version printed from another, that one is kept aside (".autres"), and found again here for its own
    // source.
    std::optional<FichierLu> versionDe(const QString& nom, const QString& source);
    std::optional<PlanClasseur> classeurDe(const QString& nom, const QString& source,
                                           const FichierLu& version);

    // The source directory the last copy run into this directory brought that name from, as its store
    // notes it (see RetientOriginesCopie); empty when none did. A note that is none is said once among the
    // remarks, and counts as none.
    QString origine(const QString& nom);

    void retient(const QString& nom, const FichierLu& fichier, const PlanClasseur& classeur);
    // Drops what retient put aside for that name: the file changed meanwhile, the bytes are not those
    // printed.
    void ecarte(const QString& nom);
    // A file printed that will never be compared (too large): its earlier version goes with the print, so
    // that no later print compares with a version older than the paper.
    void oublie(const QString& nom);
    // The versions put aside replace the earlier ones. A failure is said once, in French; the print still
    // counts.
    Resultat valide(const QDateTime& instant);
    // Drops what was put aside.
    void abandonne();
    // The job took the versions put aside to the queue `file` as job `travail`, whose pages have not come out
    // yet: they wait beside the store (".attente") until a later print hears from the printing system that
    // the job completed (they become the printed versions, unless a later print made newer ones) or will
    // never print (they go).
    // `serveur` is the printing system that took the job: only that one settles it.
    Resultat metEnAttente(const QString& file, const QString& serveur, int travail, const QDateTime& instant);
    // The jobs still at the printer whose server did not answer when asked, in French: their versions wait
    // for a later print; empty when every server answered.
    QString attenteNonReglee() const;
    // What reading the stores set aside and the user should hear of (a note of ".attente" that is not one, a
    // folder of the store that is a link, a job at a printer that was cancelled, failed or is unknown there,
    // whose versions went), in French, each once.
    const QStringList& remarques() const;

private:
    struct Magasin;
    // The store of the folder that holds this name, and the name's last part; nothing for a name it cannot
    // reach.
    std::pair<Magasin*, QByteArray> magasin(const QString& nom, bool pourEcrire);

    void regle(Magasin& magasin);
    // The versions put aside, each with its map naming it, ready to take their names.
    Resultat prepare(const QDateTime& instant);

    QString repertoire_;
    EtatTravail etat_;
    std::map<QString, std::unique_ptr<Magasin>> magasins_; // by folder, from the directory
    std::optional<Resultat> echec_;
    QStringList remarques_;
    int sansReponse_ = 0;
};

} // namespace brivelle
