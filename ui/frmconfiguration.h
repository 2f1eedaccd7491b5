#pragma once

#include "settings/configuration.h"
#include "systeme/rapporteur.h"
#include "systeme/resultat.h"

#include <QDialog>
#include <QPointer>
#include <QStringList>

#include <array>
#include <memory>
#include <optional>

class QButtonGroup;
class QLineEdit;
class QListWidget;

namespace Ui {
class frmConfiguration;
}

namespace brivelle {

class SelecteurRepertoire;
class frmNouveauRepertoire;

// Every setting on five tabs. Edits stay in the controls until Oui; Non or closing forgets them.
class frmConfiguration : public QDialog {
    Q_OBJECT
public:
    // The eight directory pickers, in the numbering the new-directory dialog uses.
    static constexpr int NombreSelecteurs = 8;
    static constexpr int numeroSource(TypeSource type) { return int(type); }
    static constexpr int numeroCopie(TypeSource type) { return 4 + int(type); }

    explicit frmConfiguration(Rapporteur& rapporteur, QWidget* parent = nullptr);
    ~frmConfiguration() override;

    // The picker that a directory made by the new-directory dialog goes to: the last "Nouveau répertoire"
    // pressed.
    int cibleNouveauRepertoire = -1;

    // Null outside 0 to 7.
    SelecteurRepertoire* selecteur(int numero) const;
    // The read-only path text of a picker; empty outside 0 to 7.
    QString texteSelecteur(int numero) const;

    // A directory list's handler mirrors its path into the text under it.
    void dirSourceDéfautC_Change();
    void dirSourceDéfautPAS_Change();
    void DirSourceDéfautASM_Change();
    void dirSourceDéfautBAS_Change();
    void dirDestDéfautC_Change();
    void dirDestDéfautPAS_Change();
    void dirDestDéfautASM_Change();
    void dirDestDéfautBAS_Change();

    // The items of a list control in displayed order.
    static ListeExtensions ListeVersTableau(const QListWidget* liste);

signals:
    // Oui has saved the settings; the main window puts itself on the default kind.
    void configurationAcceptee(TypeSource typeParDefaut);

public slots:
    // Every way of closing (Oui, Non, Escape, the title bar) ends here; the new-directory dialog goes too.
    void done(int resultat) override;

private:
    struct Selecteur {
        QLineEdit* txt = nullptr;
        SelecteurRepertoire* selecteur = nullptr;
        QString reglage; // "Prépositionnement Source (Pascal)", for the warning line
        // The stored directory, while the picker has not reached it nor been moved since the window opened.
        std::optional<QString> reglageGarde;
    };
    struct Extensions {
        QListWidget* lst = nullptr;
        QLineEdit* txt = nullptr;
    };

    void brancheSelecteurs();
    void brancheExtensions();
    void charge();
    void avertit(const QString& ligne, const QString& details);
    // Runs the named change handler of that picker.
    void repertoireChange(int numero);
    void nouveauRepertoire(int numero);
    void repertoireCree(const QString& chemin);
    void ajoute(const Extensions& extensions);
    void oui();

    std::unique_ptr<Ui::frmConfiguration> ui;
    Rapporteur& rapporteur_;
    QButtonGroup* typesParDefaut_ = nullptr;
    std::array<Selecteur, NombreSelecteurs> selecteurs_{};
    std::array<Extensions, 4> extensionsListe_{};
    std::array<Extensions, 4> extensionsCopie_{};
    QPointer<frmNouveauRepertoire> nouveauRepertoire_;
};

} // namespace brivelle
