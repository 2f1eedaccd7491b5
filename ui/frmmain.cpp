#include "frmmain.h"

#include "boutonimage.h"
#include "champs.h"
#include "choiximpression.h"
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
#include <QComboBox>
#include <QCoreApplication>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QScreen>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <QWindow>

#include <exception>

namespace brivelle {

namespace {

// Design sizes are in twips, 15 to the pixel at 96 dpi.
constexpr int LargeurFenetre = 6405 / 15;
constexpr int HauteurFenetre = 7050 / 15;

const QString MessageErreurDemarrage =
    QStringLiteral("Il y a des erreurs dans BRIVELLE.INI. Ce peut être des erreurs de syntaxe, ") +
    QStringLiteral("des répertoires inexistants ou des extensions mal écrites. Vous devez corriger ") +
    QStringLiteral("les erreurs dans se fichier ou le supprimer complètement et relancer le programme.");

QLineEdit* texteSansBord(const QString& nom, const QString& nomAccessible, QWidget* parent) {
    auto* texte = new QLineEdit(parent);
    texte->setObjectName(nom);
    texte->setAccessibleName(nomAccessible);
    texte->setReadOnly(true);
    texte->setFrame(false);
    texte->setFocusPolicy(Qt::ClickFocus);
    QFont gras = texte->font();
    gras.setBold(true);
    texte->setFont(gras);
    grise(texte);
    return texte;
}

QGroupBox* cadre(const QString& nom, const QString& titre, QWidget* parent) {
    auto* groupe = new QGroupBox(titre, parent);
    groupe->setObjectName(nom);
    return groupe;
}

} // namespace

frmMain::frmMain(Rapporteur& rapporteur, QWidget* parent)
    : QWidget(parent), rapporteur_(rapporteur),
      dialoguesImpression_(std::make_unique<ChoixImpressionDialogues>()),
      choixImpression_(dialoguesImpression_.get()) {
    construit();
    connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, this, &frmMain::termineRetraits);
}

void frmMain::termineRetraits() {
    // A copy window closed but not yet deleted still holds its runs' removals.
    for (const frmCopie* copie : findChildren<frmCopie*>(Qt::FindDirectChildrenOnly))
        retraits_.garde(copie->retraits());
    retraits_.termine(this);
}

frmMain::~frmMain() = default;

