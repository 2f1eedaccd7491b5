#pragma once

#include "settings/typesource.h"

#include <QString>
#include <QStringList>

namespace brivelle {

// Extension texts without the dot, as typed; duplicates and empty items are allowed.
using ListeExtensions = QStringList;

struct Configuration {
    TypeSource typeParDefaut = TypeSource::C;
    TypeSource typeCourant = TypeSource::C;
    ParType<QString> repertoireSource;
    ParType<QString> repertoireDestination;
    ParType<ListeExtensions> extensionsListe;
    ParType<ListeExtensions> extensionsCopie;
    QString cheminConfiguration;
};

// The one settings record of the run.
Configuration& configuration();
void reinitialiseConfiguration();

} // namespace brivelle
