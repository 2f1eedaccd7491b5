// Opens the configuration window on each of its tabs, the new-directory dialog, the help and the about
// windows on a made-up project, and saves a picture of each into the folder given.

#include "capture.h"
#include "essaifenetres.h"
#include "frmaide.h"
#include "frmausujet.h"
#include "frmconfiguration.h"
#include "frmnouveaurepertoire.h"

#include "settings/configuration.h"
#include "settings/fichierconfiguration.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>

#include <cstdio>

using namespace brivelle;

// Exits with 2 without a folder, 1 when a configuration window is not exposed or a picture is not
// saved, and 0 otherwise. It does not use prepareProjet, so the project is set up here and the
// clock is left as it is.
int main(int argc, char* argv[]) {
    QApplication application(argc, argv);
    const std::optional<QString> ouvert = ouvreCapture(application, argc, argv, "captures_configuration");
    if (!ouvert)
        return 2;
    const QString dossier = *ouvert;

    LecteursTemporaires lecteurs;
    // Covers the directories named in the configuration below, src through its subfolders;
    // D:\IMPRIM\ASM is configured but is not in this list.
    for (const char* repertoire :
         {"C:\\PROJETS\\imprimante\\src\\pilote", "C:\\PROJETS\\imprimante\\src\\outils",
          "C:\\PROJETS\\tracer", "C:\\PROJETS\\compta\\basic", "D:\\IMPRIM\\C", "D:\\IMPRIM\\PAS",
          "D:\\IMPRIM\\BAS"})
        lecteurs.creeRepertoire(QString::fromUtf8(repertoire));
    ecritConfiguration(lecteurs, {{"Répertoire sources C", "C:\\PROJETS\\imprimante\\src"},
                                  {"Répertoire destination C", "D:\\IMPRIM\\C"},
                                  {"Répertoire sources PAS", "C:\\PROJETS\\tracer"},
                                  {"Répertoire destination PAS", "D:\\IMPRIM\\PAS"},
                                  {"Répertoire sources ASM", "C:\\PROJETS\\imprimante\\src\\pilote"},
                                  {"Répertoire destination ASM", "D:\\IMPRIM\\ASM"},
                                  {"Répertoire sources BAS", "C:\\PROJETS\\compta\\basic"},
                                  {"Répertoire destination BAS", "D:\\IMPRIM\\BAS"},
                                  {"Extensions BAS de copie", "bas,FRM,vbp,cls,Ctl"}});
    RapporteurEnregistreur rapporteur;
    // Has to come after ecritConfiguration, whose values it loads, and before the windows that
    // show them.
    ChargeConfiguration(rapporteur);

    bool reussi = true;
    auto* configuration = new frmConfiguration(rapporteur);
    configuration->show();
    if (!QTest::qWaitForWindowExposed(configuration))
        return 1;
    auto* onglets = configuration->findChild<QTabWidget*>(QStringLiteral("SSTab1"));
    // Indexed by tab, so the names follow the tab order and each tab needs one: index 2 gives
    // frmconfiguration-pascal.png. A tab added or moved in the window calls for the same change
    // here.
    static const char* const noms[] = {"general", "c", "pascal", "assembleur", "basic"};
    for (int i = 0; i < onglets->count(); ++i) {
        onglets->setCurrentIndex(i);
        reussi = enregistre(configuration, dossier, QStringLiteral("frmconfiguration-%1.png").arg(noms[i])) &&
                 reussi;
    }

    // The loop ends on the last tab; index 1, the one pictured as c, is brought back before the
    // button is clicked.
    onglets->setCurrentIndex(1);
    // clique cannot serve here, since it looks for a QToolButton and this is a QPushButton.
    QTest::mouseClick(configuration->findChild<QPushButton*>(QStringLiteral("cmdNouveauRepDestC")),
                      Qt::LeftButton);
    auto* dialogue = configuration->findChild<frmNouveauRepertoire*>();
    auto* nom = dialogue->findChild<QLineEdit*>(QStringLiteral("txtNouveauSousRep"));
    nom->setFocus();
    QTest::keyClicks(nom, QStringLiteral("semaine 20"));
    reussi = enregistre(dialogue, dossier, QStringLiteral("frmnouveaurepertoire.png")) && reussi;
    configuration->close();

    // Long paths: the boxes show their ends, where the directories' own names are.
    const QString longue = QStringLiteral(
        "C:\\PROJETS\\clients\\durand-et-fils\\gestion-des-stocks\\version-2024\\sources\\pascal\\modules");
    const QString copieLongue =
        QStringLiteral("D:\\IMPRIM\\clients\\durand-et-fils\\gestion-des-stocks\\pascal");
    lecteurs.creeRepertoire(longue);
    lecteurs.creeRepertoire(copieLongue);
    // The local variable configuration hides the function of that name, hence the brivelle::
    // prefix. The change is made in memory, without rewriting the file here, and before the second
    // window is built so that it can show the new paths.
    brivelle::configuration().repertoireSource[TypeSource::PAS] = longue;
    brivelle::configuration().repertoireDestination[TypeSource::PAS] = copieLongue;
    auto* cheminsLongs = new frmConfiguration(rapporteur);
    cheminsLongs->show();
    if (!QTest::qWaitForWindowExposed(cheminsLongs))
        return 1;
    // Index 2 is the tab pictured as pascal above, matching the PAS paths just set.
    cheminsLongs->findChild<QTabWidget*>(QStringLiteral("SSTab1"))->setCurrentIndex(2);
    reussi = enregistre(cheminsLongs, dossier, QStringLiteral("frmconfiguration-chemin-long.png")) && reussi;
    cheminsLongs->close();

    frmAide aide;
    aide.show();
    // Neither this window nor the next is waited for with qWaitForWindowExposed; the 300 ms in
    // enregistre is the time they get to settle.
    reussi = enregistre(&aide, dossier, QStringLiteral("frmaide.png")) && reussi;
    frmAuSujet auSujet;
    auSujet.show();
    reussi = enregistre(&auSujet, dossier, QStringLiteral("frmausujet.png")) && reussi;

    for (const auto& message : rapporteur.messages)
        std::printf("message : %s\n", qPrintable(message.texte));
    return reussi ? 0 : 1;
}
