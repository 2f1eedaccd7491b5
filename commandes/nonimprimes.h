#pragma once

#include "commandes/imprimetravail.h"
#include "settings/configuration.h"
#include "settings/typesource.h"
#include "systeme/rapporteur.h"
#include "systeme/resultat.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace brivelle {

// What is not on paper as it stands in a kind's copy directory: every file with one of the copy extensions
// whose bytes differ from its version last printed (CR LF and LF taken alike, as the print compares lines),
// or that has none, in name order; the kind's listing first
// when it is not on paper either. A print that was cancelled, failed or never made is caught up this way.
Valeur<QStringList> FichiersNonImprimes(TypeSource type, const QString& repertoireCopie,
                                        const ListeExtensions& extensionsCopie);

// The catch-up as both front ends begin it: what is not on paper, with the kind's copy extensions, sought
// with the pointer busy. When it cannot be sought, or everything is on paper, the rapporteur hears it and
// `fin` tells how the print ended already (Echec, RienAImprimer); otherwise `noms` are to print.
struct Rattrapage {
    QStringList noms;
    std::optional<FinImpression> fin;
};
Rattrapage ChoisitRattrapage(TypeSource type, const QString& repertoireCopie, Rapporteur& rapporteur);

} // namespace brivelle
