#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <ostream>

// Readable failures: GoogleTest would otherwise print Qt strings as raw memory.
inline void PrintTo(const QString& texte, std::ostream* sortie) {
    *sortie << '"' << texte.toStdString() << '"';
}
inline void PrintTo(const QByteArray& octets, std::ostream* sortie) {
    *sortie << '"' << octets.toStdString() << '"';
}
inline void PrintTo(const QStringList& liste, std::ostream* sortie) {
    *sortie << '{' << liste.join(QStringLiteral(", ")).toStdString() << '}';
}
