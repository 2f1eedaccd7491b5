#pragma once

#include "optionsimpression.h"
#include "pagination.h"

#include <QDateTime>
#include <QFont>
#include <QPainter>
#include <QRectF>
#include <QString>

#include <functional>

class QPagedPaintDevice;

namespace brivelle {

// A source ready to print: its name, its date and its decoded text.
struct SourceImprimee {
    QString nom;
    QDateTime modification;
    QString texte;
};

// Paints sources on a paged device, one page at a time: on every page the file name, its date and
// "Page n / m" of that file over a rule, then the rows with their line numbers. Each file starts on a
// new page; with two pages per sheet, the sheet is landscape and holds two pages side by side.
class MiseEnPage {
public:
    MiseEnPage(QPagedPaintDevice& support, const OptionsImpression& options);

    // False when the device cannot be painted on (a printer that refuses the job).
    bool commence();
    // Called before each page; false stops the print.
    using Continuer = std::function<bool()>;
    // The pages painted, or -1 if stopped.
    int imprime(const SourceImprimee& source, const Continuer& continuer);
    // False when the device reports a failure as it closes.
    bool termine();

    int pagesPeintes() const { return pagesPeintes_; }

private:
    QRectF zonePage() const;
    void peintEntete(const QRectF& zone, const SourceImprimee& source, int page, int pages);
    bool nouvellePage();

    QPagedPaintDevice& support_;
    OptionsImpression options_;
    QPainter peintre_;
    QFont police_;
    QFont policeEntete_;
    qreal largeurCaractere_ = 0;
    qreal hauteurLigne_ = 0;
    qreal ascendante_ = 0;
    qreal hauteurEntete_ = 0;
    QRectF feuille_;
    int pagesPeintes_ = 0; // logical pages
};

} // namespace brivelle
