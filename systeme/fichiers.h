#pragma once

#include "systeme/resultat.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>

#include <optional>

namespace brivelle {

// Every path below is in drive form, absolute or relative to the current directories.

struct InfoFichier {
    qint64 taille = 0;
    qint64 modification = 0; // seconds since the epoch; the fraction is dropped
    QDateTime dateModification() const;
};

// The system's reason for errno, in French.
QString raisonSysteme(int erreur);

// Ordinary files of the current directory of the current drive, in the order the file system gives them:
// regular files or links to them, neither hidden (a leading ".") nor system (anything else).
Valeur<QStringList> fichiersOrdinaires();
Valeur<InfoFichier> infoFichier(const QString& chemin);
// True when the file can be opened for reading; a directory cannot.
bool fichierLisible(const QString& chemin);
bool repertoireExiste(const QString& chemin);
// Subdirectory names of a directory (hidden ones left out), in the file system's order.
Valeur<QStringList> sousRepertoires(const QString& repertoire);

Valeur<QByteArray> litFichier(const QString& chemin);
// Replaces the file whole or not at all: the bytes go to a temporary file of the same directory, which is
// then renamed over the old one. A file that may not be written is refused, as its protection says.
Resultat ecritFichier(const QString& chemin, const QByteArray& contenu);
// The same, for a copy of a file; the copy keeps the source's modification time and permissions. A file
// copied onto itself is left as it is and counts as copied.
Resultat copieFichier(const QString& source, const QString& destination);
Resultat creeRepertoire(const QString& chemin);

// A directory held open for work on many of its names: each name is found from the open directory instead
// of resolving the whole path again, and is taken whole (on Linux a name may hold "\\" or ":", which a
// drive-form path would split). Messages name the files in drive form, as the calls above do.
class Dossier {
public:
    // The current directory of the current drive.
    static Valeur<Dossier> courant();
    static Valeur<Dossier> ouvre(const QString& chemin);
    // The same, with the errno of a failure for the caller to word.
    static std::optional<Dossier> ouvre(const QString& chemin, int& erreur);
    Dossier(Dossier&& autre) noexcept;
    Dossier& operator=(Dossier&&) = delete;
    Dossier(const Dossier&) = delete;
    ~Dossier();

    Valeur<InfoFichier> info(const QString& nom) const;
    // copieFichier of a name of this directory to the same name in another one: same checks, same
    // replacement whole or not at all, same kept time.
    Resultat copie(const QString& nom, const Dossier& cible) const;
    Resultat copie(const QString& nom, const Dossier& cible, const QString& nomCible) const;
    // ecritFichier of a name of this directory.
    Resultat ecrit(const QString& nom, const QByteArray& contenu) const;

private:
    Dossier(int fd, QString chemin);
    // The directory and the name that a link of this directory points to.
    Valeur<Dossier> versLeLien(const QString& nom, QString& nomReel) const;
    int fd_;
    QString chemin_;
};

} // namespace brivelle
