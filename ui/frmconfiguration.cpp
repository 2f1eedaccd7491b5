#include "frmconfiguration.h"

#include "boutonimage.h"
#include "champs.h"
#include "fenetrefixe.h"
#include "frmnouveaurepertoire.h"
#include "selecteurrepertoire.h"
#include "settings/fichierconfiguration.h"
#include "systeme/lecteurs.h"

#include <QButtonGroup>
#include <QCollator>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace brivelle {

namespace {

// The kind's suffix in control names: the tab "Langage C" holds lstExtCopieC, the tab "Basic" lstExtCopieBAS.
QString suffixe(TypeSource type) {
    return description(type).etiquette;
}

// Sorted ignoring case by the user's collation; a new item goes after the ones it equals.
void ajouteTrie(QListWidget* liste, const QString& texte) {
    QCollator collation;
    collation.setCaseSensitivity(Qt::CaseInsensitive);
    int rang = liste->count();
    for (int i = 0; i < liste->count(); ++i) {
        if (collation.compare(texte, liste->item(i)->text()) < 0) {
            rang = i;
            break;
        }
    }
    liste->insertItem(rang, texte);
}

QPushButton* creeBouton(const QString& nom, const QString& texte, QWidget* parent) {
    auto* bouton = new QPushButton(texte, parent);
    bouton->setObjectName(nom);
    bouton->setAutoDefault(false);
    return bouton;
}

} // namespace

frmConfiguration::frmConfiguration(Rapporteur& rapporteur, QWidget* parent)
    : QDialog(parent), rapporteur_(rapporteur) {
    chargeRessources();
    setObjectName(QStringLiteral("frmConfiguration"));
    setWindowTitle(QStringLiteral("Configuration"));
    setAccessibleName(windowTitle());

    onglets_ = new QTabWidget(this);
    onglets_->setObjectName(QStringLiteral("SSTab1"));
    onglets_->setAccessibleName(QStringLiteral("Configuration"));
    onglets_->addTab(creeOngletGeneral(), QStringLiteral("Général"));
    for (const TypeSource type : TousLesTypes)
        onglets_->addTab(creeOngletType(type), description(type).optionConfiguration);

    avertissement_ = new QLabel(this);
    avertissement_->setObjectName(QStringLiteral("lblAvertissement"));
    avertissement_->setWordWrap(true);
    avertissement_->setTextFormat(Qt::PlainText);
    avertissement_->setStyleSheet(QStringLiteral("color: #a00000;"));
    avertissement_->hide();

    auto* panneau = new QFrame(this);
    panneau->setObjectName(QStringLiteral("SSPanel1"));
    panneau->setFrameShape(QFrame::Panel);
    panneau->setFrameShadow(QFrame::Raised);
    panneau->setLineWidth(2);
    auto* question = new QLabel(QStringLiteral("  Valider les modifications ?"), panneau);
    question->setTextFormat(Qt::PlainText);
    QFont gras = question->font();
    gras.setBold(true);
    question->setFont(gras);
    auto* oui =
        creeBoutonImage(QStringLiteral("AniConfigModifOui"), QStringLiteral("1001"), QStringLiteral("&Oui"),
                        QStringLiteral("Oui"), QStringLiteral("Enregistrer la configuration"), panneau);
    auto* non = creeBoutonImage(QStringLiteral("AniConfigModifNon"), QStringLiteral("annuler"),
                                QStringLiteral("&Non"), QStringLiteral("Non"),
                                QStringLiteral("Fermer sans rien changer"), panneau);
    for (QToolButton* bouton : {oui, non}) {
        bouton->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        bouton->setIconSize(QSize(24, 24));
    }
    auto* dispositionPanneau = new QHBoxLayout(panneau);
    dispositionPanneau->setContentsMargins(6, 4, 6, 4);
    dispositionPanneau->addWidget(question, 1);
    dispositionPanneau->addWidget(oui);
    dispositionPanneau->addWidget(non);
    connect(oui, &QToolButton::clicked, this, &frmConfiguration::oui);
    connect(non, &QToolButton::clicked, this, &QDialog::close);

    auto* disposition = new QVBoxLayout(this);
    disposition->setContentsMargins(6, 6, 6, 6);
    disposition->setSpacing(4);
    disposition->addWidget(onglets_, 1);
    disposition->addWidget(avertissement_);
    disposition->addWidget(panneau);

    prepareFenetreFixe(this, 1890, 1230, 5865, 7125);
    charge();
    onglets_->setCurrentIndex(1 + int(TypeSource::ASM));
}

