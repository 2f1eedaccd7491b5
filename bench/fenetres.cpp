// The windows at scale, on the offscreen platform: how long the directory list takes to open a directory of
// 100,000 entries, and how long the copy window goes without repainting while it copies 100,000 files.
// With --demarrage, how long the main window takes to appear against a bare Qt window with a label and a
// button, each in a fresh process (run it under the X server to measure, e.g. xvfb-run).
// With --apercu, the print preview of a source of 1 GiB: how long until its first sheet is shown, then the
// peak memory of counting its pages and of printing its first sheets to PDF, each in a process of its own.
// Not a test: it prints figures.

#include "boutonimage.h"
#include "commandes/impressionpdf.h"
#include "commandes/preparationimpression.h"
#include "dialogueapercu.h"
#include "frmcopie.h"
#include "frmmain.h"
#include "iconeprogramme.h"
#include "impression/page/miseenpagefeuille.h"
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
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPixmap>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollArea>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>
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

// Keeps the bench from waiting for a user: a message goes to standard output as text, and the busy
// pointer and the per-file progress are dropped. Being silent on progress also keeps the cost of a
// real reporter out of the copy's figures.
class RapporteurMuet : public Rapporteur {
public:
    using Rapporteur::message;
    // Overriding one overload would hide the base class's others by name, which is why the using
    // declaration stands above it.
    void message(Icone, const QString&, const QString& texte) override {
        std::printf("  message : %s\n", qPrintable(texte));
    }
    void pointeurOccupe(bool) override {}
    void fichierCopie(qsizetype, const QString&, qint64) override {}
};

// Times between successive paints of a widget, while something runs.
class Peintures : public QObject {
public:
    // Watches the widget through an event filter, so the widget needs no subclass. For a list the
    // target has to be its viewport, since an item view receives its paint events there and not on
    // its frame.
    explicit Peintures(QWidget* cible) { cible->installEventFilter(this); }
    qint64 plusLongIntervalle() const { return plusLong_; }
    int nombre() const { return nombre_; }
    // Opens a measure: the clock starts and the earlier figures go back to zero, so one object can
    // serve several runs. The first interval counts from here, not from the first paint.
    void demarre() {
        horloge_.start();
        derniere_ = 0;
        plusLong_ = 0;
        nombre_ = 0;
    }
    // Closes the measure by counting the stretch from the last paint to now. With paints at 40 and
    // 90 ms and an end at 300 ms, the intervals are 40, 50 and 210, and 210 is kept. Without this
    // call the last stretch would be lost, and a run with no paint would report 0.
    void arrete() { plusLong_ = std::max(plusLong_, horloge_.elapsed() - derniere_); }

protected:
    bool eventFilter(QObject*, QEvent* evenement) override {
        // The clock is invalid until demarre() has run, so the paints of the window's first
        // showing are left out.
        if (evenement->type() == QEvent::Paint && horloge_.isValid()) {
            const qint64 maintenant = horloge_.elapsed();
            plusLong_ = std::max(plusLong_, maintenant - derniere_);
            derniere_ = maintenant;
            ++nombre_;
        }
        // Returning false passes the event on to the widget. True would swallow the paint, and the
        // list would no longer be drawn.
        return false;
    }

private:
    QElapsedTimer horloge_;
    qint64 derniere_ = 0;
    qint64 plusLong_ = 0;
    int nombre_ = 0;
};

