#pragma once

#include "systeme/rapporteur.h"

#include <QDialog>

#include <memory>

namespace Ui {
class frmNouveauRepertoire;
}

namespace brivelle {

// Creates a subdirectory of the directory it shows, the one it was opened on. The window that opened it
// moves its own picker there on repertoireCree().
class frmNouveauRepertoire : public QDialog {
    Q_OBJECT
public:
    frmNouveauRepertoire(const QString& repertoireEnCours, Rapporteur& rapporteur, QWidget* parent = nullptr);
    ~frmNouveauRepertoire() override;

    // The directory was made but cannot be shown: the user hears it as a failed creation and types another
    // name.
    void refuse();

signals:
    // The subdirectory exists, the directory it was made in is current; the dialog closes next unless
    // refused.
    void repertoireCree(const QString& chemin);

private:
    void nomChange(const QString& nom);
    void ok();

    std::unique_ptr<Ui::frmNouveauRepertoire> ui;
    Rapporteur& rapporteur_;
    bool refuse_ = false;
};

} // namespace brivelle
