#pragma once

#include "systeme/dossier.h"
#include "systeme/resultat.h"
#include "systeme/temporaires.h"

#include <QString>

#include <optional>

namespace brivelle {

// What tells one state of a file from another: the same file, not written since, if all of it is equal.
struct IdentiteFichier {
    quint64 peripherique = 0;
    quint64 inode = 0;
    qint64 taille = 0;
    qint64 secondes = 0;
    qint64 nanosecondes = 0;
    bool operator==(const IdentiteFichier&) const = default;
};

// A regular file held open for reading at any position, so that a file far larger than memory is read a piece
// at a time, and the bytes read are those of the file as it was opened even if it is replaced meanwhile.
class FichierLu {
public:
    static Valeur<FichierLu> ouvre(const QString& chemin);
    // The name `nom` of an open directory, never through a link; `chemin` names it in messages.
    static Valeur<FichierLu> ouvreDans(int dossier, const QByteArray& nom, const QString& chemin);

    const InfoFichier& info() const { return info_; }
    const IdentiteFichier& identite() const { return identite_; }
    // The identity of the open file now, written in place since it was opened or not; nothing when it
    // cannot be read.
    std::optional<IdentiteFichier> identiteActuelle() const;
    // Its permission bits.
    unsigned mode() const { return mode_; }
    // Up to `taille` bytes from `position` into `tampon`: the count read (0 at the end), or a failure.
    Valeur<qint64> lit(qint64 position, char* tampon, qint64 taille) const;

private:
    static Valeur<FichierLu> depuis(Descripteur fd, const QString& chemin);
    FichierLu(QString chemin, Descripteur fd, InfoFichier info, IdentiteFichier identite, unsigned mode)
        : chemin_(std::move(chemin)), fd_(std::move(fd)), info_(info), identite_(identite), mode_(mode) {}

    QString chemin_;
    Descripteur fd_;
    InfoFichier info_;
    IdentiteFichier identite_;
    unsigned mode_ = 0;
};

} // namespace brivelle
