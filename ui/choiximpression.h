#pragma once

#include "impression/optionsimpression.h"

#include <QString>

#include <functional>

class QPrinter;
class QWidget;

namespace brivelle {

// The preview: what paints it on the printer it is given, with these options, and what it leaves out.
struct ApercuImpression {
    std::function<void(QPrinter&, const OptionsImpression&)> peint;
    QString remarque;
};

// Where the user picks the printer or the PDF file and the options. The program shows a preview and Qt's
// print dialog; a test answers at once, without any modal window.
class ChoixImpression {
public:
    virtual ~ChoixImpression() = default;
    // False when the user gives up.
    virtual bool choisit(QWidget* parent, QPrinter& imprimante, OptionsImpression& options,
                         const ApercuImpression& apercu) = 0;
};

// The preview window with the options, then Qt's print dialog.
class ChoixImpressionDialogues : public ChoixImpression {
public:
    bool choisit(QWidget* parent, QPrinter& imprimante, OptionsImpression& options,
                 const ApercuImpression& apercu) override;
};

} // namespace brivelle
