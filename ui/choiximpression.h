#pragma once

#include "impression/page/optionsimpression.h"
#include "impression/travail/travailimpression.h"

#include <QPageLayout>
#include <QString>

#include <functional>
#include <memory>

class QPrinter;
class QWidget;

namespace brivelle {

// The preview: the job as it would print with these options on sheets of this layout. When the user prints
// from it, `garde` is handed the job the preview planned, with the options and layout it was planned for, so
// that the print need not plan it again.
struct ApercuImpression {
    std::function<std::unique_ptr<TravailImpression>(const OptionsImpression&, const QPageLayout&)> prepare;
    std::function<void(std::unique_ptr<TravailImpression>, const OptionsImpression&, const QPageLayout&)>
        garde = {};
};

// Where the user picks the printer or the PDF file, the sheets and the options. The program shows a preview
// and Qt's print dialog; a test answers at once, without any modal window.
class ChoixImpression {
public:
    virtual ~ChoixImpression() = default;
    // False when the user gives up. The sheets, their order and copies come back in `feuilles`.
    virtual bool choisit(QWidget* parent, QPrinter& imprimante, OptionsImpression& options,
                         const ApercuImpression& apercu, ChoixFeuilles& feuilles) = 0;
};

// The preview window with the options, then Qt's print dialog.
class ChoixImpressionDialogues : public ChoixImpression {
public:
    bool choisit(QWidget* parent, QPrinter& imprimante, OptionsImpression& options,
                 const ApercuImpression& apercu, ChoixFeuilles& feuilles) override;
};

} // namespace brivelle
