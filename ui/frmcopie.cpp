#include "frmcopie.h"

#include "boutonimage.h"
#include "champs.h"
#include "choiximpression.h"
#include "fenetrefixe.h"
#include "frmchangedate.h"
#include "impressioncopie.h"
#include "ouvertureunique.h"

#include "settings/configuration.h"
#include "settings/dateplancher.h"
#include "systeme/horloge.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QLocale>
#include <QRegularExpression>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace brivelle {

namespace {

// Between two repaints of the check list while a run works: often enough to look alive, seldom enough
// not to slow a copy of thousands of files.
constexpr int IntervalleAffichage = 50;

QFrame* panneau(const QString& nom, QWidget* parent) {
    auto* cadre = new QFrame(parent);
    cadre->setObjectName(nom);
    cadre->setFrameStyle(QFrame::Panel | QFrame::Raised);
    cadre->setLineWidth(2);
    return cadre;
}

QLabel* etiquette(const QString& nom, const QString& texte, bool gras, Qt::Alignment alignement,
                  QWidget* parent) {
    auto* label = new QLabel(texte, parent);
    label->setObjectName(nom);
    label->setAlignment(alignement);
    if (gras) {
        QFont police = label->font();
        police.setBold(true);
        label->setFont(police);
    }
    return label;
}

QLineEdit* texteGris(const QString& nom, const QString& nomAccessible, QWidget* parent) {
    auto* texte = new QLineEdit(parent);
    texte->setObjectName(nom);
    texte->setAccessibleName(nomAccessible);
    texte->setReadOnly(true);
    grise(texte);
    return texte;
}

// The locale's time with its seconds, without the time zone that Qt's long form adds.
QString formatHeure() {
    QString format = QLocale().timeFormat(QLocale::LongFormat);
    format.remove(QRegularExpression(QStringLiteral("\\s*t+")));
    return format.trimmed();
}

} // namespace

// The copy run speaks through the window's rapporteur, and its check-list entries land in the list as they
// come, with the list repainted now and then.
class frmCopie::RapporteurCopie : public Rapporteur {
public:
    explicit RapporteurCopie(frmCopie& fenetre) : fenetre_(fenetre) {}
    using Rapporteur::message;
    void message(Icone icone, const QString& titre, const QString& texte) override {
        // The floor date a run has just read back is on screen before anything is said about it.
        fenetre_.lblDateMAJ_->setText(fenetre_.etat_.dateMAJ);
        fenetre_.rapporteur_.message(icone, titre, texte);
    }
    void pointeurOccupe(bool occupe) override { fenetre_.rapporteur_.pointeurOccupe(occupe); }
    void fichierCopie(qsizetype rang, const QString& nom, qint64 octets) override {
        fenetre_.ajouteEntree(EntreeControle(rang, nom));
        fenetre_.rapporteur_.fichierCopie(rang, nom, octets);
        if (!affichage_.isValid() || affichage_.elapsed() >= IntervalleAffichage) {
            fenetre_.lstControleCopie_->scrollToBottom();
            QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
            affichage_.start();
        }
    }

private:
    frmCopie& fenetre_;
    QElapsedTimer affichage_;
};

frmCopie::frmCopie(const QString& repertoireSource, const QString& repertoireCopie, Rapporteur& rapporteur,
                   QWidget* parent)
    : QDialog(parent), rapporteur_(rapporteur),
      dialoguesImpression_(std::make_unique<ChoixImpressionDialogues>()),
      choixImpression_(dialoguesImpression_.get()) {
    construit();

    const TypeSource type = configuration().typeCourant;
    type_ = type;
    etat_ = PrepareCopie(type, repertoireSource, rapporteur_);
    lblCopieDesFichiers_->setText(
        QStringLiteral("Copie des fichiers %1 du répertoire").arg(description(type).etiquette));
    txtRepertoireSource_->setText(repertoireSource);
    txtRepertoireCopie_->setText(repertoireCopie);
    lblDateMAJ_->setText(etat_.dateMAJ);
    afficheHeure();
    tmrDateSysteme_->start();
    boutonOK_->setFocus();
}

frmCopie::~frmCopie() = default;

