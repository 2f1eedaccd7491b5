#pragma once

#include "choiximpression.h"

#include <QDialog>

class QCheckBox;
class QPrintPreviewWidget;
class QSpinBox;

namespace brivelle {

// "Aperçu avant impression": the pages as they will print, the three options beside them, and "Imprimer…",
// which opens Qt's print dialog for the printer or the PDF file.
class DialogueApercu : public QDialog {
    Q_OBJECT
public:
    DialogueApercu(QPrinter& imprimante, const OptionsImpression& options, ApercuImpression apercu,
                   QWidget* parent = nullptr);

    OptionsImpression options() const;

private:
    void choisitImprimante();

    QPrinter& imprimante_;
    ApercuImpression apercu_;
    QPrintPreviewWidget* vue_ = nullptr;
    QSpinBox* taillePolice_ = nullptr;
    QCheckBox* numerosLignes_ = nullptr;
    QCheckBox* deuxPages_ = nullptr;
};

} // namespace brivelle
