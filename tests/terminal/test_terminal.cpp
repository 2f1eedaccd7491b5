// The commands of the terminal mode, run as a separate brivelle process with no display, each against the
// windows driven on the same tree: the same files, the same update-date file, the same messages.

#include "essaifenetres.h"
#include "montage.h"
#include "textepdf.h"
#include "travailcups.h"

#include "choiximpression.h"
#include "commandes/imprimetravail.h"
#include "commandes/preparationimpression.h"
#include "frmcopie.h"
#include "frmmain.h"
#include "impression/page/gabarit.h"
#include "impression/page/miseenpagefeuille.h"
#include "impression/page/optionsimpression.h"
#include "selecteurrepertoire.h"
#include "settings/configuration.h"
#include "settings/datemaj.h"
#include "settings/dateplancher.h"
#include "systeme/horloge.h"
#include "systeme/lecteurs.h"
#include "systeme/nomsnatifs.h"
#include "systeme/profil.h"
#include "systeme/systeme.h"
#include "terminal/lignedecommande.h"
#include "terminal/progression.h"

#include <QApplication>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QPrinter>
#include <QProcess>
#include <QRadioButton>
#include <QRegularExpression>
#include <QThread>
#include <QToolButton>

#include <cups/cups.h>
#include <gtest/gtest.h>

#include <csignal>
#include <fcntl.h>
#include <pty.h>
#include <sys/stat.h>
#include <unistd.h>

#include <functional>
#include <memory>
#include <optional>

namespace brivelle {
namespace {

// Local time, since QDateTime is given no time zone.
QDateTime le(int annee, int mois, int jour, int heure, int minute, int seconde = 0) {
    return QDateTime(QDate(annee, mois, jour), QTime(heure, minute, seconde));
}

// The page maps of the printed versions name each version by its size and the second of its print, which the
// terminal and the windows do not share to the second.
Instantane sansInstantDesPlans(Instantane etat) {
    // "\nversion 1234 1717243500\n" becomes "\nversion 1234 (impression)\n": the size is still
    // compared, only the instant is put aside.
    static const QRegularExpression version(QStringLiteral("\nversion (\\d+) \\d+\n"));
    for (auto it = etat.begin(); it != etat.end(); ++it)
        if (it.key().contains(QStringLiteral("/.brivelle-impressions/.pages/")))
            it.value() = QString::fromUtf8(it.value())
                             .replace(version, QStringLiteral("\nversion \\1 (impression)\n"))
                             .toUtf8();
    return etat;
}

// The tree every case starts from: C sources in src (one older than the floor, one newer, one of another
// extension, one hidden), Pascal sources in src/prog, an empty src/vide, and an older copy of outil.h.
void montageCommun(const Montage& m) {
    // The last destination is passed with a backslash already in it, which lecteur leaves as it
    // is. These keys make up the whole settings file, so a case that needs another section has to
    // add it afterwards.
    m.reglages({{"Type sources", "C"},
                {"Répertoire sources C", m.lecteur("src")},
                {"Répertoire destination C", m.lecteur("copie")},
                {"Répertoire sources PAS", m.lecteur("src")},
                {"Répertoire destination PAS", m.lecteur("copie\\pas")},
                {"Extensions C de liste", "c,h"},
                {"Extensions C de copie", "c,h"},
                {"Extensions PAS de liste", "pas,inc"},
                {"Extensions PAS de copie", "pas,inc"}});
    m.ecrit("src/main.c", "int main(void) { return 0; }\n", le(2000, 1, 2, 3, 4, 5));
    m.ecrit("src/outil.h", "/* café */\nint outil(int x);\n", le(2024, 5, 6, 7, 8, 9));
    m.ecrit("src/notes.txt", "rien à copier\n", le(2024, 5, 6, 7, 8, 9));
    m.ecrit("src/.cache.c", "caché\n", le(2024, 5, 6, 7, 8, 9));
    // The floor of the C copies. With 2020-01-01, outil.h of 2024 is taken and main.c of 2000 is
    // not, which is why a plain copy of this tree lists the single entry "N° 1 : outil.h".
    m.ecrit("src/@maj_c.dat", "#2020-01-01 00:00:00#\r\n", le(2020, 1, 1, 0, 0));
    m.ecrit("src/prog/unite.pas", "unit unite;\ninterface\nimplementation\nend.\n", le(2023, 3, 4, 5, 6, 7));
    m.ecrit("src/prog/calc.inc", "{ calculs }\n", le(1999, 12, 31, 23, 59, 59));
    m.ecrit("src/prog/lisez.txt", "?\n", le(2023, 3, 4, 5, 6, 7));
    m.creeRepertoire("src/vide");
    // Longer than the file that replaces it, 39 bytes against 30, so that a copy written over it
    // without cutting the end would show.
    m.ecrit("copie/outil.h", "une copie plus ancienne et plus longue\n", le(2019, 1, 1, 0, 0));
    // The Pascal copy directory must exist, as a copy directory that is missing is a failure with
    // a case of its own.
    m.creeRepertoire("copie/pas");
}

// Answers the copy window's print dialogue at once: a PDF file, with the options it was offered.
class ChoixPdf : public ChoixImpression {
public:
    bool choisit(QWidget*, QPrinter& imprimante, OptionsImpression&, const ApercuImpression&,
                 ChoixFeuilles&) override {
        imprimante.setOutputFormat(QPrinter::PdfFormat);
        imprimante.setOutputFileName(pdf);
        return true;
    }
    QString pdf;
};

// The windows on the same tree, driven as a user would: the reference of every command.
class Fenetres {
public:
    // The resets bracket the object's life: one before the tree's program directory is set, one
    // after the window is gone. The Montage is kept by reference and must outlive this object.
    explicit Fenetres(const Montage& m) : montage_(m) {
        reinitialiseSysteme();
        reinitialiseConfiguration();
        definitRepertoireProgramme(m.lecteur("prog"));
    }
    ~Fenetres() {
        // The window goes first, while the reporter it was given and the process-wide state are
        // still there.
        principale_.reset();
        reinitialiseSysteme();
        reinitialiseConfiguration();
    }

    // The main window as the program opens it; false when it would end the program.
    bool demarre() {
        principale_ = std::make_unique<frmMain>(rapporteur_);
        return principale_->demarre();
    }
    void type(const char* option) { principale_->findChild<QRadioButton*>(option)->click(); }
    void repertoire(const QString& relatif) {
        ASSERT_TRUE(principale_->selecteur().positionne(montage_.lecteur(relatif)));
    }
    void liste() { bouton(principale_.get(), "AniPushButtonListe")->click(); }
    // Copie, then OK in the copy window, after "Changer la date" when a floor is given (as typed there).
    void copie(const std::optional<QString>& depuis = std::nullopt) {
        bouton(principale_.get(), "AniPushButtonCopie")->click();
        copie_ = principale_->findChild<frmCopie*>();
        ASSERT_NE(copie_, nullptr);
        if (depuis)
            copie_->definitPlancher(LitDatePlancher(*depuis).value());
        bouton(copie_, "AniPushButtonOK")->click();
    }
    // Imprimer in the copy window, into that PDF.
    void imprime(const QString& pdf) {
        choix_.pdf = pdf;
        copie_->definitChoixImpression(&choix_);
        bouton(copie_, "AniPushButtonImprimer")->click();
    }

    RapporteurEssai& rapporteur() { return rapporteur_; }
    const Montage& montage() const { return montage_; }

private:
    static QToolButton* bouton(QWidget* fenetre, const char* nom) {
        auto* trouve = fenetre->findChild<QToolButton*>(QString::fromLatin1(nom));
        // Throws rather than returning null, so that a renamed button fails the case with the
        // button's name in the report.
        if (!trouve)
            throw std::runtime_error(nom);
        return trouve;
    }

