#include "frmausujet.h"
#include "ui_frmausujet.h"

#include "fenetrefixe.h"

#include <QIcon>

// The pictures live in a static library, whose resource initializer the linker drops unless it is called.
static void chargeImages() {
    Q_INIT_RESOURCE(resources);
}

namespace brivelle {

frmAuSujet::frmAuSujet(QWidget* parent) : QDialog(parent), ui(std::make_unique<Ui::frmAuSujet>()) {
    chargeImages();
    ui->setupUi(this);
    ui->Picture1->setPixmap(QIcon(QStringLiteral(":/images/brivelle.svg")).pixmap(32, 32));
    prepareFenetreFixe(this, 1650, 1470, 3960, 0);
    connect(ui->cmdClose, &QPushButton::clicked, this, &QDialog::close);
}

frmAuSujet::~frmAuSujet() = default;

} // namespace brivelle
