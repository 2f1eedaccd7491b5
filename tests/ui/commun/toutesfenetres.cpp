/*
 * Opens the program's windows on a small temporary project by clicking the buttons a user would
 * click, and walks through the tabs of a window. ouvre writes the project and its settings first,
 * starts the main window, then reaches the others from the window that opens them; the print
 * preview is the exception, built directly on a printer of its own. Windows join fenetres_ as they
 * open, and the list is gone through at the end to wait for each to show. The first step that
 * fails ends the run.
 */
#include "toutesfenetres.h"

#include "dialogueapercu.h"
#include "frmaide.h"
#include "frmausujet.h"
#include "frmchangedate.h"
#include "frmconfiguration.h"
#include "frmcopie.h"
#include "frmmain.h"
#include "frmnouveaurepertoire.h"

#include "commandes/preparationimpression.h"
#include "impression/page/miseenpagefeuille.h"

#include <QAbstractButton>
#include <QApplication>
#include <QTabWidget>
#include <QTest>

namespace brivelle {

// Defined here because the header only declares frmMain and DialogueApercu, and unique_ptr needs
// their full types to delete them.
ToutesLesFenetres::ToutesLesFenetres() = default;

ToutesLesFenetres::~ToutesLesFenetres() {
    // The preview has the main window as its Qt parent and is also held by a unique_ptr: left
    // until second, it would already have gone with its parent and be deleted twice.
    apercu_.reset();
    principale_.reset();
}

namespace {

QAbstractButton* bouton(QWidget* fenetre, const char* nom) {
    return fenetre ? fenetre->findChild<QAbstractButton*>(QString::fromLatin1(nom)) : nullptr;
}

} // namespace

bool ToutesLesFenetres::ouvre() {
    const QString source = QStringLiteral("C:\\PROJET\\src");
    lecteurs_.creeRepertoire(source + QStringLiteral("\\outils"));
    lecteurs_.creeRepertoire(QStringLiteral("D:\\COPIE"));
    QByteArray texte;
    for (int i = 1; i <= 120; ++i)
        texte += "int valeur" + QByteArray::number(i) + " = " + QByteArray::number(i) + ";\n";
    lecteurs_.ecrit(source + QStringLiteral("\\main.c"), texte);
    lecteurs_.ecrit(QStringLiteral("D:\\COPIE\\main.c"), texte);
    ecritConfiguration(lecteurs_,
                       {{"Répertoire sources C", source}, {"Répertoire destination C", "D:\\COPIE"}});

    principale_ = std::make_unique<frmMain>(rapporteur_);
    if (!principale_->demarre()) {
        raison = QStringLiteral("la fenêtre principale ne démarre pas");
        return false;
    }
    principale_->show();
    fenetres_.push_back({"frmMain", principale_.get()});

    // type carries no object: the null pointer passed in names the class to look for. findChild
    // runs right after the click, so the window must have been created by then as a child of
    // depuis.
    const auto ouvrePar = [this](QWidget* depuis, const char* nomBouton, auto* type, const char* nom) {
        using Fenetre = std::remove_pointer_t<decltype(type)>;
        QAbstractButton* commande = bouton(depuis, nomBouton);
        if (!commande) {
            raison = QStringLiteral("bouton %1 introuvable").arg(QLatin1String(nomBouton));
            return static_cast<Fenetre*>(nullptr);
        }
        commande->click();
        auto* fenetre = depuis->findChild<Fenetre*>();
        if (!fenetre)
            raison = QStringLiteral("%1 ne s'ouvre pas").arg(QLatin1String(nom));
        else
            fenetres_.push_back({nom, fenetre});
        return fenetre;
    };
    frmCopie* copie =
        ouvrePar(principale_.get(), "AniPushButtonCopie", static_cast<frmCopie*>(nullptr), "frmCopie");
    // A null copie stops the test before the second click, and raison already names the step that
    // failed.
    if (!copie ||
        !ouvrePar(copie, "AniPushButtonChangeDate", static_cast<frmChangeDate*>(nullptr), "frmChangeDate"))
        return false;
    frmConfiguration* configuration = ouvrePar(principale_.get(), "AniPushButtonConfig",
                                               static_cast<frmConfiguration*>(nullptr), "frmConfiguration");
    if (!configuration || !ouvrePar(configuration, "cmdNouveauRepSourceC",
                                    static_cast<frmNouveauRepertoire*>(nullptr), "frmNouveauRepertoire"))
        return false;
    if (!ouvrePar(principale_.get(), "AniPushButtonAide", static_cast<frmAide*>(nullptr), "frmAide") ||
        !ouvrePar(principale_.get(), "AniPushButtonAuSujet", static_cast<frmAuSujet*>(nullptr), "frmAuSujet"))
        return false;

    imprimante_ = std::make_unique<QPrinter>(QPrinter::HighResolution);
    imprimante_->setPageLayout(MiseEnPageParDefaut());
    const auto prepare = [](const OptionsImpression& options, const QPageLayout& miseEnPage) {
        return PrepareTravail(QStringLiteral("D:\\COPIE"), {QStringLiteral("main.c")}, TypeSource::C, options,
                              miseEnPage, QDateTime(QDate(2024, 3, 5), QTime(10, 20)));
    };
    apercu_ = std::make_unique<DialogueApercu>(*imprimante_, OptionsImpression{}, ApercuImpression{prepare},
                                               principale_.get());
    apercu_->show();
    fenetres_.push_back({"DialogueApercu", apercu_.get()});

    for (const Fenetre& fenetre : fenetres_) {
        if (!QTest::qWaitForWindowExposed(fenetre.widget)) {
            raison = QStringLiteral("%1 ne paraît pas").arg(QLatin1String(fenetre.nom));
            return false;
        }
    }
    return QTest::qWaitFor([this] { return apercu_->feuilles() > 0; }, 10000);
}

void parcourtOnglets(QWidget* fenetre, const std::function<void(const QString&)>& regarde) {
    QList<QTabWidget*> onglets = fenetre->findChildren<QTabWidget*>();
    // findChildren also goes down into dialogs that are children of this window, so tab widgets
    // that belong to another window are dropped.
    onglets.removeIf([fenetre](const QTabWidget* classeur) { return classeur->window() != fenetre; });
    if (onglets.isEmpty()) {
        regarde(QString());
        return;
    }
    for (QTabWidget* classeur : onglets) {
        // Remembered so that the tab widget is left as it was found.
        const int devant = classeur->currentIndex();
        for (int i = 0; i < classeur->count(); ++i) {
            classeur->setCurrentIndex(i);
            // Lets the tab now in front be laid out and painted before regarde looks at it.
            QApplication::processEvents();
            regarde(classeur->tabText(i));
        }
        classeur->setCurrentIndex(devant);
    }
}

} // namespace brivelle
