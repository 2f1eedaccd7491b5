// The windows at scale, on the offscreen platform: how long the directory list takes to open a directory of
// 100,000 entries, and how long the copy window goes without repainting while it copies 100,000 files.
// With --demarrage, how long the main window takes to appear against a bare Qt window with a label and a
// button, each in a fresh process (run it under the X server to measure, e.g. xvfb-run).
// Not a test: it prints figures.

#include "boutonimage.h"
#include "frmcopie.h"
#include "frmmain.h"
#include "iconeprogramme.h"
#include "mesures.h"
#include "rapporteurfenetres.h"
#include "selecteurrepertoire.h"
#include "settings/configuration.h"
#include "settings/fichierconfiguration.h"
#include "systeme/lecteurs.h"
#include "systeme/rapporteur.h"
#include "traductionqt.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <QVBoxLayout>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace brivelle;
using namespace brivelle::mesure;

namespace {

class RapporteurMuet : public Rapporteur {
public:
    using Rapporteur::message;
    void message(Icone, const QString&, const QString& texte) override {
        std::printf("  message : %s\n", qPrintable(texte));
    }
    void pointeurOccupe(bool) override {}
    void entreeControle(const QString&) override {}
};

// Times between successive paints of a widget, while something runs.
class Peintures : public QObject {
public:
    explicit Peintures(QWidget* cible) { cible->installEventFilter(this); }
    qint64 plusLongIntervalle() const { return plusLong_; }
    int nombre() const { return nombre_; }
    void demarre() {
        horloge_.start();
        derniere_ = 0;
        plusLong_ = 0;
        nombre_ = 0;
    }
    void arrete() { plusLong_ = std::max(plusLong_, horloge_.elapsed() - derniere_); }

protected:
    bool eventFilter(QObject*, QEvent* evenement) override {
        if (evenement->type() == QEvent::Paint && horloge_.isValid()) {
            const qint64 maintenant = horloge_.elapsed();
            plusLong_ = std::max(plusLong_, maintenant - derniere_);
            derniere_ = maintenant;
            ++nombre_;
        }
        return false;
    }

private:
    QElapsedTimer horloge_;
    qint64 derniere_ = 0;
    qint64 plusLong_ = 0;
    int nombre_ = 0;
};

void creeEntrees(const QString& repertoire, int nombre, bool dossiers) {
    QDir().mkpath(repertoire);
    for (int i = 0; i < nombre; ++i) {
        const QByteArray nom =
            QFile::encodeName(repertoire + QStringLiteral("/entree%1.c").arg(i, 6, 10, QLatin1Char('0')));
        if (dossiers) {
            ::mkdir(nom.constData(), 0755);
        } else {
            const int fd = ::open(nom.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            if (fd >= 0) {
                [[maybe_unused]] const ssize_t n = ::write(fd, "int x;\n", 7);
                ::close(fd);
            }
        }
    }
}

// The tree shows the path from the drive's root, the directory's subdirectories under it.
int lignesDeLArbre(QTreeWidget* arbre) {
    int lignes = 0;
    for (QTreeWidgetItemIterator element(arbre); *element; ++element)
        ++lignes;
    return lignes;
}

void mesureListeRepertoires(int nombre) {
    QWidget fenetre;
    auto* disposition = new QVBoxLayout(&fenetre);
    auto* lecteurs = new QComboBox;
    auto* repertoires = new QTreeWidget;
    auto* texte = new QLineEdit;
    disposition->addWidget(lecteurs);
    disposition->addWidget(repertoires);
    disposition->addWidget(texte);
    SelecteurRepertoire selecteur(lecteurs, repertoires, texte);
    fenetre.resize(400, 500);
    fenetre.show();
    QApplication::processEvents();

    for (const auto& [nom, dossiers] :
         {std::pair{"GRANDSDOSSIERS", true}, std::pair{"GRANDSFICHIERS", false}}) {
        QList<double> durees;
        for (int essai = 0; essai < 5; ++essai) {
            selecteur.definitChemin(QStringLiteral("C:\\"));
            QApplication::processEvents();
            QElapsedTimer horloge;
            horloge.start();
            const Resultat resultat =
                selecteur.definitChemin(QStringLiteral("C:\\") + QString::fromLatin1(nom));
            QApplication::processEvents(); // layout and the first paint count too
            durees.append(horloge.nsecsElapsed() / 1e6);
            if (!resultat)
                std::printf("  échec : %s\n", qPrintable(resultat.raison()));
        }
        std::printf("Liste des répertoires, %d %s : médiane %.1f ms sur 5 (%d lignes affichées)\n", nombre,
                    dossiers ? "sous-répertoires" : "fichiers", mediane(durees), lignesDeLArbre(repertoires));
    }
}

void mesureCopie(int nombre) {
    Configuration& config = configuration();
    config.typeCourant = TypeSource::C;
    config.repertoireDestination[TypeSource::C] = QStringLiteral("C:\\COPIE");
    config.extensionsCopie[TypeSource::C] = {QStringLiteral("c")};
    RapporteurMuet rapporteur;
    frmCopie fenetre(QStringLiteral("C:\\GRANDSFICHIERS"), QStringLiteral("C:\\COPIE"), rapporteur);
    fenetre.show();
    QApplication::processEvents();
    auto* liste = fenetre.findChild<QListWidget*>(QStringLiteral("lstControleCopie"));
    Peintures peintures(liste->viewport());
    QElapsedTimer horloge;
    qint64 premiereEntree = -1;
    qint64 derniereEntree = 0;
    qint64 plusLongEntreEntrees = 0;
    QObject::connect(liste->model(), &QAbstractItemModel::rowsInserted, [&] {
        const qint64 maintenant = horloge.elapsed();
        if (premiereEntree < 0)
            premiereEntree = maintenant;
        else
            plusLongEntreEntrees = std::max(plusLongEntreEntrees, maintenant - derniereEntree);
        derniereEntree = maintenant;
    });
    horloge.start();
    peintures.demarre();
    fenetre.CopieFichiers();
    peintures.arrete();
    std::printf("Copie par la fenêtre, %d fichiers : %.1f s, %d entrées, %d repeintures de la liste ; "
                "parcours et sélection avant la première entrée %lld ms, plus long intervalle entre deux "
                "entrées %lld ms, plus long intervalle sans repeindre la liste %lld ms\n",
                nombre, horloge.elapsed() / 1000.0, liste->count(), peintures.nombre(),
                static_cast<long long>(premiereEntree), static_cast<long long>(plusLongEntreEntrees),
                static_cast<long long>(peintures.plusLongIntervalle()));
}

qint64 horlogeMonotone() {
    timespec t;
    ::clock_gettime(CLOCK_MONOTONIC, &t);
    return qint64(t.tv_sec) * 1000000000 + t.tv_nsec;
}

// Says when the window is first painted, and ends the process there.
class PremierePeinture : public QObject {
protected:
    bool eventFilter(QObject*, QEvent* evenement) override {
        if (evenement->type() == QEvent::Paint) {
            std::printf("%lld\n", static_cast<long long>(horlogeMonotone()));
            std::fflush(stdout);
            ::_exit(0);
        }
        return false;
    }
};

// A bare Qt window with a label and a button: what any Qt program pays before its first paint.
int fenetreNue(int argc, char* argv[]) {
    QApplication application(argc, argv);
    QWidget fenetre;
    auto* disposition = new QVBoxLayout(&fenetre);
    disposition->addWidget(new QLabel(QStringLiteral("Brivelle")));
    disposition->addWidget(new QPushButton(QStringLiteral("OK")));
    PremierePeinture peinture;
    fenetre.installEventFilter(&peinture);
    fenetre.show();
    return application.exec();
}

// Brivelle's start-up as main.cpp makes it, its program directory being the one given.
int fenetreBrivelle(int argc, char* argv[], const QString& repertoireProgramme) {
    QApplication application(argc, argv);
    application.setApplicationName(QStringLiteral("Brivelle"));
    installeTraductionQt(application);
    definitRepertoireProgramme(repertoireProgramme);
    RapporteurFenetres rapporteur;
    frmMain fenetre(rapporteur);
    PremierePeinture peinture;
    fenetre.installEventFilter(&peinture);
    if (!fenetre.demarre())
        return 1;
    poseIconeApresPremierePeinture(fenetre);
    fenetre.show();
    return application.exec();
}

double demarrage(const QStringList& arguments) {
    QProcess processus;
    const qint64 depart = horlogeMonotone();
    processus.start(QCoreApplication::applicationFilePath(), arguments);
    processus.waitForFinished(-1);
    const qint64 peinture = processus.readAllStandardOutput().trimmed().toLongLong();
    if (processus.exitCode() != 0 || peinture <= 0) {
        std::fprintf(stderr, "bench_fenetres : %s a échoué\n", qPrintable(arguments.join(' ')));
        std::exit(2);
    }
    return (peinture - depart) / 1e6;
}

// Rounds that alternate the two programs, so that a slow moment falls on both.
int mesureDemarrage(int executions) {
    QTemporaryDir programme;
    // The settings file exists, as on every start but the first (whose message would wait for the user).
    const std::optional<QString> repertoire = cheminDepuisNatif(QFile::encodeName(programme.path()));
    if (!programme.isValid() || !repertoire)
        return 2;
    definitRepertoireProgramme(*repertoire);
    RapporteurMuet muet;
    ChargeConfiguration(muet);
    QList<double> nue;
    QList<double> brivelle;
    for (int tour = 0; tour <= executions; ++tour) {
        const double a = demarrage({QStringLiteral("--fenetre-nue")});
        const double b = demarrage({QStringLiteral("--fenetre-brivelle"), *repertoire});
        if (tour > 0) {
            nue.append(a);
            brivelle.append(b);
        }
    }
    std::printf("Démarrage jusqu'à la première peinture (%s), médianes de %d :\n",
                qPrintable(QGuiApplication::platformName()), executions);
    std::printf("  fenêtre Qt nue (un label, un bouton) %8.1f ms\n", mediane(nue));
    std::printf("  fenêtre principale de Brivelle       %8.1f ms  %.2f× la fenêtre nue\n", mediane(brivelle),
                mediane(brivelle) / mediane(nue));
    return 0;
}

} // namespace

int main(int argc, char* argv[]) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    if (argc >= 2 && std::strcmp(argv[1], "--fenetre-nue") == 0)
        return fenetreNue(argc, argv);
    if (argc >= 3 && std::strcmp(argv[1], "--fenetre-brivelle") == 0)
        return fenetreBrivelle(argc, argv, QString::fromLocal8Bit(argv[2]));
    if (argc >= 2 && std::strcmp(argv[1], "--demarrage") == 0) {
        QApplication application(argc, argv);
        return mesureDemarrage(argc >= 3 ? std::max(5, std::atoi(argv[2])) : 11);
    }
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    const int nombre = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 100000;
    QTemporaryDir racine(argc > 2 ? QString::fromLocal8Bit(argv[2]) + QStringLiteral("/brivelle-XXXXXX")
                                  : QDir::tempPath() + QStringLiteral("/brivelle-XXXXXX"));
    if (!racine.isValid() || nombre <= 0) {
        std::fprintf(stderr, "usage : bench_fenetres [nombre d'entrées] [dossier de travail] [--sans-copie]\n"
                             "        bench_fenetres --demarrage [exécutions]\n");
        return 2;
    }
    std::printf("Préparation de %d sous-répertoires et %d fichiers dans %s…\n", nombre, nombre,
                qPrintable(racine.path()));
    creeEntrees(racine.path() + QStringLiteral("/GRANDSDOSSIERS"), nombre, true);
    creeEntrees(racine.path() + QStringLiteral("/GRANDSFICHIERS"), nombre, false);
    QDir().mkpath(racine.path() + QStringLiteral("/COPIE"));
    definitCarteLecteurs({{QLatin1Char('C'), racine.path()}});

    mesureListeRepertoires(nombre);
    if (!QCoreApplication::arguments().contains(QStringLiteral("--sans-copie")))
        mesureCopie(nombre);
    return 0;
}
