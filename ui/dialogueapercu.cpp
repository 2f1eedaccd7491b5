#include "dialogueapercu.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPrintDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace brivelle {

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
    numerosLignes_ = new QCheckBox(QStringLiteral("&Numéros de ligne"), this);
    numerosLignes_->setObjectName(QStringLiteral("chkNumerosLignes"));
    numerosLignes_->setChecked(options.numerosLignes);
    deuxPages_ = new QCheckBox(QStringLiteral("&Deux pages par feuille"), this);
    deuxPages_->setObjectName(QStringLiteral("chkDeuxPages"));
    deuxPages_->setChecked(options.deuxPagesParFeuille);

    auto* reglages = new QFormLayout;
    reglages->addRow(QStringLiteral("&Taille de police :"), taillePolice_);
    reglages->addRow(numerosLignes_);
    reglages->addRow(deuxPages_);
    auto* colonne = new QVBoxLayout;
    colonne->addLayout(reglages);
    if (!apercu_.remarque.isEmpty()) {
        auto* remarque = new QLabel(apercu_.remarque, this);
        remarque->setObjectName(QStringLiteral("lblRemarqueApercu"));
        remarque->setWordWrap(true);
        remarque->setMaximumWidth(220);
        colonne->addWidget(remarque);
    }
    colonne->addStretch();

    vue_ = new QPrintPreviewWidget(&imprimante_, this);
    vue_->setObjectName(QStringLiteral("vueApercu"));
    vue_->setAccessibleName(QStringLiteral("Aperçu"));
    vue_->setViewMode(QPrintPreviewWidget::SinglePageView);
    vue_->setZoomMode(QPrintPreviewWidget::FitInView);
    connect(vue_, &QPrintPreviewWidget::paintRequested, this,
            [this](QPrinter* imprimante) { apercu_.peint(*imprimante, this->options()); });

    auto* boutons = new QDialogButtonBox(this);
    auto* imprimer = boutons->addButton(QStringLiteral("&Imprimer…"), QDialogButtonBox::AcceptRole);
    imprimer->setObjectName(QStringLiteral("cmdImprimer"));
    boutons->addButton(QStringLiteral("Annuler"), QDialogButtonBox::RejectRole);
    connect(boutons, &QDialogButtonBox::accepted, this, &DialogueApercu::choisitImprimante);
    connect(boutons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* corps = new QHBoxLayout;
    corps->addLayout(colonne);
    corps->addWidget(vue_, 1);
    auto* principal = new QVBoxLayout(this);
    principal->addLayout(corps, 1);
    principal->addWidget(boutons);

    const auto redessine = [this] { vue_->updatePreview(); };
    connect(taillePolice_, &QSpinBox::valueChanged, this, redessine);
    connect(numerosLignes_, &QCheckBox::toggled, this, redessine);
    connect(deuxPages_, &QCheckBox::toggled, this, redessine);
    resize(900, 700);
}

OptionsImpression DialogueApercu::options() const {
    return {taillePolice_->value(), numerosLignes_->isChecked(), deuxPages_->isChecked()};
}

void DialogueApercu::choisitImprimante() {
    QPrintDialog dialogue(&imprimante_, this);
    dialogue.setWindowTitle(QStringLiteral("Imprimer"));
    // Pages are chosen by file in the copy window, not by range.
    dialogue.setOption(QAbstractPrintDialog::PrintPageRange, false);
    dialogue.setOption(QAbstractPrintDialog::PrintSelection, false);
    if (dialogue.exec() == QDialog::Accepted)
        accept();
}

} // namespace brivelle
