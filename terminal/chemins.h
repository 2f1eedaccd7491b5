#pragma once

#include "settings/typesource.h"

#include <QByteArray>
#include <QList>
#include <QString>

namespace brivelle {

// A path typed on the command line, in drive form: drive-form paths ("C:\home\ana\src", "c:src") as they
// are, native ones ("/home/ana/src", ".", "../src") through the drive whose root holds them, relative ones
// against the process's working directory. The result is absolute with "." and ".." folded when it can be;
// otherwise the text as typed, so that the operation that uses it says what is wrong with it.
QString cheminDeLaLigne(const QByteArray& argument);

// The native path of a path typed on the command line, absolute; empty when a drive-form path names a drive
// that does not exist.
QByteArray cheminNatifDeLaLigne(const QByteArray& argument);

// The directory of a command: the one typed, or the kind's source directory in the settings, absolute as the
// main window shows it.
QString repertoireDe(const QList<QByteArray>& chemins, TypeSource type);

} // namespace brivelle
