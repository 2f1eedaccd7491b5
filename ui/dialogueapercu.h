#pragma once

#include "choiximpression.h"

#include <QDialog>
#include <QImage>

#include <memory>

class QPushButton;

namespace Ui {
class DialogueApercu;
}

namespace brivelle {

class ApercuEnFond;

// "Aperçu avant impression": the sheets as they will print, one at a time with a toolbar to move and zoom,
// the options beside them, and "Imprimer…", which opens Qt's print dialog for the printer or the PDF file and
// the range of sheets.
class DialogueApercu : public QDialog {
    Q_OBJECT
public:
    DialogueApercu(QPrinter& imprimante, const OptionsImpression& options, ApercuImpression apercu,
                   QWidget* parent = nullptr);
    ~DialogueApercu() override;

    OptionsImpression options() const;
    // Sheets of the whole job, once counted; 0 before.
    int feuilles() const { return complet_ ? feuilles_ : 0; }
    // Once accepted: the sheets, their order and copies chosen in the print dialog.
    const ChoixFeuilles& feuillesChoisies() const { return feuillesChoisies_; }
    // The job as the preview planned it, whole, and the layout it was planned on; nothing before it is whole.
    // The preview shows nothing more afterwards.
    std::pair<std::unique_ptr<TravailImpression>, QPageLayout> travailPlanifie();

protected:
    void resizeEvent(QResizeEvent* evenement) override;
    void showEvent(QShowEvent* evenement) override;

private:
    void relance();
    void demandeFeuille();
    void montre(int feuille, const QImage& image);
    void compte(int feuilles, bool complet);
    void zoome(qreal facteur);
    qreal largeurUtile() const;
    void ajusteLargeur();
    void montreNavigation();
    void choisitImprimante();
    void brancheTouches();

    QPrinter& imprimante_;
    ApercuImpression apercu_;
    std::unique_ptr<ApercuEnFond> enFond_;
    std::unique_ptr<Ui::DialogueApercu> ui;
    QPushButton* imprimer_ = nullptr;
    int feuille_ = 0;
    int feuilles_ = 0;
    bool complet_ = false;
    QPageLayout miseEnPagePlanifiee_;
    ChoixFeuilles feuillesChoisies_;
    qreal zoom_ = 1.0;
    bool pleineLargeur_ = true;
    bool versLaFin_ = false; // End was pressed while the sheets were still counted
};

} // namespace brivelle
