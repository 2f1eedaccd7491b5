#pragma once

#include <QByteArray>
#include <QList>

#include <sys/types.h>

namespace brivelle {

// The options a file system was mounted with (the mount's and its own, as /proc/self/mountinfo gives them),
// found by the device of `fd`; empty where that cannot be read.
QList<QByteArray> optionsDeMontage(int fd);

// From one line of /proc/self/mountinfo, the options of the mount of `peripherique`; nothing for another.
QList<QByteArray> optionsDeLaLigne(const QByteArray& ligne, dev_t peripherique);

// Whether the file system of `fd` tells the disk of every freed block at once ("discard" mounted, as opposed
// to a periodic trim or an asynchronous discard): removing a file there costs about as much as writing it.
bool libereAuDisqueAussitot(int fd);

} // namespace brivelle
