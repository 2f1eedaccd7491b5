#pragma once

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <fcntl.h>
#include <unistd.h>

namespace brivelle {

// A temporary directory open as a descriptor, for the tests of what works on the names of one directory.
class RepertoireOuvert : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(racine.isValid());
        fd = ::open(QFile::encodeName(racine.path()).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        ASSERT_GE(fd, 0);
    }
    void TearDown() override {
        if (fd >= 0)
            ::close(fd);
    }
    // Every entry, hidden ones included, by name.
    QStringList entrees() const {
        return QDir(racine.path())
            .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
    }
    void ecrit(const QString& nom, const QByteArray& contenu) const {
        QFile fichier(racine.filePath(nom));
        ASSERT_TRUE(fichier.open(QIODevice::WriteOnly));
        ASSERT_EQ(fichier.write(contenu), contenu.size());
    }
    // Empty when it cannot be read.
    QByteArray lit(const QString& nom) const {
        QFile fichier(racine.filePath(nom));
        return fichier.open(QIODevice::ReadOnly) ? fichier.readAll() : QByteArray();
    }

    QTemporaryDir racine;
    int fd = -1;
};

} // namespace brivelle