// Fills a directory with entries that differ by number alone. The number is padded to at least six
// digits, so entry 42 is "entree000042.c", for a subdirectory as for a file. The ".c" ending is
// what lets mesureCopie() select the files by extension.
void creeEntrees(const QString& repertoire, int nombre, bool dossiers) {
    QDir().mkpath(repertoire);
    for (int i = 0; i < nombre; ++i) {
        const QByteArray nom =
            QFile::encodeName(repertoire + QStringLiteral("/entree%1.c").arg(i, 6, 10, QLatin1Char('0')));
        if (dossiers) {
            ::mkdir(nom.constData(), 0755);
        } else {
            // The system calls are used directly, which keeps the preparation of 100,000 entries
            // short; this part is not timed.
            const int fd = ::open(nom.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            if (fd >= 0) {
                // The seven bytes are the whole text, newline included. The result is kept in an
                // unused variable because some C libraries make the compiler warn when it is
                // ignored.
                [[maybe_unused]] const ssize_t n = ::write(fd, "int x;\n", 7);
                ::close(fd);
            }
        }
    }
}

// The tree shows the path from the drive's root, the directory's subdirectories under it.
int lignesDeLArbre(QTreeWidget* arbre) {
    // The iterator has no filter flags, so it visits the items at every depth. The count therefore
    // holds the lines of the path itself as well as the subdirectories under it.
    int lignes = 0;
    for (QTreeWidgetItemIterator element(arbre); *element; ++element)
        ++lignes;
    return lignes;
}

// Times SelecteurRepertoire on real widgets, once on a directory full of subdirectories and once
// on one full of files. The caller must have created both and mapped drive C to their parent. The
// printed line gives the median of five tries, which one slow try cannot shift much.
void mesureListeRepertoires(int nombre) {
    QWidget fenetre;
    // The layout hands its widgets to the window, which deletes them. The selector is declared
    // after the window, so it is destroyed first, while the widgets it was given still exist.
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
    // Lets the first show and paint happen now, so that they do not fall into the first timed try.
    QApplication::processEvents();

    for (const auto& [nom, dossiers] :
         {std::pair{"GRANDSDOSSIERS", true}, std::pair{"GRANDSFICHIERS", false}}) {
        QList<double> durees;
        for (int essai = 0; essai < 5; ++essai) {
            // Goes back to the root outside the clock. Each timed call then starts from the same
            // place and is a real change of directory, not a second request for the one already
            // shown.
            selecteur.definitChemin(QStringLiteral("C:\\"));
            QApplication::processEvents();
            QElapsedTimer horloge;
            horloge.start();
            const Resultat resultat =
                selecteur.definitChemin(QStringLiteral("C:\\") + QString::fromLatin1(nom));
            QApplication::processEvents(); // layout and the first paint count too
            durees.append(horloge.nsecsElapsed() / 1e6);
            // A refusal is printed but the try still counts in the median, so a figure that
            // follows such a line has to be read with it in mind.
            if (!resultat)
                std::printf("  échec : %s\n", qPrintable(resultat.raison()));
        }
        std::printf("Liste des répertoires, %d %s : médiane %.1f ms sur 5 (%d lignes affichées)\n", nombre,
                    dossiers ? "sous-répertoires" : "fichiers", mediane(durees), lignesDeLArbre(repertoires));
    }
}

// Runs the real copy window on the generated files and watches its list from two sides: when rows
// are inserted and when the viewport is painted. Main must have created GRANDSFICHIERS and COPIE
// and mapped drive C beforehand.
void mesureCopie(int nombre) {
    // This is a reference to the configuration shared by the process, not a copy. It is filled
    // before the window is built, and the changes stay in place after this function.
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
    // Minus one means that no row has come yet; zero could not say so, because a row may be
    // inserted within the first millisecond.
    qint64 premiereEntree = -1;
    qint64 derniereEntree = 0;
    qint64 plusLongEntreEntrees = 0;
    // The lambda runs inside the insertion itself, so its times are those of the copy. Insertions
    // at 120, 125 and 160 ms give a first entry at 120 and a longest gap of 35. It captures local
    // variables by reference and must not be called once they are gone.
    QObject::connect(liste->model(), &QAbstractItemModel::rowsInserted, [&] {
        const qint64 maintenant = horloge.elapsed();
        if (premiereEntree < 0)
            premiereEntree = maintenant;
        else
            plusLongEntreEntrees = std::max(plusLongEntreEntrees, maintenant - derniereEntree);
        derniereEntree = maintenant;
    });
    // The row clock starts just before the paint clock, and both just before the copy, so the two
    // sets of figures share nearly the same zero.
    horloge.start();
    peintures.demarre();
    // The copy is measured as the duration of this call. The paints counted are those that reach
    // the list before it returns, because no event is processed here between the two calls around
    // it.
    fenetre.CopieFichiers();
    peintures.arrete();
    std::printf("Copie par la fenêtre, %d fichiers : %.1f s, %d entrées, %d repeintures de la liste ; "
                "parcours et sélection avant la première entrée %lld ms, plus long intervalle entre deux "
                "entrées %lld ms, plus long intervalle sans repeindre la liste %lld ms\n",
                nombre, horloge.elapsed() / 1000.0, liste->count(), peintures.nombre(),
                static_cast<long long>(premiereEntree), static_cast<long long>(plusLongEntreEntrees),
                static_cast<long long>(peintures.plusLongIntervalle()));
}

// Nanoseconds of the system's monotonic clock. Its zero is the same for the processes of one
// machine, so a time printed by a child can be subtracted from one read by its parent, and a
// change of the wall clock does not disturb it.
qint64 horlogeMonotone() {
    timespec t;
    ::clock_gettime(CLOCK_MONOTONIC, &t);
    // The seconds are widened before the multiplication, so that the product is computed on 64
    // bits: 12 s and 500 ns give 12000000500.
    return qint64(t.tv_sec) * 1000000000 + t.tv_nsec;
}

// Says when the window is first painted, and ends the process there.
class PremierePeinture : public QObject {
protected:
    // An event filter sees the event before the widget does, so the time is that of the first
    // paint request reaching the window, not of the end of its drawing.
    bool eventFilter(QObject*, QEvent* evenement) override {
        if (evenement->type() == QEvent::Paint) {
            std::printf("%lld\n", static_cast<long long>(horlogeMonotone()));
            // The flush is needed because _exit() does not empty the buffers of stdio; without it
            // the parent, reading through a pipe, would get nothing. _exit() also skips the
            // destructors, so closing the window costs nothing in the figure.
            std::fflush(stdout);
            ::_exit(0);
        }
        return false;
    }
};

// A bare Qt window with a label and a button: what any Qt program pays before its first paint.
int fenetreNue(int argc, char* argv[]) {
    // The normal end of this function is not exec() returning but the filter ending the process at
    // the first paint. The filter must therefore be installed before show().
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
    // The same path as fenetreNue(), with the program's own preparation between the application
    // and show(). The parent's clock has been running since before the process existed, so the
    // translation, the settings and the window's construction all count.
    QApplication application(argc, argv);
    application.setApplicationName(QStringLiteral("Brivelle"));
    installeTraductionQt(application);
    definitRepertoireProgramme(repertoireProgramme);
    RapporteurFenetres rapporteur;
    frmMain fenetre(rapporteur);
    PremierePeinture peinture;
    fenetre.installEventFilter(&peinture);
    // A non-zero exit code is what demarrage() takes as a failure, so a window that refuses to
    // start stops the bench instead of giving a time.
    if (!fenetre.demarre())
        return 1;
    poseIconeApresPremierePeinture(fenetre);
    fenetre.show();
    return application.exec();
}

// Milliseconds from just before the launch of this same executable to the first paint it reports.
// A departure at 5000000000 ns and a printed 5180000000 give 180.0. Creating the process and
// loading its libraries are included.
double demarrage(const QStringList& arguments) {
    QProcess processus;
    const qint64 depart = horlogeMonotone();
    processus.start(QCoreApplication::applicationFilePath(), arguments);
    processus.waitForFinished(-1);
    const qint64 peinture = processus.readAllStandardOutput().trimmed().toLongLong();
    // Output that is missing or is not a number converts to 0, which the second test catches even
    // when the child ended with code 0.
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
    // The settings are loaded here, in the parent and with the silent reporter, before the first
    // child starts. The children receive the same directory on their command line and so find it
    // already prepared.
    definitRepertoireProgramme(*repertoire);
    RapporteurMuet muet;
    ChargeConfiguration(muet);
    QList<double> nue;
    QList<double> brivelle;
    // Round 0 warms the caches and is thrown away: with 11 executions each program is launched 12
    // times and 11 times are kept.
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

// The print preview and the print of one huge source.

constexpr int FeuillesImprimees = 2000;

// Goes through nanoseconds to keep the fraction of a millisecond, which elapsed() would cut off.
double millisecondes(const QElapsedTimer& chrono) {
    return double(chrono.nsecsElapsed()) / 1e6;
}

// Functions of C as a program holds them, each with its own number, one line in eight too long for the page:
// at least `taille` bytes, written 4 MiB at a time. The lines written, or -1.
qint64 ecritGrosSource(const QString& chemin, qint64 taille) {
    // The five fields are the function's number twice, its remainder by 97, the optional long
    // ending and a number scattered by a multiplication. The functions are thus alike in shape but
    // not in text.
    static const char* const modele = "/* Valeur %lld : le résultat du tampon et de sa longueur. */\n"
                                      "static int calcule%lld(const char *tampon, int longueur)\n"
                                      "{\n"
                                      "\tint resultat = %lld;\n"
                                      "\tfor (int i = 0; i < longueur; ++i) {\n"
                                      "\t\tif (tampon[i] == '\\n')\n"
                                      "\t\t\tresultat += 1; // une ligne de plus\n"
                                      "\t\telse\n"
                                      "\t\t\tresultat = resultat * 31 + tampon[i];%s\n"
                                      "\t}\n"
                                      "\treturn resultat ^ 0x%llx;\n"
                                      "}\n"
                                      "\n";
    // Must equal the number of newlines in the template above, blank last line included, or the
    // returned count of lines would be wrong.
    constexpr int LignesParFonction = 13;
    // Added to the ninth line of functions 0, 8, 16 and so on. Eight functions make 104 lines, one
    // of which gets this ending.
    static const char* const longue =
        " /* assez long pour passer la marge : la ligne se replie, sans rien perdre de ce qui suit */";
    QFile fichier(chemin);
    if (!fichier.open(QIODevice::WriteOnly))
        return -1;
    constexpr qsizetype Bloc = 4 << 20;
    // The extra 1024 bytes let the last function overrun the 4 MiB mark. The buffer is emptied as
    // soon as it reaches the mark, so before each snprintf more than 1024 bytes are free, and one
    // function takes about half of that. A longer template needs a larger margin, since snprintf
    // returns the full length even when it cuts the text.
    QByteArray tampon(Bloc + 1024, Qt::Uninitialized);
    qsizetype rempli = 0;
    qint64 ecrits = 0;
    qint64 lignes = 0;
    // The condition counts the bytes still in the buffer as well as those written, so the file
    // stops at the first whole function that reaches the size. No function is cut in the middle.
    for (long long n = 0; ecrits + rempli < taille; ++n) {
        rempli += std::snprintf(tampon.data() + rempli, size_t(tampon.size() - rempli), modele, n, n, n % 97,
                                n % 8 == 0 ? longue : "", n * 2654435761LL % 0xFFFFFF);
        lignes += LignesParFonction;
        if (rempli >= Bloc) {
            if (fichier.write(tampon.constData(), rempli) != rempli)
                return -1;
            ecrits += rempli;
            rempli = 0;
        }
    }
    // Writes what is left under 4 MiB. The flush belongs to the test because QFile buffers, and a
    // full disk may show up there and not in write().
    if (fichier.write(tampon.constData(), rempli) != rempli || !fichier.flush())
        return -1;
    return lignes;
}

// The job of the window on the files of `dossier`, as drive C.
std::unique_ptr<TravailImpression> travailSur(const QString& dossier, const OptionsImpression& options,
                                              const QPageLayout& miseEnPage) {
    // The drive map is shared by the process and has to be set first: the "C:\" given to
    // PrepareTravail on the next line means this directory through it.
    definitCarteLecteurs({{QLatin1Char('C'), dossier}});
    return PrepareTravail(QStringLiteral("C:\\"), QDir(dossier).entryList(QDir::Files, QDir::Name),
                          TypeSource::C, options, miseEnPage, QDateTime::currentDateTime());
}

// The preview as the copy window opens it, timed from the dialog's construction (which starts the job) until
// the first sheet is in "vueApercu"; with `complet`, on until the sheets are counted and "Imprimer…" can be
// pressed. Prints "construction first-sheet image-width view-width full-width-ms its-image-width complete-ms
// sheets peak-KiB".
int enfantApercu(int argc, char* argv[], const QString& dossier, bool complet) {
    // The offscreen platform says so at every show; nothing to learn from it here.
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString& message) {
        // Installed before the application is built, so that it covers the platform's start too.
        // What it lets through goes to the error stream, because the parent splits standard output
        // into figures.
        if (!message.contains(QLatin1String("propagateSizeHints")))
            std::fprintf(stderr, "%s\n", qPrintable(message));
    });
    QApplication application(argc, argv);
    QPrinter imprimante(QPrinter::HighResolution);
    imprimante.setPageLayout(MiseEnPageParDefaut());
    // PDF output means that the dialog needs no real printer on the machine.
    imprimante.setOutputFormat(QPrinter::PdfFormat);
    ApercuImpression apercu;
    // The dialog calls this back to get its job, and the time spent here is part of what is
    // measured. It refers to the directory's name by reference, which lasts longer than the
    // dialog.
    apercu.prepare = [&](const OptionsImpression& options, const QPageLayout& miseEnPage) {
        return travailSur(dossier, options, miseEnPage);
    };
    // Wakes the waits below now and then, so that a sheet that never comes cannot hang the measure.
    QTimer reveil;
    // WaitForMoreEvents can sleep without end when nothing happens. The 50 ms timer makes the
    // loops come back to their test of the elapsed time.
    reveil.start(50);

    QElapsedTimer chrono;
    chrono.start();
    DialogueApercu dialogue(imprimante, OptionsParDefaut(TypeSource::C), apercu);
    const double construction = millisecondes(chrono);
    dialogue.show();
    // The widgets are found by object name, and the scroll area by type. Renaming one in the
    // dialog makes the measure end with code 2 instead of reading a null pointer.
    const auto* vue = dialogue.findChild<QLabel*>(QStringLiteral("vueApercu"));
    const auto* imprimer = dialogue.findChild<QPushButton*>(QStringLiteral("cmdImprimer"));
    const auto* defilement = dialogue.findChild<QScrollArea*>();
    auto* pleineLargeur = dialogue.findChild<QToolButton*>(QStringLiteral("cmdPleineLargeur"));
    if (!vue || !imprimer || !defilement || !pleineLargeur)
        return 2;
    while (vue->pixmap().isNull() && chrono.elapsed() < 120000)
        QApplication::processEvents(QEventLoop::WaitForMoreEvents);
    const double premiere = millisecondes(chrono);
    // Code 3 tells a wait that ran out, here two minutes, from code 2, a dialog without the
    // expected widgets.
    if (vue->pixmap().isNull())
        return 3;
    // The width is read before the click, since the click replaces the image.
    const int largeurImage = vue->pixmap().width();
    // What the user does to see the sheet across the view: "Pleine largeur", timed to its new image.
    const qint64 premiereImage = vue->pixmap().cacheKey();
    QElapsedTimer clic;
    clic.start();
    pleineLargeur->click();
    // A pixmap's cache key changes with its content, so a different key means that a new image has
    // been put in place. If none came, the loop would end after two minutes and the figure would
    // be about that long.
    while (vue->pixmap().cacheKey() == premiereImage && clic.elapsed() < 120000)
        QApplication::processEvents(QEventLoop::WaitForMoreEvents);
    const double largeur = millisecondes(clic);
    double compte = 0;
    if (complet) {
        // This uses the clock started before the construction, so the time to the full count
        // includes the first sheet and the click. The limit is 21600000 ms, six hours.
        while (!imprimer->isEnabled() && chrono.elapsed() < 6 * 3600 * 1000)
            QApplication::processEvents(QEventLoop::WaitForMoreEvents);
        if (!imprimer->isEnabled())
            return 3;
        compte = millisecondes(chrono);
    }
    // Nine fields in a fixed order, which mesureApercu() reads by position and counts. Without the
    // full count the seventh is a plain 0, so the number of fields stays the same in both modes.
    std::printf("%.1f %.1f %d %d %.1f %d %.0f %d %ld\n", construction, premiere, largeurImage,
                defilement->viewport()->width(), largeur, vue->pixmap().width(), compte, dialogue.feuilles(),
                picMemoireKio());
    return 0;
}

