#pragma once

#include <QString>
#include <QStringList>

namespace brivelle {

// How a listing or a copy run ended, beside what it said to the user: the front ends take their exit
// status and what they print from here, never from the messages.
enum class Aboutissement { Fait, RienAFaire, Echec };

struct BilanListe {
    Aboutissement fin = Aboutissement::Echec;
    qsizetype fichiers = 0; // in the listing written
};

struct BilanCopie {
    Aboutissement fin = Aboutissement::Echec;
    qsizetype selection = 0; // files the run chose
    QStringList copies;      // placed under their names, in the check list's order; also on a failure
};

// The check list's entry of the `rang`-th file a run placed (from 1): "N° 3 : main.c".
QString EntreeControle(qsizetype rang, const QString& nom);

} // namespace brivelle
