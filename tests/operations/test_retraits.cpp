#include "lecteurstemporaires.h"

#include "moteur/effaceur.h"
#include "operations/retraits.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include <fcntl.h>
#include <unistd.h>

namespace brivelle {
namespace {

// Old copies left under hidden names in a copy directory, and the removals of them that nobody started.
class Retraits : public ::testing::Test {
protected:
    void SetUp() override {
        lecteurs.creeRepertoire(QStringLiteral("D:\\COPIE"));
        dossier = lecteurs.natif(QStringLiteral("D:\\COPIE"));
    }
    std::shared_ptr<Effaceur> effaceur(const QString& prefixe, int nombre) {
        for (int i = 0; i < nombre; ++i)
            lecteurs.ecrit(QStringLiteral("D:\\COPIE\\.~%1%2").arg(prefixe).arg(i), QByteArray(512, 'v'));
        const int fd = ::open(QFile::encodeName(dossier).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        EXPECT_GE(fd, 0);
        auto effaceur = std::make_shared<Effaceur>(fd);
        ::close(fd);
        for (int i = 0; i < nombre; ++i)
            effaceur->efface(QStringLiteral(".~%1%2").arg(prefixe).arg(i).toLatin1());
        return effaceur;
    }
    QStringList restes() const { return QDir(dossier).entryList(QDir::Files | QDir::Hidden); }

    LecteursTemporaires lecteurs;
    QString dossier;
};

// The removals of two runs, one of them handed over twice (a window closed, then the program quitting): each
// name counts once, and waiting starts them and leaves nothing behind.
TEST_F(Retraits, chaqueRetraitCompteUneFoisEtLAttenteLesFinit) {
    RetraitsEnAttente retraits;
    const std::shared_ptr<Effaceur> premier = effaceur(QStringLiteral("a"), 10);
    retraits.garde(premier);
    retraits.garde(premier);
    retraits.garde(effaceur(QStringLiteral("b"), 5));
    retraits.garde(std::shared_ptr<Effaceur>());
    EXPECT_EQ(retraits.restants(), 15);
    retraits.attends();
    EXPECT_EQ(retraits.restants(), 0);
    EXPECT_EQ(restes(), QStringList());
}

// What the terminal calls once its run is over: the run's removals are done when it returns, started or not;
// a run that replaced nothing has none.
TEST_F(Retraits, leTerminalAttendCeuxDeSaCopie) {
    EtatCopie etat;
    TermineRetraits(etat);
    etat.remplaces = effaceur(QStringLiteral("c"), 20);
    TermineRetraits(etat);
    EXPECT_EQ(etat.remplaces->restants(), 0);
    EXPECT_EQ(restes(), QStringList());
}

} // namespace
} // namespace brivelle
