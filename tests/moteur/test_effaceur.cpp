#include "moteur/effaceur.h"
#include "systeme/temporaires.h"

#include "repertoireouvert.h"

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

class EffaceurDeRemplaces : public RepertoireOuvert {
protected:
    void SetUp() override {
        RepertoireOuvert::SetUp();
        for (const char* nom : {"a", "b", "c", "garde"})
            ecrit(QString::fromLatin1(nom), QByteArray(64 * 1024, 'x'));
    }
    // Visible files only: the lock files and temporaries of a writer are looked for by name.
    QStringList presents() const { return QDir(racine.path()).entryList(QDir::Files, QDir::Name); }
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

// Whoever drops the last reference to an Effaceur waits for its removals: a program that ends right after
// a copy leaves no old copy behind, even when the directory's descriptor it was given is closed meanwhile.
TEST_F(EffaceurDeRemplaces, lacheIlFinitSesRetraitsAvantDePartir) {
    {
        Effaceur effaceur(fd);
        effaceur.efface("a");
        effaceur.efface("b");
        ::close(fd);
        fd = -1;
    }
    EXPECT_EQ(presents(), (QStringList{"c", "garde"}));
}

// Waiting within a time starts nothing and says whether all is gone; an earlier run's Effaceur kept by a
// later one is counted and waited for with it.
TEST_F(EffaceurDeRemplaces, lesRetraitsRestantsSeComptentEtSAttendent) {
    auto premier = std::make_shared<Effaceur>(fd);
    premier->efface("a");
    premier->efface("b");
    Effaceur second(fd, premier);
    second.efface("c");
    EXPECT_EQ(second.restants(), 3);
    EXPECT_FALSE(second.attendsJusqua(QDeadlineTimer(50)));
    EXPECT_EQ(presents(), (QStringList{"a", "b", "c", "garde"}));

    premier->attends();
    premier.reset();
    EXPECT_FALSE(second.attendsJusqua(QDeadlineTimer(50)));
    EXPECT_EQ(second.restants(), 1);
    EXPECT_EQ(presents(), (QStringList{"c", "garde"}));

    second.commence();
    EXPECT_TRUE(second.attendsJusqua(QDeadlineTimer(QDeadlineTimer::Forever)));
    EXPECT_EQ(second.restants(), 0);
    EXPECT_EQ(presents(), QStringList{"garde"});
}

// The lock of the writer whose temporaries are being removed is held until the last is gone, then its lock
// file goes too: no sweep takes them meanwhile, and nothing of the writer is left.
TEST_F(EffaceurDeRemplaces, leVerrouDeLEcrivainTientJusquAuDernierRetrait) {
    std::shared_ptr<Proprietaire> ecrivain = Proprietaire::cree(fd);
    ASSERT_TRUE(ecrivain);
    const QString verrou = QString::fromLatin1(ecrivain->nom());
    QByteArray ancienne;
    ASSERT_TRUE(Descripteur(ecrivain->creeTemporaire(0644, ancienne)).valide());
    Effaceur effaceur(fd);
    effaceur.garde(ecrivain);
    effaceur.efface(ancienne);
    ecrivain.reset();

    retireRestes(fd);
    EXPECT_TRUE(QFile::exists(racine.filePath(QString::fromLatin1(ancienne))));
    EXPECT_TRUE(QFile::exists(racine.filePath(verrou)));

    effaceur.attends();
    EXPECT_FALSE(QFile::exists(racine.filePath(QString::fromLatin1(ancienne))));
    EXPECT_FALSE(QFile::exists(racine.filePath(verrou)));
    EXPECT_EQ(presents(), (QStringList{"a", "b", "c", "garde"}));
}

} // namespace
} // namespace brivelle