void frmMain::construit() {
    setObjectName(QStringLiteral("frmMain"));
    setWindowTitle(QStringLiteral("Mise à jour des fichiers sources"));
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint |
                   Qt::MSWindowsFixedSizeDialogHint);

    auto* frame1 = cadre(QStringLiteral("Frame1"), QStringLiteral("Type des sources"), this);
    auto* typesLayout = new QVBoxLayout(frame1);
    typesLayout->setSpacing(2);
    typesLayout->setContentsMargins(9, 4, 9, 4);
    static const std::array<const char*, 4> nomsOptions = {"optTypeSourceC", "optTypesourcePAS",
                                                           "optTypesourceASM", "optTypesourceBAS"};
    for (const TypeSource type : TousLesTypes) {
        auto* option = new QRadioButton(description(type).optionPrincipale, frame1);
        option->setObjectName(QString::fromLatin1(nomsOptions[indice(type)]));
        option->setAccessibleName(QString(description(type).optionPrincipale).remove(QLatin1Char('&')));
        typesLayout->addWidget(option);
        connect(option, &QRadioButton::toggled, this, [this, type](bool coche) {
            if (coche)
                SelectionneType(type);
        });
        options_[indice(type)] = option;
    }

    auto* frame2 = cadre(QStringLiteral("Frame2"), QStringLiteral("Répertoire de copie"), this);
    txtRepertoireCopie_ =
        texteSansBord(QStringLiteral("txtRépertoireCopie"), QStringLiteral("Répertoire de copie"), frame2);
    // Catching up a print that was cancelled, failed or never made: no button of its own, the window's
    // commands stay as they are.
    auto* nonImprimes = new QAction(QStringLiteral("Imprimer ce qui n'est pas encore sur papier…"), this);
    nonImprimes->setObjectName(QStringLiteral("actImprimeNonImprimes"));
    nonImprimes->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_P));
    nonImprimes->setShortcutContext(Qt::WindowShortcut);
    connect(nonImprimes, &QAction::triggered, this, &frmMain::imprimeNonImprimes);
    addAction(nonImprimes);
    txtRepertoireCopie_->setContextMenuPolicy(Qt::ActionsContextMenu);
    txtRepertoireCopie_->addAction(nonImprimes);
    auto* copieLayout = new QVBoxLayout(frame2);
    copieLayout->setContentsMargins(9, 2, 9, 2);
    copieLayout->addWidget(txtRepertoireCopie_);

    auto* frame3 = cadre(QStringLiteral("Frame3"), QStringLiteral("Fichiers sources à traiter"), this);
    auto* drvFichierSource = new QComboBox(frame3);
    drvFichierSource->setObjectName(QStringLiteral("drvFichierSource"));
    auto* dirFichierSource = new QTreeWidget(frame3);
    dirFichierSource->setObjectName(QStringLiteral("dirFichierSource"));
    auto* sourcesLayout = new QVBoxLayout(frame3);
    sourcesLayout->setContentsMargins(9, 4, 9, 6);
    sourcesLayout->addWidget(drvFichierSource);
    sourcesLayout->addWidget(dirFichierSource, 1);

    auto* frame4 = cadre(QStringLiteral("Frame4"), QStringLiteral("Répertoire sélectionné"), this);
    txtRepertoireSelectionne_ = texteSansBord(QStringLiteral("txtRépertoireSélectionné"),
                                              QStringLiteral("Répertoire sélectionné"), frame4);
    auto* selectionLayout = new QVBoxLayout(frame4);
    selectionLayout->setContentsMargins(9, 2, 9, 2);
    selectionLayout->addWidget(txtRepertoireSelectionne_);

    auto* frame5 = cadre(QStringLiteral("Frame5"), QStringLiteral("Commandes"), this);
    auto* commandesLayout = new QVBoxLayout(frame5);
    commandesLayout->setSpacing(4);
    struct Commande {
        const char* nom;
        const char* image;
        QString legende;
        QString commande;
        QString bulle;
        void (frmMain::*action)();
    };
    const std::array<Commande, 6> commandes = {{
        {"AniPushButtonListe", "liste", QStringLiteral("&Liste"), QStringLiteral("Liste"),
         QStringLiteral("Écrire la liste des fichiers du répertoire sélectionné dans le répertoire de copie"),
         &frmMain::ecritListe},
        {"AniPushButtonCopie", "copie", QStringLiteral("C&opie"), QStringLiteral("Copie"),
         QStringLiteral("Copier les fichiers modifiés depuis la dernière mise à jour"), &frmMain::ouvreCopie},
        {"AniPushButtonConfig", "config", QStringLiteral("Co&nfig"), QStringLiteral("Config"),
         QStringLiteral("Configurer les répertoires et les extensions"), &frmMain::ouvreConfiguration},
        {"AniPushButtonAide", "aide", QStringLiteral("Ai&de"), QStringLiteral("Aide"),
         QStringLiteral("Aide sur le programme"), &frmMain::ouvreAide},
        {"AniPushButtonAuSujet", "ausujet", QStringLiteral("Au s&ujet"), QStringLiteral("Au sujet"),
         QStringLiteral("Au sujet de Brivelle"), &frmMain::ouvreAuSujet},
        {"AniPushButtonSortie", "sortie", QStringLiteral("&Sortie"), QStringLiteral("Sortie"),
         QStringLiteral("Quitter le programme"), &frmMain::sortie},
    }};
    for (const Commande& c : commandes) {
        QToolButton* bouton = creeBoutonImage(QString::fromLatin1(c.nom), QString::fromLatin1(c.image),
                                              c.legende, c.commande, c.bulle, frame5);
        bouton->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
        bouton->setIconSize(QSize(26, 26));
        commandesLayout->addWidget(bouton);
        connect(bouton, &QToolButton::clicked, this, c.action);
    }

    lblEtat_ = new QLabel(this);
    lblEtat_->setObjectName(QStringLiteral("lblEtat"));
    // A screen reader reads the status itself; what the line is for goes in its description.
    lblEtat_->setAccessibleDescription(QStringLiteral("État"));
    lblEtat_->setWordWrap(true);
    QPalette rouge = lblEtat_->palette();
    rouge.setColor(QPalette::WindowText, QColor(0xa0, 0x10, 0x10));
    lblEtat_->setPalette(rouge);

    auto* gauche = new QVBoxLayout;
    gauche->setSpacing(4);
    gauche->addWidget(frame1);
    gauche->addWidget(frame2);
    gauche->addWidget(frame3, 1);
    auto* haut = new QHBoxLayout;
    haut->addLayout(gauche, 1);
    haut->addWidget(frame5);
    auto* principal = new QVBoxLayout(this);
    principal->setSpacing(4);
    principal->addLayout(haut, 1);
    principal->addWidget(frame4);
    principal->addWidget(lblEtat_);

    selecteur_ = new SelecteurRepertoire(drvFichierSource, dirFichierSource, txtRepertoireSelectionne_, this);
    connect(selecteur_, &SelecteurRepertoire::cheminChange, this, [this] { afficheEtat(QString()); });
    connect(selecteur_, &SelecteurRepertoire::echec, this, &frmMain::afficheEtat);

    setFixedSize(QSize(LargeurFenetre, HauteurFenetre).expandedTo(minimumSizeHint()));
}

