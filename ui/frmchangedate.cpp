/*
 * Lets a floor date through only when LitDatePlancher can read it: each edit turns OK on or off,
 * and OK or Return sends the parsed date out by dateAcceptee, then closes the window. Cancel
 * closes it and emits nothing.
 */
#include "frmchangedate.h"
#include "ui_frmchangedate.h"

#include "boutonimage.h"
#include "champs.h"
#include "fenetrefixe.h"

#include "settings/dateplancher.h"

#include <QLineEdit>
#include <QToolButton>

namespace brivelle {

frmChangeDate::frmChangeDate(QWidget* parent) : QDialog(parent), ui(std::make_unique<Ui::frmChangeDate>()) {
    chargeRessources();
    ui->setupUi(this);
    grise(ui->txtDateTempsMAJ);

    connect(ui->mskDateNouvelle, &QLineEdit::textChanged, this, &frmChangeDate::dateModifiee);
    connect(ui->AniOK, &QToolButton::clicked, this, &frmChangeDate::accepteDate);
    // Return takes a complete, valid date, as OK would.
    connect(ui->mskDateNouvelle, &QLineEdit::returnPressed, this, &frmChangeDate::accepteDate);
    connect(ui->AniCancel, &QToolButton::clicked, this, &frmChangeDate::close);

    // Called once by hand: the text set by setupUi came before the connection, so OK would
    // otherwise keep the form's state.
    dateModifiee();
    ui->mskDateNouvelle->setFocus();
    prepareFenetreFixe(this, 2040, 1590, 4605, 2580);
}

frmChangeDate::~frmChangeDate() = default;

void frmChangeDate::definitDateActuelle(const QString& texte) {
    ui->txtDateTempsMAJ->setText(texte);
}

void frmChangeDate::dateModifiee() {
    ui->AniOK->setEnabled(LitDatePlancher(ui->mskDateNouvelle->displayText()).has_value());
}

void frmChangeDate::accepteDate() {
    // Return does not go through the OK button and its disabled state, so the text is parsed
    // again.
    const std::optional<QDateTime> date = LitDatePlancher(ui->mskDateNouvelle->displayText());
    if (!date)
        return;
    emit dateAcceptee(*date);
    close();
}

} // namespace brivelle
