#include "frmnouveaurepertoire.h"

#include "boutonimage.h"
#include "champs.h"
#include "fenetrefixe.h"
#include "frmconfiguration.h"
#include "selecteurrepertoire.h"
#include "systeme/fichiers.h"
#include "systeme/lecteurs.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>
#include <QVBoxLayout>

namespace brivelle {

frmNouveauRepertoire::frmNouveauRepertoire(frmConfiguration* configuration, Rapporteur& rapporteur,
                                           QWidget* parent)
    : QDialog(parent), configuration_(configuration), rapporteur_(rapporteur) {
    setObjectName(QStringLiteral("frmNouveauRépertoire"));
    setWindowTitle(QStringLiteral("Nouveau répertoire"));
    setAccessibleName(windowTitle());

    QFont gras = font();
    gras.setBold(true);
    auto* label1 = new QLabel(QStringLiteral("Répertoire en cours :"), this);
    label1->setObjectName(QStringLiteral("Label1"));
    label1->setFont(gras);
    txtRepertoireEnCours_ = new QLineEdit(this);
    txtRepertoireEnCours_->setObjectName(QStringLiteral("txtRépertoireEnCours"));
    txtRepertoireEnCours_->setReadOnly(true);
    txtRepertoireEnCours_->setAccessibleName(QStringLiteral("Répertoire en cours"));
    grise(txtRepertoireEnCours_);
    auto* label2 = new QLabel(QStringLiteral("&Nouveau sous-répertoire :"), this);
    label2->setObjectName(QStringLiteral("Label2"));
    label2->setFont(gras);
    txtNouveauSousRep_ = new QLineEdit(this);
    txtNouveauSousRep_->setObjectName(QStringLiteral("txtNouveauSousRep"));
    txtNouveauSousRep_->setAccessibleName(QStringLiteral("Nouveau sous-répertoire"));
    label2->setBuddy(txtNouveauSousRep_);

    ok_ = creeBoutonImage(QStringLiteral("AniPushButtonOK"), QStringLiteral("1001"), QStringLiteral("&OK"),
                          QStringLiteral("OK"), QStringLiteral("Créer le sous-répertoire"), this);
    auto* annuler = creeBoutonImage(QStringLiteral("AniPushButtonCancel"), QStringLiteral("annuler"),
                                    QStringLiteral("&Annuler"), QStringLiteral("Annuler"),
                                    QStringLiteral("Fermer sans rien créer"), this);
    for (QToolButton* bouton : {ok_, annuler}) {
        bouton->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        bouton->setIconSize(QSize(20, 20));
        bouton->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    }

    auto* disposition = new QGridLayout(this);
    disposition->setContentsMargins(8, 6, 8, 6);
    disposition->setHorizontalSpacing(8);
    disposition->setVerticalSpacing(2);
    disposition->addWidget(label1, 0, 0);
    disposition->addWidget(txtRepertoireEnCours_, 1, 0);
    disposition->addWidget(label2, 2, 0);
    disposition->addWidget(txtNouveauSousRep_, 3, 0);
    auto* boutons = new QVBoxLayout;
    boutons->setSpacing(6);
    boutons->addWidget(ok_);
    boutons->addWidget(annuler);
    boutons->addStretch(1);
    disposition->addLayout(boutons, 0, 1, 4, 1);
    disposition->setColumnStretch(0, 1);

    connect(txtNouveauSousRep_, &QLineEdit::textChanged, this, &frmNouveauRepertoire::nomChange);
    connect(ok_, &QToolButton::clicked, this, &frmNouveauRepertoire::ok);
    // Return creates a typed name, as OK would; with no name it does nothing, as OK cannot be pressed.
    connect(txtNouveauSousRep_, &QLineEdit::returnPressed, this, [this] {
        if (ok_->isEnabled())
            ok();
    });
    connect(annuler, &QToolButton::clicked, this, &QDialog::close);

    prepareFenetreFixe(this, 1530, 1530, 6390, 1575);
    if (configuration_)
        afficheChemin(txtRepertoireEnCours_,
                      configuration_->texteSelecteur(configuration_->cibleNouveauRepertoire));
    nomChange(QString());
    txtNouveauSousRep_->setFocus();
}

// The enabled and disabled pictures of OK ("1001" and "2001") are one icon; enabling picks the picture.
void frmNouveauRepertoire::nomChange(const QString& nom) {
    ok_->setEnabled(!nom.isEmpty());
}

void frmNouveauRepertoire::ok() {
    const QString nom = txtNouveauSousRep_->text();
    if (!nom.isEmpty()) {
        const QString enCours = txtRepertoireEnCours_->text();
        const QString nouveau = joint(enCours, nom);
        // The directory stays current after the dialog: a drive list later set to that drive comes back here.
        Resultat resultat = changeLecteur(lecteurDe(enCours));
        if (resultat)
            resultat = changeRepertoire(enCours);
        if (resultat)
            resultat = creeRepertoire(nom);
        if (resultat && configuration_) {
            const int cible = configuration_->cibleNouveauRepertoire;
            if (SelecteurRepertoire* selecteur = configuration_->selecteur(cible)) {
                resultat = selecteur->definitChemin(nouveau);
                if (resultat)
                    configuration_->repertoireChange(cible);
            }
        }
        if (!resultat) {
            rapporteur_.message(Icone::Critique, QStringLiteral("Erreur en création de répertoire"),
                                QStringLiteral("Impossible de créer le répertoire ") + nom);
            txtNouveauSousRep_->clear();
            return;
        }
    }
    close();
}

} // namespace brivelle
