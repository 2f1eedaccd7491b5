#include "fenetrefixe.h"

#include <QApplication>
#include <QEvent>
#include <QLayout>
#include <QScreen>
#include <QScrollArea>
#include <QVBoxLayout>
#include <QWindow>

#include <algorithm>

namespace brivelle {

namespace {

// The frame the window system draws around a window. Before a window is mapped its own frame may not be
// known yet: another window's on screen is the best guess.
QMargins cadre(const QWidget* fenetre) {
    if (const QWindow* natif = fenetre->windowHandle(); natif && !natif->frameMargins().isNull())
        return natif->frameMargins();
    QMargins plusGrand;
    for (const QWidget* autre : QApplication::topLevelWidgets()) {
        if (autre == fenetre || !autre->isVisible() || !autre->windowHandle())
            continue;
        const QMargins marges = autre->windowHandle()->frameMargins();
        plusGrand = QMargins(
            std::max(plusGrand.left(), marges.left()), std::max(plusGrand.top(), marges.top()),
            std::max(plusGrand.right(), marges.right()), std::max(plusGrand.bottom(), marges.bottom()));
    }
    return plusGrand;
}

QRect zoneLibre(const QWidget* fenetre, QPoint ou) {
    const QScreen* ecran = QGuiApplication::screenAt(ou);
    if (!ecran)
        ecran = fenetre->screen();
    return ecran ? ecran->availableGeometry() : QRect();
}

// The window's content moves into a scroll area that fills it: the window may then be as small as the screen.
void faitDefiler(QWidget* fenetre) {
    if (!fenetre->layout() ||
        fenetre->findChild<QScrollArea*>(QStringLiteral("defilementFenetre"), Qt::FindDirectChildrenOnly))
        return;
    auto* contenu = new QWidget;
    contenu->setObjectName(QStringLiteral("contenuFenetre"));
    // Taking the layout takes the controls it holds with it.
    contenu->setLayout(fenetre->layout());
    auto* defilement = new QScrollArea(fenetre);
    defilement->setObjectName(QStringLiteral("defilementFenetre"));
    defilement->setFrameShape(QFrame::NoFrame);
    defilement->setWidgetResizable(true);
    defilement->setWidget(contenu);
    auto* couche = new QVBoxLayout(fenetre);
    couche->setContentsMargins(0, 0, 0, 0);
    couche->addWidget(defilement);
}

// Fits the window again each time it is shown: the screen, its scale or the frame may have changed.
class GardeEcran : public QObject {
public:
    explicit GardeEcran(QWidget* fenetre) : QObject(fenetre), fenetre_(fenetre) {
        fenetre->installEventFilter(this);
    }

    void applique() {
        const QWidget* parent = fenetre_->parentWidget() ? fenetre_->parentWidget()->window() : nullptr;
        const bool surParent = place_ == PlaceFenetre::SurParent && parent;
        const QPoint ou = place_ == PlaceFenetre::Voulue ? voulue_
                          : surParent                    ? parent->frameGeometry().center()
                                                         : fenetre_->frameGeometry().center();
        const QRect zone = zoneLibre(fenetre_, ou);
        if (zone.isEmpty())
            return;
        const QMargins marges = cadre(fenetre_);
        const QSize place = zone.marginsRemoved(marges).size();
        const QSize besoin = fenetre_->minimumSizeHint();
        if (besoin.width() > place.width() || besoin.height() > place.height())
            faitDefiler(fenetre_);
        const QSize taille = taille_.expandedTo(fenetre_->minimumSizeHint()).boundedTo(place);
        if (fixe_)
            fenetre_->setFixedSize(taille);
        else
            fenetre_->resize(taille);
        const QSize exterieure = taille.grownBy(marges);
        QRect voulue(voulue_, exterieure);
        if (surParent)
            voulue.moveCenter(ou);
        else if (place_ != PlaceFenetre::Voulue)
            voulue.moveCenter(zone.center());
        fenetre_->move(placeDansZone(voulue, zone).topLeft());
    }

    void definit(QPoint voulue, PlaceFenetre place, QSize taille, bool tailleFixe) {
        voulue_ = voulue;
        place_ = place;
        taille_ = taille;
        fixe_ = tailleFixe;
    }

protected:
    bool eventFilter(QObject* objet, QEvent* evenement) override {
        if (objet == fenetre_ && evenement->type() == QEvent::Show && !dejaMontree_) {
            dejaMontree_ = true;
            applique();
        }
        return false;
    }

private:
    QWidget* fenetre_;
    PlaceFenetre place_ = PlaceFenetre::Voulue;
    QSize taille_;
    bool fixe_ = false;
    QPoint voulue_;
    bool dejaMontree_ = false;
};

} // namespace

QRect placeDansZone(const QRect& voulue, const QRect& zone) {
    const auto dedans = [](int debut, int longueur, int zoneDebut, int zoneLongueur) {
        if (longueur >= zoneLongueur)
            return zoneDebut;
        return std::clamp(debut, zoneDebut, zoneDebut + zoneLongueur - longueur);
    };
    return QRect(QPoint(dedans(voulue.x(), voulue.width(), zone.x(), zone.width()),
                        dedans(voulue.y(), voulue.height(), zone.y(), zone.height())),
                 voulue.size());
}

void gardeSurEcran(QWidget* fenetre, PlaceFenetre place, QSize taille, bool tailleFixe) {
    GardeEcran* garde = nullptr;
    for (QObject* enfant : fenetre->children()) {
        if ((garde = dynamic_cast<GardeEcran*>(enfant)))
            break;
    }
    if (!garde)
        garde = new GardeEcran(fenetre);
    garde->definit(fenetre->pos(), place, taille, tailleFixe);
    garde->applique();
}

void prepareFenetreFixe(QWidget* fenetre, int gauche, int haut, int largeur, int hauteur) {
    // A dialog with an owner stays out of the task bar; the tool hint does it for one without.
    Qt::WindowFlags drapeaux = Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                               Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint |
                               Qt::MSWindowsFixedSizeDialogHint;
    if (!fenetre->parentWidget())
        drapeaux |= Qt::Tool;
    fenetre->setWindowFlags(drapeaux);
    if (fenetre->layout())
        fenetre->layout()->setSizeConstraint(QLayout::SetDefaultConstraint);
    // The designed size, grown where the content needs more: a text is never clipped, even a wrapped one.
    const int large = std::max(pixels(largeur), fenetre->minimumSizeHint().width());
    int haute = hauteur > 0 ? pixels(hauteur) : fenetre->sizeHint().height();
    if (fenetre->layout() && fenetre->layout()->hasHeightForWidth())
        haute = std::max(haute, fenetre->layout()->minimumHeightForWidth(large));
    fenetre->move(pixels(gauche), pixels(haut));
    gardeSurEcran(fenetre, PlaceFenetre::Voulue, QSize(large, haute), true);
}

} // namespace brivelle
