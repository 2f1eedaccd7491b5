#pragma once

#include <QDateTime>
#include <QDialog>

#include <memory>

namespace Ui {
class frmChangeDate;
}

namespace brivelle {

// Lets the user type another floor date for the next run of the copy window that opened it; the update-date
// file is not touched.
class frmChangeDate : public QDialog {
    Q_OBJECT
public:
    explicit frmChangeDate(QWidget* parent = nullptr);
    ~frmChangeDate() override;

    // The current floor date in long form ("dimanche 2 juin 1996 12:45").
    void definitDateActuelle(const QString& texte);

signals:
    // The floor typed, dd/mm/yy hh:mm, read once.
    void dateAcceptee(const QDateTime& date);

private:
    void dateModifiee();
    void accepteDate();

    std::unique_ptr<Ui::frmChangeDate> ui;
};

} // namespace brivelle
