#pragma once

#include "retraitsenattente.h"
#include "settings/typesource.h"
#include "systeme/rapporteur.h"
#include "systeme/resultat.h"

#include <QPointer>
#include <QWidget>

#include <array>
#include <memory>

class QRadioButton;

namespace Ui {
class frmMain;
}

namespace brivelle {

class ChoixFichier;
class ChoixImpression;
class SelecteurRepertoire;
class frmAide;
class frmAuSujet;
class frmConfiguration;
class frmCopie;

// The program's home: the kind of sources, the directory to process and the six commands.
class frmMain : public QWidget {
    Q_OBJECT
public:
    // Every window opened from here says what it has to say through the same rapporteur.
    explicit frmMain(Rapporteur& rapporteur, QWidget* parent = nullptr);
    ~frmMain() override;

    // Centres the window, loads the settings (the first-run message comes here, before any window) and
    // positions on the current kind. On failure the fatal message has been shown and the window must not be:
    // the program ends.
    bool demarre();

    // The option buttons' handler: the kind becomes current, and the window shows its copy directory and
    // moves the picker onto its source directory. A directory or drive that cannot be reached leaves the
    // picker where it was; the reason is returned and shown in the status line.
    Resultat SelectionneType(TypeSource type);
    // Checks the kind's option button, which runs SelectionneType: where the configuration window puts the
    // main window after its settings are accepted.
    Resultat positionneSurType(TypeSource type);

    QString repertoireSelectionne() const;
    QString repertoireCopie() const;
    Rapporteur& rapporteur() const { return rapporteur_; }
    // The program ends: the old copies that copy runs replaced are all removed first (see RetraitsEnAttente).
    void termineRetraits();
    SelecteurRepertoire& selecteur() const { return *selecteur_; }
    // Where the print asks for the printer and options; the dialogues unless a test answers instead.
    void definitChoixImpression(ChoixImpression* choix);
    // Where a file to print is picked; the file dialog unless a test answers instead.
    void definitChoixFichier(ChoixFichier* choix);

public slots:
    // What is not on paper in the current kind's copy directory: from the copy directory's context menu, or
    // Ctrl+P anywhere in the window.
    void imprimeNonImprimes();
    // One file picked by hand, from the copy directory's context menu: the dialog opens in the current kind's
    // copy directory, and a file elsewhere prints too.
    void imprimeUnFichier();

protected:
    void closeEvent(QCloseEvent* evenement) override;

private slots:
    void ecritListe();
    void ouvreCopie();
    // Config, Aide and Au sujet: their windows are opened here with ouvreUneFois (ouvertureunique.h).
    void ouvreConfiguration();
    void ouvreAide();
    void ouvreAuSujet();
    void sortie();

private:
    void CentreFenetre();
    void afficheEtat(const QString& texte);

    Rapporteur& rapporteur_;
    std::unique_ptr<Ui::frmMain> ui;
    std::array<QRadioButton*, 4> options_{};
    SelecteurRepertoire* selecteur_ = nullptr;
    QPointer<frmCopie> copie_;
    QPointer<frmConfiguration> configuration_;
    QPointer<frmAide> aide_;
    QPointer<frmAuSujet> auSujet_;
    std::unique_ptr<ChoixImpression> dialoguesImpression_;
    ChoixImpression* choixImpression_ = nullptr;
    std::unique_ptr<ChoixFichier> dialogueFichier_;
    ChoixFichier* choixFichier_ = nullptr;
    bool impressionEnCours_ = false;
    RetraitsEnAttente retraits_;
};

} // namespace brivelle
