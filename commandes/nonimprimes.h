#pragma once

#include "settings/configuration.h"
#include "settings/typesource.h"
#include "systeme/resultat.h"

#include <QString>
#include <QStringList>

namespace brivelle {

// What is not on paper as it stands in a kind's copy directory: every file with one of the copy extensions
// whose bytes differ from its version last printed (CR LF and LF taken alike, as the print compares lines),
// or that has none, in name order; the kind's listing first
// when it is not on paper either. A print that was cancelled, failed or never made is caught up this way.
Valeur<QStringList> FichiersNonImprimes(TypeSource type, const QString& repertoireCopie,
                                        const ListeExtensions& extensionsCopie);

} // namespace brivelle
