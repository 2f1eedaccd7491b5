#include "dialogueapercu.h"

#include "apercuenfond.h"

#include "impression/travail/impression.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpinBox>
#include <QToolButton>
#include <QVBoxLayout>

#include <cmath>

namespace brivelle {

namespace {

constexpr qreal ZoomMinimal = 0.25;
constexpr qreal ZoomMaximal = 4.0;
constexpr int ResolutionEcran = 96;

QToolButton* bouton(const QString& nom, const QString& texte, const QString& accessible, QWidget* parent) {
    auto* b = new QToolButton(parent);
    b->setObjectName(nom);
    b->setText(texte);
    b->setAccessibleName(accessible);
    b->setToolTip(accessible);
    b->setAutoRaise(true);
    return b;
}

} // namespace

bool ChoixImpressionDialogues::choisit(QWidget* parent, QPrinter& imprimante, OptionsImpression& options,
                                       const ApercuImpression& apercu) {
    DialogueApercu dialogue(imprimante, options, apercu, parent);
    if (dialogue.exec() != QDialog::Accepted)
        return false;
    options = dialogue.options();
    return true;
}

DialogueApercu::DialogueApercu(QPrinter& imprimante, const OptionsImpression& options,
                               ApercuImpression apercu, QWidget* parent)
    : QDialog(parent), imprimante_(imprimante), apercu_(std::move(apercu)) {
    setObjectName(QStringLiteral("dlgApercuImpression"));
    setWindowTitle(QStringLiteral("Aperçu avant impression"));

    taillePolice_ = new QSpinBox(this);
    taillePolice_->setObjectName(QStringLiteral("txtTaillePolice"));
    taillePolice_->setRange(TaillePoliceMinimale, TaillePoliceMaximale);
    taillePolice_->setSuffix(QStringLiteral(" pt"));
    taillePolice_->setValue(options.taillePolice);
    taillePolice_->setAccessibleName(QStringLiteral("Taille de police"));
    grille_ = new QLabel(this);
    grille_->setObjectName(QStringLiteral("lblGrille"));
    numerosLignes_ = new QCheckBox(QStringLiteral("&Numéros de ligne"), this);
    numerosLignes_->setObjectName(QStringLiteral("chkNumerosLignes"));
    numerosLignes_->setChecked(options.numerosLignes);
    deuxPages_ = new QCheckBox(QStringLiteral("&Deux pages par feuille"), this);
    deuxPages_->setObjectName(QStringLiteral("chkDeuxPages"));
    deuxPages_->setChecked(options.deuxPagesParFeuille);
    coloration_ = new QCheckBox(QStringLiteral("C&oloration syntaxique"), this);
    coloration_->setObjectName(QStringLiteral("chkColoration"));
    coloration_->setChecked(options.coloration);
    couleur_ = new QCheckBox(QStringLiteral("En &couleur"), this);
    couleur_->setObjectName(QStringLiteral("chkCouleur"));
    couleur_->setChecked(options.couleur);
    couleur_->setEnabled(options.coloration);
    pageCode_ = new QComboBox(this);
    pageCode_->setObjectName(QStringLiteral("cboPageCode"));
    pageCode_->setAccessibleName(QStringLiteral("Page de code"));
    for (const PageCode page : ToutesLesPagesCode)
        pageCode_->addItem(nomPageCode(page), int(page));
    pageCode_->setCurrentIndex(pageCode_->findData(int(options.pageCode)));
    marquer_ = new QCheckBox(QStringLiteral("&Marquer les changements"), this);
    marquer_->setObjectName(QStringLiteral("chkMarquerChangements"));
    marquer_->setChecked(options.marquerChangements);
    modifiees_ = new QCheckBox(QStringLiteral("Pages &modifiées seulement"), this);
    modifiees_->setObjectName(QStringLiteral("chkPagesModifiees"));
    modifiees_->setChecked(options.pagesModifieesSeulement);
    table_ = new QCheckBox(QStringLiteral("Ta&ble des matières"), this);
    table_->setObjectName(QStringLiteral("chkTableDesMatieres"));
    table_->setChecked(options.tableDesMatieres);
    reliure_ = new QSpinBox(this);
    reliure_->setObjectName(QStringLiteral("txtMargeReliure"));
    reliure_->setRange(0, MargeReliureMaximale);
    reliure_->setSuffix(QStringLiteral(" mm"));
    reliure_->setValue(options.margeReliure);
    reliure_->setAccessibleName(QStringLiteral("Marge de reliure"));
    reliure_->setToolTip(
        QStringLiteral("Place des trous du classeur : à gauche, ou à droite au dos d'une feuille "
                       "imprimée recto verso"));
    total_ = new QLabel(this);
    total_->setObjectName(QStringLiteral("lblTotalFeuilles"));

    auto* reglages = new QFormLayout;
    reglages->addRow(QStringLiteral("&Taille de police :"), taillePolice_);
    reglages->addRow(QString(), grille_);
    reglages->addRow(numerosLignes_);
    reglages->addRow(deuxPages_);
    reglages->addRow(coloration_);
    reglages->addRow(couleur_);
    reglages->addRow(QStringLiteral("&Page de code :"), pageCode_);
    reglages->addRow(marquer_);
    reglages->addRow(modifiees_);
    reglages->addRow(table_);
    reglages->addRow(QStringLiteral("Marge de &reliure :"), reliure_);
    auto* colonne = new QVBoxLayout;
    colonne->addLayout(reglages);
    colonne->addWidget(total_);
    colonne->addStretch();

    precedente_ = bouton(QStringLiteral("cmdPagePrecedente"), QStringLiteral("◀"),
                         QStringLiteral("Page précédente"), this);
    suivante_ =
        bouton(QStringLiteral("cmdPageSuivante"), QStringLiteral("▶"), QStringLiteral("Page suivante"), this);
    position_ = new QLabel(this);
    position_->setObjectName(QStringLiteral("lblPositionApercu"));
    position_->setMinimumWidth(
        position_->fontMetrics().horizontalAdvance(QStringLiteral("page 0000 / 0000")));
    position_->setAlignment(Qt::AlignCenter);
    auto* moins =
        bouton(QStringLiteral("cmdZoomMoins"), QStringLiteral("−"), QStringLiteral("Réduire"), this);
    auto* plus = bouton(QStringLiteral("cmdZoomPlus"), QStringLiteral("+"), QStringLiteral("Agrandir"), this);
    auto* largeur = bouton(QStringLiteral("cmdPleineLargeur"), QStringLiteral("Pleine &largeur"),
                           QStringLiteral("Pleine largeur"), this);
    precedente_->setShortcut(QKeySequence(Qt::Key_PageUp));
    suivante_->setShortcut(QKeySequence(Qt::Key_PageDown));
    auto* barre = new QHBoxLayout;
    barre->addWidget(precedente_);
    barre->addWidget(position_);
    barre->addWidget(suivante_);
    barre->addStretch();
    barre->addWidget(moins);
    barre->addWidget(plus);
    barre->addWidget(largeur);

    image_ = new QLabel;
    image_->setObjectName(QStringLiteral("vueApercu"));
    image_->setAccessibleName(QStringLiteral("Aperçu"));
    image_->setAlignment(Qt::AlignCenter);
    defilement_ = new QScrollArea(this);
    defilement_->setWidget(image_);
    defilement_->setWidgetResizable(true);
    defilement_->setAlignment(Qt::AlignCenter);
    defilement_->setBackgroundRole(QPalette::Dark);
    auto* droite = new QVBoxLayout;
    droite->addLayout(barre);
    droite->addWidget(defilement_, 1);

    auto* boutons = new QDialogButtonBox(this);
    imprimer_ = boutons->addButton(QStringLiteral("&Imprimer…"), QDialogButtonBox::AcceptRole);
    imprimer_->setObjectName(QStringLiteral("cmdImprimer"));
    boutons->addButton(QStringLiteral("Annuler"), QDialogButtonBox::RejectRole);
    connect(boutons, &QDialogButtonBox::accepted, this, &DialogueApercu::choisitImprimante);
    connect(boutons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* corps = new QHBoxLayout;
    corps->addLayout(colonne);
    corps->addLayout(droite, 1);
    auto* principal = new QVBoxLayout(this);
    principal->addLayout(corps, 1);
    principal->addWidget(boutons);

    connect(precedente_, &QToolButton::clicked, this, [this] {
        feuille_ = std::max(0, feuille_ - 1);
        demandeFeuille();
    });
    connect(suivante_, &QToolButton::clicked, this, [this] {
        ++feuille_;
        demandeFeuille();
    });
    connect(moins, &QToolButton::clicked, this, [this] { zoome(1 / 1.25); });
    connect(plus, &QToolButton::clicked, this, [this] { zoome(1.25); });
    connect(largeur, &QToolButton::clicked, this, &DialogueApercu::ajusteLargeur);
    connect(taillePolice_, &QSpinBox::valueChanged, this, &DialogueApercu::relance);
    connect(numerosLignes_, &QCheckBox::toggled, this, &DialogueApercu::relance);
    connect(deuxPages_, &QCheckBox::toggled, this, &DialogueApercu::relance);
    connect(coloration_, &QCheckBox::toggled, this, [this](bool active) {
        couleur_->setEnabled(active);
        relance();
    });
    connect(couleur_, &QCheckBox::toggled, this, &DialogueApercu::relance);
    connect(pageCode_, &QComboBox::currentIndexChanged, this, &DialogueApercu::relance);
    connect(marquer_, &QCheckBox::toggled, this, &DialogueApercu::relance);
    connect(modifiees_, &QCheckBox::toggled, this, &DialogueApercu::relance);
    connect(table_, &QCheckBox::toggled, this, &DialogueApercu::relance);
    connect(reliure_, &QSpinBox::valueChanged, this, &DialogueApercu::relance);
    resize(1000, 760);
    relance();
}

DialogueApercu::~DialogueApercu() = default;

OptionsImpression DialogueApercu::options() const {
    OptionsImpression options;
    options.taillePolice = taillePolice_->value();
    options.numerosLignes = numerosLignes_->isChecked();
    options.deuxPagesParFeuille = deuxPages_->isChecked();
    options.coloration = coloration_->isChecked();
    options.couleur = couleur_->isChecked();
    options.pageCode = PageCode(pageCode_->currentData().toInt());
    options.marquerChangements = marquer_->isChecked();
    options.pagesModifieesSeulement = modifiees_->isChecked();
    options.tableDesMatieres = table_->isChecked();
    options.margeReliure = reliure_->value();
    return options;
}

// Every option change starts a new job in the background; the old one stops where it is.
void DialogueApercu::relance() {
    const OptionsImpression choisies = options();
    const QPageLayout feuille = MiseEnPageFeuille(imprimante_.pageLayout(), choisies.deuxPagesParFeuille);
    enFond_.reset();
    complet_ = false;
    feuilles_ = 0;
    imprimer_->setEnabled(false);
    std::unique_ptr<TravailImpression> travail = apercu_.prepare(choisies, imprimante_.pageLayout());
    const Gabarit& gabarit = travail->gabarit();
    // The gutter of a file of up to 9,999 lines, with the column of the change bars.
    const int gouttiere = (choisies.numerosLignes ? 5 : 2) + (choisies.marquerChangements ? 1 : 0);
    grille_->setText(QStringLiteral("%1 colonnes × %2 lignes")
                         .arg(QString::number(gabarit.colonnes() - gouttiere),
                              QString::number(travail->rangeesParPage())));
    if (gabarit.taillePolice != choisies.taillePolice)
        grille_->setText(
            grille_->text() +
            QStringLiteral(" (police de %1 pt)").arg(QLocale().toString(gabarit.taillePolice, 'g', 3)));
    enFond_ = std::make_unique<ApercuEnFond>(std::move(travail), feuille);
    connect(enFond_.get(), &ApercuEnFond::feuillePeinte, this, &DialogueApercu::montre);
    connect(enFond_.get(), &ApercuEnFond::compte, this, &DialogueApercu::compte);
    montreNavigation();
    demandeFeuille();
}

// The width a sheet can take without a horizontal scroll bar, whether the vertical one shows or not.
qreal DialogueApercu::largeurUtile() const {
    return defilement_->width() - 2 * defilement_->frameWidth() -
           defilement_->verticalScrollBar()->sizeHint().width() - 8;
}

// At full width the sheet follows the window's size.
void DialogueApercu::resizeEvent(QResizeEvent* evenement) {
    QDialog::resizeEvent(evenement);
    if (pleineLargeur_ && enFond_)
        demandeFeuille();
}

void DialogueApercu::showEvent(QShowEvent* evenement) {
    QDialog::showEvent(evenement);
    if (pleineLargeur_ && enFond_)
        demandeFeuille();
}

void DialogueApercu::demandeFeuille() {
    if (complet_ && feuilles_ > 0)
        feuille_ = std::clamp(feuille_, 0, feuilles_ - 1);
    montreNavigation();
    // Until the window is laid out, its width is not the one the sheet will fill.
    if (!isVisible())
        return;
    int resolution = int(std::lround(ResolutionEcran * zoom_));
    if (pleineLargeur_) {
        const QPageLayout feuille = MiseEnPageFeuille(imprimante_.pageLayout(), deuxPages_->isChecked());
        const qreal largeur = largeurUtile();
        resolution = std::max(24, int(largeur * 72 / feuille.fullRectPoints().width()));
    }
    enFond_->demande(feuille_, resolution);
}

void DialogueApercu::montre(int feuille, const QImage& image) {
    if (feuille != feuille_)
        return;
    image_->setPixmap(QPixmap::fromImage(image));
}

void DialogueApercu::compte(int feuilles, bool complet) {
    feuilles_ = feuilles;
    complet_ = complet;
    imprimer_->setEnabled(complet && feuilles > 0);
    if (!complet)
        total_->setText(QStringLiteral("Comptage des feuilles… %1").arg(QString::number(feuilles)));
    else if (feuilles == 0)
        total_->setText(QStringLiteral("Aucune feuille à imprimer."));
    else
        total_->setText(feuilles > 1
                            ? QStringLiteral("%1 feuilles à imprimer.").arg(QString::number(feuilles))
                            : QStringLiteral("1 feuille à imprimer."));
    montreNavigation();
}

void DialogueApercu::montreNavigation() {
    const QString total = complet_ ? QString::number(feuilles_) : QStringLiteral("…");
    position_->setText(QStringLiteral("page %1 / %2").arg(QString::number(feuille_ + 1), total));
    precedente_->setEnabled(feuille_ > 0);
    suivante_->setEnabled(!complet_ || feuille_ + 1 < feuilles_);
}

void DialogueApercu::zoome(qreal facteur) {
    if (pleineLargeur_) {
        const QPageLayout feuille = MiseEnPageFeuille(imprimante_.pageLayout(), deuxPages_->isChecked());
        zoom_ = largeurUtile() / (feuille.fullRectPoints().width() * ResolutionEcran / 72);
    }
    pleineLargeur_ = false;
    zoom_ = std::clamp(zoom_ * facteur, ZoomMinimal, ZoomMaximal);
    demandeFeuille();
}

void DialogueApercu::ajusteLargeur() {
    pleineLargeur_ = true;
    demandeFeuille();
}

void DialogueApercu::choisitImprimante() {
    if (!complet_ || feuilles_ == 0)
        return;
    QPrintDialog dialogue(&imprimante_, this);
    dialogue.setWindowTitle(QStringLiteral("Imprimer"));
    // A range counts the sheets of the whole job, as their footers number them.
    dialogue.setOption(QAbstractPrintDialog::PrintPageRange, true);
    dialogue.setOption(QAbstractPrintDialog::PrintSelection, false);
    dialogue.setOption(QAbstractPrintDialog::PrintCurrentPage, false);
    dialogue.setMinMax(1, feuilles_);
    imprimante_.setFromTo(0, 0);
    imprimante_.setPrintRange(QPrinter::AllPages);
    if (dialogue.exec() == QDialog::Accepted)
        accept();
}

} // namespace brivelle