// The planning of the whole job, which reads every byte: "seconds pages sheets peak-before peak-KiB".
int enfantPlanification(int argc, char* argv[], const QString& dossier) {
    // No widget is created here, so a QGuiApplication is enough and the peak memory is not raised
    // by the widgets' part of Qt.
    QGuiApplication application(argc, argv);
    const std::unique_ptr<TravailImpression> travail =
        travailSur(dossier, OptionsParDefaut(TypeSource::C), MiseEnPageParDefaut());
    // A peak does not come down again. It is read before the work to show how much was already
    // reached, and the work has a process to itself so that an earlier measure cannot hide its
    // own.
    const long avant = picMemoireKio();
    QElapsedTimer chrono;
    chrono.start();
    // A skipped file counts as a failure, since planning less than the whole source would give a
    // flattering time.
    if (!travail->planifieTout({}) || !travail->sautes().isEmpty())
        return 2;
    std::printf("%.2f %d %d %ld %ld\n", millisecondes(chrono) / 1000, travail->pages(), travail->feuilles(),
                avant, picMemoireKio());
    return 0;
}

// Notes when the print reaches its last sheet, so that what it does after can be told apart.
class SuiviChronometre : public SuiviImpression {
public:
    // Keeps a reference to the caller's clock, which must outlive this object. A restart of that
    // clock changes the origin of the times noted here.
    explicit SuiviChronometre(const QElapsedTimer& chrono) : chrono_(chrono) {}
    bool continuer(int, int, int) override {
        // Each call overwrites the time of the one before, so what remains is the last call.
        // Returning true lets the print go on.
        derniere_ = millisecondes(chrono_);
        return true;
    }
    double derniere() const { return derniere_; }

private:
    const QElapsedTimer& chrono_;
    double derniere_ = 0;
};

