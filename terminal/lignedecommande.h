#pragma once

#include "terminal/lignelue.h"

#include <QByteArray>
#include <QList>

#include <variant>

namespace brivelle {

// The arguments after the program's name: --help and --version wherever they stand, or a command and what
// its own options make of the rest.
std::variant<LigneDeCommande, ErreurUtilisation> LitLigneDeCommande(const QList<QByteArray>& arguments);

} // namespace brivelle
