#pragma once

#include "systeme/resultat.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QDateTime>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <optional>

namespace brivelle {

struct InfoFichier {
    qint64 taille = 0;
    qint64 modification = 0; // seconds since the epoch; the fraction is dropped
    QDateTime dateModification() const;
};

// What stands at a name of a directory, a link not followed: enough to tell a file of one's own from what
// someone else planted there.
struct EntreeDossier {
    enum class Genre { Fichier, Lien, Repertoire, Autre };
    Genre genre = Genre::Autre;
    unsigned proprietaire = 0;
    quint64 liens = 0; // hard links to the same file
    quint64 peripherique = 0;
    quint64 inode = 0;
    qint64 taille = 0;
    qint64 modification = 0; // seconds since the epoch
};

// A directory held open for work on many of its names: each name is found from the open directory instead
// of resolving the whole path again, and is taken whole (on Linux a name may hold "\\" or ":", which a
// drive-form path would split). Messages name the files in drive form.
class Dossier {
public:
    // The current directory of the current drive.
    static Valeur<Dossier> courant();
    static Valeur<Dossier> ouvre(const QString& chemin);
    // The same, with the errno of a failure for the caller to word.
    static std::optional<Dossier> ouvre(const QString& chemin, int& erreur);
    Dossier(Dossier&& autre) noexcept;
    Dossier& operator=(Dossier&& autre) noexcept;
    Dossier(const Dossier&) = delete;
    ~Dossier();

    const QString& chemin() const { return chemin_; }
    int fd() const { return fd_; }

    // Ordinary files, in the order the file system gives them: regular files or links to them, neither
    // hidden (a leading ".") nor system (anything else).
    Valeur<QStringList> fichiersOrdinaires() const;
    // Subdirectories (or links to them), hidden ones left out.
    Valeur<QStringList> sousRepertoires() const;
    Valeur<InfoFichier> info(const QString& nom) const;
    // Replaces a name whole or not at all, through a temporary file; a file that may not be written is
    // refused, as its protection says. A link is written through: the link stays, its target changes.
    Resultat ecrit(const QString& nom, const QByteArray& contenu) const;
    // Removes what killed runs left here (see retireRestes), and gives the hashes of the other names.
    void retireRestes(QSet<size_t>* autres = nullptr) const;

    // What follows works on the names of this directory as they are (bytes, never through a link), and says a
    // failure as an errno for the caller to word.

    // A directory of this one by its name, never through a link (ELOOP or ENOTDIR for a link or a file in its
    // place), created for its owner alone when asked; nothing, with `erreur` set, when it cannot be had.
    std::optional<Dossier> sousDossier(const QByteArray& nom, bool cree, int& erreur) const;
    // Every name but "." and "..", in the file system's order; what was read before a failure.
    QList<QByteArray> noms() const;
    // The entry at a name, a link not followed; nothing, with `erreur` set (ENOENT when there is none).
    std::optional<InfoFichier> infoEntree(const QByteArray& nom, int& erreur) const;
    // Gives the entry at a name both its times, to the second: 0 or the errno.
    int dateLe(const QByteArray& nom, qint64 secondes) const;
    // Moves a name to `nouveau` of `vers` (this directory or another of the same file system): 0 or the
    // errno.
    int renomme(const QByteArray& nom, const Dossier& vers, const QByteArray& nouveau) const;
    // Removes a file: 0 or the errno.
    int retire(const QByteArray& nom) const;
    // Replaces a name whole and durable with `contenu` and that mode (see remplaceEntier): 0 or the errno.
    int remplace(const QByteArray& nom, QByteArrayView contenu, unsigned mode) const;
    // Makes its names durable (see rendRepertoireDurable): 0 or the errno.
    int rendDurable() const;
    // Whether the directory belongs to a user other than the one the process acts as.
    bool aUnAutreProprietaire() const;
    // The user the directory belongs to.
    unsigned proprietaire() const;
    // The entry at a name, a link not followed; nothing, with `erreur` set (ENOENT when there is none).
    std::optional<EntreeDossier> entree(const QByteArray& nom, int& erreur) const;

private:
    Dossier(int fd, QString chemin);
    // The directory and the name that a link of this directory points to.
    Valeur<Dossier> versLeLien(const QString& nom, QString& nomReel) const;
    int fd_;
    QString chemin_;
};

} // namespace brivelle
