/*
 * Waits for pending removals while the interface stays alive, by polling a count between short
 * rounds of event handling. A first loop waits unseen for up to delaiMs; if something is still
 * left, a second one drives a progress window until the count falls to 0.
 */
#include "retraitsenattente.h"

#include "fenetreprogression.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProgressDialog>
#include <QThread>

#include <algorithm>
#include <climits>

namespace brivelle {

// The removals are started before the wait and forgotten only after it, once none is left.
void finitRetraits(RetraitsEnAttente& retraits, QWidget* parent) {
    retraits.commence();
    attendsLesRetraits([&retraits] { return retraits.restants(); }, parent);
    retraits.oublie();
}

QString texteRetraits(qsizetype faits, qsizetype total) {
    return QStringLiteral("Retrait des anciennes copies remplacées : %1 sur %2")
        .arg(QString::number(faits), QString::number(total));
}

void attendsLesRetraits(const std::function<qsizetype()>& restants, QWidget* parent, int delaiMs) {
    QElapsedTimer depuis;
    depuis.start();
    const qsizetype total = restants();
    // Most runs leave little: the program ends at once, with nothing shown.
    while (restants() > 0 && depuis.elapsed() < delaiMs) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(10);
    }
    if (restants() == 0)
        return;
    // The null button text leaves the window without a cancel button. The maximum is capped
    // because QProgressDialog counts in int.
    QProgressDialog fenetre(texteRetraits(total - restants(), total), QString(), 0,
                            int(std::min<qsizetype>(total, INT_MAX)), parent);
    prepareFenetreProgression(fenetre, QStringLiteral("frmRetraits"), Qt::ApplicationModal, 0);
    fenetre.show();
    for (qsizetype reste = restants(); reste > 0; reste = restants()) {
        // The count left may exceed the first one if removals are added meanwhile: 5 at first and
        // 7 now would give -2, shown as 0.
        const qsizetype faits = std::max<qsizetype>(total - reste, 0);
        fenetre.setValue(int(std::min<qsizetype>(faits, INT_MAX)));
        fenetre.setLabelText(texteRetraits(faits, total));
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(20);
    }
}

} // namespace brivelle
