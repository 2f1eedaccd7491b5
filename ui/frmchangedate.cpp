#include "frmchangedate.h"

#include "boutonimage.h"
#include "champs.h"
#include "fenetrefixe.h"

#include "settings/dateplancher.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QToolButton>
#include <QVBoxLayout>

namespace brivelle {

namespace {

// Digits only in the # places of ##/##/## ##:##, "_" where none is typed yet.
const QString Masque = QStringLiteral("99/99/99 99:99;_");

} // namespace

frmChangeDate::frmChangeDate(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frmChangeDate"));
    setWindowTitle(QStringLiteral("Changement de date de MAJ"));
    setModal(false);

    auto* frame2 = new QGroupBox(QStringLiteral(" Date plancher actuelle de mise à jour "), this);
    frame2->setObjectName(QStringLiteral("Frame2"));
    txtDateTempsMAJ_ = new QLineEdit(frame2);
    txtDateTempsMAJ_->setObjectName(QStringLiteral("txtDateTempsMAJ"));
    txtDateTempsMAJ_->setAccessibleName(QStringLiteral("Date plancher actuelle de mise à jour"));
    txtDateTempsMAJ_->setReadOnly(true);
    txtDateTempsMAJ_->setAlignment(Qt::AlignCenter);
    txtDateTempsMAJ_->setFocusPolicy(Qt::ClickFocus);
    QFont gras = txtDateTempsMAJ_->font();
    gras.setBold(true);
    txtDateTempsMAJ_->setFont(gras);
    grise(txtDateTempsMAJ_);
    (new QVBoxLayout(frame2))->addWidget(txtDateTempsMAJ_);

    auto* frame1 = new QGroupBox(QStringLiteral(" Nouvelle date plancher de mise à jour "), this);
    frame1->setObjectName(QStringLiteral("Frame1"));
    mskDateNouvelle_ = new QLineEdit(frame1);
    mskDateNouvelle_->setObjectName(QStringLiteral("mskDateNouvelle"));
    mskDateNouvelle_->setAccessibleName(QStringLiteral("Nouvelle date plancher de mise à jour"));
    mskDateNouvelle_->setToolTip(QStringLiteral("jj/mm/aa hh:mm"));
    mskDateNouvelle_->setInputMask(Masque);
    mskDateNouvelle_->setMaxLength(14);
    (new QVBoxLayout(frame1))->addWidget(mskDateNouvelle_);

    aniOK_ = creeBoutonImage(QStringLiteral("AniOK"), QStringLiteral("1001"), QStringLiteral("&OK"),
                             QStringLiteral("OK"),
                             QStringLiteral("Prendre cette date pour la prochaine copie"), this);
    auto* aniCancel =
        creeBoutonImage(QStringLiteral("AniCancel"), QStringLiteral("annuler"), QStringLiteral("&Annuler"),
                        QStringLiteral("Annuler"), QStringLiteral("Garder la date actuelle"), this);

    auto* dates = new QVBoxLayout;
    dates->addWidget(frame2);
    dates->addWidget(frame1);
    auto* boutons = new QVBoxLayout;
    boutons->addWidget(aniOK_);
    boutons->addWidget(aniCancel);
    boutons->addStretch();
    auto* principal = new QHBoxLayout(this);
    principal->addLayout(dates, 1);
    principal->addLayout(boutons);

    connect(mskDateNouvelle_, &QLineEdit::textChanged, this, &frmChangeDate::dateModifiee);
    connect(aniOK_, &QToolButton::clicked, this, &frmChangeDate::accepteDate);
    // Return takes a complete, valid date, as OK would.
    connect(mskDateNouvelle_, &QLineEdit::returnPressed, this, &frmChangeDate::accepteDate);
    connect(aniCancel, &QToolButton::clicked, this, &frmChangeDate::close);

    dateModifiee();
    mskDateNouvelle_->setFocus();
    prepareFenetreFixe(this, 2040, 1590, 4605, 2580);
}

void frmChangeDate::definitDateActuelle(const QString& texte) {
    txtDateTempsMAJ_->setText(texte);
}

void frmChangeDate::dateModifiee() {
    aniOK_->setEnabled(LitDatePlancher(mskDateNouvelle_->displayText()).has_value());
}

void frmChangeDate::accepteDate() {
    const QString date = mskDateNouvelle_->displayText();
    if (!LitDatePlancher(date))
        return;
    emit dateAcceptee(date);
    close();
}

} // namespace brivelle
