#pragma once

#include "systeme/rapporteur.h"

#include <QDialog>
#include <QPointer>

class QLineEdit;
class QToolButton;

namespace brivelle {

class frmConfiguration;

// Creates a subdirectory of a configuration picker's current directory and moves that picker onto it. The
// picker is the one numbered cibleNouveauRepertoire, read when the dialog opens and again on OK.
class frmNouveauRepertoire : public QDialog {
    Q_OBJECT
public:
    frmNouveauRepertoire(frmConfiguration* configuration, Rapporteur& rapporteur, QWidget* parent = nullptr);

private:
    void nomChange(const QString& nom);
    void ok();

    QPointer<frmConfiguration> configuration_;
    Rapporteur& rapporteur_;
    QLineEdit* txtRepertoireEnCours_ = nullptr;
    QLineEdit* txtNouveauSousRep_ = nullptr;
    QToolButton* ok_ = nullptr;
};

} // namespace brivelle