frmConfiguration::~frmConfiguration() = default;

QWidget* frmConfiguration::creeOngletGeneral() {
    auto* onglet = new QWidget;
    auto* cadre = new QGroupBox(QStringLiteral("Fichiers source par défaut"), onglet);
    cadre->setObjectName(QStringLiteral("FrameFichiersSourceDéfaut"));
    auto* dispositionCadre = new QVBoxLayout(cadre);
    typesParDefaut_ = new QButtonGroup(this);
    for (const TypeSource type : TousLesTypes) {
        auto* option = new QRadioButton(description(type).optionConfiguration, cadre);
        option->setObjectName(QStringLiteral("optFichierSourceDéfaut") + suffixe(type));
        typesParDefaut_->addButton(option, int(type));
        dispositionCadre->addWidget(option);
    }
    auto* disposition = new QVBoxLayout(onglet);
    disposition->addWidget(cadre);
    disposition->addStretch(1);
    return onglet;
}

QWidget* frmConfiguration::creeOngletType(TypeSource type) {
    auto* onglet = new QWidget;
    auto* disposition = new QGridLayout(onglet);
    disposition->setContentsMargins(4, 4, 4, 4);
    disposition->setSpacing(4);
    disposition->addWidget(creeCadreRepertoire(type, false), 0, 0);
    disposition->addWidget(creeCadreRepertoire(type, true), 0, 1);
    disposition->addWidget(creeCadreExtensions(type, false), 1, 0);
    disposition->addWidget(creeCadreExtensions(type, true), 1, 1);
    disposition->setRowStretch(0, 3);
    disposition->setRowStretch(1, 2);
    return onglet;
}

QWidget* frmConfiguration::creeCadreRepertoire(TypeSource type, bool copie) {
    const QString s = suffixe(type);
    const QString titre =
        copie ? QStringLiteral("Répertoire de copie") : QStringLiteral("Prépositionnement Source");
    const QString racine = copie ? QStringLiteral("Dest") : QStringLiteral("Source");
    const int numero = copie ? numeroCopie(type) : numeroSource(type);

    auto* cadre = new QGroupBox(titre);
    auto* drv = new QComboBox(cadre);
    drv->setObjectName(QStringLiteral("drv%1Défaut%2").arg(racine, s));
    drv->setAccessibleName(QStringLiteral("Lecteur : ") + titre);
    auto* dir = new QTreeWidget(cadre);
    dir->setObjectName(QStringLiteral("dir%1Défaut%2").arg(racine, s));
    dir->setAccessibleName(QStringLiteral("Répertoires : ") + titre);
    auto* nouveau = creeBouton(QStringLiteral("cmdNouveauRep%1%2").arg(racine, s),
                               QStringLiteral("Nouveau répertoire"), cadre);
    auto* txt = new QLineEdit(cadre);
    txt->setObjectName(copie ? QStringLiteral("txtRépertoireDestDéfaut") + s
                             : QStringLiteral("txtRépertoireSourceDéfaut") + s);
    txt->setAccessibleName(titre);
    grise(txt);

    auto* disposition = new QVBoxLayout(cadre);
    disposition->setContentsMargins(4, 4, 4, 4);
    disposition->setSpacing(3);
    disposition->addWidget(drv);
    disposition->addWidget(dir, 1);
    disposition->addWidget(nouveau);
    disposition->addWidget(txt);

    Selecteur& selecteur = selecteurs_[std::size_t(numero)];
    selecteur.drv = drv;
    selecteur.dir = dir;
    selecteur.txt = txt;
    selecteur.selecteur = new SelecteurRepertoire(drv, dir, txt, this);
    selecteur.reglage = QStringLiteral("%1 (%2)").arg(titre, description(type).optionConfiguration);
    connect(selecteur.selecteur, &SelecteurRepertoire::cheminChange, this, [this, numero] {
        selecteurs_[std::size_t(numero)].reglageGarde.reset();
        repertoireChange(numero);
    });
    connect(selecteur.selecteur, &SelecteurRepertoire::echec, this,
            [this](const QString& raison) { avertit(raison, raison); });
    connect(nouveau, &QPushButton::clicked, this, [this, numero] { nouveauRepertoire(numero); });
    return cadre;
}

