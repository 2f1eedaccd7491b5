/*
 * Builds a throwaway directory tree around a linked or copied brivelle executable, runs that
 * executable there as a child process, and records or restores the tree's files around a run.
 * Relative paths go through natif before they reach the file system, while lecteur gives the drive
 * form of the same path for settings and arguments. A snapshot from instantane is what restaure
 * later compares the tree with, removing what is new and rewriting what differs. A directory or
 * file that cannot be created throws, whereas a run that crashes or hangs comes back as a status
 * of -1.
 */
#include "montage.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include <stdexcept>
#include <unistd.h>

namespace brivelle {

namespace {

const QString Programme = QStringLiteral("prog/brivelle");

// Cuts to the whole second, 12:00:05.730 becoming 12:00:05.000, so that the bounds of a run
// compare with dates recorded without milliseconds.
QDateTime aLaSeconde(const QDateTime& instant) {
    return instant.addMSecs(-instant.time().msec());
}

} // namespace

// QTemporaryDir replaces the X's with a unique suffix, so several trees can exist at once, and
// removes the tree with this object.
Montage::Montage() : racine_(QStringLiteral(BRIVELLE_DOSSIER_ESSAIS "/montage-XXXXXX")) {
    if (!racine_.isValid())
        throw std::runtime_error("répertoire temporaire impossible");
    // Neither the link nor the copy below creates a missing parent directory.
    creeRepertoire(QStringLiteral("prog"));
    // A link keeps the program's own directory in the tree (the system names a program by the path it was
    // started from); a copy does the same where a link cannot be made.
    const QByteArray source = QFile::encodeName(QStringLiteral(BRIVELLE_PROGRAMME));
    const QByteArray lien = QFile::encodeName(natif(Programme));
    if (::link(source.constData(), lien.constData()) != 0 &&
        !QFile::copy(QStringLiteral(BRIVELLE_PROGRAMME), natif(Programme)))
        throw std::runtime_error("programme introuvable");
}

Montage::~Montage() = default;

QString Montage::natif(const QString& relatif) const {
    return relatif.isEmpty() ? racine() : racine() + QLatin1Char('/') + relatif;
}

QString Montage::lecteur(const QString& relatif) const {
    // With a root of /b/m, "src/prog" gives C:\b\m\src\prog. A relative part already written with
    // backslashes passes through unchanged.
    return QStringLiteral("C:") + QString(natif(relatif)).replace(QLatin1Char('/'), QLatin1Char('\\'));
}

void Montage::ecrit(const QString& relatif, const QByteArray& contenu, const QDateTime& modification) const {
    QFile fichier(natif(relatif));
    QDir().mkpath(QFileInfo(fichier).absolutePath());
    // Written out before the date is set, which the last write would otherwise change.
    if (!fichier.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
        fichier.write(contenu) != contenu.size() || !fichier.flush() ||
        (modification.isValid() && !fichier.setFileTime(modification, QFileDevice::FileModificationTime)))
        throw std::runtime_error("écriture de la fixture");
}

void Montage::creeRepertoire(const QString& relatif) const {
    if (!QDir().mkpath(natif(relatif)))
        throw std::runtime_error("mkpath");
}

void Montage::retire(const QString& relatif) const {
    const QFileInfo info(natif(relatif));
    // A link to a directory is removed as a link, its target left alone. A path that does not
    // exist is no error.
    if (info.isDir() && !info.isSymLink())
        QDir(info.filePath()).removeRecursively();
    else
        QFile::remove(info.filePath());
}

QByteArray Montage::lit(const QString& relatif) const {
    QFile fichier(natif(relatif));
    // An absent or unreadable file reads as empty; a caller that must tell the two apart checks
    // that the file exists.
    if (!fichier.open(QIODevice::ReadOnly))
        return {};
    return fichier.readAll();
}

// Replaces the whole file: keys and sections that are not passed again are gone.
void Montage::reglages(const QList<QPair<QString, QString>>& cles) const {
    QByteArray contenu = "[Initialisations]\r\n";
    for (const auto& [cle, valeur] : cles)
        contenu += (cle + QLatin1Char('=') + valeur).toUtf8() + "\r\n";
    ecrit(QStringLiteral("prog/brivelle.ini"), contenu, QDateTime());
}

Instantane Montage::instantane() const {
    Instantane etat;
    QDirIterator it(racine(), QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QFileInfo info = it.nextFileInfo();
        const QString relatif = QDir(racine()).relativeFilePath(info.filePath());
        if (relatif == Programme || relatif.endsWith(QStringLiteral(".pdf")))
            continue;
        // The value "/" marks a directory, so no fixture file may hold exactly that one byte.
        etat.insert(relatif, info.isDir() ? QByteArray("/") : lit(relatif));
    }
    return etat;
}

std::string lisible(const Instantane& etat) {
    std::string texte;
    for (auto it = etat.keyValueBegin(); it != etat.keyValueEnd(); ++it) {
        texte += it->first.toStdString() + " : ";
        for (const char octet : it->second) {
            if (octet == '\n')
                texte += "\\n";
            else if (octet == '\r')
                texte += "\\r";
            else
                texte += octet;
        }
        texte += '\n';
    }
    return texte;
}

void Montage::restaure(const Instantane& avant) const {
    const Instantane maintenant = instantane();
    // Deepest first, so that a directory goes after what it holds.
    for (auto it = maintenant.keyValueEnd(); it != maintenant.keyValueBegin();) {
        --it;
        if (!avant.contains(it->first))
            retire(it->first);
    }
    // Snapshots leave PDF files out, so the comparison above cannot see them; they all go, whoever
    // wrote them.
    QDirIterator pdf(racine(), {QStringLiteral("*.pdf")}, QDir::Files, QDirIterator::Subdirectories);
    while (pdf.hasNext())
        QFile::remove(pdf.next());
    for (auto it = avant.keyValueBegin(); it != avant.keyValueEnd(); ++it) {
        if (maintenant.value(it->first) == it->second)
            continue;
        if (it->second == "/")
            creeRepertoire(it->first);
        else
            ecrit(it->first, it->second, QDateTime());
    }
}

Execution Montage::lance(const QStringList& arguments, const QString& repertoire,
                         const std::function<void()>& enfant,
                         const std::function<void(QProcess&)>& pendant) const {
    QProcess processus;
    QProcessEnvironment environnement = QProcessEnvironment::systemEnvironment();
    // No display of any kind, and nothing that would choose Qt's platform for the program.
    for (const char* variable : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "XDG_SESSION_TYPE"})
        environnement.remove(QString::fromLatin1(variable));
    processus.setProcessEnvironment(environnement);
    processus.setWorkingDirectory(natif(repertoire));
    processus.setProgram(natif(Programme));
    processus.setArguments(arguments);
    processus.setStandardInputFile(QProcess::nullDevice());
    // Runs between fork and exec, where only async-signal-safe calls such as open and dup2 belong.
    if (enfant)
        processus.setChildProcessModifier(enfant);

    Execution execution;
    execution.avant = aLaSeconde(QDateTime::currentDateTime());
    processus.start();
    if (pendant && processus.waitForStarted())
        pendant(processus);
    // Two minutes, then the program is killed; its exit is then not a normal one and the status
    // becomes -1.
    if (!processus.waitForFinished(120000)) {
        processus.kill();
        processus.waitForFinished();
    }
    execution.apres = aLaSeconde(QDateTime::currentDateTime());
    execution.statut = processus.exitStatus() == QProcess::NormalExit ? processus.exitCode() : -1;
    execution.sortie = processus.readAllStandardOutput();
    execution.erreurs = processus.readAllStandardError();
    return execution;
}

} // namespace brivelle
