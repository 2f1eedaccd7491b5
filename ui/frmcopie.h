#pragma once

#include "operations/copie.h"
#include "systeme/rapporteur.h"

#include <QDialog>
#include <QPointer>

#include <memory>

class QTimer;

namespace Ui {
class frmCopie;
}

namespace brivelle {

class ChoixImpression;
class frmChangeDate;

// Where the incremental copy runs: from where to where, the clock, the floor date and the check list.
class frmCopie : public QDialog {
    Q_OBJECT
public:
    // Captures the current kind's settings and the two directories once; the floor date is read here, so
    // that what the update-date file has to say is said before the window appears.
    frmCopie(const QString& repertoireSource, const QString& repertoireCopie, Rapporteur& rapporteur,
             QWidget* parent = nullptr);
    ~frmCopie() override;

    // "Dernière mise à jour": the floor of the next run, shown as dd/mm/yy hh:mm.
    void definitPlancher(const QDateTime& date);
    // What its runs share, among them the removals of the old copies they replaced (see RetraitsEnAttente).
    const EtatCopie& etatCopie() const { return etat_; }
    // Where the print asks for the printer and options; the dialogues unless a test answers instead.
    void definitChoixImpression(ChoixImpression* choix);

public slots:
    void CopieFichiers();
    void ouvreChangeDate();
    void Imprime();
    void reject() override;

protected:
    void closeEvent(QCloseEvent* evenement) override;

private:
    void afficheHeure();
    void affichePlancher();
    void ajouteEntree(const QString& entree);

    class RapporteurCopie;
    Rapporteur& rapporteur_;
    EtatCopie etat_;
    TypeSource type_ = TypeSource::C;
    QStringList copies_; // by every run of the window, for Imprimer
    bool enCours_ = false;
    std::unique_ptr<Ui::frmCopie> ui;
    QTimer* tmrDateSysteme_ = nullptr;
    QPointer<frmChangeDate> changeDate_;
    std::unique_ptr<ChoixImpression> dialoguesImpression_;
    ChoixImpression* choixImpression_ = nullptr;
};

} // namespace brivelle
