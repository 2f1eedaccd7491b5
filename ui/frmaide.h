#pragma once

#include <QDialog>

#include <memory>

namespace Ui {
class frmAide;
}

namespace brivelle {

// The user guide, a rich-text document compiled into the program.
class frmAide : public QDialog {
    Q_OBJECT
public:
    explicit frmAide(QWidget* parent = nullptr);
    ~frmAide() override;

private:
    std::unique_ptr<Ui::frmAide> ui;
};

} // namespace brivelle