// The print of a range of sheets to PDF as the window makes it, its planning first and timed apart:
// "planning-s print-s last-page-s sheets peak-before peak-KiB".
int enfantImpression(int argc, char* argv[], const QString& dossier, const QString& pdf, int de, int a) {
    QGuiApplication application(argc, argv);
    const std::unique_ptr<TravailImpression> travail =
        travailSur(dossier, OptionsParDefaut(TypeSource::C), MiseEnPageParDefaut());
    const long avant = picMemoireKio();
    QElapsedTimer chrono;
    chrono.start();
    if (!travail->planifieTout({}))
        return 2;
    const double planification = millisecondes(chrono) / 1000;
    // Restarted so that the print's time leaves out the planning already done. It comes before the
    // print begins, and the follower reads this same clock.
    chrono.start();
    SuiviChronometre suivi(chrono);
    const BilanImpression bilan = ImprimeEnPdf(*travail, pdf, MiseEnPageParDefaut(), QStringLiteral("mesure"),
                                               ChoixFeuilles::plage(de, a), &suivi);
    if (bilan.echec || bilan.annule || !bilan.sautes.isEmpty())
        return 2;
    // The third figure is a part of the second: a print of 3.20 s whose last sheet came at 2.90 s
    // spent 0.30 s on what follows the sheets.
    std::printf("%.2f %.2f %.2f %d %ld %ld\n", planification, millisecondes(chrono) / 1000,
                suivi.derniere() / 1000, bilan.feuilles, avant, picMemoireKio());
    return 0;
}

