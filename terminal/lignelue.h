#pragma once

#include "commandes/rectoverso.h"
#include "settings/typesource.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>

namespace brivelle {

enum class Commande { Liste, Copie, Imprime, Config, Aide, Version };

// Where a print goes: a PDF named on the command line, a CUPS queue, or (neither given) a PDF of the copy
// directory under a free name.
struct DestinationImpression {
    enum class Sorte { PdfParDefaut, Pdf, Imprimante };
    Sorte sorte = Sorte::PdfParDefaut;
    QByteArray pdf;     // as typed: drive form or native
    QString imprimante; // CUPS queue
};

// What the command line changes of a print, for this run only: each option given wins over the kind's
// options kept under [Impression] (which stay as they are in brivelle.ini); copies and two-sided go to the
// printer.
struct OptionsDuLancement {
    std::optional<bool> deuxPagesParFeuille;
    std::optional<bool> pagesModifieesSeulement;
    std::optional<bool> tableDesMatieres;
    std::optional<bool> marquerChangements;
    int copies = 1;
    RectoVerso rectoVerso = RectoVerso::Non;
};

// A command line understood. Paths stay the bytes that were typed: a native name need not be UTF-8.
struct LigneDeCommande {
    Commande commande = Commande::Aide;
    std::optional<TypeSource> type;
    std::optional<QDateTime> depuis; // the floor typed
    bool imprime = false;
    bool changements = false; // imprime: what is not on paper in the copy directory
    bool essai = false;       // liste, copie: say what would be done, write nothing
    bool silencieux = false;  // no progress line, and of the messages only the failures
    DestinationImpression destination;
    OptionsDuLancement impression;
    QList<QByteArray> chemins;
    // config: what to set for the kind, as typed; nothing given shows the settings.
    std::optional<QByteArray> source;
    std::optional<QByteArray> copie;
    std::optional<QString> extensionsListe;
    std::optional<QString> extensionsCopie;
};

// Why a command line was refused, in French; the program then ends with status 64.
struct ErreurUtilisation {
    QString texte;
};

} // namespace brivelle
