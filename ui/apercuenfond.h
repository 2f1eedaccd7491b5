#pragma once

#include "choiximpression.h"

#include <QImage>
#include <QObject>
#include <QPageLayout>
#include <QThread>

#include <atomic>
#include <memory>

namespace brivelle {

class TravailImpression;

// Plans the previewed job and paints the sheets asked for, on a thread of its own, so that the window never
// waits for a large file: the first sheet comes as soon as its pages are known, the count of sheets follows.
class ApercuEnFond : public QObject {
    Q_OBJECT
public:
    ApercuEnFond(std::unique_ptr<TravailImpression> travail, const QPageLayout& feuille);
    ~ApercuEnFond() override;

    // Paints that sheet (from 0) at that resolution as soon as it can; the last request wins.
    void demande(int feuille, int resolution);
    // Stops the thread and hands back the job, as far as it is planned; nothing is painted afterwards.
    std::unique_ptr<TravailImpression> rends();

signals:
    void feuillePeinte(int feuille, const QImage& image);
    // Sheets known so far, and whether that is all of them.
    void compte(int feuilles, bool complet);

private:
    class Ouvrier;
    QThread fil_;
    Ouvrier* ouvrier_ = nullptr;
};

} // namespace brivelle
