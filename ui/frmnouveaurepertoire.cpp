#include "frmnouveaurepertoire.h"
#include "ui_frmnouveaurepertoire.h"

#include "boutonimage.h"
#include "champs.h"
#include "fenetrefixe.h"
#include "systeme/fichiers.h"
#include "systeme/lecteurs.h"

namespace brivelle {

frmNouveauRepertoire::frmNouveauRepertoire(const QString& repertoireEnCours, Rapporteur& rapporteur,
                                           QWidget* parent)
    : QDialog(parent), ui(std::make_unique<Ui::frmNouveauRepertoire>()), rapporteur_(rapporteur) {
    chargeRessources();
    ui->setupUi(this);
    grise(ui->txtRépertoireEnCours);

    connect(ui->txtNouveauSousRep, &QLineEdit::textChanged, this, &frmNouveauRepertoire::nomChange);
    connect(ui->AniPushButtonOK, &QToolButton::clicked, this, &frmNouveauRepertoire::ok);
    // Return creates a typed name, as OK would; with no name it does nothing, as OK cannot be pressed.
    connect(ui->txtNouveauSousRep, &QLineEdit::returnPressed, this, [this] {
        if (ui->AniPushButtonOK->isEnabled())
            ok();
    });
    connect(ui->AniPushButtonCancel, &QToolButton::clicked, this, &QDialog::close);

    prepareFenetreFixe(this, 1530, 1530, 6390, 1575);
    afficheChemin(ui->txtRépertoireEnCours, repertoireEnCours);
    nomChange(QString());
    ui->txtNouveauSousRep->setFocus();
}

frmNouveauRepertoire::~frmNouveauRepertoire() = default;

// The enabled and disabled pictures of OK ("1001" and "2001") are one icon; enabling picks the picture.
void frmNouveauRepertoire::nomChange(const QString& nom) {
    ui->AniPushButtonOK->setEnabled(!nom.isEmpty());
}

void frmNouveauRepertoire::ok() {
    const QString nom = ui->txtNouveauSousRep->text();
    if (!nom.isEmpty()) {
        const QString enCours = ui->txtRépertoireEnCours->text();
        // The directory stays current after the dialog: a drive list later set to that drive comes back here.
        Resultat resultat = changeLecteur(lecteurDe(enCours));
        if (resultat)
            resultat = changeRepertoire(enCours);
        if (resultat)
            resultat = creeRepertoire(nom);
        if (!resultat) {
            refuse();
            return;
        }
        refuse_ = false;
        emit repertoireCree(joint(enCours, nom));
        if (refuse_)
            return;
    }
    close();
}

void frmNouveauRepertoire::refuse() {
    refuse_ = true;
    rapporteur_.message(Icone::Critique, QStringLiteral("Erreur en création de répertoire"),
                        QStringLiteral("Impossible de créer le répertoire ") + ui->txtNouveauSousRep->text());
    ui->txtNouveauSousRep->clear();
}

} // namespace brivelle
