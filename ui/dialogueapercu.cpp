/*
 * Runs the preview from its opening to the handing over of the planned job. Each option change
 * goes through relance(), which has a new job prepared and gives it to a background painter; its
 * signals come back as a growing sheet count and painted images. Moves, zooms and resizes meet in
 * demandeFeuille(), which picks the resolution and asks for the current sheet. Printing waits for
 * the complete count, and choisit() then takes the options, the chosen sheets and the job out of
 * the dialog before it is destroyed.
 */
#include "dialogueapercu.h"
#include "ui_dialogueapercu.h"

#include "apercuenfond.h"
#include "dialogueimpression.h"
#include "fenetrefixe.h"
#include "tailleapercu.h"

#include "impression/page/miseenpagefeuille.h"
#include "settings/configuration.h"

#include <QKeySequence>
#include <QPrinter>
#include <QPushButton>
#include <QScrollBar>
#include <QShortcut>
#include <QTimer>

#include <cmath>

namespace brivelle {

namespace {

// Zoom 1 is 96 dots per inch, so these bounds run from 24 to 384.
constexpr qreal ZoomMinimal = 0.25;
constexpr qreal ZoomMaximal = 4.0;
constexpr int ResolutionEcran = 96;

} // namespace

bool ChoixImpressionDialogues::choisit(QWidget* parent, QPrinter& imprimante, OptionsImpression& options,
                                       const ApercuImpression& apercu, ChoixFeuilles& feuilles) {
    DialogueApercu dialogue(imprimante, options, apercu, parent);
    // The size the user gave it last time, cut to this screen; kept again only when the user changes it, so
    // that a small screen does not shrink it for a larger one.
    const QString reglages = configuration().cheminConfiguration;
    if (const std::optional<QSize> retenue = LitTailleApercu(reglages))
        gardeSurEcran(&dialogue, PlaceFenetre::SurParent, *retenue, false);
    QSize ouverte;
    // Fires once exec() runs its event loop, so the size noted is the one after opening, and
    // placing the window does not count as a change by the user.
    QTimer::singleShot(0, &dialogue, [&dialogue, &ouverte] { ouverte = dialogue.size(); });
    const int resultat = dialogue.exec();
    // Comes before the test on the result: a size changed in a preview that was then cancelled is
    // kept too. If the timer did not fire, `ouverte` is invalid and nothing is saved.
    if (ouverte.isValid() && dialogue.size() != ouverte)
        SauveTailleApercu(reglages, dialogue.size());
    if (resultat != QDialog::Accepted)
        return false;
    options = dialogue.options();
    feuilles = dialogue.feuillesChoisies();
    if (apercu.garde) {
        auto [travail, miseEnPage] = dialogue.travailPlanifie();
        if (travail)
            apercu.garde(std::move(travail), options, miseEnPage);
    }
    return true;
}

// The fields are filled before their signals are connected, so that they do not each start a job;
// the single relance() near the end does, and needs `imprimer_` to exist already, since it
// disables it.
DialogueApercu::DialogueApercu(QPrinter& imprimante, const OptionsImpression& options,
                               ApercuImpression apercu, QWidget* parent)
    : QDialog(parent), imprimante_(imprimante), apercu_(std::move(apercu)),
      ui(std::make_unique<Ui::DialogueApercu>()) {
    ui->setupUi(this);
    ui->txtTaillePolice->setRange(TaillePoliceMinimale, TaillePoliceMaximale);
    ui->txtTaillePolice->setValue(options.taillePolice);
    ui->chkNumerosLignes->setChecked(options.numerosLignes);
    for (const int pas : PasNumerosPossibles)
        ui->cboPasNumeros->addItem(
            pas == 1 ? QStringLiteral("chaque ligne") : QStringLiteral("toutes les %1 lignes").arg(pas), pas);
    // findData() gives -1 for a step that is not offered; the first entry is taken then.
    ui->cboPasNumeros->setCurrentIndex(std::max(0, ui->cboPasNumeros->findData(options.pasNumeros)));
    ui->lblPasNumeros->setEnabled(options.numerosLignes);
    ui->cboPasNumeros->setEnabled(options.numerosLignes);
    ui->chkDeuxPages->setChecked(options.deuxPagesParFeuille);
    ui->chkColoration->setChecked(options.coloration);
    ui->chkCouleur->setChecked(options.couleur);
    ui->chkCouleur->setEnabled(options.coloration);
    for (const PageCode page : ToutesLesPagesCode)
        ui->cboPageCode->addItem(nomPageCode(page), int(page));
    ui->cboPageCode->setCurrentIndex(ui->cboPageCode->findData(int(options.pageCode)));
    ui->chkMarquerChangements->setChecked(options.marquerChangements);
    ui->chkPagesModifiees->setChecked(options.pagesModifieesSeulement);
    ui->chkTableDesMatieres->setChecked(options.tableDesMatieres);
    ui->txtMargeReliure->setRange(0, MargeReliureMaximale);
    ui->txtMargeReliure->setValue(options.margeReliure);
    // Room for the widest position in the user's font, so that the toolbar does not move while paging.
    ui->lblPositionApercu->setMinimumWidth(
        ui->lblPositionApercu->fontMetrics().horizontalAdvance(QStringLiteral("page 0000 / 0000")));

    // A form's button box holds standard buttons only, and "Imprimer…" is not one.
    imprimer_ = ui->boutons->addButton(QStringLiteral("&Imprimer…"), QDialogButtonBox::AcceptRole);
    imprimer_->setObjectName(QStringLiteral("cmdImprimer"));
    ui->boutons->addButton(QStringLiteral("Annuler"), QDialogButtonBox::RejectRole);
    connect(ui->boutons, &QDialogButtonBox::accepted, this, &DialogueApercu::choisitImprimante);
    connect(ui->boutons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    connect(ui->cmdPagePrecedente, &QToolButton::clicked, this, [this] {
        feuille_ = std::max(0, feuille_ - 1);
        demandeFeuille();
    });
    // No upper bound here: the total may still be unknown, and demandeFeuille() clamps once it is
    // known.
    connect(ui->cmdPageSuivante, &QToolButton::clicked, this, [this] {
        ++feuille_;
        demandeFeuille();
    });
    connect(ui->cmdZoomMoins, &QToolButton::clicked, this, [this] { zoome(1 / 1.25); });
    connect(ui->cmdZoomPlus, &QToolButton::clicked, this, [this] { zoome(1.25); });
    connect(ui->cmdPleineLargeur, &QToolButton::clicked, this, &DialogueApercu::ajusteLargeur);
    brancheTouches();
    connect(ui->txtTaillePolice, &QSpinBox::valueChanged, this, &DialogueApercu::relance);
    connect(ui->chkNumerosLignes, &QCheckBox::toggled, this, [this](bool active) {
        ui->lblPasNumeros->setEnabled(active);
        ui->cboPasNumeros->setEnabled(active);
        relance();
    });
    connect(ui->cboPasNumeros, &QComboBox::currentIndexChanged, this, &DialogueApercu::relance);
    connect(ui->chkDeuxPages, &QCheckBox::toggled, this, &DialogueApercu::relance);
    connect(ui->chkColoration, &QCheckBox::toggled, this, [this](bool active) {
        ui->chkCouleur->setEnabled(active);
        relance();
    });
    connect(ui->chkCouleur, &QCheckBox::toggled, this, &DialogueApercu::relance);
    connect(ui->cboPageCode, &QComboBox::currentIndexChanged, this, &DialogueApercu::relance);
    connect(ui->chkMarquerChangements, &QCheckBox::toggled, this, &DialogueApercu::relance);
    connect(ui->chkPagesModifiees, &QCheckBox::toggled, this, &DialogueApercu::relance);
    connect(ui->chkTableDesMatieres, &QCheckBox::toggled, this, &DialogueApercu::relance);
    connect(ui->txtMargeReliure, &QSpinBox::valueChanged, this, &DialogueApercu::relance);
    relance();
    // As large as the form asks, or as the screen's free area allows, whichever is smaller.
    gardeSurEcran(this, PlaceFenetre::SurParent, size(), false);
}

// Defined here, where the types held by the unique_ptr members are complete, as their deletion
// requires.
DialogueApercu::~DialogueApercu() = default;

// The keys of a document viewer; a field of the options that uses the same key (Home in a number) keeps it.
void DialogueApercu::brancheTouches() {
    const auto touche = [this](const QList<QKeySequence>& sequences, auto action) {
        for (const QKeySequence& sequence : sequences)
            connect(new QShortcut(sequence, this), &QShortcut::activated, this, action);
    };
    // A move by key cancels an End still waiting. The lower bound also covers End before the first
    // sheet is counted: 0 - 1 gives sheet 0.
    const auto va = [this](int feuille) {
        versLaFin_ = false;
        feuille_ = std::max(0, feuille);
        demandeFeuille();
    };
    // Page Up and Page Down are the toolbar's own arrows.
    touche({QKeySequence(Qt::CTRL | Qt::Key_PageDown)}, [this, va] { va(feuille_ + 1); });
    touche({QKeySequence(Qt::CTRL | Qt::Key_PageUp)}, [this, va] { va(feuille_ - 1); });
    touche({QKeySequence(Qt::Key_Home), QKeySequence(Qt::CTRL | Qt::Key_Home)}, [va] { va(0); });
    // While the sheets are still counted, the last one counted now, and the very last once they all are.
    touche({QKeySequence(Qt::Key_End), QKeySequence(Qt::CTRL | Qt::Key_End)}, [this, va] {
        va(feuilles_ - 1);
        // Must follow va(), which clears the flag; compte() acts on it when the count completes.
        versLaFin_ = !complet_;
    });
    touche({QKeySequence(QKeySequence::ZoomIn), QKeySequence(Qt::CTRL | Qt::Key_Equal)},
           [this] { zoome(1.25); });
    touche({QKeySequence(QKeySequence::ZoomOut)}, [this] { zoome(1 / 1.25); });
    touche({QKeySequence(Qt::CTRL | Qt::Key_0)}, [this] { ajusteLargeur(); });
}

// Read from the form at each call; a greyed box still gives its checked state, so the colour
// choice survives while highlighting is switched off.
OptionsImpression DialogueApercu::options() const {
    OptionsImpression options;
    options.taillePolice = ui->txtTaillePolice->value();
    options.numerosLignes = ui->chkNumerosLignes->isChecked();
    options.deuxPagesParFeuille = ui->chkDeuxPages->isChecked();
    options.coloration = ui->chkColoration->isChecked();
    options.couleur = ui->chkCouleur->isChecked();
    options.pageCode = PageCode(ui->cboPageCode->currentData().toInt());
    options.marquerChangements = ui->chkMarquerChangements->isChecked();
    options.pagesModifieesSeulement = ui->chkPagesModifiees->isChecked();
    options.tableDesMatieres = ui->chkTableDesMatieres->isChecked();
    options.margeReliure = ui->txtMargeReliure->value();
    options.pasNumeros = ui->cboPasNumeros->currentData().toInt();
    return options;
}

// Every option change starts a new job in the background; the old one stops where it is.
void DialogueApercu::relance() {
    const OptionsImpression choisies = options();
    const QPageLayout feuille = MiseEnPageFeuille(imprimante_.pageLayout(), choisies.deuxPagesParFeuille);
    // The old painter goes before the new job is prepared. `feuille_` is kept, so that the user
    // stays on the same sheet where the new job has it.
    enFond_.reset();
    complet_ = false;
    feuilles_ = 0;
    imprimer_->setEnabled(false);
    // Noted with the job, because the print dialog works on the same printer and may change its
    // layout before travailPlanifie() gives this one back.
    miseEnPagePlanifiee_ = imprimante_.pageLayout();
    std::unique_ptr<TravailImpression> travail = apercu_.prepare(choisies, miseEnPagePlanifiee_);
    const Gabarit& gabarit = travail->gabarit();
    // The gutter of a file of up to 9,999 lines, with the column of the change bars.
    const int gouttiere = (choisies.numerosLignes ? 5 : 2) + (choisies.marquerChangements ? 1 : 0);
    // With numbers and change bars the gutter takes 5 + 1 = 6 columns, so a grid of 100 is
    // announced as 94. The label is written before the move below leaves `travail` empty.
    ui->lblGrille->setText(QStringLiteral("%1 colonnes × %2 lignes")
                               .arg(QString::number(gabarit.colonnes() - gouttiere),
                                    QString::number(travail->rangeesParPage())));
    if (gabarit.taillePolice != choisies.taillePolice)
        ui->lblGrille->setText(
            ui->lblGrille->text() +
            QStringLiteral(" (police de %1 pt)").arg(QLocale().toString(gabarit.taillePolice, 'g', 3)));
    enFond_ = std::make_unique<ApercuEnFond>(std::move(travail), feuille);
    connect(enFond_.get(), &ApercuEnFond::feuillePeinte, this, &DialogueApercu::montre);
    connect(enFond_.get(), &ApercuEnFond::compte, this, &DialogueApercu::compte);
    montreNavigation();
    demandeFeuille();
}

// The width a sheet can take without a horizontal scroll bar, whether the vertical one shows or not.
qreal DialogueApercu::largeurUtile() const {
    // A view 800 pixels wide, with a frame of 1 and a scroll bar of 14, leaves 800 - 2 - 14 - 8 =
    // 776.
    return ui->defilement->width() - 2 * ui->defilement->frameWidth() -
           ui->defilement->verticalScrollBar()->sizeHint().width() - 8;
}

// At full width the sheet follows the window's size.
void DialogueApercu::resizeEvent(QResizeEvent* evenement) {
    QDialog::resizeEvent(evenement);
    // At a chosen zoom the window's size changes nothing. `enFond_` is empty after
    // travailPlanifie(), and demandeFeuille() uses it untested.
    if (pleineLargeur_ && enFond_)
        demandeFeuille();
}

void DialogueApercu::showEvent(QShowEvent* evenement) {
    QDialog::showEvent(evenement);
    // The request made by the constructor stopped at the isVisible() test in demandeFeuille(); the
    // first sheet is asked for here.
    if (pleineLargeur_ && enFond_)
        demandeFeuille();
}

void DialogueApercu::demandeFeuille() {
    // During the count the sheet asked for may lie past those counted so far, so it is left alone
    // until the total is known.
    if (complet_ && feuilles_ > 0)
        feuille_ = std::clamp(feuille_, 0, feuilles_ - 1);
    montreNavigation();
    // Until the window is laid out, its width is not the one the sheet will fill.
    if (!isVisible())
        return;
    int resolution = int(std::lround(ResolutionEcran * zoom_));
    if (pleineLargeur_) {
        const QPageLayout feuille =
            MiseEnPageFeuille(imprimante_.pageLayout(), ui->chkDeuxPages->isChecked());
        const qreal largeur = largeurUtile();
        // 776 pixels for an A4 sheet 595 points wide give 776 × 72 / 595 = 93.9, cut to 93 so that
        // the sheet does not overflow. The floor of 24 matches the smallest zoom.
        resolution = std::max(24, int(largeur * 72 / feuille.fullRectPoints().width()));
    }
    enFond_->demande(feuille_, resolution);
}

void DialogueApercu::montre(int feuille, const QImage& image) {
    // The user may have moved on while this sheet was being painted; a late one is dropped.
    if (feuille != feuille_)
        return;
    ui->vueApercu->setPixmap(QPixmap::fromImage(image));
}

void DialogueApercu::compte(int feuilles, bool complet) {
    feuilles_ = feuilles;
    complet_ = complet;
    // An End pressed during the count is honoured now: of 12 sheets, index 11. The flag is cleared
    // so that it applies once.
    if (versLaFin_ && complet && feuilles > 0) {
        versLaFin_ = false;
        feuille_ = feuilles - 1;
        demandeFeuille();
    }
    // A partial total would give the print dialog a wrong last sheet.
    imprimer_->setEnabled(complet && feuilles > 0);
    // A job with nothing to print shows no sheet, not the last one of the job before it.
    if (complet && feuilles == 0)
        ui->vueApercu->clear();
    if (!complet)
        ui->lblTotalFeuilles->setText(
            QStringLiteral("Comptage des feuilles… %1").arg(QString::number(feuilles)));
    else if (feuilles == 0)
        ui->lblTotalFeuilles->setText(QStringLiteral("Aucune feuille à imprimer."));
    else
        ui->lblTotalFeuilles->setText(
            feuilles > 1 ? QStringLiteral("%1 feuilles à imprimer.").arg(QString::number(feuilles))
                         : QStringLiteral("1 feuille à imprimer."));
    montreNavigation();
}

void DialogueApercu::montreNavigation() {
    const QString total = complet_ ? QString::number(feuilles_) : QStringLiteral("…");
    // Sheets are numbered from 0 inside and from 1 on screen. The next arrow stays enabled during
    // the count, as the last sheet is not known yet.
    ui->lblPositionApercu->setText(QStringLiteral("page %1 / %2").arg(QString::number(feuille_ + 1), total));
    ui->cmdPagePrecedente->setEnabled(feuille_ > 0);
    ui->cmdPageSuivante->setEnabled(!complet_ || feuille_ + 1 < feuilles_);
}

void DialogueApercu::zoome(qreal facteur) {
    if (pleineLargeur_) {
        const QPageLayout feuille =
            MiseEnPageFeuille(imprimante_.pageLayout(), ui->chkDeuxPages->isChecked());
        // At full width `zoom_` is stale, so it is worked out from the width on screen: 776 pixels
        // over 595 × 96 / 72 = 793 is 0.98, and one step in then gives 1.22.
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
    DialogueImpression dialogue(imprimante_, feuilles_, this);
    dialogue.setWindowTitle(QStringLiteral("Imprimer"));
    // A range counts the sheets of the whole job, as their footers number them.
    dialogue.setOption(QAbstractPrintDialog::PrintPageRange, true);
    dialogue.setOption(QAbstractPrintDialog::PrintSelection, false);
    dialogue.setOption(QAbstractPrintDialog::PrintCurrentPage, false);
    dialogue.setMinMax(1, feuilles_);
    // Clears a range that an earlier opening of this dialog may have left on the printer; each
    // opening starts from all sheets.
    imprimante_.setFromTo(0, 0);
    imprimante_.setPrintRange(QPrinter::AllPages);
    if (dialogue.exec() != QDialog::Accepted)
        return;
    feuillesChoisies_ = dialogue.feuillesChoisies();
    accept();
}

std::pair<std::unique_ptr<TravailImpression>, QPageLayout> DialogueApercu::travailPlanifie() {
    if (!complet_ || !enFond_)
        return {};
    // Taken out before reset() destroys the painter that held it. With `complet_` false,
    // feuilles() gives 0 and a second call returns nothing.
    std::unique_ptr<TravailImpression> travail = enFond_->rends();
    enFond_.reset();
    complet_ = false;
    return {std::move(travail), miseEnPagePlanifiee_};
}

} // namespace brivelle
