#pragma once

#include "settings/typesource.h"
#include "systeme/rapporteur.h"

#include <QString>
#include <QStringList>

class QWidget;

namespace brivelle {

class ChoixImpression;
struct OrigineCopie;

// Prints what a copy run brought to the copy directory: the kind's listing if it is there, then each file of
// the check list once. The user picks the printer or PDF file and the options through `choix`; a progress
// window with Annuler follows the print; one message tells how it went.
void ImprimeCopie(TypeSource type, const OrigineCopie& origine, const QString& repertoireCopie,
                  const QStringList& copies, ChoixImpression& choix, Rapporteur& rapporteur, QWidget* parent);

// Prints what is not on paper in the kind's copy directory (see FichiersNonImprimes), the same way; says so
// when everything is.
void ImprimeNonImprimes(TypeSource type, const QString& repertoireCopie, ChoixImpression& choix,
                        Rapporteur& rapporteur, QWidget* parent);

// Prints one file chosen by hand (a drive-form path), the same way. As `brivelle imprime FICHIER`, it prints
// from its own directory, which keeps its printed versions, whether or not that is the copy directory.
void ImprimeFichier(TypeSource type, const QString& chemin, ChoixImpression& choix, Rapporteur& rapporteur,
                    QWidget* parent);

} // namespace brivelle
