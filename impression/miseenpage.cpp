/*
 * Paints source texts on a paged device as a grid of fixed-width characters, with a header on each
 * page. `commence` must succeed first, as it takes the measures that the rest relies on; `imprime`
 * then serves one text per call, and `termine` ends the painting. `pagesPeintes_` runs across
 * texts and decides the half of the sheet and when a new one starts, so a text may begin on the
 * right half, while page numbers restart with each text.
 */
#include "miseenpage.h"

#include <QFontMetricsF>
#include <QPageLayout>
#include <QPagedPaintDevice>

#include <cmath>

namespace brivelle {

namespace {

const QString Suite = QStringLiteral("\u21AA"); // ↪, the mark of a wrapped line's continuation

int chiffres(int nombre) {
    int n = 1;
    while (nombre >= 10) {
        nombre /= 10;
        ++n;
    }
    return n;
}

} // namespace

MiseEnPage::MiseEnPage(QPagedPaintDevice& support, const OptionsImpression& options)
    : support_(support), options_(options) {}

bool MiseEnPage::commence() {
    // Set before the painter begins, so that the first sheet and the sizes read below follow it.
    if (options_.deuxPagesParFeuille)
        support_.setPageOrientation(QPageLayout::Landscape);
    if (!peintre_.begin(&support_))
        return false;
    police_ = QFont(QStringLiteral("DejaVu Sans Mono"));
    police_.setStyleHint(QFont::Monospace);
    police_.setFixedPitch(true);
    police_.setPointSizeF(options_.taillePolice);
    // Glyphs placed at whole pixels would drift from the character grid at printer resolutions.
    police_.setHintingPreference(QFont::PreferNoHinting);
    policeEntete_ = police_;
    policeEntete_.setBold(true);
    const QFontMetricsF mesures(police_, &support_);
    largeurCaractere_ = mesures.horizontalAdvance(QLatin1Char('0'));
    hauteurLigne_ = mesures.lineSpacing();
    ascendante_ = mesures.ascent();
    hauteurEntete_ = 2 * hauteurLigne_;
    feuille_ = QRectF(0, 0, support_.width(), support_.height());
    return true;
}

// The rectangle of the next logical page: the whole sheet, or its left or right half.
QRectF MiseEnPage::zonePage() const {
    if (!options_.deuxPagesParFeuille)
        return feuille_;
    // With a sheet 1000 wide and characters 10 wide, the gap is 40, each half 480, and the right
    // one starts at 520.
    const qreal marge = 4 * largeurCaractere_;
    const qreal largeur = (feuille_.width() - marge) / 2;
    const bool droite = pagesPeintes_ % 2 == 1;
    return QRectF(feuille_.left() + (droite ? largeur + marge : 0), feuille_.top(), largeur,
                  feuille_.height());
}

bool MiseEnPage::nouvellePage() {
    // The first page is already there once the painter has begun. Two to a sheet, page 2 goes
    // beside page 1 and page 3 asks for a new sheet.
    if (pagesPeintes_ > 0 && (!options_.deuxPagesParFeuille || pagesPeintes_ % 2 == 0))
        return support_.newPage();
    return true;
}

void MiseEnPage::peintEntete(const QRectF& zone, const SourceImprimee& source, int page, int pages) {
    peintre_.setFont(policeEntete_);
    const QRectF ligne(zone.left(), zone.top(), zone.width(), hauteurLigne_);
    const QString date = source.modification.toString(QStringLiteral("dd/MM/yyyy hh:mm"));
    const QString numero = QStringLiteral("Page %1 / %2").arg(page).arg(pages);
    const QFontMetricsF mesures(policeEntete_, &support_);
    // The date is centred, so the name gets half of what it leaves, less two characters: 800 wide
    // with a date of 160 and characters of 10 gives 300.
    const qreal place = (zone.width() - mesures.horizontalAdvance(date)) / 2 - 2 * largeurCaractere_;
    peintre_.drawText(ligne, Qt::AlignLeft | Qt::AlignVCenter,
                      mesures.elidedText(source.nom, Qt::ElideMiddle, std::max<qreal>(place, 0)));
    peintre_.drawText(ligne, Qt::AlignHCenter | Qt::AlignVCenter, date);
    peintre_.drawText(ligne, Qt::AlignRight | Qt::AlignVCenter, numero);
    const qreal y = zone.top() + hauteurLigne_ * 1.25;
    peintre_.setPen(QPen(Qt::black, std::max<qreal>(1, hauteurLigne_ / 16)));
    peintre_.drawLine(QPointF(zone.left(), y), QPointF(zone.right(), y));
    peintre_.setFont(police_);
}

// Returns the number of pages painted, or -1 if `continuer` says stop or a new sheet fails.
int MiseEnPage::imprime(const SourceImprimee& source, const Continuer& continuer) {
    const QRectF zone = zonePage();
    const int lignes = Pagination::nombreLignes(source.texte);
    // The gutter holds the widest number and a space; without numbers, room for the continuation mark.
    const int gouttiere = options_.numerosLignes ? chiffres(std::max(lignes, 1)) + 1 : 2;
    // With numbers, 1200 lines need a gutter of 5; a zone 48 characters wide then leaves 43
    // columns.
    const int colonnes = std::max(1, int(std::floor(zone.width() / largeurCaractere_)) - gouttiere);
    const int rangees = std::max(1, int(std::floor((zone.height() - hauteurEntete_) / hauteurLigne_)));
    // Counted beforehand because each header shows the total; it needs the same columns and rows
    // as the pagination below.
    const int pages = Pagination::nombrePages(source.texte, colonnes, rangees);

    Pagination pagination(source.texte, colonnes, rangees);
    QList<Rangee> page;
    int numeroPage = 0;
    while (pagination.pageSuivante(page)) {
        if (continuer && !continuer())
            return -1;
        if (!nouvellePage())
            return -1;
        const QRectF ici = zonePage();
        peintEntete(ici, source, ++numeroPage, pages);
        // Text is drawn from its baseline, hence the ascent.
        qreal y = ici.top() + hauteurEntete_ + ascendante_;
        for (const Rangee& rangee : page) {
            QString marge;
            // Each branch gives exactly `gouttiere` characters, which keeps the text aligned; the
            // gutter is at least 2, so the padding is never negative.
            if (rangee.suite)
                marge = QString(gouttiere - 2, QLatin1Char(' ')) + Suite + QLatin1Char(' ');
            else if (options_.numerosLignes)
                marge = QString::number(rangee.numero).rightJustified(gouttiere - 1) + QLatin1Char(' ');
            else
                marge = QString(gouttiere, QLatin1Char(' '));
            peintre_.drawText(QPointF(ici.left(), y), marge + rangee.texte);
            y += hauteurLigne_;
        }
        ++pagesPeintes_;
    }
    return numeroPage;
}

bool MiseEnPage::termine() {
    return peintre_.end();
}

} // namespace brivelle
