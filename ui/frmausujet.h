/*
 * Declares a dialog that owns its generated controls through a pointer, sparing includers the
 * generated header.
 */
#pragma once

#include <QDialog>

#include <memory>

namespace Ui {
class frmAuSujet;
}

namespace brivelle {

class frmAuSujet : public QDialog {
    Q_OBJECT
public:
    explicit frmAuSujet(QWidget* parent = nullptr);
    ~frmAuSujet() override;

private:
    std::unique_ptr<Ui::frmAuSujet> ui;
};

} // namespace brivelle
