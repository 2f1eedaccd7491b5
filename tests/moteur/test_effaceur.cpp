#include "moteur/effaceur.h"

#include <gtest/gtest.h>

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>

#include <fcntl.h>
#include <unistd.h>

namespace brivelle {
namespace {

class EffaceurDeRemplaces : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(racine.isValid());
        fd = ::open(QFile::encodeName(racine.path()).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        ASSERT_GE(fd, 0);
        for (const char* nom : {"a", "b", "c", "garde"}) {
            QFile fichier(racine.filePath(QString::fromLatin1(nom)));
            ASSERT_TRUE(fichier.open(QIODevice::WriteOnly));
            fichier.write(QByteArray(64 * 1024, 'x'));
        }
    }
    void TearDown() override {
        if (fd >= 0)
            ::close(fd);
    }
    QStringList presents() const { return QDir(racine.path()).entryList(QDir::Files, QDir::Name); }
    // What is still there after the removals had time to end.
    QStringList presentsApres(const QStringList& attendu) const {
        const QDeadlineTimer limite(10000);
        while (presents() != attendu && !limite.hasExpired())
            QThread::msleep(5);
        return presents();
    }

    QTemporaryDir racine;
    int fd = -1;
};

TEST_F(EffaceurDeRemplaces, rienNePartAvantLeSignalPuisToutPart) {
    Effaceur effaceur(fd);
    effaceur.efface("a");
    effaceur.efface("b");
    QThread::msleep(50);
    EXPECT_EQ(presents(), (QStringList{"a", "b", "c", "garde"}));

    effaceur.commence();
    effaceur.efface("c");
    effaceur.efface("absent"); // already gone: the others go all the same
    effaceur.attends();
    EXPECT_EQ(presents(), QStringList{"garde"});
}

// The copy window may close while the old files are still being removed: they go all the same, even when
// the directory's descriptor that the Effaceur was given is closed meanwhile.
TEST_F(EffaceurDeRemplaces, abandonneSansAttendreIlTermineQuandMeme) {
    {
        Effaceur effaceur(fd);
        effaceur.efface("a");
        effaceur.efface("b");
    }
    ::close(fd);
    fd = -1;
    EXPECT_EQ(presentsApres({"c", "garde"}), (QStringList{"c", "garde"}));
}

} // namespace
} // namespace brivelle