void frmCopie::construit() {
    chargeRessources();
    setObjectName(QStringLiteral("frmCopie"));
    setWindowTitle(QStringLiteral("Copie des fichiers sources"));
    setModal(false);

    auto* ssPanel1 = panneau(QStringLiteral("SSPanel1"), this);
    lblCopieDesFichiers_ =
        etiquette(QStringLiteral("lblCopieDesFichiers"), QString(), false, Qt::AlignCenter, ssPanel1);
    txtRepertoireSource_ =
        texteGris(QStringLiteral("txtRépertoireSource"), QStringLiteral("Répertoire source"), ssPanel1);
    auto* label2 = etiquette(QStringLiteral("Label2"), QStringLiteral("vers le répertoire"), false,
                             Qt::AlignCenter, ssPanel1);
    txtRepertoireCopie_ =
        texteGris(QStringLiteral("txtRépertoireCopie"), QStringLiteral("Répertoire de copie"), ssPanel1);
    auto* panneau1 = new QVBoxLayout(ssPanel1);
    panneau1->addWidget(lblCopieDesFichiers_);
    panneau1->addWidget(txtRepertoireSource_);
    panneau1->addWidget(label2);
    panneau1->addWidget(txtRepertoireCopie_);

    // The two date panels: a bold title over a bold centred value.
    const auto panneauDate = [this](const QString& nomPanneau, const QString& nomTitre, const QString& titre,
                                    const QString& nomValeur, QLabel*& valeur) {
        auto* cadre = panneau(nomPanneau, this);
        auto* etiquetteTitre = etiquette(nomTitre, titre, true, Qt::AlignCenter, cadre);
        valeur = etiquette(nomValeur, QString(), true, Qt::AlignCenter, cadre);
        // The value is read for itself (a screen reader says the time, not "Date/Temps système"); the title
        // is its label.
        etiquetteTitre->setBuddy(valeur);
        auto* disposition = new QVBoxLayout(cadre);
        disposition->addWidget(etiquetteTitre);
        disposition->addWidget(valeur);
        return cadre;
    };
    auto* ssPanel2 =
        panneauDate(QStringLiteral("SSPanel2"), QStringLiteral("Label3"),
                    QStringLiteral("Date/Temps système"), QStringLiteral("lblDateSystème"), lblDateSysteme_);
    auto* ssPanel3 =
        panneauDate(QStringLiteral("SSPanel3"), QStringLiteral("Label4"),
                    QStringLiteral("Dernière mise à jour"), QStringLiteral("lblDateMAJ"), lblDateMAJ_);

    auto* ssPanel4 = panneau(QStringLiteral("SSPanel4"), this);
    auto* label5 = etiquette(QStringLiteral("Label5"),
                             QStringLiteral("Utilisez les boutons pour procéder, changer la date et quitter"),
                             false, Qt::AlignCenter, ssPanel4);
    label5->setWordWrap(true);
    boutonOK_ = creeBoutonImage(QStringLiteral("AniPushButtonOK"), QStringLiteral("1001"),
                                QStringLiteral("&OK"), QStringLiteral("OK"),
                                QStringLiteral("Copier les fichiers modifiés depuis la dernière mise à jour"),
                                ssPanel4);
    boutonChangeDate_ =
        creeBoutonImage(QStringLiteral("AniPushButtonChangeDate"), QStringLiteral("changedate"),
                        QStringLiteral("Changer la &date"), QStringLiteral("Changer la date"),
                        QStringLiteral("Choisir une autre date de dernière mise à jour"), ssPanel4);
    boutonImprimer_ = creeBoutonImage(QStringLiteral("AniPushButtonImprimer"), QStringLiteral("imprime"),
                                      QStringLiteral("&Imprimer"), QStringLiteral("Imprimer"),
                                      QStringLiteral("Imprimer la liste et les fichiers copiés"), ssPanel4);
    boutonImprimer_->setEnabled(false);
    boutonAnnuler_ = creeBoutonImage(QStringLiteral("AniPushButtonAnnuler"), QStringLiteral("annuler"),
                                     QStringLiteral("&Annuler"), QStringLiteral("Annuler"),
                                     QStringLiteral("Fermer cette fenêtre"), ssPanel4);
    auto* boutons = new QHBoxLayout;
    boutons->addStretch();
    boutons->addWidget(boutonOK_);
    boutons->addStretch();
    boutons->addWidget(boutonChangeDate_);
    boutons->addStretch();
    boutons->addWidget(boutonImprimer_);
    boutons->addStretch();
    boutons->addWidget(boutonAnnuler_);
    boutons->addStretch();
    auto* panneau4 = new QVBoxLayout(ssPanel4);
    panneau4->addWidget(label5);
    panneau4->addLayout(boutons);

    auto* label1 = etiquette(QStringLiteral("Label1"), QStringLiteral("Controle de la copie :"), true,
                             Qt::AlignLeft | Qt::AlignTop, this);
    lstControleCopie_ = new QListWidget(this);
    lstControleCopie_->setObjectName(QStringLiteral("lstControleCopie"));
    lstControleCopie_->setAccessibleName(QStringLiteral("Controle de la copie"));
    lstControleCopie_->setSortingEnabled(false);
    // A run may add a hundred thousand entries: rows of one height are laid out without measuring each.
    lstControleCopie_->setUniformItemSizes(true);
    grise(lstControleCopie_);
    label1->setBuddy(lstControleCopie_);

    tmrDateSysteme_ = new QTimer(this);
    tmrDateSysteme_->setObjectName(QStringLiteral("tmrDateSystème"));
    tmrDateSysteme_->setInterval(100);
    connect(tmrDateSysteme_, &QTimer::timeout, this, &frmCopie::afficheHeure);

    auto* dates = new QHBoxLayout;
    dates->addWidget(ssPanel2, 1);
    dates->addWidget(ssPanel3, 1);
    auto* controle = new QHBoxLayout;
    controle->addWidget(label1, 0, Qt::AlignTop);
    controle->addWidget(lstControleCopie_, 1);
    auto* principal = new QVBoxLayout(this);
    principal->addWidget(ssPanel1);
    principal->addLayout(dates);
    principal->addWidget(ssPanel4);
    principal->addLayout(controle, 1);

    connect(boutonOK_, &QToolButton::clicked, this, &frmCopie::CopieFichiers);
    connect(boutonChangeDate_, &QToolButton::clicked, this, &frmCopie::ouvreChangeDate);
    connect(boutonAnnuler_, &QToolButton::clicked, this, &frmCopie::close);
    connect(boutonImprimer_, &QToolButton::clicked, this, &frmCopie::Imprime);

    prepareFenetreFixe(this, 1485, 1470, 6330, 5910);
}

