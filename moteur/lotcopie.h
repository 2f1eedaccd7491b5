#pragma once

#include "moteur/accelerations.h"
#include "moteur/dossiersecrivains.h"
#include "moteur/recyclage.h"
#include "systeme/resultat.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QSet>
#include <QString>

#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <sys/stat.h>
#include <sys/types.h>
#include <utility>
#include <vector>

namespace brivelle {

class Dossier;
class Effaceur;
class Proprietaire;

// Copies files of one directory into another so that, whatever stops it (a failure, a kill, a power cut),
// every name of the copy directory holds either its earlier file or the whole new copy, and no copy is
// taken as made before it is on the disk.
//
// A copy is first written to a hidden temporary file of the copy directory, or of a hidden directory of the
// thread that writes it ("prepare"); a batch of them is then made durable by one flush of that file system
// and only then put under their names, in order ("place"), each old file being handed to an Effaceur, which
// removes it on a thread of its own. A copy
// replaces a regular file or a link that bears its name by a regular file: it never writes through a link,
// and a directory or any other kind of entry put at the name meanwhile stays there, the copy stopping at it.
// It keeps the source's modification time and holes, and takes the source's permission bits masked by the
// creation mask, as cp does. Its temporaries are those of one writer (see Proprietaire), whose lock the lot
// and then the Effaceur hold.
class LotDeCopie {
public:
    LotDeCopie(const Dossier& source, const Dossier& cible, Effaceur& remplaces,
               AccelerationsCopie accelerations = {});
    // Removes the temporary files that were not placed.
    ~LotDeCopie();
    LotDeCopie(const LotDeCopie&) = delete;
    LotDeCopie& operator=(const LotDeCopie&) = delete;

    // A copy written under its temporary name, not yet under its own.
    struct Preparee {
        QByteArray temporaire; // empty for a file copied onto itself, which stays as it is
        QByteArray nom;
        bool echange = false;  // an earlier file is there, swapped out and removed after
        bool durable = false;  // flushed on its own, where the file system cannot be flushed whole
        qint64 octets = 0;     // counted in what waits to be placed (see plein)
        qint64 taille = 0;     // of the source, as copied
        bool recyclee = false; // written over an earlier copy (see Recyclage)
        // The file written, which the temporary name must still lead to when it takes its name.
        dev_t peripherique = 0;
        ino_t inode = 0;
        QByteArray poignee; // its handle, where the file system gives one (see verifieAvantPlace)
    };

    // Copies the source file `nom` for the name `nomCible`, nothing visible yet. A source that changes
    // while it is copied (size or modification time) is copied again; one that keeps changing is refused.
    // Several threads may prepare at once, each under its own number `ecrivain` (see prevoitEcrivains).
    Valeur<Preparee> ecrit(const QString& nom, const QString& nomCible, int ecrivain = 0);
    // How many threads should write the copies into this copy directory.
    int ecrivainsConseilles() const;
    // Gives each of `nombre` writing threads a hidden directory of its own, where the accelerations want it;
    // before they start. Without it, they write in the copy directory itself.
    void prevoitEcrivains(int nombre);
    // How long the placements of a run should wait, at least, between one round and the next (see place).
    int intervallePlacementsMs() const;
    // Whether the Effaceur should start at once, rather than once the run has ended (see
    // AccelerationsCopie::retraitsPendantLaCopie): it is handed only earlier copies whose exchanges are
    // durable.
    bool retraitsPendantLaCopie() const;
    // Queues a prepared copy, in the order in which the copies are to take their names.
    void ajoute(Preparee copie);
    // Removes a prepared copy that will not be placed.
    void oublie(const Preparee& copie);
    // `ecrit`, then `ajoute`.
    Resultat prepare(const QString& nom, const QString& nomCible);
    // The hashes of the names that the copy directory held when it was swept (see retireRestes): a name not
    // among them is taken as free without asking, which saves a call per new copy. One that is taken all
    // the same meanwhile is replaced as an earlier copy would be, or stops the copy (a directory).
    void connaitNomsPresents(QSet<size_t> presents);