bool frmMain::demarre() {
    CentreFenetre();
    bool reussi = false;
    try {
        ChargeConfiguration(rapporteur_);
        reussi = positionneSurType(configuration().typeCourant).reussi();
    } catch (const std::exception&) {
        reussi = false;
    }
    if (!reussi)
        rapporteur_.message(Icone::Critique, QStringLiteral("ERREUR dans Brivelle"), MessageErreurDemarrage);
    return reussi;
}

void frmMain::CentreFenetre() {
    const QScreen* ecran = screen();
    if (!ecran)
        return;
    const QRect zone = ecran->geometry();
    move(zone.x() + zone.width() / 2 - width() / 2, zone.y() + zone.height() / 2 - height() / 2);
}

Resultat frmMain::SelectionneType(TypeSource type) {
    Configuration& config = configuration();
    config.typeCourant = type;
    txtRepertoireCopie_->setText(config.repertoireDestination[type]);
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
        option->setChecked(true);
    }
    return SelectionneType(type);
}

QString frmMain::repertoireSelectionne() const {
    return txtRepertoireSelectionne_->text();
}

QString frmMain::repertoireCopie() const {
    return txtRepertoireCopie_->text();
}

void frmMain::afficheEtat(const QString& texte) {
    lblEtat_->setText(texte);
}

void frmMain::ecritListe() {
    afficheEtat(QString());
    EcritListe(configuration().typeCourant, repertoireSelectionne(), repertoireCopie(), rapporteur_);
}

void frmMain::ouvreCopie() {
    ouvreUneFois(copie_, [this] {
        auto* fenetre = new frmCopie(repertoireSelectionne(), repertoireCopie(), rapporteur_, this);
        // Its runs' old copies may still be being removed when it closes: they go on, and end before the
        // program.
        connect(fenetre, &QDialog::finished, this, [this, fenetre] { retraits_.garde(fenetre->retraits()); });
        return fenetre;
    });
}

void frmMain::definitChoixImpression(ChoixImpression* choix) {
    choixImpression_ = choix ? choix : dialoguesImpression_.get();
}

void frmMain::imprimeNonImprimes() {
    if (impressionEnCours_)
        return;
    afficheEtat(QString());
    impressionEnCours_ = true;
    ImprimeNonImprimes(configuration().typeCourant, repertoireCopie(), *choixImpression_, rapporteur_, this);
    impressionEnCours_ = false;
}

void frmMain::ouvreConfiguration() {
    ouvreUneFois(configuration_, [this] {
        auto* fenetre = new frmConfiguration(rapporteur_, this);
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
        if (enfant->isWindow() && enfant->isVisible() && enfant->windowHandle())
            enfant->windowHandle()->setTransientParent(nullptr);
    }
    evenement->accept();
}

} // namespace brivelle
