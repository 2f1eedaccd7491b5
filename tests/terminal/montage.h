#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <functional>
#include <string>

class QProcess;

namespace brivelle {

// What a command line run gave back.
struct Execution {
    int statut = -1;
    QByteArray sortie;
    QByteArray erreurs;
    QDateTime avant; // to the second, around the run
    QDateTime apres;
};

// The files of a tree, by path below its root: each file's bytes, and the directories (as "/").
using Instantane = QMap<QString, QByteArray>;
// One line a file, for a difference that reads.
std::string lisible(const Instantane& etat);

// A small tree for the brivelle program run as another process: the program linked into prog/ with its
// brivelle.ini beside it (so that the settings are the tree's own), and the sources and copies around it.
// The tree lies under the build folder, where the program can be linked rather than copied.
class Montage {
public:
    Montage();
    ~Montage();

    QString racine() const { return racine_.path(); }
    QString natif(const QString& relatif) const;
    // The drive-form path of a path of the tree: C: is the root of the file system.
    QString lecteur(const QString& relatif) const;

    // An invalid date leaves the file dated by the system.
    void ecrit(const QString& relatif, const QByteArray& contenu, const QDateTime& modification) const;
    void creeRepertoire(const QString& relatif) const;
    void retire(const QString& relatif) const;
    QByteArray lit(const QString& relatif) const;
    // prog/brivelle.ini, section "Initialisations", as a user would type it.
    void reglages(const QList<QPair<QString, QString>>& cles) const;
    QString cheminReglages() const { return lecteur(QStringLiteral("prog/brivelle.ini")); }

    // Every file but the program itself; PDF files are compared by their text, elsewhere.
    Instantane instantane() const;
    // Puts the tree back as it was before a run: what the run made is removed, what it changed rewritten.
    // Sources untouched by the run keep their entries, so that a directory is read in the same order again.
    void restaure(const Instantane& avant) const;

    // Runs brivelle with these arguments, from `repertoire` (a path of the tree), with no display; `enfant`
    // runs in the child before the program starts, `pendant` in this process once it has started.
    Execution lance(const QStringList& arguments, const QString& repertoire = QString(),
                    const std::function<void()>& enfant = {},
                    const std::function<void(QProcess&)>& pendant = {}) const;

private:
    QTemporaryDir racine_;
};

} // namespace brivelle
