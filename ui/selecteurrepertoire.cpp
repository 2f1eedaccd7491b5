#include "selecteurrepertoire.h"

#include "clavier.h"

#include "systeme/fichiers.h"
#include "systeme/lecteurs.h"

#include <QApplication>
#include <QCollator>
#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QProxyStyle>
#include <QSignalBlocker>
#include <QStyleFactory>
#include <QTreeWidget>

#include <algorithm>
#include <utility>
#include <vector>

namespace brivelle {

namespace {

constexpr int RoleChemin = Qt::UserRole;
constexpr int RoleLecteur = Qt::UserRole;

QString nomLecteur(QChar lettre) {
    return QString(lettre.toLower()) + QLatin1Char(':');
}

Resultat lecteurUtilisable(QChar lettre) {
    const QChar l = lettre.toUpper();
    if (!lecteurs().contains(l))
        return Resultat::echec(QStringLiteral("Le lecteur %1 n'existe pas.").arg(nomLecteur(l)));
    if (!lecteurPret(l))
        return Resultat::echec(QStringLiteral("Le lecteur %1 n'est pas prêt.").arg(nomLecteur(l)));
    return Resultat::succes();
}

// Qt's own drive and folder pictures, the ones its styles fall back to. Asking the style instead first
// searches the desktop's icon theme, whose loading is most of the main window's start-up. The lists show
// them at 16 pixels, or 32 on a double-density screen: each picture is decoded when it is added, and one
// that no screen asks for would only cost that decoding.
QIcon imageQt(const char* nom) {
    QIcon icone;
    const auto ajoute = [&](int taille) {
        icone.addFile(QStringLiteral(":/qt-project.org/styles/commonstyle/images/%1-%2.png")
                          .arg(QLatin1String(nom))
                          .arg(taille),
                      QSize(taille, taille));
    };
    ajoute(16);
    if (qApp->devicePixelRatio() > 1)
        ajoute(32);
    return icone;
}

// The application's style without the branch arrows and lines of a tree. A style sheet would do the same,
// but building the style sheet's style is a good part of the main window's start-up.
class SansFlechesDeBranche : public QProxyStyle {
public:
    explicit SansFlechesDeBranche(QObject* parent)
        : QProxyStyle(QStyleFactory::create(QApplication::style()->name())) {
        setParent(parent);
    }
    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* peintre,
                       const QWidget* widget) const override {
        if (element != PE_IndicatorBranch)
            QProxyStyle::drawPrimitive(element, option, peintre, widget);
    }
};

} // namespace

SelecteurRepertoire::SelecteurRepertoire(QComboBox* lecteurs, QTreeWidget* repertoires, QLineEdit* texte,
                                         QObject* parent)
    : QObject(parent), lecteurs_(lecteurs), repertoires_(repertoires), texte_(texte),
      dossierOuvert_(imageQt("diropen")), dossierFerme_(imageQt("dirclosed")) {
    repertoires_->setHeaderHidden(true);
    repertoires_->setRootIsDecorated(false);
    repertoires_->setItemsExpandable(false);
    repertoires_->setExpandsOnDoubleClick(false);
    repertoires_->setUniformRowHeights(true);
    repertoires_->setIndentation(12);
    repertoires_->header()->setStretchLastSection(true);
    // The path down to the current directory is always open: no expand arrows.
    repertoires_->setStyle(new SansFlechesDeBranche(repertoires_));
    texte_->setReadOnly(true);
    // Enter moves into the directory; the window's default button does not get it too.
    GardeEntree(repertoires_);
    MarqueFocus(repertoires_);
    if (lecteurs_->accessibleName().isEmpty())
        lecteurs_->setAccessibleName(QStringLiteral("Lecteur"));
    if (repertoires_->accessibleName().isEmpty())
        repertoires_->setAccessibleName(QStringLiteral("Répertoires"));

    remplitLecteurs();
    connect(lecteurs_, &QComboBox::activated, this, &SelecteurRepertoire::lecteurChoisi);
    connect(repertoires_, &QTreeWidget::itemActivated, this, &SelecteurRepertoire::repertoireActive);
}

QChar SelecteurRepertoire::lecteur() const {
    return chemin_.isEmpty() ? QChar() : chemin_.front();
}

Resultat SelecteurRepertoire::definitLecteur(QChar lettre) {
    if (Resultat utilisable = lecteurUtilisable(lettre); !utilisable)
        return utilisable;
    // The same drive again is no change: the list stays where it is.
    if (!chemin_.isEmpty() && lettre.toUpper() == lecteur().toUpper())
        return Resultat::succes();
    return affiche(repertoireCourant(lettre));
}

