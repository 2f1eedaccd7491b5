/*
 * Runs the main window: it wires the controls, keeps the current kind of sources, and sends each
 * command to an operation or to a secondary window. Choosing a kind, by a click or by program,
 * ends in SelectionneType, which records it in the shared configuration and moves both
 * directories. The commands then read the kind from that configuration and the directories from
 * the two text fields, so they work on what is on screen. The two print commands share one busy
 * flag. What the copy windows leave to remove collects in retraits_ and is finished when the
 * application quits.
 */
#include "frmmain.h"
#include "ui_frmmain.h"

#include "boutonimage.h"
#include "champs.h"
#include "choixfichier.h"
#include "choiximpression.h"
#include "clavier.h"
#include "couleuralerte.h"
#include "fenetrefixe.h"
#include "frmaide.h"
#include "frmausujet.h"
#include "frmconfiguration.h"
#include "frmcopie.h"
#include "impressioncopie.h"
#include "ouvertureunique.h"
#include "selecteurrepertoire.h"

#include "operations/liste.h"
#include "settings/configuration.h"
#include "settings/fichierconfiguration.h"
#include "systeme/lecteurs.h"

#include <QAction>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QFile>
#include <QRadioButton>
#include <QToolButton>
#include <QWindow>

#include <exception>
#include <utility>

namespace brivelle {

namespace {

// Design sizes are in twips, 15 to the pixel at 96 dpi.
constexpr int LargeurFenetre = 6405 / 15;
// 427 by 470 pixels; both divisions are exact.
constexpr int HauteurFenetre = 7050 / 15;

const QString MessageErreurDemarrage =
    QStringLiteral("Il y a des erreurs dans BRIVELLE.INI. Ce peut être des erreurs de syntaxe, ") +
    QStringLiteral("des répertoires inexistants ou des extensions mal écrites. Vous devez corriger ") +
    QStringLiteral("les erreurs dans se fichier ou le supprimer complètement et relancer le programme.");

} // namespace

// Members are initialised in the order the header declares them, so each dialogues object has to
// stay declared before the raw pointer that starts on it.
frmMain::frmMain(Rapporteur& rapporteur, QWidget* parent)
    : QWidget(parent), rapporteur_(rapporteur), ui(std::make_unique<Ui::frmMain>()),
      dialoguesImpression_(std::make_unique<ChoixImpressionDialogues>()),
      choixImpression_(dialoguesImpression_.get()),
      dialogueFichier_(std::make_unique<ChoixFichierDialogue>()), choixFichier_(dialogueFichier_.get()) {
    // CustomizeWindowHint drops the default decorations, leaving only those listed: there is no
    // maximise button, in keeping with the fixed size.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint |
                   Qt::MSWindowsFixedSizeDialogHint);
    chargeRessources();
    ui->setupUi(this);
    grise(ui->txtRépertoireCopie);
    grise(ui->txtRépertoireSélectionné);
    colorieAlerte(ui->lblEtat);

    // Looked up by indice(type), so the buttons must stand in that same order.
    options_ = {ui->optTypeSourceC, ui->optTypesourcePAS, ui->optTypesourceASM, ui->optTypesourceBAS};
    for (const TypeSource type : TousLesTypes) {
        // toggled also comes from the button losing its check; without the test, one click would
        // select two kinds.
        connect(options_[indice(type)], &QRadioButton::toggled, this, [this, type](bool coche) {
            if (coche)
                SelectionneType(type);
        });
    }
    // Catching up a print that was cancelled, failed or never made: no button of its own, the window's
    // commands stay as they are.
    connect(ui->actImprimeNonImprimes, &QAction::triggered, this, &frmMain::imprimeNonImprimes);
    connect(ui->actImprimeFichier, &QAction::triggered, this, &frmMain::imprimeUnFichier);
    // The size is part of the type: after removing a command, lower it too, or the leftover entry
    // hands connect a null button.
    const std::array<std::pair<QToolButton*, void (frmMain::*)()>, 6> commandes = {{
        {ui->AniPushButtonListe, &frmMain::ecritListe},
        {ui->AniPushButtonCopie, &frmMain::ouvreCopie},
        {ui->AniPushButtonConfig, &frmMain::ouvreConfiguration},
        {ui->AniPushButtonAide, &frmMain::ouvreAide},
        {ui->AniPushButtonAuSujet, &frmMain::ouvreAuSujet},
        {ui->AniPushButtonSortie, &frmMain::sortie},
    }};
    for (const auto& [bouton, action] : commandes)
        connect(bouton, &QToolButton::clicked, this, action);
    // F1 opens the help from every window of the program that is not waiting on a modal one.
    auto* aide = new QAction(QStringLiteral("Aide"), this);
    aide->setObjectName(QStringLiteral("actAide"));
    aide->setShortcut(QKeySequence::HelpContents);
    aide->setShortcutContext(Qt::ApplicationShortcut);
    // A shortcut works only once its action belongs to a widget.
    addAction(aide);
    connect(aide, &QAction::triggered, this, &frmMain::ouvreAide);