QWidget* frmConfiguration::creeCadreExtensions(TypeSource type, bool copie) {
    const QString s = suffixe(type);
    const QString racine = copie ? QStringLiteral("Copie") : QStringLiteral("Liste");
    const QString titre =
        copie ? QStringLiteral("Extensions de copie") : QStringLiteral("Extensions de liste");

    auto* cadre = new QGroupBox(titre);
    auto* lst = new QListWidget(cadre);
    lst->setObjectName(QStringLiteral("lstExt%1%2").arg(racine, s));
    lst->setAccessibleName(titre);
    lst->setSortingEnabled(false); // Qt's own sort would compare case-sensitively
    grise(lst);
    auto* txt = new QLineEdit(cadre);
    txt->setObjectName(QStringLiteral("txtExt%1%2").arg(racine, s));
    txt->setAccessibleName(QStringLiteral("Extension à ajouter : ") + titre);
    txt->setMaxLength(3);
    auto* ajouteBouton =
        creeBouton(QStringLiteral("cmdAjouteExt%1%2").arg(racine, s), QStringLiteral("Ajoute"), cadre);
    auto* retire =
        creeBouton(QStringLiteral("cmdRetireExt%1%2").arg(racine, s), QStringLiteral("Retire"), cadre);
    const int largeurBoutons = qMax(ajouteBouton->sizeHint().width(), retire->sizeHint().width());
    for (QWidget* controle :
         {static_cast<QWidget*>(txt), static_cast<QWidget*>(ajouteBouton), static_cast<QWidget*>(retire)})
        controle->setFixedWidth(largeurBoutons);

    auto* colonne = new QVBoxLayout;
    colonne->setSpacing(3);
    colonne->addWidget(txt);
    colonne->addWidget(ajouteBouton);
    colonne->addWidget(retire);
    colonne->addStretch(1);
    auto* disposition = new QHBoxLayout(cadre);
    disposition->setContentsMargins(4, 4, 4, 4);
    disposition->setSpacing(4);
    disposition->addWidget(lst, 1);
    disposition->addLayout(colonne);

    Extensions& extensions = (copie ? extensionsCopie_ : extensionsListe_)[indice(type)];
    extensions.lst = lst;
    extensions.txt = txt;
    connect(ajouteBouton, &QPushButton::clicked, this, [this, extensions] { ajoute(extensions); });
    connect(txt, &QLineEdit::returnPressed, this, [this, extensions] { ajoute(extensions); });
    connect(retire, &QPushButton::clicked, this, [lst] {
        const QList<QListWidgetItem*> choisis = lst->selectedItems();
        if (!choisis.isEmpty())
            delete lst->takeItem(lst->row(choisis.front()));
    });
    return cadre;
}

