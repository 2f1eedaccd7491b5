/*
 * Runs one process synchronously and turns its result into a message.
 */
#include "lanceprogramme.h"

#include <QProcess>

namespace brivelle {

QString lanceProgramme(const QString& programme, const QStringList& arguments) {
    QProcess processus;
    processus.setProcessChannelMode(QProcess::MergedChannels);
    processus.start(programme, arguments);
    // Also false when the program could not be started, so a missing one gives this same text.
    if (!processus.waitForFinished(60000))
        return programme + QStringLiteral(" ne répond pas");
    if (processus.exitStatus() != QProcess::NormalExit || processus.exitCode() != 0)
        return programme + QStringLiteral(" : ") + QString::fromLocal8Bit(processus.readAll()).trimmed();
    return {};
}

} // namespace brivelle