    selecteur_ = new SelecteurRepertoire(ui->drvFichierSource, ui->dirFichierSource,
                                         ui->txtRépertoireSélectionné, this);
    // A new path clears the status line, so an earlier failure does not linger beside a directory
    // it does not concern.
    connect(selecteur_, &SelecteurRepertoire::cheminChange, this, [this] { afficheEtat(QString()); });
    connect(selecteur_, &SelecteurRepertoire::echec, this, &frmMain::afficheEtat);

    // The design size is a floor: with a minimum hint of 450 by 460, the window becomes 450 by
    // 470.
    setFixedSize(QSize(LargeurFenetre, HauteurFenetre).expandedTo(minimumSizeHint()));
    connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, this, &frmMain::termineRetraits);
}

// Direct children are enough, since ouvreCopie gives each copy window this parent. One that has
// already finished may be handed to garde a second time here.
void frmMain::termineRetraits() {
    // A copy window closed but not yet deleted still holds its runs' removals.
    for (const frmCopie* copie : findChildren<frmCopie*>(Qt::FindDirectChildrenOnly))
        retraits_.garde(copie->etatCopie());
    finitRetraits(retraits_, this);
}

// Defined here because the unique_ptr members need their complete types to delete them.
frmMain::~frmMain() = default;

bool frmMain::demarre() {
    CentreFenetre();
    bool reussi = false;
    try {
        ChargeConfiguration(rapporteur_);
        // An unreachable source directory is fatal here, whereas later it only fills the status
        // line.
        reussi = positionneSurType(configuration().typeCourant).reussi();
    } catch (const std::exception&) {
        reussi = false;
    }
    if (!reussi)
        rapporteur_.message(Icone::Critique, QStringLiteral("ERREUR dans Brivelle"), MessageErreurDemarrage);
    return reussi;
}

// Centred on the part of the screen that panels and task bars leave free, and never beyond it.
void frmMain::CentreFenetre() {
    gardeSurEcran(this, PlaceFenetre::Centree, size(), true);
}

// A failure undoes nothing: going from C to Pascal with the Pascal source missing leaves Pascal
// current, its copy directory shown, and the picker still on the C directory.
Resultat frmMain::SelectionneType(TypeSource type) {
    Configuration& config = configuration();
    config.typeCourant = type;
    ui->txtRépertoireCopie->setText(config.repertoireDestination[type]);
    Resultat resultat = selecteur_->positionne(config.repertoireSource[type]);
    if (!resultat)
        afficheEtat(resultat.raison());
    return resultat;
}

Resultat frmMain::positionneSurType(TypeSource type) {
    QRadioButton* option = options_[indice(type)];
    {
        // Checking it by program runs the handler once, here, whether or not it was checked already.
        const QSignalBlocker bloque(option);
        // The button losing its check still emits toggled(false), which the constructor's handler
        // ignores.
        option->setChecked(true);
    }
    return SelectionneType(type);
}

QString frmMain::repertoireSelectionne() const {
    return ui->txtRépertoireSélectionné->text();
}

QString frmMain::repertoireCopie() const {
    return ui->txtRépertoireCopie->text();
}

