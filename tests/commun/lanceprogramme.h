#pragma once

#include <QString>
#include <QStringList>

namespace brivelle {

// Runs a system program (mkfs, mount) to its end, within a minute: empty when it succeeded, else what it
// printed, to say why a test could not make its file system.
QString lanceProgramme(const QString& programme, const QStringList& arguments);

} // namespace brivelle
