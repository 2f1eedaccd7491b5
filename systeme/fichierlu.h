#pragma once

#include "systeme/dossier.h"
#include "systeme/resultat.h"
#include "systeme/temporaires.h"

#include <QString>

namespace brivelle {

// A regular file held open for reading at any position, so that a file far larger than memory is read a piece
// at a time, and the bytes read are those of the file as it was opened even if it is replaced meanwhile.
class FichierLu {
public:
    static Valeur<FichierLu> ouvre(const QString& chemin);

    const InfoFichier& info() const { return info_; }
    // Up to `taille` bytes from `position` into `tampon`: the count read (0 at the end), or a failure.
    Valeur<qint64> lit(qint64 position, char* tampon, qint64 taille) const;

private:
    FichierLu(QString chemin, Descripteur fd, InfoFichier info)
        : chemin_(std::move(chemin)), fd_(std::move(fd)), info_(info) {}

    QString chemin_;
    Descripteur fd_;
    InfoFichier info_;
};

} // namespace brivelle