void frmMain::afficheEtat(const QString& texte) {
    ui->lblEtat->setText(texte);
}

void frmMain::ecritListe() {
    afficheEtat(QString());
    EcritListe(configuration().typeCourant, repertoireSelectionne(), repertoireCopie(), rapporteur_);
}

// Kind and directories are captured when the window is built; selecting another kind later does
// not alter a copy window already open.
void frmMain::ouvreCopie() {
    ouvreUneFois(copie_, [this] {
        auto* fenetre = new frmCopie(repertoireSelectionne(), repertoireCopie(), rapporteur_, this);
        // Its runs' old copies may still be being removed when it closes: they go on, and end before the
        // program.
        connect(fenetre, &QDialog::finished, this,
                [this, fenetre] { retraits_.garde(fenetre->etatCopie()); });
        return fenetre;
    });
}

// Null restores the dialogues. The object stays the caller's and must outlive its use here.
void frmMain::definitChoixImpression(ChoixImpression* choix) {
    choixImpression_ = choix ? choix : dialoguesImpression_.get();
}

void frmMain::imprimeNonImprimes() {
    if (impressionEnCours_)
        return;
    afficheEtat(QString());
    // Dialogues process events while they wait, so a second print request can arrive before this
    // one returns; the flag turns it away.
    impressionEnCours_ = true;
    ImprimeNonImprimes(configuration().typeCourant, repertoireCopie(), *choixImpression_, rapporteur_, this);
    impressionEnCours_ = false;
}

void frmMain::definitChoixFichier(ChoixFichier* choix) {
    choixFichier_ = choix ? choix : dialogueFichier_.get();
}

void frmMain::imprimeUnFichier() {
    if (impressionEnCours_)
        return;
    afficheEtat(QString());
    // Read before the dialog opens, so the file prints as the kind that was current when the
    // command was given.
    const TypeSource type = configuration().typeCourant;
    const std::optional<QByteArray> depart = cheminNatif(repertoireCopie());
    impressionEnCours_ = true;
    const QString choisi = choixFichier_->choisit(this, QStringLiteral("Imprimer un fichier"),
                                                  depart ? QFile::decodeName(*depart) : QString());
    if (!choisi.isEmpty()) {
        // The dialog gives a native path, while printing wants one on a Brivelle drive; a file
        // outside them all has no such form.
        if (const std::optional<QString> chemin = cheminDepuisNatif(QFile::encodeName(choisi)))
            ImprimeFichier(type, *chemin, *choixImpression_, rapporteur_, this);
        else
            rapporteur_.message(Icone::Critique,
                                QStringLiteral("Le fichier %1 n'est sur aucun lecteur de Brivelle : il n'est "
                                               "pas imprimé.")
                                    .arg(choisi));
    }
    impressionEnCours_ = false;
}

void frmMain::ouvreConfiguration() {
    ouvreUneFois(configuration_, [this] {
        auto* fenetre = new frmConfiguration(rapporteur_, this);
        // The result can be dropped: SelectionneType has already shown any reason for failure.
        connect(fenetre, &frmConfiguration::configurationAcceptee, this,
                [this](TypeSource type) { positionneSurType(type); });
        return fenetre;
    });
}

void frmMain::ouvreAide() {
    ouvreUneFois(aide_, [this] { return new frmAide(this); });
}

void frmMain::ouvreAuSujet() {
    ouvreUneFois(auSujet_, [this] { return new frmAuSujet(this); });
}

void frmMain::sortie() {
    close();
}

void frmMain::closeEvent(QCloseEvent* evenement) {
    // The windows opened from here hang on this one, and Qt would end the program with the last window that
    // does not: they become independent, so that the program runs until the last of them closes too.
    for (QWidget* enfant : findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        // Only the native link is cut. The windows remain QObject children, so termineRetraits
        // still finds the copy windows and destroying this one deletes them.
        if (enfant->isWindow() && enfant->isVisible() && enfant->windowHandle())
            enfant->windowHandle()->setTransientParent(nullptr);
    }
    evenement->accept();
}

} // namespace brivelle
