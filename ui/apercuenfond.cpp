/*
 * Runs the planning and painting of a print job in a worker object that lives on its own thread. A
 * zero-interval timer plans the job in small steps, and requests queued by the window are handled
 * between them. A requested sheet is painted at once if its pages are planned, otherwise after the
 * step that completes them. Images and counts return as signals, and rends() takes the job back
 * before the thread ends.
 */
#include "apercuenfond.h"

#include "impression/travail/travailimpression.h"

#include <QPainter>
#include <QTimer>

#include <cmath>

namespace brivelle {

namespace {

// Pages planned between two looks at the requests: a few milliseconds of work.
constexpr int PagesParEtape = 32;

} // namespace

class ApercuEnFond::Ouvrier : public QObject {
    Q_OBJECT
public:
    Ouvrier(std::unique_ptr<TravailImpression> travail, const QPageLayout& feuille)
        : travail_(std::move(travail)), feuille_(feuille) {}

    void demarre() {
        etape_ = new QTimer(this);
        // A zero interval fires once the events already queued are handled, so a request waits for
        // one step at most, not for the whole plan.
        etape_->setInterval(0);
        connect(etape_, &QTimer::timeout, this, &Ouvrier::avance);
        etape_->start();
    }

    void demande(int feuille, int resolution) {
        if (!travail_)
            return;
        // Overwrites a request not yet painted, so only the latest sheet and resolution are kept.
        demandee_ = feuille;
        resolution_ = resolution;
        peintSiPret();
    }

    std::unique_ptr<TravailImpression> rends() {
        if (etape_)
            etape_->stop();
        return std::move(travail_);
    }

signals:
    void feuillePeinte(int feuille, const QImage& image);
    void compte(int feuilles, bool complet);

private:
    void avance() {
        if (!travail_)
            return;
        const bool reste = travail_->planifiePages(PagesParEtape);
        emit compte(travail_->feuilles(), !reste);
        peintSiPret();
        if (!reste) {
            etape_->stop();
            // The count is now known: the sheet shown gets its "Page n / m" and "Feuille k / K".
            if (dernierePeinte_ >= 0 && demandee_ < 0)
                peint(dernierePeinte_, resolution_);
        }
    }

    void peintSiPret() {
        if (demandee_ < 0 || !travail_->feuillePrete(demandee_))
            return;
        const int feuille = demandee_;
        // Cleared before painting so that later steps don't paint the sheet again; avance() also
        // reads -1 as nothing pending.
        demandee_ = -1;
        peint(feuille, resolution_);
    }

    void peint(int feuille, int resolution) {
        const QRectF page = feuille_.fullRectPoints();
        const qreal facteur = resolution / 72.0;
        // Points are 1/72 inch: at 96 dpi a width of 595 points gives 793.3, rounded up to 794
        // pixels so that no edge is cut.
        QImage image(QSize(int(std::ceil(page.width() * facteur)), int(std::ceil(page.height() * facteur))),
                     QImage::Format_RGB32);
        const int pointsParMetre = int(std::lround(resolution / 0.0254));
        image.setDotsPerMeterX(pointsParMetre);
        image.setDotsPerMeterY(pointsParMetre);
        image.fill(Qt::white);
        {
            // The block ends the painter before the image is emitted.
            QPainter peintre(&image);
            peintre.setRenderHint(QPainter::Antialiasing);
            peintre.setRenderHint(QPainter::TextAntialiasing);
            const QRectF zone = feuille_.paintRectPoints().toRectF();
            // Moves the origin to the corner of the printable area, in pixels, leaving the margins
            // white.
            peintre.translate(zone.left() * facteur, zone.top() * facteur);
            travail_->peintFeuille(peintre, resolution, feuille);
        }
        dernierePeinte_ = feuille;
        emit feuillePeinte(feuille, image);
    }

    std::unique_ptr<TravailImpression> travail_;
    QPageLayout feuille_;
    QTimer* etape_ = nullptr;
    int demandee_ = -1;
    int dernierePeinte_ = -1;
    int resolution_ = 96;
};

ApercuEnFond::ApercuEnFond(std::unique_ptr<TravailImpression> travail, const QPageLayout& feuille) {
    ouvrier_ = new Ouvrier(std::move(travail), feuille);
    // Possible only because the worker has no parent. Its slots then run on fil_, and its signals
    // reach this object queued, on the thread it lives in.
    ouvrier_->moveToThread(&fil_);
    connect(&fil_, &QThread::started, ouvrier_, &Ouvrier::demarre);
    connect(&fil_, &QThread::finished, ouvrier_, &QObject::deleteLater);
    connect(ouvrier_, &Ouvrier::feuillePeinte, this, &ApercuEnFond::feuillePeinte);
    connect(ouvrier_, &Ouvrier::compte, this, &ApercuEnFond::compte);
    fil_.start(QThread::LowPriority);
}

ApercuEnFond::~ApercuEnFond() {
    fil_.quit();
    fil_.wait();
}

std::unique_ptr<TravailImpression> ApercuEnFond::rends() {
    std::unique_ptr<TravailImpression> travail;
    // A blocking call to a stopped thread would never return. While it runs, the caller waits for
    // the lambda, which keeps the reference to the local valid; calling this from fil_ itself
    // would deadlock.
    if (fil_.isRunning()) {
        QMetaObject::invokeMethod(
            ouvrier_, [o = ouvrier_, &travail] { travail = o->rends(); }, Qt::BlockingQueuedConnection);
    }
    fil_.quit();
    fil_.wait();
    return travail;
}

void ApercuEnFond::demande(int feuille, int resolution) {
    // Returns without waiting. It must not follow rends(), because the worker is deleted when the
    // thread finishes.
    QMetaObject::invokeMethod(
        ouvrier_, [o = ouvrier_, feuille, resolution] { o->demande(feuille, resolution); },
        Qt::QueuedConnection);
}

} // namespace brivelle

#include "apercuenfond.moc"
