/*
 * Builds icons from the SVG pictures in the program's resources, and the tool buttons that carry
 * them. Each icon function registers the resources first, so callers need no setup of their own.
 */
#include "boutonimage.h"

#include <QToolButton>

// Outside any namespace, as Qt's resource initialisation requires.
static void initialiseRessourcesBrivelle() {
    Q_INIT_RESOURCE(resources);
}

namespace brivelle {

void chargeRessources() {
    // A static local is initialised once, even with several threads; the comma gives the void call
    // a value to store.
    static const bool chargees = (initialiseRessourcesBrivelle(), true);
    Q_UNUSED(chargees);
}

QIcon image(const QString& nom) {
    chargeRessources();
    return QIcon(QStringLiteral(":/images/%1.svg").arg(nom));
}

QIcon iconeOK() {
    chargeRessources();
    QIcon icone;
    icone.addFile(QStringLiteral(":/images/1001.svg"), QSize(), QIcon::Normal);
    icone.addFile(QStringLiteral(":/images/1001.svg"), QSize(), QIcon::Active);
    // A picture of its own for the disabled state replaces the greyed one that Qt would derive.
    icone.addFile(QStringLiteral(":/images/2001.svg"), QSize(), QIcon::Disabled);
    return icone;
}

QToolButton* creeBoutonImage(const QString& nomObjet, const QString& nomImage, const QString& legende,
                             const QString& commande, const QString& bulle, QWidget* parent) {
    auto* bouton = new QToolButton(parent);
    bouton->setObjectName(nomObjet);
    bouton->setIcon(nomImage == QLatin1String("1001") ? iconeOK() : image(nomImage));
    bouton->setIconSize(QSize(32, 32));
    bouton->setText(legende);
    bouton->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    bouton->setAccessibleName(commande);
    bouton->setToolTip(bulle);
    // By default a tool button takes focus from the Tab key alone; this adds the click.
    bouton->setFocusPolicy(Qt::StrongFocus);
    bouton->setAutoRaise(false);
    return bouton;
}

} // namespace brivelle