QString frmCopie::dateMAJ() const {
    return lblDateMAJ_->text();
}

void frmCopie::definitDateMAJ(const QString& date) {
    lblDateMAJ_->setText(date);
}

void frmCopie::afficheHeure() {
    const QDateTime instant = maintenant();
    const QLocale locale;
    lblDateSysteme_->setText(locale.toString(instant.date(), QLocale::ShortFormat) + QLatin1Char(' ') +
                             locale.toString(instant.time(), formatHeure()));
}

void frmCopie::ajouteEntree(const QString& entree) {
    lstControleCopie_->addItem(entree);
}

void frmCopie::CopieFichiers() {
    if (enCours_)
        return;
    enCours_ = true;
    // Imprimer too: it does nothing while a run works, and must not look as if it would.
    for (QToolButton* bouton : {boutonOK_, boutonChangeDate_, boutonImprimer_, boutonAnnuler_})
        bouton->setEnabled(false);

    etat_.dateMAJ = dateMAJ();
    RapporteurCopie rapporteurCopie(*this);
    copies_ += brivelle::CopieFichiers(etat_, rapporteurCopie).copies;
    lblDateMAJ_->setText(etat_.dateMAJ);
    lstControleCopie_->scrollToBottom();

    for (QToolButton* bouton : {boutonOK_, boutonChangeDate_, boutonAnnuler_})
        bouton->setEnabled(true);
    // Nothing to print until the check list holds a copied file, from this run or an earlier one.
    boutonImprimer_->setEnabled(lstControleCopie_->count() > 0);
    enCours_ = false;
}

void frmCopie::ouvreChangeDate() {
    frmChangeDate* dialogue = ouvreUneFois(changeDate_, [this] {
        auto* nouveau = new frmChangeDate(this);
        connect(nouveau, &frmChangeDate::dateAcceptee, this, &frmCopie::definitDateMAJ);
        return nouveau;
    });
    QString longue;
    if (const std::optional<QDateTime> date = LitDatePlancher(dateMAJ())) {
        longue = QLocale().toString(date->date(), QLocale::LongFormat) + QLatin1Char(' ') +
                 date->toString(QStringLiteral("hh:mm"));
    }
    dialogue->definitDateActuelle(longue);
}

void frmCopie::definitChoixImpression(ChoixImpression* choix) {
    choixImpression_ = choix ? choix : dialoguesImpression_.get();
}

void frmCopie::Imprime() {
    if (enCours_ || lstControleCopie_->count() == 0)
        return;
    enCours_ = true;
    // The run chose its files at the floor date it then wrote.
    const OrigineCopie origine{etat_.repertoireSource, LitDatePlancher(dateMAJ()).value_or(QDateTime())};
    ImprimeCopie(type_, origine, etat_.repertoireCible, copies_, *choixImpression_, rapporteur_, this);
    enCours_ = false;
}

// A run must finish: stopping it half-way would leave the floor date behind the files already copied.
void frmCopie::reject() {
    if (enCours_)
        return;
    if (changeDate_)
        changeDate_->close();
    QDialog::reject();
}

void frmCopie::closeEvent(QCloseEvent* evenement) {
    if (enCours_) {
        evenement->ignore();
        return;
    }
    QDialog::closeEvent(evenement);
}

} // namespace brivelle