// The figures a child prints on its line, or nothing when it failed.
QList<QByteArray> lanceEnfant(const QStringList& arguments) {
    // Runs this executable again in a child mode, whose option must be one that main() knows. The
    // child's errors go straight to the terminal and do not mix with the figures.
    QProcess processus;
    processus.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    processus.start(QCoreApplication::applicationFilePath(), arguments);
    // waitForFinished() also returns false when the process could not be started. The exit status
    // is tested beside the code because a crash has no meaningful code.
    if (!processus.waitForFinished(-1) || processus.exitStatus() != QProcess::NormalExit ||
        processus.exitCode() != 0) {
        std::fprintf(stderr, "bench_fenetres : %s a échoué (code %d)\n", qPrintable(arguments.join(' ')),
                     processus.exitCode());
        return {};
    }
    // A child that printed nothing still gives a list of one empty field, so callers compare the
    // size with the exact number they expect and not with zero.
    return processus.readAllStandardOutput().trimmed().split(' ');
}

// Counts the pages with an outside program, pdfinfo, and so does not rely on what the print says
// of itself. If that program is absent or fails, nothing matches and the result is 0, which the
// caller's comparison refuses.
int pagesPdf(const QString& pdf) {
    QProcess pdfinfo;
    pdfinfo.start(QStringLiteral("pdfinfo"), {pdf});
    pdfinfo.waitForFinished(-1);
    static const QRegularExpression pages(QStringLiteral("Pages:\\s+(\\d+)"));
    return pages.match(QString::fromUtf8(pdfinfo.readAllStandardOutput())).captured(1).toInt();
}