    const Montage& montage_;
    RapporteurEssai rapporteur_;
    ChoixPdf choix_;
    // Declared after the reporter and the print choice, so that it would be destroyed before them
    // even without the explicit reset in the destructor.
    std::unique_ptr<frmMain> principale_;
    // Not owned: it belongs to the main window and is null until copie has run.
    frmCopie* copie_ = nullptr;
};

// What the terminal writes for the messages the windows showed: each text on the standard error, a box's own
// title before it, a line broken by a lone carriage return broken by a newline, a name in its own bytes.
QByteArray commeAuTerminal(const std::vector<RapporteurEnregistreur::Message>& messages) {
    QByteArray octets;
    for (const auto& message : messages) {
        // A message titled "Config" with the text "a\rb" gives "Config : a", a newline, then "b"
        // and a newline; under the program's own title the text stands alone.
        QString texte = message.titre == TitreProgramme
                            ? message.texte
                            : message.titre + QStringLiteral(" : ") + message.texte;
        texte.replace(QLatin1Char('\r'), QLatin1Char('\n'));
        octets += versNatif(texte) + '\n';
    }
    return octets;
}

// The pages of every PDF of the tree, the time of printing put aside.
QMap<QString, QStringList> textesPdf(const Montage& m) {
    // "Imprimé le 06/05/2024 07:08" becomes "Imprimé le …" on both sides, since the two prints may
    // fall in different minutes.
    static const QRegularExpression heure(QStringLiteral("Imprimé le \\d\\d/\\d\\d/\\d{4} \\d\\d:\\d\\d"));
    QMap<QString, QStringList> textes;
    QDirIterator it(m.racine(), {QStringLiteral("*.pdf")}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        // The full path is the key. The terminal and the windows work under the same root, so
        // their maps compare directly, and the caller also uses the key as the path expected on
        // the standard output.
        const QString chemin = it.next();
        QStringList pages = pagesPdf(chemin);
        for (QString& page : pages)
            page.replace(heure, QStringLiteral("Imprimé le …"));
        textes.insert(chemin, pages);
    }
    return textes;
}

// The date a run recorded in an update-date file of the tree, if it recorded one.
std::optional<QDateTime> dateEcrite(const Instantane& avant, const Instantane& apres) {
    // A date file made by the run counts too, since a missing entry in avant reads as empty. A
    // directory standing under that name is "/" on both sides and is passed over. The first
    // changed file in path order is the one returned.
    for (auto it = apres.keyValueBegin(); it != apres.keyValueEnd(); ++it) {
        if (it->first.section(QLatin1Char('/'), -1).startsWith(QStringLiteral("@maj_")) &&
            avant.value(it->first) != it->second)
            return litFormeActuelle(it->second);
    }
    return std::nullopt;
}

QString derniereLigne(const QByteArray& octets) {
    // Trimmed first: the output ends with a newline, after which the last section would be empty.
    // With a PDF print, that line is the path of the file.
    return QString::fromUtf8(octets).trimmed().section(QLatin1Char('\n'), -1);
}

struct Cas {
    const char* nom = "";
    // Beyond the common tree.
    std::function<void(const Montage&)> prepare = {};
    std::function<QStringList(const Montage&)> arguments = {};
    // Where the command runs, in the tree.
    const char* repertoire = "";
    int statut = 0;
    // What a user does in the windows for the same; empty when they have nothing alike.
    std::function<void(Fenetres&, const Execution&)> fenetres = {};
    // Otherwise the standard error, exactly.
    std::function<QString(const Montage&)> erreurs = {};
    // Anything more to look at.
    std::function<void(const Montage&, const Execution&)> verifie = {};
    // Run in the child before the program starts (made before the fork), such as entering a directory whose
    // name is not UTF-8, which no argument can carry.
    std::function<std::function<void()>(const Montage&)> dansLEnfant = {};
};

// Found by googletest through argument-dependent lookup; a failing case then shows its name
// instead of the raw bytes of the structure.
void PrintTo(const Cas& cas, std::ostream* flux) {
    *flux << cas.nom;
}

// For rows that start from the common tree as it is, since Commande calls prepare without testing
// it.
const auto rien = [](const Montage&) {};

// A name whose bytes are not UTF-8, as a file saved on an old system may have: "café.c" in Latin-1.
const QByteArray NomLatin1 = QByteArray("caf\xe9.c");

// The name reaches open as the bytes given, with no conversion through QString, so that a name
// that is not UTF-8 or that holds a newline lands on the disk exactly as written here.
void ecritBrut(const Montage& m, const char* repertoire, const QByteArray& nom, const QByteArray& contenu) {
    const QByteArray chemin = QFile::encodeName(m.natif(QString::fromLatin1(repertoire))) + '/' + nom;
    const int fd = ::open(chemin.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::write(fd, contenu.constData(), size_t(contenu.size())), contenu.size());
    ::close(fd);
}

QByteArray litBrut(const Montage& m, const char* repertoire, const QByteArray& nom) {
    const QByteArray chemin = QFile::encodeName(m.natif(QString::fromLatin1(repertoire))) + '/' + nom;
    QByteArray contenu(4096, '\0');
    const int fd = ::open(chemin.constData(), O_RDONLY);
    if (fd < 0)
        return {};
    const ssize_t n = ::read(fd, contenu.data(), size_t(contenu.size()));
    ::close(fd);
    return contenu.left(std::max<ssize_t>(n, 0));
}
// Twenty-two names of 200 bytes: a path beyond PATH_MAX (4096) whose every name is allowed.
const QString NomTropLong = QStringList(22, QString(200, QLatin1Char('a'))).join(QLatin1Char('/'));

QStringList args(std::initializer_list<QString> liste) {
    return QStringList(liste);
}
// What liste and copie say when the kind's copy directory was never chosen.
QString refusCopieParDefaut(const Montage& m, const QString& cle) {
    const QString type = cle.section(QLatin1Char(' '), -1);
    return QStringLiteral(
               "Le répertoire de copie du type %1 n'a pas été choisi (il vaut «\u00a0%2\u00a0», la racine du "
               "système)\u00a0: rien n'est écrit.\nChoisissez-le avec «\u00a0brivelle config --type %5 "
               "--copie "
               "RÉPERTOIRE\u00a0», dans la fenêtre Config ou, dans %3, par la clé %4.\n")
        .arg(type, type == QLatin1String("C") ? QStringLiteral("c:\\") : QStringLiteral("C:\\"),
             m.natif(QStringLiteral("prog/brivelle.ini")), cle, type.toLower());
}
// A first run from a terminal names the command that sets the directories, not a window.
QString premierLancement(const Montage& m) {
    return QStringLiteral(
               "Le fichier d'initialisation n'existe pas\u00a0: il est créé avec les valeurs par "
               "défaut, dans %1.\nRéglez les répertoires de chaque type avec «\u00a0brivelle config "
               "--type c --source RÉPERTOIRE --copie RÉPERTOIRE\u00a0».\n")
        .arg(m.natif(QStringLiteral("prog/brivelle.ini")));
}
// What a print to a queue that CUPS does not know says, before anything is done.
QString imprimanteInconnue(const char* file) {
    return QStringLiteral("L'imprimante « %1 » est inconnue du service d'impression (CUPS) : rien n'a été "
                          "imprimé. « lpstat -e » donne les noms des imprimantes.\n")
        .arg(QLatin1String(file));
}
QString utilisation(const QString& texte) {
    return texte + QStringLiteral("\nEssayez «\u00a0brivelle --help\u00a0».\n");
}
// The check list's entries, the way the copy prints them.
QByteArray entrees(const RapporteurEnregistreur& rapporteur) {
    QByteArray octets;
    for (const QString& entree : rapporteur.entrees)
        octets += versNatif(entree) + '\n';
    return octets;
}

// Non-default print options, so that the terminal is seen to use the ones the settings keep.
void optionsImpression(const Montage& m) {
    // Saved from this process into the tree's brivelle.ini, where the separate program reads them.
    // Cases call this while preparing, before the first snapshot, so the options belong to the
    // state that the windows start from as well.
    OptionsImpression options = OptionsParDefaut(TypeSource::C);
    options.numerosLignes = false;
    options.taillePolice = 11;
    reinitialiseSysteme();
    ASSERT_TRUE(SauveOptionsImpression(m.cheminReglages(), TypeSource::C, options));
}

// The [Impression] options of the C kind as the settings keep them, changed by `change`: a run's own options
// are seen to win over them.
void reglagesImpression(const Montage& m, const std::function<void(OptionsImpression&)>& change) {
    OptionsImpression options = OptionsParDefaut(TypeSource::C);
    change(options);
    reinitialiseSysteme();
    ASSERT_TRUE(SauveOptionsImpression(m.cheminReglages(), TypeSource::C, options));
    m.creeRepertoire("sorties");
}

// A source of that many short lines: more than a page holds in two pages per sheet, less than two.
QByteArray lignesDeCode(int nombre) {
    QByteArray code;
    for (int i = 1; i <= nombre; ++i)
        code += "int ligne" + QByteArray::number(i) + " = " + QByteArray::number(i) + ";\n";
    return code;
}

bool paysage(const QString& pdf) {
    const QSizeF taille = taillePagePdf(pdf);
    return taille.width() > taille.height();
}

const Cas TousLesCas[] = {
    // liste: the kind and directory of the settings, and each form of path.
    {"liste_type_et_repertoire_des_reglages", rien, [](const Montage&) { return args({"liste"}); }, "", 0,
     [](Fenetres& f, const Execution&) { f.liste(); }},
    {"liste_pascal_du_repertoire_de_travail", rien,
     [](const Montage&) {
         return args({"liste", "--type", "pas", "."});
     },
     "src/prog", 0,
     [](Fenetres& f, const Execution&) {
         f.type("optTypesourcePAS");
         f.repertoire("src/prog");
         f.liste();
     }},
    {"liste_type_court", rien,
     [](const Montage&) {
         return args({"liste", "-tpas", "."});
     },
     "src/prog", 0,
     [](Fenetres& f, const Execution&) {
         f.type("optTypesourcePAS");
         f.repertoire("src/prog");
         f.liste();
     }},
    {"liste_chemin_avec_lecteur", rien,
     [](const Montage& m) {
         return args({"liste", "--type=PAS", "c" + m.lecteur("src/prog").mid(1)});
     },
     "", 0,
     [](Fenetres& f, const Execution&) {
         f.type("optTypesourcePAS");
         f.repertoire("src/prog");
         f.liste();
     }},
    {"liste_chemin_du_systeme_replie", rien,
     [](const Montage& m) {
         return args({"liste", m.natif("src/prog/../")});
     },
     "", 0, [](Fenetres& f, const Execution&) { f.liste(); }},
    {"liste_sans_extension_de_liste", rien,
     [](const Montage&) {
         return args({"liste", "--type", "pas"});
     },
     "", 1,
     [](Fenetres& f, const Execution&) {
         f.type("optTypesourcePAS");
         f.liste();
     }},
    {"liste_repertoire_vide", rien,
     [](const Montage&) {
         return args({"liste", "src/vide"});
     },
     "", 1,
     [](Fenetres& f, const Execution&) {
         f.repertoire("src/vide");
         f.liste();
     }},
    // A first run or a copy directory left at "c:\\" (the system's root): nothing written, unlike the
    // windows.
    {"liste_premier_lancement",
     [](const Montage& m) { m.retire("prog/brivelle.ini"); },
     [](const Montage& m) {
         return args({"liste", m.lecteur("src/prog")});
     },
     "",
     2,
     {},
     [](const Montage& m) {
         return premierLancement(m) + refusCopieParDefaut(m, QStringLiteral("Répertoire destination C"));
     }},
    // A trial writes nothing at all, not even the first run's settings.
    {"copie_essai_premier_lancement",
     [](const Montage& m) { m.retire("prog/brivelle.ini"); },
     [](const Montage&) {
         return args({"copie", "-n"});
     },
     "",
     2,
     {},
     [](const Montage& m) {
         return QStringLiteral(
                    "Le fichier d'initialisation n'existe pas\u00a0: il serait créé avec les valeurs par "
                    "défaut, dans %1 (essai\u00a0: rien n'est écrit).\nRéglez les répertoires de chaque type "
                    "avec «\u00a0brivelle config --type c --source RÉPERTOIRE --copie RÉPERTOIRE\u00a0».\n")
                    .arg(m.natif(QStringLiteral("prog/brivelle.ini"))) +
                refusCopieParDefaut(m, QStringLiteral("Répertoire destination C"));
     },
     [](const Montage& m, const Execution&) {
         EXPECT_FALSE(QFileInfo::exists(m.natif("prog/brivelle.ini")));
     }},
    // A print with no destination of its own writes its PDF into the copy directory: not into the root
    // either.
    {"imprime_premier_lancement",
     [](const Montage& m) { m.retire("prog/brivelle.ini"); },
     [](const Montage&) {
         return args({"imprime", "src/main.c"});
     },
     "",
     2,
     {},
     [](const Montage& m) {
         return premierLancement(m) + refusCopieParDefaut(m, QStringLiteral("Répertoire destination C"));
     }},
    {"imprime_changements_du_repertoire_de_copie_par_defaut",
     [](const Montage& m) {
         m.reglages({{QStringLiteral("Répertoire destination PAS"), QStringLiteral("C:\\")}});
     },
     [](const Montage&) {
         return args({"imprime", "--changements", "-t", "pas", "--pdf", "x.pdf"});
     },
     "",
     2,
     {},
     [](const Montage& m) { return refusCopieParDefaut(m, QStringLiteral("Répertoire destination PAS")); }},
    // Given a PDF, or a copy directory to catch up, a first run prints: nothing goes where it was not asked.
    {"imprime_premier_lancement_dans_un_pdf_donne",
     [](const Montage& m) {
         m.retire("prog/brivelle.ini");
         m.creeRepertoire("sorties");
     },
     [](const Montage&) {
         return args({"imprime", "--pdf", "sorties/p.pdf", "src/main.c"});
     },
     "",
     0,
     {},
     {},
     [](const Montage& m, const Execution& e) {
         EXPECT_EQ(derniereLigne(e.sortie), m.natif("sorties/p.pdf"));
         EXPECT_EQ(pagesPdf(m.natif("sorties/p.pdf")).size(), 1);
     }},
    // Setting the directories on a first run writes the file once, with them, and needs no word about it;
    // refused, it writes nothing at all.
    {"config_premier_lancement",
     [](const Montage& m) { m.retire("prog/brivelle.ini"); },
     [](const Montage& m) {
         return args({"config", "--type", "c", "--source", m.natif("src"), "--copie", m.natif("copie")});
     },
     "",
     0,
     {},
     [](const Montage&) { return QString(); },
     [](const Montage& m, const Execution&) {
         const QString reglages = QString::fromUtf8(m.lit("prog/brivelle.ini"));
         EXPECT_TRUE(reglages.startsWith(QStringLiteral("[Initialisations]\r\nType sources=C   \r\n")))
             << reglages.toStdString();
         EXPECT_TRUE(
             reglages.contains(QStringLiteral("Répertoire destination C=%1\r\n").arg(m.lecteur("copie"))))
             << reglages.toStdString();
         EXPECT_TRUE(reglages.contains(QStringLiteral("Répertoire destination PAS=c:\\\r\n")))
             << reglages.toStdString();
     }},
    {"config_premier_lancement_refuse",
     [](const Montage& m) { m.retire("prog/brivelle.ini"); },
     [](const Montage& m) {
         return args({"config", "--copie", m.natif("absent")});
     },
     "",
     2,
     {},
     [](const Montage& m) {
         return QStringLiteral("Le répertoire %1 n'existe pas\u00a0; les réglages n'ont pas changé.\n")
             .arg(m.lecteur("absent"));
     },
     [](const Montage& m, const Execution&) {
         EXPECT_FALSE(QFileInfo::exists(m.natif("prog/brivelle.ini")));
     }},
    {"config_affiche_premier_lancement",
     [](const Montage& m) { m.retire("prog/brivelle.ini"); },
     [](const Montage&) { return args({"config"}); },
     "",
     0,
     {},
     [](const Montage& m) { return premierLancement(m); },
     [](const Montage& m, const Execution& e) {
         EXPECT_TRUE(QString::fromUtf8(e.sortie).contains(QStringLiteral("\nC\u00a0: source c:\\\u00a0;")))
             << e.sortie.toStdString();
         EXPECT_TRUE(m.lit("prog/brivelle.ini").startsWith("[Initialisations]\r\n"));
     }},
    // The settings from a terminal: shown, then set as the Config window sets them.
    {"config_affiche",
     rien,
     [](const Montage&) { return args({"config"}); },
     "",
     0,
     {},
     [](const Montage&) { return QString(); },
     [](const Montage& m, const Execution& e) {
         const QString sortie = QString::fromUtf8(e.sortie);
         EXPECT_TRUE(sortie.contains(QStringLiteral("\nType par défaut\u00a0: C\n")))
             << e.sortie.toStdString();
         EXPECT_TRUE(sortie.contains(
             QStringLiteral("\nC\u00a0: source %1\u00a0; copie %2\u00a0; extensions de liste c,h\u00a0; "
                            "extensions de copie c,h\n")
                 .arg(m.lecteur("src"), m.lecteur("copie"))))
             << e.sortie.toStdString();
     }},
    {"config_choisit_la_copie",
     rien,
     [](const Montage& m) {
         return args(
             {"config", "-t", "pas", "--copie", m.natif("copie/pas"), "--extensions-copie", "pas,inc,dpr"});
     },
     "",
     0,
     {},
     [](const Montage&) { return QString(); },
     [](const Montage& m, const Execution&) {
         const QString reglages = QString::fromUtf8(m.lit("prog/brivelle.ini"));
         EXPECT_TRUE(reglages.contains(
             QStringLiteral("Répertoire destination PAS=%1\r\n").arg(m.lecteur("copie/pas"))))
             << reglages.toStdString();
         EXPECT_TRUE(reglages.contains(QStringLiteral("Extensions PAS de copie=pas,inc,dpr\r\n")))
             << reglages.toStdString();
         EXPECT_TRUE(
             reglages.contains(QStringLiteral("Répertoire destination C=%1\r\n").arg(m.lecteur("copie"))))
             << reglages.toStdString();
     }},
    {"config_repertoire_absent",
     rien,
     [](const Montage& m) {
         return args({"config", "--copie", m.natif("absent")});
     },
     "",
     2,
     {},
     [](const Montage& m) {
         return QStringLiteral("Le répertoire %1 n'existe pas\u00a0; les réglages n'ont pas changé.\n")
             .arg(m.lecteur("absent"));
     }},
    // The settings file keeps a value as one line of UTF-8 text: a directory or extensions it could not give
    // back exactly are refused, and nothing is written (the file stays as it was).
    {"config_repertoire_saut_de_ligne",
     [](const Montage& m) { m.creeRepertoire("deux\nlignes"); },
     [](const Montage& m) {
         return args({"config", "--copie", m.natif("deux\nlignes")});
     },
     "",
     2,
     {},
     [](const Montage& m) {
         return QStringLiteral(
                    "Le répertoire %1 ne peut pas être enregistré tel quel dans les réglages (son nom "
                    "contient un saut de ligne)\u00a0; les réglages n'ont pas changé.\n")
             .arg(m.lecteur("deux?lignes"));
     }},
    {"config_repertoire_espace_finale",
     [](const Montage& m) { m.creeRepertoire("copie "); },
     [](const Montage& m) {
         return args({"config", "--copie", m.natif("copie ")});
     },
     "",
     2,
     {},
     [](const Montage& m) {
         return QStringLiteral(
                    "Le répertoire %1 ne peut pas être enregistré tel quel dans les réglages (son nom "
                    "finit par une espace ou une tabulation)\u00a0; les réglages n'ont pas changé.\n")
             .arg(m.lecteur("copie "));
     }},
    {"config_repertoire_latin1",
     [](const Montage& m) { ASSERT_EQ(::mkdir(QFile::encodeName(m.natif("src")) + "/caf\xe9", 0755), 0); },
     [](const Montage&) {
         return args({"config", "--source", "."});
     },
     "",
     2,
     {},
     [](const Montage& m) {
         // The name as its own bytes, which the comparison reads as UTF-8 as it reads the standard error.
         return QString::fromUtf8(
             QStringLiteral("Le répertoire %1\\caf\u00e9 ne peut pas être enregistré tel "
                            "quel dans les réglages (son nom contient des octets qui ne "
                            "sont pas du texte UTF-8)\u00a0; les réglages n'ont pas "
                            "changé.\n")
                 .arg(m.lecteur("src"))
                 .toUtf8()
                 .replace("caf\xc3\xa9", "caf\xe9"));
     },
     // A name that is not UTF-8 is one the tree's own clean-up cannot remove.
     [](const Montage& m, const Execution&) {
         EXPECT_EQ(::rmdir((QFile::encodeName(m.natif("src")) + "/caf\xe9").constData()), 0);
     },
     [](const Montage& m) -> std::function<void()> {
         const QByteArray dossier = QFile::encodeName(m.natif("src")) + "/caf\xe9";
         return [dossier] {
             if (::chdir(dossier.constData()) != 0)
                 ::_exit(99);
         };
     }},
    // A name longer than the system takes: the reason, not « n'existe pas ».
    {"config_repertoire_nom_trop_long",
     rien,
     [](const Montage& m) {
         return args({"config", "--copie", m.natif(QStringLiteral("src/") + NomTropLong)});
     },
     "",
     2,
     {},
     [](const Montage& m) {
         return QStringLiteral(
                    "Le répertoire %1 ne peut pas être choisi\u00a0: nom trop long\u00a0; les réglages "
                    "n'ont pas changé.\n")
             .arg(m.lecteur(QStringLiteral("src/") + NomTropLong));
     }},
    {"config_extensions_saut_de_ligne",
     rien,
     [](const Montage&) {
         return args({"config", "--extensions-copie", "c\nRépertoire destination C=/tmp"});
     },
     "",
     2,
     {},
     [](const Montage&) {
         return QStringLiteral(
             "Les extensions «\u00a0c?Répertoire destination C=/tmp\u00a0» ne peuvent pas être "
             "enregistrées telles quelles dans les réglages (elles contiennent un saut de "
             "ligne)\u00a0; les réglages n'ont pas changé.\n");
     }},
    {"copie_repertoire_de_copie_par_defaut",
     [](const Montage& m) {
         m.reglages({{QStringLiteral("Répertoire destination PAS"), QStringLiteral(" C:\\ ")}});
     },
     [](const Montage&) {
         return args({"copie", "-t", "pas", "src/prog"});
     },
     "",
     2,
     {},
     [](const Montage& m) { return refusCopieParDefaut(m, QStringLiteral("Répertoire destination PAS")); }},
    {"liste_repertoire_de_copie_absent", [](const Montage& m) { m.retire("copie"); },
     [](const Montage&) { return args({"liste"}); }, "", 2, [](Fenetres& f, const Execution&) { f.liste(); }},
    {"liste_repertoire_absent",
     rien,
     [](const Montage&) {
         return args({"liste", "absent"});
     },
     "",
     2,
     {},
     [](const Montage& m) {
         return QStringLiteral("Le fichier de liste @lst_c.doc n'a pas été écrit.\nImpossible d'ouvrir le "
                               "répertoire %1 : fichier ou répertoire introuvable\n")
             .arg(m.lecteur("absent"));
     }},

    // copie: the floor of the update-date file or of --depuis, and what can go wrong.
    {"copie_depuis_le_fichier_de_date", rien, [](const Montage&) { return args({"copie"}); }, "", 0,
     [](Fenetres& f, const Execution&) { f.copie(); }},
    {"copie_depuis_une_date_donnee", rien,
     [](const Montage&) {
         // Read as day, month, year: 2 January 2000 at 03:04. That is five seconds before the date
         // of main.c, 03:04:05, so a file that the 2020 floor leaves out now lies above the floor.
         return args({"copie", "--depuis", "02/01/00 03:04"});
     },
     "", 0, [](Fenetres& f, const Execution&) { f.copie(QStringLiteral("02/01/00 03:04")); }},
    // The same dates as a script writes them.
    {"copie_depuis_une_date_iso", rien,
     [](const Montage&) {
         // The same moment as in the case above, year first; the windows are given it in their own
         // form.
         return args({"copie", "--depuis", "2000-01-02 03:04"});
     },
     "", 0, [](Fenetres& f, const Execution&) { f.copie(QStringLiteral("02/01/00 03:04")); }},
    {"copie_depuis_un_jour_iso", rien,
     [](const Montage&) {
         // A day alone means its midnight: 2024-05-06 is the window's 06/05/24 00:00, and outil.h,
         // dated 07:08:09 that day, comes after it.
         return args({"copie", "--depuis=2024-05-06"});
     },
     "", 0, [](Fenetres& f, const Execution&) { f.copie(QStringLiteral("06/05/24 00:00")); }},
    {"copie_pascal_d_un_ancien_fichier_de_date",
     [](const Montage& m) {
         // Raw bytes instead of the text between # signs used in the common tree. Files, messages
         // and the date written afterwards must match those of the windows.
         m.ecrit("src/prog/@maj_pas.dat", QByteArray::fromHex("cb070c00180012001e000500"),
                 le(1995, 12, 24, 0, 0));
     },
     [](const Montage&) {
         return args({"copie", "--type", "pas", "."});
     },
     "src/prog", 0,
     [](Fenetres& f, const Execution&) {
         f.type("optTypesourcePAS");
         f.repertoire("src/prog");
         f.copie();
     }},
    {"copie_d_un_nom_qui_n_est_pas_de_l_utf8",
     [](const Montage& m) { ecritBrut(m, "src", NomLatin1, "/* écrit en Latin-1 */\n"); },
     [](const Montage&) { return args({"copie"}); },
     "",
     0,
     [](Fenetres& f, const Execution&) { f.copie(); },
     {},
     [](const Montage& m, const Execution& e) {
         // Compared as bytes: the name has to appear on the output as it is on the disk, its
         // single byte for the accented letter included.
         EXPECT_TRUE(e.sortie.contains(QByteArray(" : ") + NomLatin1 + '\n')) << e.sortie.toStdString();
         EXPECT_EQ(litBrut(m, "copie", NomLatin1), "/* écrit en Latin-1 */\n");
     }},
    {"copie_rien_de_nouveau",
     [](const Montage& m) { m.ecrit("src/@maj_c.dat", "#2030-01-01 00:00:00#\r\n", le(2030, 1, 1, 0, 0)); },
     [](const Montage&) { return args({"copie"}); }, "", 1, [](Fenetres& f, const Execution&) { f.copie(); }},
    {"copie_repertoire_de_copie_absent", [](const Montage& m) { m.retire("copie"); },
     [](const Montage&) { return args({"copie"}); }, "", 2, [](Fenetres& f, const Execution&) { f.copie(); }},
    {"copie_fichier_de_date_impossible_a_ecrire",
     [](const Montage& m) {
         // A directory under the date file's name keeps the file from being replaced. The case has
         // a windows side, so what this failure leaves in the tree is compared with theirs instead
         // of being expected untouched.
         m.retire("src/@maj_c.dat");
         m.creeRepertoire("src/@maj_c.dat");
     },
     [](const Montage&) { return args({"copie"}); }, "", 2, [](Fenetres& f, const Execution&) { f.copie(); }},
    {"copie_repertoire_absent",
     rien,
     [](const Montage& m) {
         return args({"copie", m.natif("absent")});
     },
     "",
     2,
     {},
     [](const Montage& m) {
         return QStringLiteral(
                    "Aucun fichier n'a été copié.\nImpossible d'ouvrir le répertoire %1 : fichier ou "
                    "répertoire introuvable\n")
             .arg(m.lecteur("absent"));
     }},

    // copie --imprime and imprime: the PDF written as the copy window's Imprimer writes it.
    {"copie_et_impression_dans_le_pdf_propose",
     [](const Montage& m) {
         optionsImpression(m);
         // A listing already present in the copy directory, so that the terminal and the copy
         // window are seen to treat it alike when they print.
         m.ecrit("copie/@lst_c.doc", "     Fichiers du répertoire C:\\\r\n", le(2020, 2, 3, 4, 5));
     },
     [](const Montage&) {
         return args({"copie", "--imprime"});
     },
     "",
     0,
     [](Fenetres& f, const Execution& terminal) {
         f.copie();
         f.imprime(derniereLigne(terminal.sortie));
     },
     {},
     [](const Montage& m, const Execution& e) {
         // A name such as impression_c_2024-05-06_0708.pdf directly in the copy directory. The
         // directory is escaped because its path may hold characters with a meaning in a pattern.
         EXPECT_TRUE(QRegularExpression(QStringLiteral("^%1/impression_c_\\d{4}-\\d\\d-\\d\\d_\\d{4}\\.pdf$")
                                            .arg(QRegularExpression::escape(m.natif("copie"))))
                         .match(derniereLigne(e.sortie))
                         .hasMatch())
             << derniereLigne(e.sortie).toStdString();
     }},
    {"copie_et_impression_dans_un_pdf_donne",
     [](const Montage& m) {
         optionsImpression(m);
         // The directory of the PDF has to be there beforehand; the case of a missing one, further
         // down, expects a failure.
         m.creeRepertoire("sorties");
     },
     [](const Montage&) {
         return args({"copie", "--imprime", "--pdf", "sorties/copie.pdf"});
     },
     "",
     0,
     [](Fenetres& f, const Execution& terminal) {
         f.copie();
         f.imprime(derniereLigne(terminal.sortie));
     },
     {},
     [](const Montage& m, const Execution& e) {
         // The relative path given is printed back in full, from the directory the command ran in.
         EXPECT_EQ(derniereLigne(e.sortie), m.natif("sorties/copie.pdf"));
         const QStringList pages = pagesPdf(m.natif("sorties/copie.pdf"));
         // One page, as only outil.h is newer than the floor. An ASSERT, because the next line
         // reads the first page.
         ASSERT_EQ(pages.size(), 1);
         EXPECT_TRUE(pages[0].contains(QStringLiteral("int outil(int x);")));
     }},
    {"copie_et_pdf_impossible_a_ecrire", optionsImpression,
     [](const Montage& m) {
         return args({"copie", "--imprime", "--pdf", m.natif("absent/copie.pdf")});
     },
     "", 2,
     [](Fenetres& f, const Execution&) {
         // The copy succeeds and only the print fails, in the windows as in the terminal. The tree
         // is therefore compared with theirs, new copies included, although the status is 2.
         f.copie();
         f.imprime(f.montage().natif("absent/copie.pdf"));
     }},
    // A folder is no PDF: said in French, as the system says it.
    {"imprime_pdf_qui_est_un_repertoire",
     [](const Montage& m) { m.creeRepertoire("sorties"); },
     [](const Montage&) {
         return args({"imprime", "--pdf", "sorties", "src/main.c"});
     },
     "",
     2,
     {},
     [](const Montage& m) {
         return QStringLiteral("Le fichier PDF « %1 » n'a pas pu être écrit.\nc'est un répertoire\n")
             .arg(m.lecteur("sorties"));
     }},
    {"copie_et_impression_sur_une_file_cups",
     rien,
     [](const Montage&) {
         // Needs a CUPS queue of this name that accepts jobs on the machine running the tests.
         return args({"copie", "--imprime", "--imprimante", "brivelle-pdf"});
     },
     "",
     0,
     {},
     {},
     [](const Montage&, const Execution& e) {
         EXPECT_EQ(e.sortie, "N° 1 : outil.h\n");
         // The job number comes from the print server and changes from one run to the next, so any
         // positive number will do.
         EXPECT_TRUE(QRegularExpression(QStringLiteral("^1 fichier et 1 page envoyés à l'imprimante "
                                                       "« brivelle-pdf » \\(travail n° [1-9][0-9]*\\)\\.\n$"))
                         .match(QString::fromUtf8(e.erreurs))
                         .hasMatch())
             << e.erreurs.toStdString();
     }},
    // The print options of the command line, for that run only: what they change is on the paper, and
    // brivelle.ini is left as it was (the check of every case).
    {"imprime_deux_pages_par_feuille",
     [](const Montage& m) {
         reglagesImpression(m, [](OptionsImpression&) {});
         m.ecrit("src/long.c", lignesDeCode(80), QDateTime());
     },
     [](const Montage&) {
         return args({"imprime", "--pdf", "sorties/d.pdf", "--deux-pages", "src/long.c"});
     },
     "",
     0,
     {},
     [](const Montage& m) {
         return QStringLiteral("1 fichier et 2 pages imprimés dans «\u00A0%1\u00A0».\n")
             .arg(m.lecteur("sorties/d.pdf"));
     },
     [](const Montage& m, const Execution&) {
         const QStringList feuilles = pagesPdf(m.natif("sorties/d.pdf"));
         ASSERT_EQ(feuilles.size(), 1);
         EXPECT_TRUE(feuilles[0].contains(QStringLiteral("Page 1 / 2"))) << feuilles[0].toStdString();
         EXPECT_TRUE(feuilles[0].contains(QStringLiteral("Page 2 / 2"))) << feuilles[0].toStdString();
         EXPECT_TRUE(paysage(m.natif("sorties/d.pdf")));
     }},
    {"imprime_une_page_malgre_les_reglages",
     [](const Montage& m) {
         reglagesImpression(m, [](OptionsImpression& o) { o.deuxPagesParFeuille = true; });
         m.ecrit("src/long.c", lignesDeCode(80), QDateTime());
     },
     [](const Montage&) {
         return args({"imprime", "--pdf", "sorties/u.pdf", "--une-page", "src/long.c"});
     },
     "",
     0,
     {},
     {},
     [](const Montage& m, const Execution&) {
         const QStringList feuilles = pagesPdf(m.natif("sorties/u.pdf"));
         ASSERT_EQ(feuilles.size(), 2);
         EXPECT_TRUE(feuilles[1].contains(QStringLiteral("Page 2 / 2"))) << feuilles[1].toStdString();
         EXPECT_FALSE(paysage(m.natif("sorties/u.pdf")));
     }},
    {"imprime_table_des_matieres",
     [](const Montage& m) { reglagesImpression(m, [](OptionsImpression&) {}); },
     [](const Montage&) {
         return args(
             {"imprime", "--pdf", "sorties/t.pdf", "--table-des-matieres", "src/outil.h", "src/main.c"});
     },
     "",
     0,
     {},
     {},
     [](const Montage& m, const Execution&) {
         const QStringList feuilles = pagesPdf(m.natif("sorties/t.pdf"));
         ASSERT_EQ(feuilles.size(), 3);
         EXPECT_TRUE(feuilles[0].contains(QStringLiteral("Table des matières"))) << feuilles[0].toStdString();
         EXPECT_TRUE(feuilles[0].contains(QStringLiteral("outil.h")));
         EXPECT_TRUE(feuilles[0].contains(QStringLiteral("main.c")));
         EXPECT_TRUE(feuilles[1].contains(QStringLiteral("int outil(int x);")));
     }},
    {"imprime_sans_table_malgre_les_reglages",
     [](const Montage& m) { reglagesImpression(m, [](OptionsImpression& o) { o.tableDesMatieres = true; }); },
     [](const Montage&) {
         return args({"imprime", "--pdf", "sorties/s.pdf", "--sans-table", "src/outil.h", "src/main.c"});
     },
     "",
     0,
     {},
     {},
     [](const Montage& m, const Execution&) {
         const QStringList feuilles = pagesPdf(m.natif("sorties/s.pdf"));
         ASSERT_EQ(feuilles.size(), 2);
         EXPECT_FALSE(feuilles.join(QString()).contains(QStringLiteral("Table des matières")));
     }},
    // After a copy, the same options print what it copied.
    {"copie_et_impression_en_deux_pages_avec_table",
     [](const Montage& m) { reglagesImpression(m, [](OptionsImpression&) {}); },
     [](const Montage&) {
         return args({"copie", "--imprime", "--pdf", "sorties/c.pdf", "--deux-pages", "--table-des-matieres",
                      "--copies", "1"});
     },
     "",
     0,
     {},
     {},
     [](const Montage& m, const Execution& e) {
         EXPECT_TRUE(e.sortie.startsWith("N° 1 : outil.h\n")) << e.sortie.toStdString();
         const QStringList feuilles = pagesPdf(m.natif("sorties/c.pdf"));
         ASSERT_EQ(feuilles.size(), 2);
         EXPECT_TRUE(feuilles[0].contains(QStringLiteral("Table des matières")));
         EXPECT_TRUE(feuilles[1].contains(QStringLiteral("int outil(int x);")));
         EXPECT_TRUE(paysage(m.natif("sorties/c.pdf")));
     }},

    {"impression_refusee_par_la_file_cups",
     rien,
     [](const Montage&) {
         // Needs a queue of this name that refuses jobs. Only the first line of the message is
         // fixed, leaving free whatever reason follows it.
         return args({"imprime", "--imprimante", "brivelle-refus", "src/main.c"});
     },
     "",
     2,
     {},
     {},
     [](const Montage&, const Execution& e) {
         EXPECT_TRUE(e.sortie.isEmpty());
         EXPECT_TRUE(e.erreurs.startsWith("L'imprimante « brivelle-refus » n'a pas accepté l'impression.\n"))
             << e.erreurs.toStdString();
     }},
    // A printer CUPS does not know is said before anything is done: before a copy, and on a day with nothing
    // to print or to copy, so that a cron job learns of a misspelt name.
    {"imprimante_inconnue_sans_rien_a_imprimer",
     rien,
     [](const Montage&) {
         return args({"imprime", "--changements", "--imprimante", "brivelle-inexistante", "src/vide"});
     },
     "",
     2,
     {},
     [](const Montage&) { return imprimanteInconnue("brivelle-inexistante"); }},
    {"imprimante_inconnue_sans_rien_a_copier",
     [](const Montage& m) { m.ecrit("src/@maj_c.dat", "#2030-01-01 00:00:00#\r\n", le(2030, 1, 1, 0, 0)); },
     [](const Montage&) {
         return args({"copie", "--imprime", "--imprimante", "brivelle-inexistante"});
     },
     "",
     2,
     {},
     [](const Montage&) { return imprimanteInconnue("brivelle-inexistante"); }},
    {"imprimante_inconnue_avant_la_copie",
     rien,
     [](const Montage&) {
         return args({"copie", "--imprime", "--imprimante", "brivelle-inexistante"});
     },
     "",
     2,
     {},
     [](const Montage&) { return imprimanteInconnue("brivelle-inexistante"); },
     [](const Montage&, const Execution& e) { EXPECT_TRUE(e.sortie.isEmpty()) << e.sortie.toStdString(); }},
    {"imprime_des_fichiers_de_deux_repertoires",
     [](const Montage& m) { m.creeRepertoire("sorties"); },
     [](const Montage& m) {
         // One file given by a relative path of the system, the other by a drive path, both
         // accepted in the same command.
         return args(
             {"imprime", "--pdf", m.lecteur("sorties/f.pdf"), "src/outil.h", m.lecteur("src/prog/calc.inc")});
     },
     "",
     0,
     {},
     [](const Montage& m) {
         return QStringLiteral("2 fichiers et 2 pages imprimés dans «\u00A0%1\u00A0».\n")
             .arg(m.lecteur("sorties/f.pdf"));
     },
     [](const Montage& m, const Execution& e) {
         // The PDF was named in drive form, but its path is printed in the system's form, ready
         // for another command.
         EXPECT_EQ(e.sortie, m.natif("sorties/f.pdf").toUtf8() + '\n');
         const QStringList pages = pagesPdf(m.natif("sorties/f.pdf"));
         ASSERT_EQ(pages.size(), 2);
         EXPECT_TRUE(pages[0].trimmed().startsWith(QStringLiteral("outil.h"))) << pages[0].toStdString();
         // The header shows where the files are, the start of a long directory left out.
         EXPECT_TRUE(pages[0].contains(QStringLiteral("\\%1\\src ").arg(QDir(m.racine()).dirName())))
             << pages[0].toStdString();
         EXPECT_TRUE(pages[0].contains(QStringLiteral("/* café */")));
         // The files lie in src and in src/prog, so the second is headed by its path below src,
         // prog\calc.inc, while the first shows its name alone.
         EXPECT_TRUE(pages[1].trimmed().startsWith(QStringLiteral("prog\\calc.inc")))
             << pages[1].toStdString();
     }},
    {"imprime_un_fichier_absent",
     [](const Montage& m) { m.creeRepertoire("sorties"); },
     [](const Montage&) {
         return args({"imprime", "--pdf", "sorties/g.pdf", "src/absent.c"});
     },
     "",
     2,
     {},
     {},
     [](const Montage& m, const Execution& e) {
         EXPECT_TRUE(e.sortie.isEmpty());
         EXPECT_TRUE(
             e.erreurs.startsWith("Rien n'a été imprimé : aucun fichier n'a pu être lu.\n\nFichiers non "
                                  "imprimés :\nabsent.c : "))
             << e.erreurs.toStdString();
         EXPECT_FALSE(QFile::exists(m.natif("sorties/g.pdf")));
     }},

    // Wrong usage: nothing is touched, and the message says what to type.
    {"type_inconnu",
     rien,
     [](const Montage&) {
         return args({"liste", "--type", "cpp"});
     },
     "",
     64,
     {},
     [](const Montage&) {
         return utilisation("Type inconnu\u00a0: «\u00a0cpp\u00a0». Les types sont c, pas, asm et bas.");
     }},
    {"depuis_pas_une_date",
     rien,
     [](const Montage&) {
         // The right form, but February has no 31st: the value is checked as a calendar date and
         // not moved on into March.
         return args({"copie", "--depuis", "31/02/96 10:00"});
     },
     "",
     64,
     {},
     [](const Montage&) {
         return utilisation("La date de «\u00a0--depuis\u00a0» n'est pas valide\u00a0: «\u00a031/02/96 "
                            "10:00\u00a0». Elle s'écrit "
                            "JJ/MM/AA HH:MM, par exemple \"02/06/96 12:45\".");
     }},
    {"depuis_iso_hors_des_annees_de_la_fenetre",
     rien,
     [](const Montage&) {
         // A well-formed day on which a file could be dated, yet refused: writing the date year
         // first does not widen the range accepted.
         return args({"copie", "--depuis", "1975-01-01"});
     },
     "",
     64,
     {},
     [](const Montage&) {
         return utilisation("La date de «\u00a0--depuis\u00a0» n'est pas valide\u00a0: "
                            "«\u00a01975-01-01\u00a0». Elle s'écrit "
                            "JJ/MM/AA HH:MM, par exemple \"02/06/96 12:45\".");
     }},
    {"depuis_sans_heure",
     rien,
     [](const Montage&) {
         // A day without its time is refused in this form, whereas the year-first form accepts one
         // and takes midnight.
         return args({"copie", "--depuis=02/06/96"});
     },
     "",
     64,
     {},
     [](const Montage&) {
         return utilisation(
             "La date de «\u00a0--depuis\u00a0» n'est pas valide\u00a0: «\u00a002/06/96\u00a0». Elle s'écrit "
             "JJ/MM/AA HH:MM, par exemple \"02/06/96 12:45\".");
     }},
    {"depuis_sans_valeur",
     rien,
     [](const Montage&) {
         return args({"copie", "--depuis"});
     },
     "",
     64,
     {},
     [](const Montage&) { return utilisation("L'option «\u00a0--depuis\u00a0» attend une valeur."); }},
    {"sans_argument_ni_session_graphique",
     rien,
     [](const Montage&) { return QStringList(); },
     "",
     2,
     {},
     [](const Montage&) {
         return QStringLiteral(
             "Les fenêtres de Brivelle ont besoin d'une session graphique (DISPLAY ou "
             "WAYLAND_DISPLAY)\u00a0; «\u00a0brivelle --help\u00a0» donne les commandes qui travaillent sans "
             "fenêtre.\n");
     }},
    {"argument_vide",
     rien,
     [](const Montage&) {
         // Run from a directory with Pascal sources in it: an empty argument must stop the command
         // rather than stand for the current directory.
         return args({"copie", ""});
     },
     "src/prog",
     64,
     {},
     [](const Montage&) {
         return utilisation(
             "Un argument est vide (une variable non définie\u00a0?)\u00a0: il ne désigne rien.");
     }},
    {"option_courte_inconnue",
     rien,
     [](const Montage&) {
         return args({"liste", "-x"});
     },
     "",
     64,
     {},
     [](const Montage&) {
         return utilisation("Option inconnue pour «\u00a0liste\u00a0»\u00a0: «\u00a0-x\u00a0».");
     }},
    // An unknown option is named as it was typed, not as what it stands for elsewhere.
    {"essai_court_pour_imprime",
     rien,
     [](const Montage&) {
         return args({"imprime", "-n", "src/main.c"});
     },
     "",
     64,
     {},
     [](const Montage&) {
         return utilisation("Option inconnue pour «\u00a0imprime\u00a0»\u00a0: «\u00a0-n\u00a0».");
     }},
    // "-" is not the standard input: refused rather than taken for a file; "./-" names such a file.
    {"tiret_seul",
     rien,
     [](const Montage&) {
         return args({"imprime", "--pdf", "x.pdf", "-"});
     },
     "",
     64,
     {},
     [](const Montage&) {
         return utilisation("«\u00a0-\u00a0» (l'entrée standard) ne sert pas ici\u00a0: nommez les fichiers "
                            "sur la ligne de commande (par exemple avec xargs), et un fichier nommé "
                            "«\u00a0-\u00a0» par «\u00a0./-\u00a0».");
     }},
    {"tiret_seul_apres_la_fin_des_options",
     [](const Montage& m) {
         m.creeRepertoire("sorties");
         m.ecrit("src/-", "int tiret;\n", QDateTime());
     },
     [](const Montage&) {
         return args({"imprime", "--pdf", "../sorties/t.pdf", "--", "-"});
     },
     "src",
     0,
     {},
     {},
     [](const Montage& m, const Execution&) {
         EXPECT_TRUE(pagesPdf(m.natif("sorties/t.pdf")).value(0).contains(QStringLiteral("int tiret;")));
     }},
    {"option_courte_sans_valeur",
     rien,
     [](const Montage&) {
         // The message names the option in its long form although the short one was typed.
         return args({"liste", "-t"});
     },
     "",
     64,
     {},
     [](const Montage&) { return utilisation("L'option «\u00a0--type\u00a0» attend une valeur."); }},
    {"commande_inconnue",
     rien,
     [](const Montage&) { return args({"copy"}); },
     "",
     64,
     {},
     [](const Montage&) {
         return utilisation("Commande inconnue\u00a0: «\u00a0copy\u00a0». Les commandes sont liste, copie, "
                            "imprime et config.");
     }},
    {"option_d_une_autre_commande",
     rien,
     [](const Montage&) {
         // The date itself is valid, so the refusal can come only from the option, which belongs
         // to copie and not to liste.
         return args({"liste", "--depuis", "01/01/80 00:00"});
     },
     "",
     64,
     {},
     [](const Montage&) {
         return utilisation("Option inconnue pour «\u00a0liste\u00a0»\u00a0: «\u00a0--depuis\u00a0».");
     }},
    // Print options: the wrong command, the wrong destination, a bad value.
    {"copies_zero",
     rien,
     [](const Montage&) {
         return args({"imprime", "--imprimante", "brivelle-pdf", "--copies", "0", "src/main.c"});
     },
     "",
     64,
     {},
     [](const Montage&) {
         return utilisation("Le nombre de «\u00a0--copies\u00a0» n'est pas valide\u00a0: «\u00a00\u00a0». "
                            "C'est un nombre entier de 1 à 999.");
     }},
    {"copies_pas_un_nombre",
     rien,
     [](const Montage&) {
         return args({"copie", "--imprime", "--imprimante", "brivelle-pdf", "--copies=x"});
     },
     "",
     64,
     {},
     [](const Montage&) {
         return utilisation("Le nombre de «\u00a0--copies\u00a0» n'est pas valide\u00a0: «\u00a0x\u00a0». "
                            "C'est un nombre entier de 1 à 999.");
     }},
    {"copies_signe",
     rien,
     [](const Montage&) {
         return args({"imprime", "--imprimante", "brivelle-pdf", "--copies", "+2", "src/main.c"});
     },
     "",
     64,
     {},
     [](const Montage&) {
         return utilisation("Le nombre de «\u00a0--copies\u00a0» n'est pas valide\u00a0: «\u00a0+2\u00a0». "
                            "C'est un nombre entier de 1 à 999.");
     }},
    {"copies_trop_nombreuses",
     rien,
     [](const Montage&) {
         return args({"imprime", "--imprimante", "brivelle-pdf", "--copies", "1000", "src/main.c"});
     },
     "",
     64,
     {},
     [](const Montage&) {
         return utilisation("Le nombre de «\u00a0--copies\u00a0» n'est pas valide\u00a0: «\u00a01000\u00a0». "
                            "C'est un nombre entier de 1 à 999.");
     }},
    {"recto_verso_inconnu",
     rien,
     [](const Montage&) {
         return args({"imprime", "--imprimante", "brivelle-pdf", "--recto-verso=diagonal", "src/main.c"});
     },
     "",
     64,
     {},
     [](const Montage&) {
         return utilisation("Le bord de «\u00a0--recto-verso\u00a0» n'est pas valide\u00a0: "
                            "«\u00a0diagonal\u00a0». Il vaut long (la reliure sur le bord long, par défaut) "
                            "ou court, après «\u00a0=\u00a0»\u00a0: «\u00a0--recto-verso=court\u00a0».");
     }},
    {"copies_vers_un_pdf",
     rien,
     [](const Montage&) {
         return args({"imprime", "--pdf", "x.pdf", "--copies", "2", "src/main.c"});
     },
     "",
     64,
     {},
     [](const Montage&) {
         return utilisation("«\u00a0--copies\u00a0» ne sert que sur une imprimante («\u00a0--imprimante "
                            "NOM\u00a0»)\u00a0: ici, l'impression va dans un PDF.");
     }},
    {"recto_verso_vers_le_pdf_par_defaut",
     rien,
     [](const Montage&) {
         return args({"copie", "--imprime", "--recto-verso"});
     },
     "",
     64,
     {},
     [](const Montage&) {
         return utilisation("«\u00a0--recto-verso\u00a0» ne sert que sur une imprimante («\u00a0--imprimante "
                            "NOM\u00a0»)\u00a0: ici, l'impression va dans un PDF.");
     }},
    {"option_d_impression_sans_imprime",
     rien,
     [](const Montage&) {
         return args({"copie", "--sans-marques"});
     },
     "",
     64,
     {},
     [](const Montage&) {
         return utilisation("«\u00a0--sans-marques\u00a0» ne sert qu'avec «\u00a0--imprime\u00a0».");
     }},
    {"copies_sans_imprime",
     rien,
     [](const Montage&) {
         return args({"copie", "--copies", "2", "--imprimante", "brivelle-pdf"});
     },
     "",
     64,
     {},
     [](const Montage&) {
         return utilisation("«\u00a0--copies\u00a0» ne sert qu'avec «\u00a0--imprime\u00a0».");
     }},
    {"option_d_impression_pour_liste",
     rien,
     [](const Montage&) {
         return args({"liste", "--deux-pages"});
     },
     "",
     64,
     {},
     [](const Montage&) {
         return utilisation("Option inconnue pour «\u00a0liste\u00a0»\u00a0: «\u00a0--deux-pages\u00a0».");
     }},
    {"copies_pour_config",
     rien,
     [](const Montage&) {
         return args({"config", "--copies", "2"});
     },
     "",
     64,
     {},
     [](const Montage&) {
         return utilisation("Option inconnue pour «\u00a0config\u00a0»\u00a0: «\u00a0--copies\u00a0».");
     }},
    {"options_d_impression_contraires",
     rien,
     [](const Montage&) {
         return args({"imprime", "--deux-pages", "--pdf", "x.pdf", "--une-page", "src/main.c"});
     },
     "",
     64,
     {},
     [](const Montage&) {
         return utilisation("«\u00a0--deux-pages\u00a0» et «\u00a0--une-page\u00a0» ne vont pas ensemble.");
     }},
    {"option_d_impression_avec_valeur",
     rien,
     [](const Montage&) {
         return args({"imprime", "--table-des-matieres=oui", "src/main.c"});
     },
     "",
     64,
     {},
     [](const Montage&) {
         return utilisation("L'option «\u00a0--table-des-matieres\u00a0» ne prend pas de valeur.");
     }},
    {"pdf_sans_imprime",
     rien,
     [](const Montage&) {
         return args({"copie", "--pdf", "x.pdf"});
     },
     "",
     64,
     {},
     [](const Montage&) {
         return utilisation("«\u00a0--pdf\u00a0» ne sert qu'avec «\u00a0--imprime\u00a0».");
     }},
    {"pdf_et_imprimante",
     rien,
     [](const Montage&) {
         // The common tree has no a.c at its root, but the expected status is 64 and not 2: the
         // clash of options is reported before the file is looked for.
         return args({"imprime", "--pdf", "x.pdf", "--imprimante", "p", "a.c"});
     },
     "",
     64,
     {},
     [](const Montage&) {
         return utilisation("«\u00a0--pdf\u00a0» et «\u00a0--imprimante\u00a0» ne vont pas ensemble\u00a0: "
                            "l'impression va dans un "
                            "fichier PDF ou sur une imprimante.");
     }},
    {"imprime_sans_fichier",
     rien,
     [](const Montage&) {
         return args({"imprime", "--type", "c"});
     },
     "",
     64,
     {},
     [](const Montage&) {
         return utilisation("«\u00a0imprime\u00a0» attend au moins un fichier à imprimer.");
     }},
    {"deux_repertoires",
     rien,
     [](const Montage&) {
         return args({"copie", "src", "src/prog"});
     },
     "",
     64,
     {},
     [](const Montage&) { return utilisation("«\u00a0copie\u00a0» prend au plus un répertoire."); }},
    {"option_sans_commande",
     rien,
     [](const Montage&) {
         return args({"--type", "c"});
     },
     "",
     64,
     {},
     [](const Montage&) {
         return utilisation(
             "Il manque la commande (liste, copie, imprime ou config) avant «\u00a0--type\u00a0».");
     }},

    // Help and version, on the standard output.
    {"aide",
     rien,
     [](const Montage&) {
         // Asked for after a command, help is shown in its place, on the standard output and with
         // nothing on the standard error.
         return args({"copie", "--help"});
     },
     "",
     0,
     {},
     [](const Montage&) { return QString(); },
     [](const Montage&, const Execution& e) {
         const QString aide = QString::fromUtf8(e.sortie);
         EXPECT_TRUE(aide.startsWith(QStringLiteral("Utilisation\u00a0:\n  brivelle\n  brivelle liste   ")))
             << e.sortie.toStdString();
         for (const char* ligne :
              {"\n  0   fait\u00a0;\n",
               "\n  1   rien à faire («\u00a0Pas de fichier à traiter…\u00a0», «\u00a0Rien "
               "à imprimer…\u00a0»)\u00a0;\n",
               "\n  2   échec\u00a0: le message dit quel fichier et pourquoi\u00a0;\n",
               "\n  64  mauvaise utilisation", "\n  --copies N ", "\n  --recto-verso[=long|court] "})
             EXPECT_TRUE(aide.contains(QString::fromUtf8(ligne))) << ligne;
         // French typography throughout: no ordinary space before « : ; ! ? » nor inside « ».
         const QRegularExpression espace(QStringLiteral(" [:;!?»]|« "));
         EXPECT_FALSE(aide.contains(espace)) << aide.toStdString();
     }},
    {"version_courte",
     rien,
     [](const Montage&) {
         return args({"copie", "-V"});
     },
     "",
     0,
     {},
     [](const Montage&) { return QString(); },
     // The name and version first, then the licence and the source, as GNU tools print them.
     [](const Montage&, const Execution& e) {
         const QStringList lignes = QString::fromUtf8(e.sortie).split(QLatin1Char('\n'));
         ASSERT_EQ(lignes.size(), 6) << e.sortie.toStdString();
         EXPECT_EQ(lignes[0], QStringLiteral("Brivelle " BRIVELLE_VERSION));
         EXPECT_TRUE(
             lignes[1].startsWith(QStringLiteral("Licence GPL-3.0-or-later\u00a0: GNU GPL version 3")))
             << e.sortie.toStdString();
         EXPECT_EQ(lignes[4], QStringLiteral("Code source\u00a0: " BRIVELLE_SITE_WEB));
         EXPECT_TRUE(lignes[5].isEmpty());
     }},
    // A trial says what would be done and writes nothing; -q keeps only the failures.
    {"copie_essai",
     rien,
     [](const Montage&) {
         return args({"copie", "-n"});
     },
     "",
     0,
     {},
     {},
     [](const Montage& m, const Execution& e) {
         EXPECT_EQ(e.sortie, "N° 1 : outil.h\n");
         EXPECT_TRUE(
             QString::fromUtf8(e.erreurs).startsWith(QStringLiteral("Essai : 1 fichier serait copié (")))
             << e.erreurs.toStdString();
         // A status of 0 does not make Commande check that the tree is untouched, so this row
         // looks for itself at the two files a real copy would change.
         EXPECT_EQ(m.lit("copie/outil.h"), "une copie plus ancienne et plus longue\n");
         EXPECT_EQ(m.lit("src/@maj_c.dat"), "#2020-01-01 00:00:00#\r\n");
     }},
    {"liste_essai",
     rien,
     [](const Montage&) {
         return args({"liste", "--essai"});
     },
     "",
     0,
     {},
     [](const Montage& m) {
         // Two files, main.c and outil.h. The listing has no date floor, so main.c counts here
         // although a copy leaves it out; .cache.c is hidden and notes.txt has another extension.
         return QStringLiteral(
                    "Essai : le fichier de liste @lst_c.doc serait écrit dans le répertoire %1, avec 2 "
                    "fichiers ; rien n'a été écrit.\n")
             .arg(m.lecteur("copie"));
     },
     [](const Montage& m, const Execution&) { EXPECT_FALSE(QFile::exists(m.natif("copie/@lst_c.doc"))); }},
    // Without -q, the date file of the old form is told of.
    {"copie_silencieuse",
     [](const Montage& m) {
         m.ecrit("src/@maj_c.dat", QByteArray::fromHex("cb070c00180012001e000500"), le(1995, 12, 24, 0, 0));
     },
     [](const Montage&) {
         return args({"copie", "-q"});
     },
     "",
     0,
     {},
     [](const Montage&) { return QString(); },
     [](const Montage& m, const Execution& e) {
         EXPECT_TRUE(e.sortie.contains(" : outil.h\n")) << e.sortie.toStdString();
         EXPECT_EQ(m.lit("copie/outil.h"), "/* café */\nint outil(int x);\n");
     }},
    // Short options bundled as in other tools, and --quiet beside -q: the same run as each one typed apart.
    {"copie_essai_silencieuse_groupee",
     rien,
     [](const Montage&) {
         return args({"copie", "-nq"});
     },
     "",
     0,
     {},
     [](const Montage&) { return QString(); },
     [](const Montage& m, const Execution& e) {
         EXPECT_EQ(e.sortie, "N° 1 : outil.h\n");
         EXPECT_EQ(m.lit("copie/outil.h"), "une copie plus ancienne et plus longue\n");
         EXPECT_EQ(m.lit("src/@maj_c.dat"), "#2020-01-01 00:00:00#\r\n");
     }},
    // The kind joined to a bundle ends it: "pas" is its value, not three more options.
    {"liste_silencieuse_type_groupe",
     rien,
     [](const Montage&) {
         return args({"liste", "-qtpas", "."});
     },
     "src/prog",
     0,
     {},
     [](const Montage&) { return QString(); },
     [](const Montage& m, const Execution&) {
         EXPECT_TRUE(QFile::exists(m.natif("copie/pas/@lst_pas.doc")));
         EXPECT_FALSE(QFile::exists(m.natif("copie/@lst_c.doc")));
     }},
    {"copie_quiet",
     [](const Montage& m) {
         m.ecrit("src/@maj_c.dat", QByteArray::fromHex("cb070c00180012001e000500"), le(1995, 12, 24, 0, 0));
     },
     [](const Montage&) {
         return args({"copie", "--quiet"});
     },
     "",
     0,
     {},
     [](const Montage&) { return QString(); },
     [](const Montage& m, const Execution& e) {
         EXPECT_TRUE(e.sortie.contains(" : outil.h\n")) << e.sortie.toStdString();
         EXPECT_EQ(m.lit("copie/outil.h"), "/* café */\nint outil(int x);\n");
     }},
    {"quiet_avec_valeur",
     rien,
     [](const Montage&) {
         return args({"liste", "--quiet=oui"});
     },
     "",
     64,
     {},
     [](const Montage&) { return utilisation("L'option «\u00a0--quiet\u00a0» ne prend pas de valeur."); }},
    // In a bundle, the letter refused is named, with what was typed: an unknown one, or one that belongs to
    // another command.
    {"option_courte_inconnue_groupee",
     rien,
     [](const Montage&) {
         return args({"liste", "-nx"});
     },
     "",
     64,
     {},
     [](const Montage&) {
         return utilisation(
             "Option inconnue pour «\u00a0liste\u00a0»\u00a0: «\u00a0-x\u00a0» (dans «\u00a0-nx\u00a0»).");
     }},
    {"essai_groupe_pour_imprime",
     rien,
     [](const Montage&) {
         return args({"imprime", "-qn", "src/main.c"});
     },
     "",
     64,
     {},
     [](const Montage&) {
         return utilisation("Option inconnue pour «\u00a0imprime\u00a0»\u00a0: «\u00a0-n\u00a0» (dans "
                            "«\u00a0-qn\u00a0»).");
     }},
    {"essai_et_impression",
     rien,
     [](const Montage&) {
         return args({"copie", "-n", "--imprime"});
     },
     "",
     64,
     {},
     [](const Montage&) {
         return utilisation("«\u00a0--essai\u00a0» n'écrit rien, «\u00a0--imprime\u00a0» écrirait\u00a0: ils "
                            "ne vont pas ensemble.");
     }},
    // A name never splits its check-list line, nor a message's.
    {"copie_nom_avec_saut_de_ligne",
     [](const Montage& m) { ecritBrut(m, "src", "deux\nlignes.c", "x"); },
     [](const Montage&) { return args({"copie"}); },
     "",
     0,
     {},
     {},
     [](const Montage& m, const Execution& e) {
         // The newline is shown as a question mark on the output only; the copy on the disk keeps
         // the real name, as the last check verifies.
         EXPECT_TRUE(e.sortie.contains(" : deux?lignes.c\n")) << e.sortie.toStdString();
         EXPECT_FALSE(e.sortie.contains("\nlignes.c")) << e.sortie.toStdString();
         EXPECT_EQ(litBrut(m, "copie", "deux\nlignes.c"), "x");
     }},
    {"version",
     rien,
     [](const Montage&) { return args({"--version"}); },
     "",
     0,
     {},
     [](const Montage&) { return QString(); },
     // The name and version first, then the licence and the source, as GNU tools print them.
     [](const Montage&, const Execution& e) {
         const QStringList lignes = QString::fromUtf8(e.sortie).split(QLatin1Char('\n'));
         ASSERT_EQ(lignes.size(), 6) << e.sortie.toStdString();
         EXPECT_EQ(lignes[0], QStringLiteral("Brivelle " BRIVELLE_VERSION));
         EXPECT_TRUE(
             lignes[1].startsWith(QStringLiteral("Licence GPL-3.0-or-later\u00a0: GNU GPL version 3")))
             << e.sortie.toStdString();
         EXPECT_EQ(lignes[4], QStringLiteral("Code source\u00a0: " BRIVELLE_SITE_WEB));
         EXPECT_TRUE(lignes[5].isEmpty());
     }},
};

// Help and version to a standard output that takes nothing: a failure said on the standard error.
std::function<std::function<void()>(const Montage&)> sortieStandard(const char* fichier) {
    return [fichier](const Montage&) -> std::function<void()> {
        return [fichier] {
            if (!fichier) {
                ::close(STDOUT_FILENO);
                return;
            }
            const int fd = ::open(fichier, O_WRONLY);
            if (fd < 0 || ::dup2(fd, STDOUT_FILENO) < 0)
                ::_exit(99);
        };
    };
}

std::vector<Cas> casSortiePerdue() {
    std::vector<Cas> cas;
    const struct {
        const char* nom;
        const char* argument;
        const char* fichier; // nullptr: closed
        const char* raison;
    } sorties[] = {
        {"aide_sortie_pleine", "--help", "/dev/full", "disque plein"},
        {"version_sortie_pleine", "--version", "/dev/full", "disque plein"},
        {"aide_sortie_fermee", "--help", nullptr, "descripteur de fichier invalide"},
        {"version_sortie_fermee", "--version", nullptr, "descripteur de fichier invalide"},
    };
    for (const auto& sortie : sorties) {
        Cas un;
        un.nom = sortie.nom;
        un.prepare = rien;
        const QString argument = QString::fromLatin1(sortie.argument);
        un.arguments = [argument](const Montage&) { return args({argument}); };
        un.statut = 2;
        const QString raison = QString::fromUtf8(sortie.raison);
        un.erreurs = [raison](const Montage&) {
            return QStringLiteral("La sortie standard n'a pas pu être écrite\u00a0: %1\n").arg(raison);
        };
        un.dansLEnfant = sortieStandard(sortie.fichier);
        cas.push_back(un);
    }
    return cas;
}

// The help of every command reads whole in an 80-column terminal: no line is wider.
std::vector<Cas> casAideEnQuatreVingtsColonnes() {
    std::vector<Cas> cas;
    const struct {
        const char* nom;
        QStringList arguments;
    } aides[] = {
        {"aide_80_colonnes", {"--help"}},
        {"aide_80_colonnes_liste", {"liste", "--help"}},
        {"aide_80_colonnes_copie", {"copie", "--help"}},
        {"aide_80_colonnes_imprime", {"imprime", "--help"}},
        {"aide_80_colonnes_config", {"config", "--help"}},
    };
    for (const auto& aide : aides) {
        Cas un;
        un.nom = aide.nom;
        un.prepare = rien;
        un.arguments = [arguments = aide.arguments](const Montage&) { return arguments; };
        un.erreurs = [](const Montage&) { return QString(); };
        un.verifie = [](const Montage&, const Execution& e) {
            const QString texte = QString::fromUtf8(e.sortie);
            EXPECT_TRUE(texte.contains(QStringLiteral("\nÉtat de sortie\u00a0:\n")))
                << e.sortie.toStdString();
            for (const QString& ligne : texte.split(QLatin1Char('\n')))
                EXPECT_LE(ligne.size(), 80) << ligne.toStdString();
        };
        cas.push_back(un);
    }
    return cas;
}

// Holds no state: each case builds its own tree in the test body, so cases can run alone or in any
// order.
class Commande : public ::testing::TestWithParam<Cas> {};

TEST_P(Commande, commeLesFenetres) {
    const Cas& cas = GetParam();
    Montage m;
    montageCommun(m);
    cas.prepare(m);
    const Instantane avant = m.instantane();

    const Execution terminal = m.lance(cas.arguments(m), QString::fromLatin1(cas.repertoire),
                                       cas.dansLEnfant ? cas.dansLEnfant(m) : std::function<void()>());
    const Instantane apres = m.instantane();
    EXPECT_EQ(terminal.statut, cas.statut) << terminal.erreurs.toStdString();
    // Only config writes the settings; a print's options on the command line are for that run only.
    const QStringList arguments = cas.arguments(m);
    if (avant.contains(QStringLiteral("prog/brivelle.ini")) &&
        !(arguments.value(0) == QLatin1String("config") && cas.statut == 0)) {
        EXPECT_EQ(apres.value(QStringLiteral("prog/brivelle.ini")),
                  avant.value(QStringLiteral("prog/brivelle.ini")));
    }
    if (cas.statut == 64 || cas.statut == 1 || (cas.statut == 2 && !cas.fenetres)) {
        // Nothing to do, or nothing done: no file touched (a first run writes its settings, as the windows
        // do).
        Instantane avantSansReglages = avant;
        Instantane apresSansReglages = apres;
        avantSansReglages.remove(QStringLiteral("prog/brivelle.ini"));
        apresSansReglages.remove(QStringLiteral("prog/brivelle.ini"));
        // A print job makes the hidden folder of its printed versions (and of their page maps) as it starts:
        // one that failed leaves them empty, with nothing in them.
        apresSansReglages.removeIf([](const auto& entree) {
            return (entree.key().endsWith(QStringLiteral("/.brivelle-impressions")) ||
                    entree.key().endsWith(QStringLiteral("/.brivelle-impressions/.pages"))) &&
                   entree.value() == "/";
        });
        EXPECT_EQ(lisible(apresSansReglages), lisible(avantSansReglages));
        EXPECT_TRUE(textesPdf(m).isEmpty());
    }
    if (cas.erreurs) {
        EXPECT_EQ(QString::fromUtf8(terminal.erreurs), cas.erreurs(m));
    }
    if (cas.verifie)
        cas.verifie(m, terminal);
    if (!cas.fenetres)
        return;

    // The date the run recorded lies within it: the windows are given that moment as theirs.
    const std::optional<QDateTime> date = dateEcrite(avant, apres);
    if (date) {
        EXPECT_LE(terminal.avant, *date);
        EXPECT_GE(terminal.apres, *date);
    }
    const QMap<QString, QStringList> pdfTerminal = textesPdf(m);
    m.restaure(avant);
    ASSERT_EQ(lisible(m.instantane()), lisible(avant));

    Fenetres fenetres(m);
    if (date)
        definitHorloge([d = *date] { return d; });
    ASSERT_TRUE(fenetres.demarre());
    cas.fenetres(fenetres, terminal);
    // Copies replaced by the window's run are removed after it, on a thread of their own.
    QElapsedTimer attente;
    attente.start();
    while (sansInstantDesPlans(m.instantane()) != sansInstantDesPlans(apres) && attente.elapsed() < 10000) {
        QCoreApplication::processEvents();
        QThread::msleep(20);
    }
    EXPECT_EQ(lisible(sansInstantDesPlans(m.instantane())), lisible(sansInstantDesPlans(apres)));
    EXPECT_EQ(textesPdf(m), pdfTerminal);
    EXPECT_EQ(terminal.erreurs.toStdString(), commeAuTerminal(fenetres.rapporteur().messages).toStdString());
    QByteArray sortie = entrees(fenetres.rapporteur());
    if (!pdfTerminal.isEmpty())
        sortie += QFile::encodeName(pdfTerminal.firstKey()) + '\n';
    EXPECT_EQ(terminal.sortie.toStdString(), sortie.toStdString());
}

INSTANTIATE_TEST_SUITE_P(Terminal, Commande, ::testing::ValuesIn(TousLesCas),
                         [](const ::testing::TestParamInfo<Cas>& info) {
                             return std::string(info.param.nom);
                         });
INSTANTIATE_TEST_SUITE_P(SortiePerdue, Commande, ::testing::ValuesIn(casSortiePerdue()),
                         [](const ::testing::TestParamInfo<Cas>& info) {
                             return std::string(info.param.nom);
                         });
INSTANTIATE_TEST_SUITE_P(Aide, Commande, ::testing::ValuesIn(casAideEnQuatreVingtsColonnes()),
                         [](const ::testing::TestParamInfo<Cas>& info) {
                             return std::string(info.param.nom);
                         });

// With only the changed pages asked for in [Impression], printing again files unchanged since their last
// print has nothing to do: the message says so and the status is 1, as for a copy with nothing to copy. A
// file that changed prints its page again, and the message says what to do with the binder.
// What a script reads must reach it: a standard output that refuses the check list fails the command.
TEST(SortieStandard, uneSortiePleineEstUnEchec) {
    Montage m;
    montageCommun(m);
    const Execution e = m.lance({QStringLiteral("copie")}, QString(), [] {
        const int plein = ::open("/dev/full", O_WRONLY);
        if (plein >= 0)
            ::dup2(plein, STDOUT_FILENO);
    });
    EXPECT_EQ(e.statut, 2);
    EXPECT_TRUE(QString::fromUtf8(e.erreurs).startsWith(
        QStringLiteral("La sortie standard n'a pas pu être écrite\u00a0: ")))
        << e.erreurs.toStdString();
}

TEST(PagesModifiees, rienAImprimerPuisLaPageChangee) {
    Montage m;
    montageCommun(m);
    m.creeRepertoire("sorties");
    m.ecrit("prog/brivelle.ini",
            m.lit("prog/brivelle.ini") + "\n[Impression]\nPages modifiées seulement=oui\n", QDateTime());
    const QStringList commande = args({"imprime", "--pdf", "sorties/a.pdf", "src/main.c", "src/outil.h"});
    const Execution premiere = m.lance(commande);
    ASSERT_EQ(premiere.statut, 0) << premiere.erreurs.toStdString();
    const Execution seconde = m.lance(commande);
    EXPECT_EQ(seconde.statut, 1);
    EXPECT_EQ(seconde.erreurs.toStdString(),
              "Rien à imprimer : aucun fichier n'a changé depuis sa dernière impression.\n");
    EXPECT_TRUE(seconde.sortie.isEmpty());
    m.ecrit("src/main.c", "int main(void) { return 1; }\n", QDateTime());
    const Execution troisieme = m.lance(commande);
    EXPECT_EQ(troisieme.statut, 0) << troisieme.erreurs.toStdString();
    // A one-page file would take as many sheets in part as whole: it is printed again whole.
    EXPECT_TRUE(troisieme.erreurs.contains(
        "\n\nDans le classeur :\nmain.c : Réimprimé en entier : retirer toutes les feuilles de main.c, puis "
        "classer la feuille imprimée (la page changée prendrait une feuille, autant qu'une impression "
        "neuve).\n"))
        << troisieme.erreurs.toStdString();
}

// A change that only takes a page out (the text after the last form feed) prints its filing instructions:
// the PDF holds them, the terminal says the same and ends with status 0, and the version is kept, so that the
// same command afterwards has nothing to do.
TEST(PagesModifiees, retraitSeulImprimeSesInstructions) {
    Montage m;
    montageCommun(m);
    m.creeRepertoire("sorties");
    m.ecrit("prog/brivelle.ini",
            m.lit("prog/brivelle.ini") + "\n[Impression]\nPages modifiées seulement=oui\n", QDateTime());
    QByteArray texte;
    for (int i = 1; i <= 200; ++i)
        texte += "int a" + QByteArray::number(i) + ";\n";
    m.ecrit("src/main.c", texte + "\f\nint fin;\n", QDateTime());
    const QStringList commande = args({"imprime", "--pdf", "sorties/a.pdf", "src/main.c"});
    ASSERT_EQ(m.lance(commande).statut, 0);
    m.ecrit("src/main.c", texte + "\f\n", QDateTime());
    const Execution retrait = m.lance(commande);
    EXPECT_EQ(retrait.statut, 0) << retrait.erreurs.toStdString();
    const QRegularExpressionMatch feuille =
        QRegularExpression(QStringLiteral("main\\.c : Retirer la feuille (\\d+)\\."))
            .match(QString::fromUtf8(retrait.erreurs));
    ASSERT_TRUE(feuille.hasMatch()) << retrait.erreurs.toStdString();
    EXPECT_TRUE(QString::fromUtf8(retrait.erreurs)
                    .startsWith(QStringLiteral("Instructions de classement imprimées dans «\u00A0")))
        << retrait.erreurs.toStdString();
    const QStringList pages = pagesPdf(m.natif(QStringLiteral("sorties/a.pdf")));
    ASSERT_EQ(pages.size(), 1);
    EXPECT_TRUE(pages[0].contains(QStringLiteral("Instructions de classement")));
    EXPECT_TRUE(pages[0].contains(feuille.captured(0).section(QStringLiteral(" : "), 1)))
        << pages[0].toStdString();
    EXPECT_EQ(m.lance(commande).statut, 1);
}

// The rows of the first page of a PDF printed from the terminal with the C kind's default layout whose change
// bar is there: the bar column of each row looked at in the page as pdftoppm draws it.
QList<int> rangeesMarquees(const Montage& m, const QString& pdf) {
    const QPageLayout miseEnPage = MiseEnPageParDefaut();
    const Gabarit g =
        CalculeGabarit(miseEnPage.paintRectPoints().size().toSizeF(), OptionsParDefaut(TypeSource::C));
    const QPointF origine = miseEnPage.paintRectPoints().topLeft().toPointF();
    constexpr int Resolution = 150;
    const qreal f = Resolution / 72.0;
    const QString image = m.natif(QStringLiteral("page"));
    QProcess::execute(QStringLiteral("pdftoppm"),
                      {QStringLiteral("-png"), QStringLiteral("-r"), QString::number(Resolution),
                       QStringLiteral("-f"), QStringLiteral("1"), QStringLiteral("-l"), QStringLiteral("1"),
                       QStringLiteral("-singlefile"), pdf, image});
    const QImage page(image + QStringLiteral(".png"));
    QFile::remove(image + QStringLiteral(".png"));
    if (page.isNull())
        return {-1};
    const qreal haut = origine.y() + g.hauteurEntete - (g.hauteurLigne - g.ascendante) / 2;
    QList<int> rangees;
    for (int r = 0; r < g.rangees(); ++r) {
        const QPointF centre(origine.x() + 0.35 * g.largeurCaractere, haut + (r + 0.5) * g.hauteurLigne);
        if (qGray(page.pixel(int(centre.x() * f), int(centre.y() * f))) < 128)
            rangees.append(r);
    }
    return rangees;
}

// The options of [Impression] that compare with the version last printed, switched for one run: only the
// changed pages (nothing to print when none changed), all of them over settings that ask for the changed
// ones, and the marks left out (neither bar nor note), as against the same print with them.
TEST(OptionsDuLancement, pagesModifieesEtMarquesPourUneImpression) {
    Montage m;
    montageCommun(m);
    m.creeRepertoire("sorties");
    const auto imprime = [&m](const char* pdf, std::initializer_list<QString> options) {
        QStringList commande = args({"imprime", "--pdf", QStringLiteral("sorties/") + QLatin1String(pdf)});
        commande.append(QStringList(options));
        commande.append(QStringLiteral("src/main.c"));
        return m.lance(commande);
    };
    const QByteArray reglages = m.lit("prog/brivelle.ini");
    ASSERT_EQ(imprime("a.pdf", {}).statut, 0);

    const Execution modifiees = imprime("b.pdf", {"--pages-modifiees"});
    EXPECT_EQ(modifiees.statut, 1) << modifiees.erreurs.toStdString();
    EXPECT_EQ(modifiees.erreurs.toStdString(),
              "Rien à imprimer : aucun fichier n'a changé depuis sa dernière impression.\n");
    EXPECT_FALSE(QFile::exists(m.natif("sorties/b.pdf")));
    EXPECT_EQ(m.lit("prog/brivelle.ini"), reglages);

    reglagesImpression(m, [](OptionsImpression& o) { o.pagesModifieesSeulement = true; });
    const QByteArray toutesDansLesReglages = m.lit("prog/brivelle.ini");
    ASSERT_EQ(imprime("c.pdf", {}).statut, 1);
    const Execution toutes = imprime("c.pdf", {"--toutes-les-pages"});
    EXPECT_EQ(toutes.statut, 0) << toutes.erreurs.toStdString();
    EXPECT_EQ(pagesPdf(m.natif("sorties/c.pdf")).size(), 1);
    EXPECT_EQ(m.lit("prog/brivelle.ini"), toutesDansLesReglages);
    m.ecrit("prog/brivelle.ini", reglages, QDateTime());

    m.ecrit("src/main.c", "int main(void) { return 1; }\n", QDateTime());
    const Execution sansMarques = imprime("d.pdf", {"--sans-marques"});
    ASSERT_EQ(sansMarques.statut, 0) << sansMarques.erreurs.toStdString();
    const QString texteSansMarques = pagesPdf(m.natif("sorties/d.pdf")).join(QString());
    EXPECT_FALSE(texteSansMarques.contains(QStringLiteral("Modifié depuis")))
        << texteSansMarques.toStdString();
    EXPECT_EQ(rangeesMarquees(m, m.natif("sorties/d.pdf")), QList<int>());

    m.ecrit("src/main.c", "int main(void) { return 2; }\n", QDateTime());
    ASSERT_EQ(imprime("e.pdf", {}).statut, 0);
    const QString texteMarque = pagesPdf(m.natif("sorties/e.pdf")).join(QString());
    EXPECT_TRUE(texteMarque.contains(QStringLiteral("Modifié depuis l'impression du")))
        << texteMarque.toStdString();
    EXPECT_EQ(rangeesMarquees(m, m.natif("sorties/e.pdf")), QList<int>{1});
    EXPECT_EQ(m.lit("prog/brivelle.ini"), reglages);
}

// Copies and sides of the command line reach the job as cupsd holds it, on the queue of
// scripts/file-impression-pdf.sh; without them, one copy on one side, whatever the queue's own defaults.
TEST(OptionsDuLancement, copiesEtRectoVersoArriventAuTravailCups) {
    const struct {
        QStringList options;
        int copies;
        const char* cotes;
    } cas[] = {
        {{}, 1, "one-sided"},
        {{"--copies", "3", "--recto-verso"}, 3, "two-sided-long-edge"},
        {{"--recto-verso=court", "--copies=2"}, 2, "two-sided-short-edge"},
        {{"--recto-verso=long"}, 1, "two-sided-long-edge"},
    };
    static const QRegularExpression numero(QStringLiteral("\\(travail n° ([1-9][0-9]*)\\)"));
    for (const auto& c : cas) {
        SCOPED_TRACE(c.options.join(QLatin1Char(' ')).toStdString());
        Montage m;
        montageCommun(m);
        const QByteArray reglages = m.lit("prog/brivelle.ini");
        QStringList commande = args({"imprime", "--imprimante", "brivelle-pdf"});
        commande.append(c.options);
        commande.append(QStringLiteral("src/main.c"));
        const Execution e = m.lance(commande);
        ASSERT_EQ(e.statut, 0) << e.erreurs.toStdString();
        const QRegularExpressionMatch trouve = numero.match(QString::fromUtf8(e.erreurs));
        ASSERT_TRUE(trouve.hasMatch()) << e.erreurs.toStdString();
        const TravailCups travail = LitTravailCups(trouve.captured(1).toInt());
        EXPECT_EQ(travail.copies, c.copies);
        EXPECT_EQ(travail.cotes, QString::fromLatin1(c.cotes));
        EXPECT_EQ(m.lit("prog/brivelle.ini"), reglages);
        // cups-pdf names what it wrote after the job's title and number: the folder is left as it was.
        if (travail.etat == IPP_JSTATE_COMPLETED && !travail.nom.isEmpty())
            QFile::remove(
                QStringLiteral("/var/spool/brivelle-pdf/%1-job_%2.pdf").arg(travail.nom, trouve.captured(1)));
    }
}

// A copy whose print was never made: « imprime --changements » prints what the copy directory holds that is
// not on paper (the listing first), then has nothing left to do; a file changed later prints alone.
TEST(ImpressionDesChangements, rattrapeCeQuiNEstPasSurPapier) {
    Montage m;
    montageCommun(m);
    m.creeRepertoire("sorties");
    ASSERT_EQ(m.lance(args({"liste"})).statut, 0);
    ASSERT_EQ(m.lance(args({"copie"})).statut, 0);
    const auto fichiersImprimes = [&m] {
        QStringList noms;
        for (const QString& page : pagesPdf(m.natif("sorties/r.pdf")))
            noms.append(page.trimmed().section(QLatin1Char(' '), 0, 0));
        noms.removeDuplicates();
        return noms;
    };
    const QStringList commande = args({"imprime", "--changements", "--pdf", "sorties/r.pdf"});
    const Execution premiere = m.lance(commande);
    ASSERT_EQ(premiere.statut, 0) << premiere.erreurs.toStdString();
    EXPECT_EQ(fichiersImprimes(), (QStringList{"@lst_c.doc", "outil.h"}));

    m.retire("sorties/r.pdf");
    const Execution seconde = m.lance(commande);
    EXPECT_EQ(seconde.statut, 1);
    EXPECT_EQ(seconde.erreurs.toStdString(),
              "Rien à imprimer : aucun fichier n'a changé depuis sa dernière impression.\n");
    EXPECT_FALSE(QFile::exists(m.natif("sorties/r.pdf")));

    m.ecrit("copie/outil.h", "int outil(int x, int y);\n", QDateTime());
    const Execution troisieme = m.lance(commande);
    ASSERT_EQ(troisieme.statut, 0) << troisieme.erreurs.toStdString();
    EXPECT_EQ(fichiersImprimes(), QStringList{"outil.h"});

    // Line ends alone changed (CR LF for LF) print the same lines: that is on paper already, with every
    // layout, so nothing is offered again and again.
    m.retire("sorties/r.pdf");
    m.ecrit("copie/outil.h", "int outil(int x, int y);\r\n", QDateTime());
    for (const QString& pages : {QStringLiteral("--toutes-les-pages"), QStringLiteral("--pages-modifiees")}) {
        SCOPED_TRACE(pages.toStdString());
        const Execution crlf = m.lance(QStringList(commande) << pages);
        EXPECT_EQ(crlf.statut, 1) << crlf.erreurs.toStdString();
        EXPECT_EQ(crlf.erreurs.toStdString(),
                  "Rien à imprimer : aucun fichier n'a changé depuis sa dernière impression.\n");
        EXPECT_FALSE(QFile::exists(m.natif("sorties/r.pdf")));
    }
    // A change of the lines after that prints again.
    m.ecrit("copie/outil.h", "int outil(int x, int z);\r\n", QDateTime());
    const Execution apres = m.lance(commande);
    ASSERT_EQ(apres.statut, 0) << apres.erreurs.toStdString();
    EXPECT_EQ(fichiersImprimes(), QStringList{"outil.h"});
}

// TERM as set for the life of the object (the programs started meanwhile inherit it), put back after.
class Terminal {
public:
    explicit Terminal(const char* nom) : avant_(qgetenv("TERM")), avait_(qEnvironmentVariableIsSet("TERM")) {
        qputenv("TERM", nom);
    }
    ~Terminal() {
        if (avait_)
            qputenv("TERM", avant_);
        else
            qunsetenv("TERM");
    }

private:
    QByteArray avant_;
    bool avait_;
};

// The same over a file that is read a block at a time (256 KiB): the CR LF of line 4033 is cut between two
// blocks, and is still a line end; a change there is still a change.
TEST(ImpressionDesChangements, uneFinDeLigneCoupeeEntreDeuxBlocs) {
    Montage m;
    montageCommun(m);
    m.creeRepertoire("sorties");
    m.creeRepertoire("papier");
    const auto texte = [](const QByteArray& fin, const QByteArray& ligne4033) {
        QByteArray octets;
        for (int i = 0; i < 4100; ++i)
            octets += (i == 4032 ? ligne4033 : QByteArray(63, char('a' + i % 26))) + fin;
        return octets;
    };
    const QByteArray lf = texte("\n", QByteArray(63, 'z'));
    m.ecrit("papier/long.c", lf, QDateTime());
    ASSERT_EQ(m.lance(args({"imprime", "--pdf", "sorties/a.pdf", "papier/long.c"})).statut, 0);
    const QByteArray crlf = texte("\r\n", QByteArray(63, 'z'));
    ASSERT_EQ(crlf.at(256 * 1024 - 1), '\r');
    m.ecrit("papier/long.c", crlf, QDateTime());
    const QStringList rattrapage = args({"imprime", "--changements", "--pdf", "sorties/b.pdf", "papier"});
    const Execution memes = m.lance(rattrapage);
    EXPECT_EQ(memes.statut, 1) << memes.erreurs.toStdString();
    m.ecrit("papier/long.c", texte("\r\n", QByteArray(62, 'z') + 'y'), QDateTime());
    const Execution change = m.lance(rattrapage);
    EXPECT_EQ(change.statut, 0) << change.erreurs.toStdString();
}

// The windows print through the same service: a printer that CUPS does not know is said at once, before a
// page of the job is drawn, and nothing of the job is kept as printed.
TEST(ImpressionPartagee, uneImprimanteInconnueEstDiteAvantLeDessin) {
    Montage m;
    montageCommun(m);
    reinitialiseSysteme();
    std::unique_ptr<TravailImpression> travail =
        PrepareTravail(m.lecteur("src"), {QStringLiteral("main.c")}, TypeSource::C,
                       OptionsParDefaut(TypeSource::C), MiseEnPageParDefaut(), QDateTime::currentDateTime());
    class Suivi : public SuiviEnvoi {
    public:
        bool continuer(int, int, int) override {
            ++pages;
            return true;
        }
        bool envoiContinue() override { return true; }
        void attendFin(int) override {}
        bool attenteContinue() override { return false; }
        void termine() override {}
        int pages = 0;
    } suivi;
    DestinationTravail vers;
    vers.versPdf = false;
    vers.imprimante = QStringLiteral("brivelle-inexistante");
    vers.miseEnPage = MiseEnPageParDefaut();
    RapporteurEnregistreur rapporteur;
    const BilanImpression bilan = ImprimeTravail(*travail, vers, suivi, rapporteur).bilan;
    EXPECT_TRUE(bilan.echec);
    EXPECT_EQ(suivi.pages, 0);
    ASSERT_EQ(rapporteur.messages.size(), 1u);
    EXPECT_EQ(rapporteur.messages[0].icone, Icone::Critique);
    EXPECT_TRUE(rapporteur.messages[0].texte.contains(imprimanteInconnue("brivelle-inexistante").trimmed()))
        << rapporteur.messages[0].texte.toStdString();
    EXPECT_FALSE(QFileInfo::exists(m.natif("src/.brivelle-impressions/main.c")));
    reinitialiseSysteme();
}

// The progress line: at most ten times a second, taken away before anything else is written.
TEST(LigneProgression, auPlusDixFoisParSeconde) {
    const Terminal xterm("xterm");
    int tube[2];
    ASSERT_EQ(::pipe2(tube, O_NONBLOCK), 0);
    {
        LigneProgression ligne(tube[1], true);
        QElapsedTimer duree;
        duree.start();
        int appels = 0;
        while (duree.elapsed() < 1050) {
            ligne.montre([&] { return QStringLiteral("Copie : %1").arg(appels); });
            ++appels;
            QThread::usleep(200);
        }
        ligne.efface();
    }
    QByteArray ecrit(65536, '\0');
    const ssize_t n = ::read(tube[0], ecrit.data(), size_t(ecrit.size()));
    ::close(tube[0]);
    ::close(tube[1]);
    ASSERT_GT(n, 0);
    ecrit.truncate(n);
    const qsizetype lignes = ecrit.count("\rCopie : ");
    EXPECT_LE(lignes, 11) << ecrit.toStdString();
    EXPECT_GE(lignes, 5) << ecrit.toStdString();
    EXPECT_TRUE(ecrit.startsWith("\rCopie : 0\033[K"));
    EXPECT_TRUE(ecrit.endsWith("\033[K\r\033[K"));
}

TEST(LigneProgression, rienHorsDUnTerminal) {
    int tube[2];
    ASSERT_EQ(::pipe2(tube, O_NONBLOCK), 0);
    {
        // Left to find out for itself whether the descriptor is a terminal; a pipe is not one.
        LigneProgression ligne(tube[1]);
        EXPECT_FALSE(ligne.active());
        ligne.montre([] { return QStringLiteral("Copie : 1 / 1 fichiers"); });
        ligne.efface();
    }
    char octet = 0;
    // An empty non-blocking pipe gives -1. The writing end has to be still open at this point, or
    // the read would return 0 for the end of the data.
    EXPECT_EQ(::read(tube[0], &octet, 1), -1);
    ::close(tube[0]);
    ::close(tube[1]);
}

// A copy on a terminal: the line counts the files against the total and gives the rate, then goes; the check
// list on the standard output is whole. A dumb terminal (an editor's shell buffer) gets the same line with no
// escape sequence: spaces rub out what a shorter line leaves.
TEST(LigneProgression, pendantUneCopieSurUnTerminal) {
    const struct {
        const char* terminal;
        const char* finLigne;   // what ends a progress line
        const char* effacement; // what takes it away, at the end
    } cas[] = {{"xterm-256color", "\x1b\\[K", "\r\033[K"}, {"dumb", " *", "\r"}};
    for (const auto& c : cas) {
        SCOPED_TRACE(c.terminal);
        const Terminal terminal(c.terminal);
        Montage m;
        montageCommun(m);
        constexpr int Nombre = 400;
        // Each over an earlier copy, which goes once the copy is done.
        for (int i = 0; i < Nombre; ++i) {
            m.ecrit(QStringLiteral("src/f%1.c").arg(i), QByteArray(64 * 1024, 'x'), le(2024, 5, 6, 7, 8, 9));
            m.ecrit(QStringLiteral("copie/f%1.c").arg(i), QByteArray(64 * 1024, 'y'), le(2019, 1, 1, 0, 0));
        }
        int maitre = -1;
        int esclave = -1;
        ASSERT_EQ(::openpty(&maitre, &esclave, nullptr, nullptr, nullptr), 0);
        QElapsedTimer duree;
        duree.start();
        const Execution e = m.lance({"copie"}, QString(), [esclave] { ::dup2(esclave, STDERR_FILENO); });
        const qint64 ms = duree.elapsed();
        ::close(esclave);
        QByteArray ecrit;
        char tampon[4096];
        for (ssize_t n; (n = ::read(maitre, tampon, sizeof tampon)) > 0;)
            ecrit.append(tampon, n);
        ::close(maitre);

        EXPECT_EQ(e.statut, 0) << ecrit.toStdString();
        EXPECT_EQ(e.sortie.count('\n'), Nombre + 1);
        EXPECT_TRUE(e.erreurs.isEmpty());
        EXPECT_TRUE(QRegularExpression(
                        QStringLiteral("\rCopie\u00a0: [1-9][0-9]* / %1 fichiers, [0-9]+,[0-9] Mio/s%2")
                            .arg(Nombre + 1)
                            .arg(QLatin1String(c.finLigne)))
                        .match(QString::fromUtf8(ecrit))
                        .hasMatch())
            << ecrit.toStdString();
        EXPECT_LE(ecrit.count("\rCopie\u00a0: "), ms / 100 + 1);
        // Every step that may be long has its line as it begins: the source read, the copy directory read,
        // the choice of files, the removal of the earlier copies.
        for (const QString& etape :
             {QStringLiteral("Lecture du répertoire %1…").arg(m.lecteur("src")),
              QStringLiteral("Lecture du répertoire de copie %1…").arg(m.lecteur("copie")),
              QStringLiteral("Choix des fichiers modifiés…"),
              QStringLiteral("Retrait des anciennes copies")}) {
            EXPECT_TRUE(ecrit.contains("\r" + etape.left(79).toUtf8())) << etape.toStdString();
        }
        EXPECT_TRUE(ecrit.endsWith(c.effacement)) << ecrit.toStdString();
        if (QByteArray(c.terminal) == "dumb") {
            EXPECT_FALSE(ecrit.contains('\033')) << ecrit.toStdString();
        }
    }
}

// Ctrl+C, SIGTERM or a closed terminal (SIGHUP) once a copy on a terminal has placed its first files: the
// progress line says that the run cleans up, and stays, ended, with the message below it; what is copied
// stays whole, nothing stays under a hidden name, the date does not move, and the exit status is that of a
// program the signal stopped (128 + its number).
TEST(Interruption, uneCopieInterrompueNeLaissePasDeTemporaires) {
    const Terminal xterm("xterm");
    const struct {
        const char* cas;
        int signal;
        int statut;
        bool deuxFois = false; // again at once, while the run cleans up
    } cas[] = {{"SIGINT", SIGINT, 130},
               {"SIGTERM", SIGTERM, 143},
               {"SIGHUP", SIGHUP, 129},
               {"SIGINT deux fois", SIGINT, 130, true},
               {"SIGHUP deux fois", SIGHUP, 129, true}};
    constexpr int Nombre = 400;
    const auto source = [](int i) { return QByteArray(256 * 1024, char('a' + i % 26)); };
    const auto ancienne = [](int i) { return "ancienne " + QByteArray::number(i); };
    for (const auto& c : cas) {
        SCOPED_TRACE(c.cas);
        Montage m;
        montageCommun(m);
        for (int i = 0; i < Nombre; ++i) {
            m.ecrit(QStringLiteral("src/f%1.c").arg(i), source(i), le(2024, 5, 6, 7, 8, 9));
            if (i % 2 == 0)
                m.ecrit(QStringLiteral("copie/f%1.c").arg(i), ancienne(i), QDateTime());
        }
        const QByteArray date = m.lit("src/@maj_c.dat");
        int maitre = -1;
        int esclave = -1;
        ASSERT_EQ(::openpty(&maitre, &esclave, nullptr, nullptr, nullptr), 0);
        // As soon as the first file is in the check list.
        const Execution e = m.lance(
            {"copie"}, QString(), [esclave] { ::dup2(esclave, STDERR_FILENO); },
            [&c](QProcess& processus) {
                while (!processus.peek(1 << 16).contains('\n') && processus.waitForReadyRead(60000)) {
                }
                ::kill(pid_t(processus.processId()), c.signal);
                if (c.deuxFois) {
                    QThread::msleep(1);
                    ::kill(pid_t(processus.processId()), c.signal);
                }
            });
        ::close(esclave);
        QByteArray terminal;
        char tampon[4096];
        for (ssize_t n; (n = ::read(maitre, tampon, sizeof tampon)) > 0;)
            terminal.append(tampon, n);
        ::close(maitre);
        terminal.replace("\r\n", "\n");

        EXPECT_EQ(e.statut, c.statut) << terminal.toStdString();
        const QByteArray message =
            "Copie interrompue ; les fichiers déjà copiés le restent et la date de dernière "
            "mise à jour n'a pas changé.\n";
        EXPECT_TRUE(terminal.endsWith("\rInterruption\u00a0: nettoyage…\033[K\n" + message))
            << terminal.toStdString();
        EXPECT_TRUE(terminal.contains("\rCopie\u00a0: ")) << terminal.toStdString();
        EXPECT_TRUE(e.sortie.endsWith('\n'));
        const qsizetype copiees = e.sortie.count('\n');
        EXPECT_GE(copiees, 1);
        EXPECT_LT(copiees, Nombre + 1) << "la copie a fini avant le signal";
        EXPECT_EQ(m.lit("src/@maj_c.dat"), date);
        for (const QString& repertoire : {QStringLiteral("copie"), QStringLiteral("src")}) {
            EXPECT_EQ(
                QDir(m.natif(repertoire)).entryList({QStringLiteral(".~*")}, QDir::AllEntries | QDir::Hidden),
                QStringList())
                << repertoire.toStdString();
        }
        for (int i = 0; i < Nombre; ++i) {
            const QString copie = QStringLiteral("copie/f%1.c").arg(i);
            const QByteArray lu = m.lit(copie);
            const bool copiee = e.sortie.contains(QStringLiteral(" : f%1.c\n").arg(i).toUtf8());
            if (copiee) {
                EXPECT_EQ(lu, source(i)) << copie.toStdString();
            } else if (i % 2 == 0) {
                EXPECT_EQ(lu, ancienne(i)) << copie.toStdString();
            } else {
                EXPECT_FALSE(QFile::exists(m.natif(copie))) << copie.toStdString();
            }
        }
    }
}

// Extensions typed in bytes that are not UTF-8 ("caf\xe9" in Latin-1) stay told apart from text, so that
// config refuses them rather than storing U+FFFD in their place; UTF-8 ones are read as they are.
TEST(LigneDeCommande, extensionsQuiNeSontPasDuTexte) {
    const struct {
        QByteArray extensions;
        std::optional<ValeurImpossible> defaut;
    } cas[] = {
        {"c,caf\xc3\xa9", std::nullopt},
        {"c,caf\xe9", ValeurImpossible::PasDuTexte},
        {"c\nRépertoire destination C=/tmp", ValeurImpossible::SautDeLigne},
    };
    for (const auto& [extensions, defaut] : cas) {
        const auto lu = LitLigneDeCommande({"config", "--extensions-copie", extensions});
        const LigneDeCommande* ligne = std::get_if<LigneDeCommande>(&lu);
        ASSERT_NE(ligne, nullptr) << extensions.toStdString();
        ASSERT_TRUE(ligne->extensionsCopie.has_value());
        EXPECT_EQ(valeurImpossible(*ligne->extensionsCopie), defaut) << extensions.toStdString();
        if (!defaut) {
            EXPECT_EQ(ligne->extensionsCopie->toUtf8(), extensions);
        }
    }
}

// Short options bundled or apart, read alike: each letter once, "-t" taking the rest of its bundle or the
// next argument, and what follows a bundle left as it is.
TEST(LigneDeCommande, optionsCourtesGroupees) {
    const struct {
        QList<QByteArray> arguments;
        bool essai;
        bool silencieux;
        std::optional<TypeSource> type;
        QList<QByteArray> chemins;
    } cas[] = {
        {{"liste", "-n", "-q"}, true, true, std::nullopt, {}},
        {{"liste", "-nq"}, true, true, std::nullopt, {}},
        {{"liste", "-qn", "src"}, true, true, std::nullopt, {"src"}},
        {{"liste", "-nqtpas", "src"}, true, true, TypeSource::PAS, {"src"}},
        {{"liste", "-nt", "asm", "src"}, true, false, TypeSource::ASM, {"src"}},
        {{"copie", "-q", "--quiet", "-qq"}, false, true, std::nullopt, {}},
        {{"config", "--quiet"}, false, true, std::nullopt, {}},
        {{"liste", "--", "-nq"}, false, false, std::nullopt, {"-nq"}},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(QByteArrayList(c.arguments).join(' ').toStdString());
        const auto lu = LitLigneDeCommande(c.arguments);
        const LigneDeCommande* ligne = std::get_if<LigneDeCommande>(&lu);
        ASSERT_NE(ligne, nullptr) << std::get<ErreurUtilisation>(lu).texte.toStdString();
        EXPECT_EQ(ligne->essai, c.essai);
        EXPECT_EQ(ligne->silencieux, c.silencieux);
        EXPECT_EQ(ligne->type, c.type);
        EXPECT_EQ(ligne->chemins, c.chemins);
    }
    // A letter given twice in a bundle is an option given twice, as apart; the help wins from a bundle too.
    const auto deuxFois = LitLigneDeCommande({"copie", "-nn"});
    ASSERT_TRUE(std::holds_alternative<ErreurUtilisation>(deuxFois));
    EXPECT_EQ(std::get<ErreurUtilisation>(deuxFois).texte,
              QStringLiteral("L'option «\u00a0--essai\u00a0» est donnée deux fois."));
    // A letter that is not ASCII is named whole, not by its first byte.
    for (const auto& [argument, nomme] :
         {std::pair{QByteArray("-\xc3\xa9"), QStringLiteral("«\u00a0-é\u00a0».")},
          std::pair{QByteArray("-n\xc3\xa9"),
                    QStringLiteral("«\u00a0-é\u00a0» (dans «\u00a0-né\u00a0»).")}}) {
        const auto inconnue = LitLigneDeCommande({"liste", argument});
        ASSERT_TRUE(std::holds_alternative<ErreurUtilisation>(inconnue));
        EXPECT_EQ(std::get<ErreurUtilisation>(inconnue).texte,
                  QStringLiteral("Option inconnue pour «\u00a0liste\u00a0»\u00a0: ") + nomme);
    }
    const auto aide = LitLigneDeCommande({"copie", "-qh"});
    ASSERT_TRUE(std::holds_alternative<LigneDeCommande>(aide));
    EXPECT_EQ(std::get<LigneDeCommande>(aide).commande, brivelle::Commande::Aide);
}

// The names a run gives what it has not finished writing, anywhere below `racine`: ".~brivelle-…" in the
// copy directory and the print store, "brivelle-XXXXXX.pdf" in the temporary folder.
QStringList temporairesSous(const QString& racine) {
    QStringList trouves;
    QDirIterator it(racine, {QStringLiteral(".~*"), QStringLiteral("brivelle-*.pdf")},
                    QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext())
        trouves.append(it.next());
    return trouves;
}

// Whether the process holds these signals (as Interruption does): "SigBlk:" of its status, in hexadecimal.
bool tientLesSignaux(qint64 pid) {
    QFile statut(QStringLiteral("/proc/%1/status").arg(pid));
    if (!statut.open(QIODevice::ReadOnly))
        return false;
    for (const QByteArray& ligne : statut.readAll().split('\n')) {
        if (ligne.startsWith("SigBlk:")) {
            const quint64 masque = ligne.mid(7).trimmed().toULongLong(nullptr, 16);
            const quint64 voulus = (1ull << (SIGINT - 1)) | (1ull << (SIGTERM - 1)) | (1ull << (SIGHUP - 1));
            return (masque & voulus) == voulus;
        }
    }
    return false;
}

// Each signal during a listing and during a print to a printer, on a terminal: the line says that the run
// cleans up, nothing is left under a temporary name (the listing's, the print store's, the PDF drawn for the
// printer in the temporary folder), the listing is not written, and the status is 128 + the signal's number.
// A second signal while the run cleans up changes nothing of that. The signal goes once the run is under way:
// the listing once the program holds the signals (the names are read after), the print once its temporary
// PDF exists (its pages are drawn after).
TEST(Interruption, chaqueSignalPendantUneListeOuUneImpression) {
    const struct {
        const char* signal;
        int numero;
        int statut;
    } signaux[] = {{"SIGINT", SIGINT, 130}, {"SIGTERM", SIGTERM, 143}, {"SIGHUP", SIGHUP, 129}};
    const struct {
        const char* nom;
        QStringList arguments;
        bool attendPdf; // the signal once the temporary PDF exists, otherwise once the signals are held
    } commandes[] = {
        {"liste", {"liste"}, false},
        {"imprime", {"imprime", "--imprimante", "brivelle-pdf", "src/gros/a.c"}, true},
    };
    const QByteArray avantTmp = qgetenv("TMPDIR");
    for (const auto& commande : commandes) {
        for (const auto& signal : signaux) {
            for (const bool deuxFois : {false, true}) {
                SCOPED_TRACE(std::string(commande.nom) + " " + signal.signal +
                             (deuxFois ? " deux fois" : ""));
                Montage m;
                montageCommun(m);
                for (int i = 0; i < 3000; ++i)
                    m.ecrit(QStringLiteral("src/l%1.c").arg(i), "int x;\n", le(2024, 5, 6, 7, 8, 9));
                QByteArray gros;
                for (int ligne = 0; ligne < 40000; ++ligne)
                    gros +=
                        "int valeur_" + QByteArray::number(ligne) + " = " + QByteArray::number(ligne) + ";\n";
                m.creeRepertoire(QStringLiteral("src/gros"));
                m.ecrit(QStringLiteral("src/gros/a.c"), gros, le(2024, 5, 6, 7, 8, 9));
                m.creeRepertoire(QStringLiteral("tmp"));
                qputenv("TMPDIR", QFile::encodeName(m.natif(QStringLiteral("tmp"))));
                const Instantane avant = m.instantane();

                int maitre = -1;
                int esclave = -1;
                ASSERT_EQ(::openpty(&maitre, &esclave, nullptr, nullptr, nullptr), 0);
                const QString tmp = m.natif(QStringLiteral("tmp"));
                bool envoye = false;
                const Execution e = m.lance(
                    commande.arguments, QString(), [esclave] { ::dup2(esclave, STDERR_FILENO); },
                    [&](QProcess& processus) {
                        QElapsedTimer attente;
                        attente.start();
                        while (processus.state() == QProcess::Running && attente.elapsed() < 60000) {
                            const bool pret =
                                commande.attendPdf
                                    ? !QDir(tmp).entryList({QStringLiteral("brivelle-*.pdf")}).isEmpty()
                                    : tientLesSignaux(processus.processId());
                            if (pret) {
                                ::kill(pid_t(processus.processId()), signal.numero);
                                if (deuxFois)
                                    ::kill(pid_t(processus.processId()), signal.numero);
                                envoye = true;
                                return;
                            }
                            QThread::usleep(200);
                        }
                    });
                ::close(esclave);
                QByteArray terminal;
                char tampon[4096];
                for (ssize_t n; (n = ::read(maitre, tampon, sizeof tampon)) > 0;)
                    terminal.append(tampon, n);
                ::close(maitre);
                if (avantTmp.isNull())
                    qunsetenv("TMPDIR");
                else
                    qputenv("TMPDIR", avantTmp);

                ASSERT_TRUE(envoye) << terminal.toStdString();
                EXPECT_EQ(e.statut, signal.statut) << terminal.toStdString();
                EXPECT_TRUE(terminal.contains("\rInterruption\u00a0: nettoyage…\033[K"))
                    << terminal.toStdString();
                EXPECT_EQ(temporairesSous(m.racine()), QStringList());
                const Instantane apres = m.instantane();
                EXPECT_EQ(apres.value(QStringLiteral("src/@maj_c.dat")),
                          avant.value(QStringLiteral("src/@maj_c.dat")));
                EXPECT_FALSE(apres.contains(QStringLiteral("copie/@lst_c.doc")));
            }
        }
    }
}

} // namespace
} // namespace brivelle