Resultat SelecteurRepertoire::definitChemin(const QString& chemin) {
    const std::optional<QString> absolu = cheminAbsolu(chemin);
    if (!absolu && !cheminPossible(chemin))
        return Resultat::echec(QStringLiteral("Le répertoire %1 est introuvable.").arg(chemin));
    if (!absolu)
        return Resultat::echec(QStringLiteral("Le lecteur du répertoire %1 n'existe pas.").arg(chemin));
    if (Resultat utilisable = lecteurUtilisable(lecteurDe(*absolu)); !utilisable)
        return utilisable;
    return affiche(*absolu);
}

Resultat SelecteurRepertoire::positionne(const QString& chemin) {
    // Straight to the directory: the list is read and drawn once.
    Resultat resultat = definitChemin(chemin);
    if (resultat)
        return resultat;
    // Else the list shows the drive's own current directory, if that can be shown, then what it showed
    // before. The drive's current directory may be gone (removed after "Nouveau répertoire" made it
    // current): that failure says nothing about the directory asked for.
    const QString avant = chemin_;
    definitLecteur(lecteurDe(chemin));
    if (!avant.isEmpty() && avant != chemin_)
        affiche(avant);
    return resultat;
}

Resultat SelecteurRepertoire::rafraichit() {
    if (chemin_.isEmpty())
        return Resultat::succes();
    return affiche(chemin_);
}

void SelecteurRepertoire::lecteurChoisi(int index) {
    const QChar lettre = lecteurs_->itemData(index, RoleLecteur).toChar();
    if (lettre == lecteur())
        return;
    if (Resultat resultat = definitLecteur(lettre); !resultat) {
        selectionneLecteur(lecteur());
        emit echec(resultat.raison());
    }
}

void SelecteurRepertoire::repertoireActive(QTreeWidgetItem* element) {
    if (!element)
        return;
    if (Resultat resultat = definitChemin(element->data(0, RoleChemin).toString()); !resultat) {
        // The list may be stale: show what is there now, if the current directory itself still is.
        rafraichit();
        emit echec(resultat.raison());
    }
}

Resultat SelecteurRepertoire::affiche(const QString& absolu) {
    Valeur<QStringList> sous = sousRepertoires(absolu);
    if (!sous)
        return Resultat::echec(sous.raison());
    // Sort keys are made once per name: comparing through the collator costs too much on huge directories.
    QCollator collation;
    collation.setCaseSensitivity(Qt::CaseInsensitive);
    std::vector<std::pair<QCollatorSortKey, QString>> noms;
    noms.reserve(sous->size());
    for (const QString& nom : *sous)
        noms.emplace_back(collation.sortKey(nom), nom);
    std::sort(noms.begin(), noms.end(),
              [](const auto& a, const auto& b) { return a.first.compare(b.first) < 0; });

    // "C:\SRC\prog": the root, then one open folder per component, then the subdirectories under the last.
    const QString racine = absolu.left(3);
    const QStringList composants = absolu.mid(3).split(QLatin1Char('\\'), Qt::SkipEmptyParts);
    repertoires_->clear();
    auto* courant = new QTreeWidgetItem(repertoires_, {racine});
    courant->setData(0, RoleChemin, racine);
    courant->setIcon(0, dossierOuvert_);
    QString chemin = racine;
    for (const QString& composant : composants) {
        chemin = joint(chemin, composant);
        auto* element = new QTreeWidgetItem(courant, {composant});
        element->setData(0, RoleChemin, chemin);
        element->setIcon(0, dossierOuvert_);
        courant = element;
    }
    // One insertion for all the subdirectories, so that the view lays out once.
    QList<QTreeWidgetItem*> enfants;
    enfants.reserve(qsizetype(noms.size()));
    for (const auto& [cle, nom] : noms) {
        auto* element = new QTreeWidgetItem({nom});
        element->setData(0, RoleChemin, joint(absolu, nom));
        element->setIcon(0, dossierFerme_);
        enfants.append(element);
    }
    courant->addChildren(enfants);
    repertoires_->expandAll();
    repertoires_->setCurrentItem(courant);
    // From the top, as far as the current directory can still be seen with it.
    repertoires_->scrollToTop();
    repertoires_->scrollToItem(courant, QAbstractItemView::EnsureVisible);

    chemin_ = absolu;
    selectionneLecteur(lecteur());
    texte_->setText(chemin_);
    emit cheminChange(chemin_);
    return Resultat::succes();
}

void SelecteurRepertoire::selectionneLecteur(QChar lettre) {
    const QSignalBlocker bloque(lecteurs_);
    lecteurs_->setCurrentIndex(lecteurs_->findData(lettre.toUpper(), RoleLecteur));
}

void SelecteurRepertoire::remplitLecteurs() {
    const QSignalBlocker bloque(lecteurs_);
    lecteurs_->clear();
    const QIcon icone = imageQt("harddrive");
    for (const QChar lettre : lecteurs())
        lecteurs_->addItem(icone, nomLecteur(lettre), lettre);
    lecteurs_->setCurrentIndex(-1);
}

} // namespace brivelle
