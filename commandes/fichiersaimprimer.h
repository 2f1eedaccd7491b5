#pragma once

#include "settings/typesource.h"
#include "systeme/resultat.h"

#include <QString>
#include <QStringList>

namespace brivelle {

// What one print takes: the files of one directory, named below it (a name may go down into its folders).
struct FichiersImpression {
    QString repertoire;
    QStringList noms;
    bool operator==(const FichiersImpression&) const = default;
};

// The files to print after copies: the kind's listing if it is in the copy directory, then each copied name
// once, in name order as in the listing.
QStringList FichiersAImprimer(TypeSource type, const QString& repertoireCopie, const QStringList& copies);

// Files given by their drive-form paths, as one print: the deepest directory that holds every one, and the
// names below it, their folders kept; a file alone prints from its own directory ("C:\\a.c" from "C:\\"). A
// path on a drive that does not exist stays as written: the print says it cannot read it. Refused, in
// French, when the files are not on one drive.
Valeur<FichiersImpression> FichiersDesChemins(const QStringList& chemins);

} // namespace brivelle
