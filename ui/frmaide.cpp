/*
 * Builds the guide window in one pass: the resource is registered, the controls are created and
 * coloured, then the HTML is loaded, with a plain sentence in its place if the resource cannot be
 * opened.
 */
#include "frmaide.h"
#include "ui_frmaide.h"

#include "fenetrefixe.h"

#include <QFile>
#include <QPalette>

// The guide lives in a static library, whose resource initializer the linker drops unless it is called.
static void chargeRessourcesAide() {
    // The macro declares a function in the scope where it is used, so this wrapper has to stay
    // outside namespace brivelle.
    Q_INIT_RESOURCE(aide);
}

namespace brivelle {

frmAide::frmAide(QWidget* parent) : QDialog(parent), ui(std::make_unique<Ui::frmAide>()) {
    chargeRessourcesAide();
    ui->setupUi(this);
    prepareFenetreFixe(this, 1695, 1515, 6150, 6285);

    QPalette fond = palette();
    fond.setColor(QPalette::Window, QColor(0x60, 0x60, 0x60));
    setPalette(fond);
    setAutoFillBackground(true);
    QPalette page = ui->RichTextBox1->palette();
    page.setColor(QPalette::Base, QColor(0xd8, 0xd8, 0xd8));
    page.setColor(QPalette::Text, Qt::black);
    ui->RichTextBox1->setPalette(page);

    QFile guide(QStringLiteral(":/aide/guide.html"));
    if (guide.open(QIODevice::ReadOnly))
        ui->RichTextBox1->setHtml(QString::fromUtf8(guide.readAll()));
    else
        ui->RichTextBox1->setPlainText(QStringLiteral("Le guide de l'utilisateur est introuvable."));

    connect(ui->cmdClose, &QPushButton::clicked, this, &QDialog::close);
}

// Defined here because unique_ptr needs the complete Ui::frmAide to delete it.
frmAide::~frmAide() = default;

} // namespace brivelle
