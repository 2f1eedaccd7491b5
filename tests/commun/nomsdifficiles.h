#pragma once

#include "systeme/nomsnatifs.h"

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QStringList>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace brivelle {

// Names that a message must show exactly as they are: QString::arg's placeholders (a name put in a
// message first must not take the place of what comes after it), lone and doubled percent signs, accents.
inline QStringList textesDifficiles() {
    return {QStringLiteral("a%2.c"),
            QStringLiteral("%1"),
            QStringLiteral("%L1"),
            QStringLiteral("100%.c"),
            QStringLiteral("a%%b.c"),
            QStringLiteral("%9%8.c"),
            QStringLiteral("Été à Noël, déjà vu.c")};
}

// The same names as files on the disk, and one more whose name holds a backslash (kept as its own byte, see
// depuisNatif): such a file cannot be made through a drive-form path, which a backslash splits.
inline QStringList nomsDifficiles() {
    return textesDifficiles() << depuisNatif("a\\b.c");
}

// Writes a file or makes a directory under its own name in a directory given natively, whatever the name.
inline bool ecritSous(const QString& repertoireNatif, const QString& nom, const QByteArray& contenu) {
    const QByteArray chemin = QFile::encodeName(repertoireNatif) + '/' + versNatif(nom);
    const int fd = ::open(chemin.constData(), O_CREAT | O_WRONLY | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0)
        return false;
    const bool ecrit = ::write(fd, contenu.constData(), size_t(contenu.size())) == contenu.size();
    return ::close(fd) == 0 && ecrit;
}

inline bool creeRepertoireSous(const QString& repertoireNatif, const QString& nom) {
    return ::mkdir((QFile::encodeName(repertoireNatif) + '/' + versNatif(nom)).constData(), 0755) == 0;
}

inline QByteArray litSous(const QString& repertoireNatif, const QString& nom) {
    QFile fichier;
    const QByteArray chemin = QFile::encodeName(repertoireNatif) + '/' + versNatif(nom);
    const int fd = ::open(chemin.constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return {};
    if (!fichier.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return {};
    }
    return fichier.readAll();
}

// Dates a file under its own name in a directory given natively.
inline bool dateSous(const QString& repertoireNatif, const QString& nom, qint64 secondes) {
    const QByteArray chemin = QFile::encodeName(repertoireNatif) + '/' + versNatif(nom);
    const timespec dates[2] = {{secondes, 0}, {secondes, 0}};
    return ::utimensat(AT_FDCWD, chemin.constData(), dates, 0) == 0;
}

} // namespace brivelle
