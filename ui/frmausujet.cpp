#include "frmausujet.h"
#include "ui_frmausujet.h"

#include "boutonimage.h"
#include "fenetrefixe.h"

#include <QRegularExpression>

namespace brivelle {

namespace {

// Design sizes are in twips (see fenetrefixe.h).
constexpr int Largeur = 3960;

} // namespace

frmAuSujet::frmAuSujet(QWidget* parent) : QDialog(parent), ui(std::make_unique<Ui::frmAuSujet>()) {
    ui->setupUi(this);
    ui->Picture1->setPixmap(image(QStringLiteral("brivelle")).pixmap(32, 32));
    // Where the source is, as the build was told, on a line of its own under its caption: only an address
    // wider than the whole window is shortened, in the middle, and it shows whole in its tooltip.
    const QString adresse = QStringLiteral(BRIVELLE_SITE_WEB);
    if (adresse.isEmpty()) {
        ui->lblSource->hide();
    } else {
        const int marges = layout()->contentsMargins().left() + layout()->contentsMargins().right() +
                           ui->SSPanel1->layout()->contentsMargins().left() +
                           ui->SSPanel1->layout()->contentsMargins().right() + 2 * ui->SSPanel1->frameWidth();
        const QString debut = QStringLiteral("Code source\u00a0:");
        const QFontMetrics mesures = ui->lblSource->fontMetrics();
        QString montree = adresse;
        montree.remove(QRegularExpression(QStringLiteral("^https?://")))
            .remove(QRegularExpression(QStringLiteral("/$")));
        montree = mesures.elidedText(montree, Qt::ElideMiddle, pixels(Largeur) - marges);
        ui->lblSource->setText(debut.toHtmlEscaped() +
                               QStringLiteral("<br><a href=\"%1\">%2</a>")
                                   .arg(adresse.toHtmlEscaped(), montree.toHtmlEscaped()));
        ui->lblSource->setToolTip(adresse);
    }
    prepareFenetreFixe(this, 1650, 1470, Largeur, 0);
    connect(ui->cmdClose, &QPushButton::clicked, this, &QDialog::close);
}

frmAuSujet::~frmAuSujet() = default;

} // namespace brivelle