    // Flushes the prepared copies to the disk (the whole file system at once, or each copy where that call
    // is missing), then puts each under its name in the order prepared, calling `apresChacun` once it is
    // there. A failure stops at that copy: the ones before it are in place, it and the ones after it are
    // dropped, and the reason names it. A copy goes under its name only if its temporary name still leads to
    // the file written (whatever was put there instead stays as it is), and if that name does not lead to a
    // copy this lot put under another name: a directory that does not tell upper from lower case (FAT, a
    // share) would have the second replace the first.
    Resultat place(const std::function<void(const Preparee&)>& apresChacun);
    // Makes the new names durable in turn; what is written after this may count on every copy.
    Resultat termine();
    // Enough copies that replace earlier ones wait to be placed: the next ones wait until a placement
    // starts, so that they can be written over the earlier copies that the placements swap out (see
    // Recyclage).
    bool plein() const;
    // Called when a full lot has room again; set before copies are prepared.
    void quandPlaceLibre(std::function<void()> signal);

private:
    enum class Methode { Noyau, Envoi, Tampon };

    int copieContenu(int source, int destination, const struct stat& etat, bool& lecture);
    // Makes the destination share the source's blocks: true when done, false where the file system cannot.
    bool clone(int source, int destination);
    int copiePlage(int source, int destination, off_t debut, off_t fin, bool& lecture);
    void abandonne(qsizetype depuis);
    Resultat rendDurables();
    // After an exchange: what came out from under the name must be a file or a link, or it goes back.
    // `taille` is given when it is a regular file.
    Resultat verifieSorti(Preparee& copie, std::optional<off_t>& taille);
    // A temporary for a copy of `etat`: an earlier copy written over, its size in `tailleRecyclee`, where one
    // is free and the copy is written whole (no holes); a new file otherwise.
    int ouvreTemporaire(const struct stat& etat, int ecrivain, QByteArray& nom, off_t& tailleRecyclee);
    // Before a copy takes its name: its temporary name leads to the file written, with no other name if it
    // was an earlier copy, and the name is not one this lot gave a copy under another name.
    Resultat verifieAvantPlace(Preparee& copie);
    // After: the name leads to the file written. The copy is then known as placed under it.
    Resultat verifieApresPlace(const Preparee& copie);
    // The name under which this lot placed the copy that `nom` leads to (`present`), if it is another.
    std::optional<QByteArray> dejaPlaceSousUnAutreNom(const QByteArray& nom, const struct stat& present);

    const Dossier& source_;
    const AccelerationsCopie accelerations_;
    const Dossier& cible_;
    QList<Preparee> attente_;
    std::atomic<Methode> methode_ = Methode::Noyau; // the first that works, found by any thread
    bool echangePossible_ = true;
    std::atomic<bool> fichierParFichier_ = false; // syncfs is missing here
    enum class Clonage { Inconnu, Possible, Impossible };
    std::atomic<Clonage> clonage_ = Clonage::Inconnu;
    Effaceur& remplaces_;
    std::shared_ptr<Proprietaire> proprietaire_;
    std::shared_ptr<DossiersEcrivains> dossiers_; // held by the Effaceur too, for the names swapped in
    int erreurProprietaire_ = 0;
    std::optional<QSet<size_t>> presents_;
    Recyclage recyclage_;
    const bool inodesCouteux_;
    // Earlier copies swapped out by the last placement, free to be written over after the next flush.
    std::vector<std::pair<QByteArray, off_t>> enSuspens_;
    std::atomic<qint64> octetsEnAttente_ = 0;
    std::function<void()> quandPlaceLibre_;
    std::map<std::pair<dev_t, ino_t>, QByteArray> places_; // each copy placed by this lot, under its name
    QHash<QString, QByteArray> plies_;                     // the same names, by their case-folded form
};

} // namespace brivelle
