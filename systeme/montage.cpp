#include "systeme/montage.h"

#include <QFile>

#include <sys/stat.h>
#include <sys/sysmacros.h>

namespace brivelle {

QList<QByteArray> optionsDeLaLigne(const QByteArray& ligne, dev_t peripherique) {
    // "36 35 98:0 /racine /point rw,noatime partage - ext4 /dev/sda1 rw,discard": the device third, the
    // mount's options sixth, the file system's own last, after the dash.
    const QList<QByteArray> champs = ligne.trimmed().split(' ');
    const qsizetype tiret = champs.indexOf("-");
    if (champs.size() < 6 || tiret < 6 || tiret + 3 >= champs.size())
        return {};
    const QByteArray attendu =
        QByteArray::number(major(peripherique)) + ':' + QByteArray::number(minor(peripherique));
    if (champs.at(2) != attendu)
        return {};
    return champs.at(5).split(',') + champs.at(tiret + 3).split(',');
}

QList<QByteArray> optionsDeMontage(int fd) {
    struct stat etat;
    if (::fstat(fd, &etat) != 0)
        return {};
    QFile montages(QStringLiteral("/proc/self/mountinfo"));
    if (!montages.open(QIODevice::ReadOnly))
        return {};
    // Read whole: the kernel's own file, small, and read at one go it cannot change between two reads.
    for (const QByteArray& ligne : montages.readAll().split('\n')) {
        if (QList<QByteArray> options = optionsDeLaLigne(ligne, etat.st_dev); !options.isEmpty())
            return options;
    }
    return {};
}

bool libereAuDisqueAussitot(int fd) {
    return optionsDeMontage(fd).contains("discard");
}

} // namespace brivelle
