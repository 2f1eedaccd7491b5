#pragma once

#include "systeme/resultat.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>

#include <optional>
#include <vector>

namespace brivelle {

class FichierLu;

// The hidden folder of a copy directory where Brivelle keeps, for each name, the version last printed: being
// hidden, it is never listed, chosen by a copy run, or printed.
inline const QString DossierVersionsImprimees = QStringLiteral(".brivelle-impressions");

struct VersionImprimee {
    QString chemin; // drive form
    QDateTime date; // of the print
};

// The versions last printed in a copy directory. During a print, the bytes of each printed file are put aside
// from the very file that was read, so that a copy replaced meanwhile does not count; only a print that ended
// well makes them the new printed versions, each written whole and durable. Whatever is left when the object
// goes is dropped.
class VersionsImprimees {
public:
    explicit VersionsImprimees(QString repertoireCopie);
    ~VersionsImprimees();
    VersionsImprimees(const VersionsImprimees&) = delete;
    VersionsImprimees& operator=(const VersionsImprimees&) = delete;

    std::optional<VersionImprimee> version(const QString& nom) const;

    void retient(const QString& nom, const FichierLu& fichier);
    // The versions put aside replace the earlier ones. A failure is said once, in French; the print still
    // counts.
    Resultat valide(const QDateTime& instant);
    // Drops what was put aside.
    void abandonne();

private:
    struct EnAttente {
        QByteArray nom;        // native name
        QByteArray temporaire; // native name in the folder
    };
    Resultat prepareDossier();

    QString repertoire_;
    QString dossier_; // drive form
    std::optional<QByteArray> dossierNatif_;
    std::vector<EnAttente> enAttente_;
    std::optional<Resultat> echec_;
    int compteur_ = 0;
};

} // namespace brivelle
