#pragma once

#include <QString>

namespace brivelle {

// Where brivelle.ini is. Beside the program when Brivelle may write there, as always. Otherwise (a program
// installed for everyone, in /usr/bin) it is the user's own file, ~/.config/brivelle/brivelle.ini, so that
// no setting is lost; the first time, its folder is created and, when a brivelle.ini stands beside the
// program, the user's file starts as a copy of it. When the user's folder cannot be had, the file beside
// the program is read all the same, as before.
QString choisitCheminConfiguration();

} // namespace brivelle