// From the KiB that a child prints to MiB: "524288" gives 512.
double mio(const QByteArray& kio) {
    return kio.toDouble() / 1024;
}

// Writes one large source, then measures it through children launched one after the other, so that
// they do not compete with each other. The files are in a temporary directory that is removed when
// the function returns, on a failure too.
int mesureApercu(qint64 mioSource, const QString& lieu, int executions) {
    QTemporaryDir racine(lieu + QStringLiteral("/brivelle-XXXXXX"));
    if (!racine.isValid())
        return 2;
    const QString dossier = racine.filePath(QStringLiteral("sources"));
    QDir().mkpath(dossier);
    const QString source = QDir(dossier).filePath(QStringLiteral("enorme.c"));
    QElapsedTimer chrono;
    chrono.start();
    // The shift turns MiB into bytes on a 64-bit value: 1024 gives 1073741824.
    const qint64 lignes = ecritGrosSource(source, mioSource << 20);
    if (lignes < 0) {
        std::fprintf(stderr, "bench_fenetres : %s n'a pas pu être écrit\n", qPrintable(source));
        return 2;
    }
    std::printf("Source de %.0f Mio, %lld lignes de C, écrite en %.1f s dans %s (restée dans le cache des "
                "pages : les mesures qui suivent lisent de la mémoire, non du disque)\n",
                double(QFileInfo(source).size()) / (1 << 20), static_cast<long long>(lignes),
                chrono.elapsed() / 1000.0, qPrintable(source));

    // The preview, each time in a fresh process: the first sheet.
    QList<double> premieres;
    QList<double> constructions;
    QList<double> largeurs;
    // Declared outside the loop because the widths and the peak memory printed below come from the
    // last round; the three durations are medians.
    QList<QByteArray> apercu;
    // As for the start-up, round 0 is a warm-up whose figures are dropped, though a failure in it
    // still ends the measure.
    for (int tour = 0; tour <= executions; ++tour) {
        apercu = lanceEnfant({QStringLiteral("--enfant-apercu"), dossier});
        if (apercu.size() != 9)
            return 2;
        if (tour > 0) {
            constructions.append(apercu[0].toDouble());
            premieres.append(apercu[1].toDouble());
            largeurs.append(apercu[4].toDouble());
        }
    }
    std::printf("Aperçu avant impression (%s), médianes de %d processus neufs après un d'échauffement :\n"
                "  construction du dialogue (le travail part)          %8.1f ms\n"
                "  de la construction à la 1re feuille dans vueApercu  %8.1f ms  (objectif : 200 ms)\n"
                "  cette image a %s px de large, pour une vue de %s px\n"
                "  puis « Pleine largeur » jusqu'à sa nouvelle image       %8.1f ms  (%s px de large)\n"
                "  pic de mémoire %.1f Mio\n",
                qPrintable(QGuiApplication::platformName()), executions, mediane(constructions),
                mediane(premieres), apercu[2].constData(), apercu[3].constData(), mediane(largeurs),
                apercu[5].constData(), mio(apercu[8]));

    // Once, the whole count, after which "Imprimer…" can be pressed.
    const QList<QByteArray> complet =
        lanceEnfant({QStringLiteral("--enfant-apercu"), dossier, QStringLiteral("--complet")});
    if (complet.size() != 9)
        return 2;
    std::printf("  jusqu'au compte des feuilles (%s feuilles, « Imprimer… » actif) %8.1f s ; pic de mémoire "
                "%.1f Mio\n",
                complet[7].constData(), complet[6].toDouble() / 1000, mio(complet[8]));

    const QList<QByteArray> plan = lanceEnfant({QStringLiteral("--enfant-planification"), dossier});
    if (plan.size() != 5)
        return 2;
    std::printf("Planification de tout le fichier (TravailImpression::planifieTout), processus à "
                "part :\n  %s pages, %s feuilles en %s s (%.0f Mio/s) ; pic de mémoire %.1f Mio (%.1f Mio "
                "avant la planification)\n",
                plan[1].constData(), plan[2].constData(), plan[0].constData(),
                double(mioSource) / plan[0].toDouble(), mio(plan[4]), mio(plan[3]));

    const QString pdf = racine.filePath(QStringLiteral("extrait.pdf"));
    const QList<QByteArray> impression =
        lanceEnfant({QStringLiteral("--enfant-impression"), dossier, pdf, QStringLiteral("1"),
                     QString::number(FeuillesImprimees)});
    if (impression.size() != 6)
        return 2;
    // Three numbers must agree further down: the sheets asked for, those the print announces and
    // the pages found in the PDF. A source too small to give 2000 sheets therefore ends in
    // failure.
    const int pagesLues = pagesPdf(pdf);
    std::printf("ImprimeEnPdf des feuilles 1 à %d (ChoixFeuilles), processus à part :\n"
                "  planification d'abord %s s, puis impression %s s dont %s s jusqu'à la dernière feuille "
                "demandée ;\n  %s feuilles annoncées, %d pages dans le PDF (%.1f Mio) ; pic de mémoire %.1f "
                "Mio (%.1f Mio avant)\n",
                FeuillesImprimees, impression[0].constData(), impression[1].constData(),
                impression[2].constData(), impression[3].constData(), pagesLues,
                double(QFileInfo(pdf).size()) / (1 << 20), mio(impression[5]), mio(impression[4]));
    if (pagesLues != impression[3].toInt() || pagesLues != FeuillesImprimees) {
        std::fprintf(stderr, "bench_fenetres : le PDF n'a pas les feuilles annoncées\n");
        return 2;
    }
    // The large file is deleted here, before the temporary directory goes, so that a removal that
    // fails gives an error code.
    if (!QFile::remove(source))
        return 2;
    std::printf("Source de %lld Mio supprimée.\n", static_cast<long long>(mioSource));
    return 0;
}

} // namespace

