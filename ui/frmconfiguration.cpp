/*
 * Edits the settings of the four kinds of source: their directories, their extensions and the
 * default kind. The constructor wires the controls, then charge fills them from configuration(). A
 * picker's move goes from cheminChange through repertoireChange to a handler that copies the path
 * into a text box, and oui reads that box. The settings stay unchanged until oui has rebuilt a
 * copy of them from the controls and had its values checked. Pickers are known by one number
 * throughout, the index into selecteurs_.
 */
#include "frmconfiguration.h"
#include "ui_frmconfiguration.h"

#include "boutonimage.h"
#include "champs.h"
#include "clavier.h"
#include "couleuralerte.h"
#include "fenetrefixe.h"
#include "frmnouveaurepertoire.h"
#include "selecteurrepertoire.h"
#include "settings/fichierconfiguration.h"
#include "settings/texte.h"
#include "systeme/lecteurs.h"

#include <QButtonGroup>
#include <QCollator>

namespace brivelle {

namespace {

// Sorted ignoring case by the user's collation; a new item goes after the ones it equals.
void ajouteTrie(QListWidget* liste, const QString& texte) {
    // The text goes before the first item greater than it, which is right only while the list is
    // already sorted, so charge and ajoute both insert through here. With BAS, C and h in the
    // list, c passes BAS, equals C, is less than h and lands at rank 2, after C.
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

} // namespace

frmConfiguration::frmConfiguration(Rapporteur& rapporteur, QWidget* parent)
    : QDialog(parent), ui(std::make_unique<Ui::frmConfiguration>()), rapporteur_(rapporteur) {
    chargeRessources();
    ui->setupUi(this);
    colorieAlerte(ui->lblAvertissement);

    typesParDefaut_ = new QButtonGroup(this);
    const std::array<QRadioButton*, 4> options = {ui->optFichierSourceDéfautC, ui->optFichierSourceDéfautPAS,
                                                  ui->optFichierSourceDéfautASM,
                                                  ui->optFichierSourceDéfautBAS};
    // The ids of the group are the TypeSource values: charge finds the button to check by that id,
    // and oui casts checkedId back. The array above has to follow the order of indice.
    for (const TypeSource type : TousLesTypes)
        typesParDefaut_->addButton(options[indice(type)], int(type));
    brancheSelecteurs();
    brancheExtensions();
    connect(ui->AniConfigModifOui, &QToolButton::clicked, this, &frmConfiguration::oui);
    connect(ui->AniConfigModifNon, &QToolButton::clicked, this, &QDialog::close);
    BoutonParDefaut(this, ui->AniConfigModifOui);

    prepareFenetreFixe(this, 1890, 1230, 5865, 7125);
    // Comes after the two branche methods, which store in selecteurs_, extensionsListe_ and
    // extensionsCopie_ the controls that charge fills.
    charge();
}

frmConfiguration::~frmConfiguration() = default;

void frmConfiguration::brancheSelecteurs() {
    struct Controles {
        QComboBox* drv;
        QTreeWidget* dir;
        QPushButton* nouveau;
        QLineEdit* txt;
    };
    // A row's place is its picker's number, as numeroSource and numeroCopie give it: 0 to 3 for
    // the source directories, 4 to 7 for the copies, each time in the order C, PAS, ASM, BAS.
    // Moving a row here alone would tie a setting to the controls of another kind.
    const std::array<Controles, NombreSelecteurs> controles = {{
        {ui->drvSourceDéfautC, ui->dirSourceDéfautC, ui->cmdNouveauRepSourceC,
         ui->txtRépertoireSourceDéfautC},
        {ui->drvSourceDéfautPAS, ui->dirSourceDéfautPAS, ui->cmdNouveauRepSourcePAS,
         ui->txtRépertoireSourceDéfautPAS},
        {ui->drvSourceDéfautASM, ui->dirSourceDéfautASM, ui->cmdNouveauRepSourceASM,
         ui->txtRépertoireSourceDéfautASM},
        {ui->drvSourceDéfautBAS, ui->dirSourceDéfautBAS, ui->cmdNouveauRepSourceBAS,
         ui->txtRépertoireSourceDéfautBAS},
        {ui->drvDestDéfautC, ui->dirDestDéfautC, ui->cmdNouveauRepDestC, ui->txtRépertoireDestDéfautC},
        {ui->drvDestDéfautPAS, ui->dirDestDéfautPAS, ui->cmdNouveauRepDestPAS,
         ui->txtRépertoireDestDéfautPAS},
        {ui->drvDestDéfautASM, ui->dirDestDéfautASM, ui->cmdNouveauRepDestASM,
         ui->txtRépertoireDestDéfautASM},
        {ui->drvDestDéfautBAS, ui->dirDestDéfautBAS, ui->cmdNouveauRepDestBAS,
         ui->txtRépertoireDestDéfautBAS},
    }};
    for (const TypeSource type : TousLesTypes) {
        for (const bool copie : {false, true}) {
            const int numero = copie ? numeroCopie(type) : numeroSource(type);
            const Controles& c = controles[std::size_t(numero)];
            grise(c.txt);
            Selecteur& selecteur = selecteurs_[std::size_t(numero)];
            selecteur.txt = c.txt;
            selecteur.selecteur = new SelecteurRepertoire(c.drv, c.dir, c.txt, this);
            selecteur.reglage = QStringLiteral("%1 (%2)").arg(
                copie ? QStringLiteral("Répertoire de copie") : QStringLiteral("Prépositionnement Source"),
                description(type).optionConfiguration);
            // The number is captured by value and the entry looked up on each call. A move first
            // drops the kept setting, so that oui goes back to reading the text box, then copies
            // the new path into that box.
            connect(selecteur.selecteur, &SelecteurRepertoire::cheminChange, this, [this, numero] {
                selecteurs_[std::size_t(numero)].reglageGarde.reset();
                repertoireChange(numero);
            });
            connect(selecteur.selecteur, &SelecteurRepertoire::echec, this,
                    [this](const QString& raison) { avertit(raison, raison); });
            connect(c.nouveau, &QPushButton::clicked, this, [this, numero] { nouveauRepertoire(numero); });
        }
    }
}

void frmConfiguration::brancheExtensions() {
    struct Controles {
        QListWidget* lst;
        QLineEdit* txt;
        QPushButton* ajoute;
        QPushButton* retire;
    };
    const std::array<std::array<Controles, 4>, 2> controles = {{
        {{
            {ui->lstExtListeC, ui->txtExtListeC, ui->cmdAjouteExtListeC, ui->cmdRetireExtListeC},
            {ui->lstExtListePAS, ui->txtExtListePAS, ui->cmdAjouteExtListePAS, ui->cmdRetireExtListePAS},
            {ui->lstExtListeASM, ui->txtExtListeASM, ui->cmdAjouteExtListeASM, ui->cmdRetireExtListeASM},
            {ui->lstExtListeBAS, ui->txtExtListeBAS, ui->cmdAjouteExtListeBAS, ui->cmdRetireExtListeBAS},
        }},
        {{
            {ui->lstExtCopieC, ui->txtExtCopieC, ui->cmdAjouteExtCopieC, ui->cmdRetireExtCopieC},
            {ui->lstExtCopiePAS, ui->txtExtCopiePAS, ui->cmdAjouteExtCopiePAS, ui->cmdRetireExtCopiePAS},
            {ui->lstExtCopieASM, ui->txtExtCopieASM, ui->cmdAjouteExtCopieASM, ui->cmdRetireExtCopieASM},
            {ui->lstExtCopieBAS, ui->txtExtCopieBAS, ui->cmdAjouteExtCopieBAS, ui->cmdRetireExtCopieBAS},
        }},
    }};
    for (const TypeSource type : TousLesTypes) {
        for (const bool copie : {false, true}) {
            const Controles& c = controles[copie ? 1 : 0][indice(type)];
            grise(c.lst);
            // The box and the buttons of a column are as wide as the wider caption in the user's font.
            const int largeurBoutons = qMax(c.ajoute->sizeHint().width(), c.retire->sizeHint().width());
            for (QWidget* controle : {static_cast<QWidget*>(c.txt), static_cast<QWidget*>(c.ajoute),
                                      static_cast<QWidget*>(c.retire)})
                controle->setFixedWidth(largeurBoutons);

            Extensions& extensions = (copie ? extensionsCopie_ : extensionsListe_)[indice(type)];
            extensions.lst = c.lst;
            extensions.txt = c.txt;
            // Both lambdas take their own copy of extensions when they are connected, so lst and
            // txt have to be set before this point.
            connect(c.ajoute, &QPushButton::clicked, this, [this, extensions] { ajoute(extensions); });
            connect(c.txt, &QLineEdit::returnPressed, this, [this, extensions] { ajoute(extensions); });
            // Enter in the box adds what was typed, and does not accept the window as well.
            GardeEntree(c.txt);
            MarqueFocus(c.lst);
            // c refers to a table local to this method, gone by the time of a click, so the lambda
            // is given the list's pointer itself.
            QListWidget* lst = c.lst;
            connect(c.retire, &QPushButton::clicked, this, [lst] {
                // takeItem hands the item over to its caller, hence the delete. With nothing
                // selected the list is left alone.
                const QList<QListWidgetItem*> choisis = lst->selectedItems();
                if (!choisis.isEmpty())
                    delete lst->takeItem(lst->row(choisis.front()));
            });
        }
    }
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
            // The calls that can move the picker come before reglageGarde is set: a cheminChange
            // raised by either would clear it through the lambda of brancheSelecteurs, and Oui
            // could then store the fallback in place of the unreachable directory. The copy
            // directory's text is written after them too, over whatever the handler put there.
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
        // The lists show the extensions sorted, whatever their stored order, and oui takes them
        // back in the order shown.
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

// There is one label for all warnings, so a later failure of a picker replaces the summary left by
// charge.
void frmConfiguration::avertit(const QString& ligne, const QString& details) {
    ui->lblAvertissement->setText(ligne);
    ui->lblAvertissement->setToolTip(details);
    ui->lblAvertissement->setAccessibleName(ligne);
    ui->lblAvertissement->show();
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
    // Indexed by picker number, in the same order as the table in brancheSelecteurs. An entry left
    // out would still compile and leave a null member pointer at the end.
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
    // A picker without a path leaves the box as it was, so the directory shown there is not wiped.
    if (!selecteur->chemin().isEmpty())
        afficheChemin(texte, selecteur->chemin());
}
} // namespace

// This handler and the seven after it differ only in the picker number: 0 to 3 for the sources, 4
// to 7 for the copies.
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
    // Set before the test for an open dialog, so that pressing another picker's button aims the
    // same dialog at that picker. Pressing the button of picker 0 and then that of picker 5 sends
    // the new directory to picker 5.
    cibleNouveauRepertoire = numero;
    if (nouveauRepertoire_) {
        nouveauRepertoire_->raise();
        nouveauRepertoire_->activateWindow();
        return;
    }
    nouveauRepertoire_ = new frmNouveauRepertoire(texteSelecteur(numero), rapporteur_, this);
    // The dialog is deleted when it closes, and nouveauRepertoire_ has to read null from then on:
    // the tests here, in repertoireCree and in done rely on it.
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
    // The text box is brought up to date along with the picker, since it is the box that oui
    // reads.
    if (cible->definitChemin(chemin))
        repertoireChange(cibleNouveauRepertoire);
    else if (nouveauRepertoire_)
        nouveauRepertoire_->refuse();
}

void frmConfiguration::oui() {
    // The new settings are checked whole before any is taken: one that the settings file could not give back
    // as it is (a name holding a line break) is said, and the window stays open for another choice.
    Configuration reglages = configuration();
    // checkedId is -1 when no option is checked; the bound turns that into 0 and keeps the cast
    // within the four kinds, 0 to 3.
    reglages.typeParDefaut = TypeSource(qBound(0, typesParDefaut_->checkedId(), 3));
    // A picker that could not be put on its setting, and was not moved since, keeps the stored directory;
    // so does one whose text is empty.
    const auto repertoire = [this](int numero, const QString& stocke) {
        const Selecteur& selecteur = selecteurs_[std::size_t(numero)];
        const QString texte = selecteur.txt->text();
        // The kept setting wins over the text box, which may show the fallback. If the stored
        // /mnt/disque/src was missing and the picker fell back to /home, Oui still stores
        // /mnt/disque/src; once the user moves the picker, the box counts again.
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
    for (const TypeSource type : TousLesTypes) {
        for (const auto& [valeur, estRepertoire] :
             {std::pair{reglages.repertoireSource[type], true},
              std::pair{reglages.repertoireDestination[type], true},
              std::pair{Assemble(reglages.extensionsListe[type], QLatin1Char(',')), false},
              std::pair{Assemble(reglages.extensionsCopie[type], QLatin1Char(',')), false}}) {
            // The flag tells RefusDeReglage whether the value is a directory or a comma-joined
            // extension list. The first refusal ends the method, so one press of Oui shows one
            // message even when several values are refused.
            if (const std::optional<QString> refus = RefusDeReglage(valeur, estRepertoire)) {
                rapporteur_.message(Icone::Critique, *refus);
                return;
            }
        }
    }
    // The shared settings change only from here on; the checks above worked on a copy, so a
    // refusal leaves them as they were.
    configuration() = reglages;
    SauveConfiguration();
    // The main window makes the default kind current; without it, the record does so itself.
    configuration().typeCourant = reglages.typeParDefaut;
    // Sent after the settings are stored, so a receiver that reads configuration() finds the new
    // ones.
    emit configurationAcceptee(reglages.typeParDefaut);
    close();
}

void frmConfiguration::done(int resultat) {
    // While the window is visible, Oui, Non, Escape and the title bar's button all end here, as
    // QDialog turns a close into reject and then done. The directory dialog is a window of its
    // own, so it is closed first rather than left on screen without the pickers it serves.
    if (nouveauRepertoire_)
        nouveauRepertoire_->close();
    QDialog::done(resultat);
}

} // namespace brivelle