void frmConfiguration::charge() {
    const Configuration& reglages = configuration();
    if (QAbstractButton* option = typesParDefaut_->button(int(reglages.typeParDefaut)))
        option->setChecked(true);

    QStringList introuvables;
    QStringList details;
    for (const TypeSource type : TousLesTypes) {
        // A missing directory or a drive that is not ready leaves the picker where it could get to: the
        // stored directory's drive, else the current directory, as a freshly loaded directory list would.
        for (const bool copie : {false, true}) {
            const int numero = copie ? numeroCopie(type) : numeroSource(type);
            Selecteur& selecteur = selecteurs_[std::size_t(numero)];
            const QString& stocke =
                copie ? reglages.repertoireDestination[type] : reglages.repertoireSource[type];
            const Resultat resultat = selecteur.selecteur->positionne(stocke);
            if (!resultat) {
                if (selecteur.selecteur->chemin().isEmpty())
                    selecteur.selecteur->definitChemin(repertoireCourant());
                introuvables.append(selecteur.reglage);
                details.append(
                    QStringLiteral("%1 « %2 » : %3").arg(selecteur.reglage, stocke, resultat.raison()));
            }
            // A directory that cannot be reached now stays the setting until the user moves that picker,
            // so that Oui loses nothing.
            if (!resultat)
                selecteur.reglageGarde = stocke;
            // The copy directory is kept as written, even one that does not exist yet.
            if (copie)
                afficheChemin(selecteur.txt, stocke);
        }
        for (const QString& extension : reglages.extensionsListe[type])
            ajouteTrie(extensionsListe_[indice(type)].lst, extension);
        for (const QString& extension : reglages.extensionsCopie[type])
            ajouteTrie(extensionsCopie_[indice(type)].lst, extension);
    }
    // One line for all of them, so that a bad brivelle.ini does not bring a box per picker.
    if (!introuvables.isEmpty())
        avertit(QStringLiteral("Introuvable : ") + introuvables.join(QStringLiteral(", ")),
                details.join(QLatin1Char('\n')));
}

void frmConfiguration::avertit(const QString& ligne, const QString& details) {
    avertissement_->setText(ligne);
    avertissement_->setToolTip(details);
    avertissement_->setAccessibleName(ligne);
    avertissement_->show();
}

SelecteurRepertoire* frmConfiguration::selecteur(int numero) const {
    if (numero < 0 || numero >= NombreSelecteurs)
        return nullptr;
    return selecteurs_[std::size_t(numero)].selecteur;
}

QString frmConfiguration::texteSelecteur(int numero) const {
    if (numero < 0 || numero >= NombreSelecteurs)
        return QString();
    return selecteurs_[std::size_t(numero)].txt->text();
}

void frmConfiguration::repertoireChange(int numero) {
    static constexpr std::array<void (frmConfiguration::*)(), NombreSelecteurs> gestionnaires = {
        &frmConfiguration::dirSourceDéfautC_Change,   &frmConfiguration::dirSourceDéfautPAS_Change,
        &frmConfiguration::DirSourceDéfautASM_Change, &frmConfiguration::dirSourceDéfautBAS_Change,
        &frmConfiguration::dirDestDéfautC_Change,     &frmConfiguration::dirDestDéfautPAS_Change,
        &frmConfiguration::dirDestDéfautASM_Change,   &frmConfiguration::dirDestDéfautBAS_Change,
    };
    if (numero >= 0 && numero < NombreSelecteurs)
        (this->*gestionnaires[std::size_t(numero)])();
}

namespace {
void recopieChemin(SelecteurRepertoire* selecteur, QLineEdit* texte) {
    if (!selecteur->chemin().isEmpty())
        afficheChemin(texte, selecteur->chemin());
}
} // namespace

void frmConfiguration::dirSourceDéfautC_Change() {
    recopieChemin(selecteurs_[0].selecteur, selecteurs_[0].txt);
}
void frmConfiguration::dirSourceDéfautPAS_Change() {
    recopieChemin(selecteurs_[1].selecteur, selecteurs_[1].txt);
}
void frmConfiguration::DirSourceDéfautASM_Change() {
    recopieChemin(selecteurs_[2].selecteur, selecteurs_[2].txt);
}
void frmConfiguration::dirSourceDéfautBAS_Change() {
    recopieChemin(selecteurs_[3].selecteur, selecteurs_[3].txt);
}
void frmConfiguration::dirDestDéfautC_Change() {
    recopieChemin(selecteurs_[4].selecteur, selecteurs_[4].txt);
}
void frmConfiguration::dirDestDéfautPAS_Change() {
    recopieChemin(selecteurs_[5].selecteur, selecteurs_[5].txt);
}
void frmConfiguration::dirDestDéfautASM_Change() {
    recopieChemin(selecteurs_[6].selecteur, selecteurs_[6].txt);
}
void frmConfiguration::dirDestDéfautBAS_Change() {
    recopieChemin(selecteurs_[7].selecteur, selecteurs_[7].txt);
}