// Chooses a mode from the first argument. The modes with "fenetre" and "enfant" are those this
// program launches on itself, and each builds its own application object; the others are for the
// user.
int main(int argc, char* argv[]) {
    // The platform has to be chosen before an application object exists, and child processes
    // inherit the variable. With a DISPLAY this line leaves the choice to Qt, so that the start-up
    // can be measured on an X server.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    if (argc >= 2 && std::strcmp(argv[1], "--fenetre-nue") == 0)
        return fenetreNue(argc, argv);
    if (argc >= 3 && std::strcmp(argv[1], "--fenetre-brivelle") == 0)
        return fenetreBrivelle(argc, argv, QString::fromLocal8Bit(argv[2]));
    if (argc >= 3 && std::strcmp(argv[1], "--enfant-apercu") == 0)
        return enfantApercu(argc, argv, QString::fromLocal8Bit(argv[2]),
                            argc >= 4 && std::strcmp(argv[3], "--complet") == 0);
    if (argc >= 3 && std::strcmp(argv[1], "--enfant-planification") == 0)
        return enfantPlanification(argc, argv, QString::fromLocal8Bit(argv[2]));
    if (argc >= 6 && std::strcmp(argv[1], "--enfant-impression") == 0)
        return enfantImpression(argc, argv, QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]),
                                std::atoi(argv[4]), std::atoi(argv[5]));
    if (argc >= 2 && std::strcmp(argv[1], "--apercu") == 0) {
        // The preview is measured offscreen whatever the display.
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        QApplication application(argc, argv);
        // A size that is not a number reads as 0 and is raised to 1 MiB. Without an argument the
        // source is 1024 MiB.
        const qint64 taille = argc >= 3 ? std::max(1, std::atoi(argv[2])) : 1024;
        return mesureApercu(taille, argc >= 4 ? QString::fromLocal8Bit(argv[3]) : QDir::tempPath(), 5);
    }
    if (argc >= 2 && std::strcmp(argv[1], "--demarrage") == 0) {
        QApplication application(argc, argv);
        // At least five rounds, so that the median has something to choose from; eleven when no
        // number is given.
        return mesureDemarrage(argc >= 3 ? std::max(5, std::atoi(argv[2])) : 11);
    }
    // Reached by the directory and copy measures alone, which run offscreen even when there is a
    // display, unless the user has named a platform.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    // Text that is not a number gives 0 and leads to the usage message. "--sans-copie" thus has to
    // come after the number and the working directory, because the first two places are read as
    // those.
    const int nombre = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 100000;
    QTemporaryDir racine(argc > 2 ? QString::fromLocal8Bit(argv[2]) + QStringLiteral("/brivelle-XXXXXX")
                                  : QDir::tempPath() + QStringLiteral("/brivelle-XXXXXX"));
    if (!racine.isValid() || nombre <= 0) {
        std::fprintf(stderr,
                     "usage : bench_fenetres [nombre d'entrées] [dossier de travail] [--sans-copie]\n"
                     "        bench_fenetres --demarrage [exécutions]\n"
                     "        bench_fenetres --apercu [taille de la source en Mio] [dossier de travail]\n");
        return 2;
    }
    std::printf("Préparation de %d sous-répertoires et %d fichiers dans %s…\n", nombre, nombre,
                qPrintable(racine.path()));
    // The entries exist before the drive map is set and before a window is built. The directories
    // are for the list alone, while the files serve both the list and the copy.
    creeEntrees(racine.path() + QStringLiteral("/GRANDSDOSSIERS"), nombre, true);
    creeEntrees(racine.path() + QStringLiteral("/GRANDSFICHIERS"), nombre, false);
    QDir().mkpath(racine.path() + QStringLiteral("/COPIE"));
    definitCarteLecteurs({{QLatin1Char('C'), racine.path()}});

    mesureListeRepertoires(nombre);
    if (!QCoreApplication::arguments().contains(QStringLiteral("--sans-copie")))
        mesureCopie(nombre);
    return 0;
}
