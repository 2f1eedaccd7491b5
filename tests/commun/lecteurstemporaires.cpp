/*
 * Gives tests two temporary directories that stand for drives. The constructor resets the
 * process-wide system state and configuration before it installs the drive map, and the destructor
 * resets both again. The file helpers find their file through natif and work on the disk directly;
 * a failed write throws, while a failed read gives empty bytes.
 */
#include "lecteurstemporaires.h"

#include "settings/configuration.h"
#include "systeme/lecteurs.h"
#include "systeme/systeme.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <stdexcept>

namespace brivelle {

LecteursTemporaires::LecteursTemporaires()
    : racineC_(std::make_unique<QTemporaryDir>()), racineD_(std::make_unique<QTemporaryDir>()) {
    if (!racineC_->isValid() || !racineD_->isValid())
        throw std::runtime_error("répertoire temporaire impossible");
    reinitialiseSysteme();
    reinitialiseConfiguration();
    definitCarteLecteurs({{QLatin1Char('C'), racineC_->path()}, {QLatin1Char('D'), racineD_->path()}});
    creeRepertoire(QStringLiteral("C:\\BRIVELLE"));
    definitRepertoireProgramme(QStringLiteral("C:\\BRIVELLE"));
}

LecteursTemporaires::~LecteursTemporaires() {
    reinitialiseSysteme();
    reinitialiseConfiguration();
}

// "D:\SRC\a.c" loses its first two characters, becomes "/SRC/a.c" and goes under the D root;
// "C:a.c" gets the missing slash. A letter other than D falls to the C root. The path must not be
// empty, as front() needs a character.
QString LecteursTemporaires::natif(const QString& chemin) const {
    const QString racine = chemin.front().toUpper() == QLatin1Char('D') ? racineD_->path() : racineC_->path();
    QString reste = chemin.mid(2);
    reste.replace(QLatin1Char('\\'), QLatin1Char('/'));
    return racine + (reste.startsWith(QLatin1Char('/')) ? reste : QLatin1Char('/') + reste);
}

void LecteursTemporaires::creeRepertoire(const QString& chemin) const {
    if (!QDir().mkpath(natif(chemin)))
        throw std::runtime_error("mkpath");
}

void LecteursTemporaires::ecrit(const QString& chemin, const QByteArray& contenu) const {
    QFile fichier(natif(chemin));
    QDir().mkpath(QFileInfo(fichier).absolutePath());
    if (!fichier.open(QIODevice::WriteOnly | QIODevice::Truncate) || fichier.write(contenu) != contenu.size())
        throw std::runtime_error("écriture de la fixture");
}

void LecteursTemporaires::ecrit(const QString& chemin, const QByteArray& contenu,
                                const QDateTime& modification) const {
    ecrit(chemin, contenu);
    // Last, since writing the contents sets the modification time anew.
    dateModification(chemin, modification);
}

// A file that cannot be opened reads like an empty one; existe tells a missing file apart.
QByteArray LecteursTemporaires::lit(const QString& chemin) const {
    QFile fichier(natif(chemin));
    if (!fichier.open(QIODevice::ReadOnly))
        return {};
    return fichier.readAll();
}

bool LecteursTemporaires::existe(const QString& chemin) const {
    return QFileInfo::exists(natif(chemin));
}

void LecteursTemporaires::dateModification(const QString& chemin, const QDateTime& date) const {
    QFile fichier(natif(chemin));
    // ReadWrite keeps the contents, where WriteOnly alone would truncate them; setFileTime needs
    // the file open.
    if (!fichier.open(QIODevice::ReadWrite) || !fichier.setFileTime(date, QFileDevice::FileModificationTime))
        throw std::runtime_error("date de la fixture");
}

} // namespace brivelle
