/*
 * Keeps the pending removals of replaced copies alive and waits for them when the program ends.
 * garde collects the Effaceur objects that still have work; termine starts them, waits in
 * attendsLesRetraits until the summed count is zero, then releases them. The wait handles events
 * between polls, at first with nothing shown, then behind a progress window.
 */
#include "retraitsenattente.h"

#include "fenetreprogression.h"

#include "operations/copie.h"
#include "systeme/rapporteur.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProgressDialog>
#include <QThread>

#include <algorithm>
#include <climits>

namespace brivelle {

void RetraitsEnAttente::garde(std::shared_ptr<Effaceur> effaceur) {
    // Finished ones are dropped at each call, so the list does not grow with the number of copy
    // runs.
    std::erase_if(effaceurs_, [](const std::shared_ptr<Effaceur>& e) { return RetraitsRestants(*e) == 0; });
    if (effaceur && RetraitsRestants(*effaceur) > 0 &&
        std::find(effaceurs_.begin(), effaceurs_.end(), effaceur) == effaceurs_.end())
        effaceurs_.push_back(std::move(effaceur));
}

qsizetype RetraitsEnAttente::restants() const {
    qsizetype total = 0;
    for (const std::shared_ptr<Effaceur>& effaceur : effaceurs_)
        total += RetraitsRestants(*effaceur);
    return total;
}

void RetraitsEnAttente::termine(QWidget* parent) {
    // All are started before the wait begins, because it ends only when their total reaches zero.
    for (const std::shared_ptr<Effaceur>& effaceur : effaceurs_)
        CommenceRetraits(*effaceur);
    attendsLesRetraits([this] { return restants(); }, parent);
    effaceurs_.clear();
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
    // The null button text leaves the window without a cancel button, and the loop below ends on
    // the count alone.
    QProgressDialog fenetre(texteRetraits(total - restants(), total), QString(), 0,
                            int(std::min<qsizetype>(total, INT_MAX)), parent);
    prepareFenetreProgression(fenetre, QStringLiteral("frmRetraits"), Qt::ApplicationModal, 0);
    fenetre.show();
    for (qsizetype reste = restants(); reste > 0; reste = restants()) {
        // With 10 at the start and 4 left, 6 are done. If the count rose to 12, the result would
        // be 0 rather than -2.
        const qsizetype faits = std::max<qsizetype>(total - reste, 0);
        fenetre.setValue(int(std::min<qsizetype>(faits, INT_MAX)));
        fenetre.setLabelText(texteRetraits(faits, total));
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(20);
    }
}

} // namespace brivelle
