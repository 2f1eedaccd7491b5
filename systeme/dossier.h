#pragma once

#include "systeme/resultat.h"

#include <QByteArray>
#include <QDateTime>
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
    Dossier& operator=(Dossier&&) = delete;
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

private:
    Dossier(int fd, QString chemin);
    // The directory and the name that a link of this directory points to.
    Valeur<Dossier> versLeLien(const QString& nom, QString& nomReel) const;
    int fd_;
    QString chemin_;
};

} // namespace brivelle
