#pragma once

#include <QString>

class QWidget;

namespace brivelle {

// Where the user picks a file by hand. The program shows a file dialog; a test answers at once, without any
// modal window.
class ChoixFichier {
public:
    virtual ~ChoixFichier() = default;
    // The file chosen, as the system names it; empty when the user gives up. The dialog opens in `depart`,
    // a directory as the system names it.
    virtual QString choisit(QWidget* parent, const QString& titre, const QString& depart) = 0;
};

// Qt's file dialog, in French.
class ChoixFichierDialogue : public ChoixFichier {
public:
    QString choisit(QWidget* parent, const QString& titre, const QString& depart) override;
};

} // namespace brivelle