ListeExtensions frmConfiguration::ListeVersTableau(const QListWidget* liste) {
    ListeExtensions items;
    for (int i = 0; i < liste->count(); ++i)
        items.append(liste->item(i)->text());
    return items;
}

void frmConfiguration::ajoute(const Extensions& extensions) {
    const QString texte = extensions.txt->text();
    if (texte.isEmpty())
        return;
    ajouteTrie(extensions.lst, texte);
    extensions.txt->clear();
}

void frmConfiguration::nouveauRepertoire(int numero) {
    cibleNouveauRepertoire = numero;
    if (nouveauRepertoire_) {
        nouveauRepertoire_->raise();
        nouveauRepertoire_->activateWindow();
        return;
    }
    nouveauRepertoire_ = new frmNouveauRepertoire(texteSelecteur(numero), rapporteur_, this);
    nouveauRepertoire_->setAttribute(Qt::WA_DeleteOnClose);
    connect(nouveauRepertoire_, &frmNouveauRepertoire::repertoireCree, this,
            &frmConfiguration::repertoireCree);
    nouveauRepertoire_->show();
    // The name is typed at once, without a click in the dialog first.
    nouveauRepertoire_->raise();
    nouveauRepertoire_->activateWindow();
}

// The picker of the last "Nouveau répertoire" pressed goes onto the directory made; if it cannot, the dialog
// stays open for another name.
void frmConfiguration::repertoireCree(const QString& chemin) {
    SelecteurRepertoire* cible = selecteur(cibleNouveauRepertoire);
    if (!cible)
        return;
    if (cible->definitChemin(chemin))
        repertoireChange(cibleNouveauRepertoire);
    else if (nouveauRepertoire_)
        nouveauRepertoire_->refuse();
}

void frmConfiguration::oui() {
    Configuration& reglages = configuration();
    reglages.typeParDefaut = TypeSource(qBound(0, typesParDefaut_->checkedId(), 3));
    // A picker that could not be put on its setting, and was not moved since, keeps the stored directory;
    // so does one whose text is empty.
    const auto repertoire = [this](int numero, const QString& stocke) {
        const Selecteur& selecteur = selecteurs_[std::size_t(numero)];
        const QString texte = selecteur.txt->text();
        if (selecteur.reglageGarde)
            return *selecteur.reglageGarde;
        return texte.isEmpty() ? stocke : texte;
    };
    for (const TypeSource type : TousLesTypes) {
        reglages.repertoireSource[type] = repertoire(numeroSource(type), reglages.repertoireSource[type]);
        reglages.repertoireDestination[type] =
            repertoire(numeroCopie(type), reglages.repertoireDestination[type]);
    }
    for (const TypeSource type : TousLesTypes) {
        reglages.extensionsListe[type] = ListeVersTableau(extensionsListe_[indice(type)].lst);
        reglages.extensionsCopie[type] = ListeVersTableau(extensionsCopie_[indice(type)].lst);
    }
    SauveConfiguration();
    // The main window makes the default kind current; without it, the record does so itself.
    reglages.typeCourant = reglages.typeParDefaut;
    emit configurationAcceptee(reglages.typeParDefaut);
    close();
}

void frmConfiguration::done(int resultat) {
    if (nouveauRepertoire_)
        nouveauRepertoire_->close();
    QDialog::done(resultat);
}

} // namespace brivelle
