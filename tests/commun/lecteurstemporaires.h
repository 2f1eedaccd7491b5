#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QTemporaryDir>

#include <memory>

namespace brivelle {

// A drive map of temporary directories (C: and D:), with the program's directory at C:\BRIVELLE and the
// configuration reset; everything is put back when the fixture goes.
class LecteursTemporaires {
public:
    LecteursTemporaires();
    ~LecteursTemporaires();

    // Native path of a drive-form path ("C:\SRC\a.c").
    QString natif(const QString& chemin) const;
    void creeRepertoire(const QString& chemin) const;
    void ecrit(const QString& chemin, const QByteArray& contenu) const;
    void ecrit(const QString& chemin, const QByteArray& contenu, const QDateTime& modification) const;
    QByteArray lit(const QString& chemin) const;
    bool existe(const QString& chemin) const;
    void dateModification(const QString& chemin, const QDateTime& date) const;

private:
    std::unique_ptr<QTemporaryDir> racineC_;
    std::unique_ptr<QTemporaryDir> racineD_;
};

} // namespace brivelle
