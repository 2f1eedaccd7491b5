#include "frmcopie.h"
#include "ui_frmcopie.h"

#include "boutonimage.h"
#include "champs.h"
#include "choiximpression.h"
#include "clavier.h"
#include "fenetrefixe.h"
#include "frmchangedate.h"
#include "impressioncopie.h"
#include "ouvertureunique.h"

#include "commandes/copienotee.h"
#include "settings/configuration.h"
#include "settings/dateplancher.h"
#include "systeme/horloge.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QListWidget>
#include <QLocale>
#include <QRegularExpression>
#include <QTimer>
#include <QToolButton>

namespace brivelle {

namespace {

// Between two repaints of the check list while a run works: often enough to look alive, seldom enough
// not to slow a copy of thousands of files.
constexpr int IntervalleAffichage = 50;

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
        fenetre_.affichePlancher();
        fenetre_.rapporteur_.message(icone, titre, texte);
    }
    void pointeurOccupe(bool occupe) override { fenetre_.rapporteur_.pointeurOccupe(occupe); }
    void fichierCopie(qsizetype rang, const QString& nom, qint64 octets) override {
        fenetre_.ajouteEntree(EntreeControle(rang, nom));
        fenetre_.rapporteur_.fichierCopie(rang, nom, octets);
        if (!affichage_.isValid() || affichage_.elapsed() >= IntervalleAffichage) {
            fenetre_.ui->lstControleCopie->scrollToBottom();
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
    : QDialog(parent), rapporteur_(rapporteur), ui(std::make_unique<Ui::frmCopie>()),
      dialoguesImpression_(std::make_unique<ChoixImpressionDialogues>()),
      choixImpression_(dialoguesImpression_.get()) {
    chargeRessources();
    ui->setupUi(this);
    grise(ui->txtRépertoireSource);
    grise(ui->txtRépertoireCopie);
    grise(ui->lstControleCopie);

    tmrDateSysteme_ = new QTimer(this);
    tmrDateSysteme_->setObjectName(QStringLiteral("tmrDateSystème"));
    tmrDateSysteme_->setInterval(100);
    connect(tmrDateSysteme_, &QTimer::timeout, this, &frmCopie::afficheHeure);

    connect(ui->AniPushButtonOK, &QToolButton::clicked, this, &frmCopie::CopieFichiers);
    connect(ui->AniPushButtonChangeDate, &QToolButton::clicked, this, &frmCopie::ouvreChangeDate);
    connect(ui->AniPushButtonAnnuler, &QToolButton::clicked, this, &frmCopie::close);
    connect(ui->AniPushButtonImprimer, &QToolButton::clicked, this, &frmCopie::Imprime);
    BoutonParDefaut(this, ui->AniPushButtonOK);
    MarqueFocus(ui->lstControleCopie);

    prepareFenetreFixe(this, 1485, 1470, 6330, 5910);

    const TypeSource type = configuration().typeCourant;
    type_ = type;
    etat_ = PrepareCopie(type, repertoireSource, rapporteur_);
    ui->lblCopieDesFichiers->setText(
        QStringLiteral("Copie des fichiers %1 du répertoire").arg(description(type).etiquette));
    ui->txtRépertoireSource->setText(repertoireSource);
    ui->txtRépertoireCopie->setText(repertoireCopie);
    affichePlancher();
    afficheHeure();
    tmrDateSysteme_->start();
    ui->AniPushButtonOK->setFocus();
}

frmCopie::~frmCopie() = default;

void frmCopie::definitPlancher(const QDateTime& date) {
    etat_.plancher = date;
    affichePlancher();
}

void frmCopie::affichePlancher() {
    ui->lblDateMAJ->setText(FormateDatePlancher(etat_.plancher));
}

void frmCopie::afficheHeure() {
    const QDateTime instant = maintenant();
    const QLocale locale;
    ui->lblDateSystème->setText(locale.toString(instant.date(), QLocale::ShortFormat) + QLatin1Char(' ') +
                                locale.toString(instant.time(), formatHeure()));
}

void frmCopie::ajouteEntree(const QString& entree) {
    ui->lstControleCopie->addItem(entree);
}

void frmCopie::CopieFichiers() {
    if (enCours_)
        return;
    enCours_ = true;
    // Imprimer too: it does nothing while a run works, and must not look as if it would.
    for (QToolButton* bouton : {ui->AniPushButtonOK, ui->AniPushButtonChangeDate, ui->AniPushButtonImprimer,
                                ui->AniPushButtonAnnuler})
        bouton->setEnabled(false);

    RapporteurCopie rapporteurCopie(*this);
    copies_ += CopieEtNoteOrigines(etat_, rapporteurCopie).copies;
    affichePlancher();
    ui->lstControleCopie->scrollToBottom();

    for (QToolButton* bouton : {ui->AniPushButtonOK, ui->AniPushButtonChangeDate, ui->AniPushButtonAnnuler})
        bouton->setEnabled(true);
    // Nothing to print until the check list holds a copied file, from this run or an earlier one.
    ui->AniPushButtonImprimer->setEnabled(ui->lstControleCopie->count() > 0);
    enCours_ = false;
}

void frmCopie::ouvreChangeDate() {
    frmChangeDate* dialogue = ouvreUneFois(changeDate_, [this] {
        auto* nouveau = new frmChangeDate(this);
        connect(nouveau, &frmChangeDate::dateAcceptee, this, &frmCopie::definitPlancher);
        return nouveau;
    });
    const QDateTime& date = etat_.plancher;
    dialogue->definitDateActuelle(QLocale().toString(date.date(), QLocale::LongFormat) + QLatin1Char(' ') +
                                  date.toString(QStringLiteral("hh:mm")));
}

void frmCopie::definitChoixImpression(ChoixImpression* choix) {
    choixImpression_ = choix ? choix : dialoguesImpression_.get();
}

void frmCopie::Imprime() {
    if (enCours_ || ui->lstControleCopie->count() == 0)
        return;
    enCours_ = true;
    // The run chose its files at the floor date it then wrote.
    const OrigineCopie origine{etat_.repertoireSource, etat_.plancher};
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
