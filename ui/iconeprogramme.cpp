/*
 * Watches a window through a temporary event filter and, at its first paint event, queues the
 * setting of the application icon.
 */
#include "iconeprogramme.h"

#include "boutonimage.h"

#include <QApplication>
#include <QEvent>
#include <QTimer>
#include <QWidget>

namespace brivelle {

namespace {

class AttentePremierePeinture : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* objet, QEvent* evenement) override {
        if (evenement->type() == QEvent::Paint) {
            // Removed at once, so that another paint arriving before the deferred deletion does
            // not queue the icon again.
            objet->removeEventFilter(this);
            // After this paint has reached the screen, not inside it.
            QTimer::singleShot(0, qApp,
                               [] { QApplication::setWindowIcon(image(QStringLiteral("brivelle"))); });
            deleteLater();
        }
        return false;
    }
};

} // namespace

void poseIconeApresPremierePeinture(QWidget& fenetre) {
    // The window is the filter's parent, so a filter that never sees a paint is deleted with it.
    fenetre.installEventFilter(new AttentePremierePeinture(&fenetre));
}

} // namespace brivelle
