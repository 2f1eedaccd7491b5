/*
 * Sets up a small fixed window with a 32 by 32 picture and a close button; the height of 0 lets
 * the layout decide.
 */
#include "frmausujet.h"
#include "ui_frmausujet.h"

#include "boutonimage.h"
#include "fenetrefixe.h"

namespace brivelle {

frmAuSujet::frmAuSujet(QWidget* parent) : QDialog(parent), ui(std::make_unique<Ui::frmAuSujet>()) {
    ui->setupUi(this);
    ui->Picture1->setPixmap(image(QStringLiteral("brivelle")).pixmap(32, 32));
    prepareFenetreFixe(this, 1650, 1470, 3960, 0);
    connect(ui->cmdClose, &QPushButton::clicked, this, &QDialog::close);
}

frmAuSujet::~frmAuSujet() = default;

} // namespace brivelle
