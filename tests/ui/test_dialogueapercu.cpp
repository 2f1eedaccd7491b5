#include "dialogueapercu.h"
#include "dialogueimpression.h"
#include "listefeuilles.h"

#include "essaifenetres.h"

#include "commandes/impressionpdf.h"
#include "commandes/preparationimpression.h"
#include "impression/page/miseenpagefeuille.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <memory>

using namespace brivelle;

namespace {

// Passed to PrepareTravail in place of the clock, so each run prepares the job from the same
// input.
const QDateTime Instant(QDate(2024, 3, 5), QTime(10, 20));

} // namespace

// The preview window: sheets painted in the background, the toolbar that moves and zooms through them, the
// count of the whole job, and the options that lay it out again.
class tst_DialogueApercu : public QObject {
    Q_OBJECT

private slots:
    void init() {
        lecteurs_ = std::make_unique<LecteursTemporaires>();
        lecteurs_->creeRepertoire(QStringLiteral("D:\\COPIE"));
        QByteArray long_;
        for (int i = 1; i <= 200; ++i)
            long_ += "int variable" + QByteArray::number(i) + " = " + QByteArray::number(i) + ";\n";
        lecteurs_->ecrit(QStringLiteral("D:\\COPIE\\a.c"), long_);
        lecteurs_->ecrit(QStringLiteral("D:\\COPIE\\b.c"), "int b;\n");
        imprimante_ = std::make_unique<QPrinter>(QPrinter::HighResolution);
        imprimante_->setPageLayout(MiseEnPageParDefaut());
        ouvre(prepareAB);
        QVERIFY(QTest::qWaitForWindowExposed(dialogue_.get()));
    }
    void cleanup() {
        dialogue_.reset();
        imprimante_.reset();
        lecteurs_.reset();
    }

    void parcourtLesFeuillesAvecLaBarre() {
        QTRY_COMPARE(texte("lblPositionApercu"), QStringLiteral("page 1 / 4"));
        QTRY_VERIFY(!image().isNull());
        QCOMPARE(texte("lblTotalFeuilles"), QStringLiteral("4 feuilles à imprimer."));
        QVERIFY(bouton("cmdImprimer")->isEnabled());
        QVERIFY(!outil("cmdPagePrecedente")->isEnabled());
        // Three clicks lead from page 1 to page 4. The label is compared without waiting, so the
        // position has to change within the click itself, whether or not the sheet is painted yet.
        for (int feuille = 2; feuille <= 4; ++feuille) {
            QVERIFY(outil("cmdPageSuivante")->isEnabled());
            QTest::mouseClick(outil("cmdPageSuivante"), Qt::LeftButton);
            QCOMPARE(texte("lblPositionApercu"), QStringLiteral("page %1 / 4").arg(QString::number(feuille)));
        }
        QVERIFY(!outil("cmdPageSuivante")->isEnabled());
        QTest::mouseClick(outil("cmdPagePrecedente"), Qt::LeftButton);
        QCOMPARE(texte("lblPositionApercu"), QStringLiteral("page 3 / 4"));
        QCOMPARE(dialogue_->feuilles(), 4);
    }

    void zoomEtPleineLargeur() {
        QTRY_VERIFY(!image().isNull());
        const int largeur = image().width();
        QTest::mouseClick(outil("cmdZoomPlus"), Qt::LeftButton);
        // The bound is relative: an image 500 wide must grow beyond 600 in one step.
        QTRY_VERIFY(image().width() > largeur * 1.2);
        // The first step back undoes the zoom in; the second is what takes the image below its
        // opening width.
        QTest::mouseClick(outil("cmdZoomMoins"), Qt::LeftButton);
        QTest::mouseClick(outil("cmdZoomMoins"), Qt::LeftButton);
        QTRY_VERIFY2(image().width() < largeur, qPrintable(QString::number(image().width()) +
                                                           QLatin1Char(' ') + QString::number(largeur)));
        QTest::mouseClick(outil("cmdPleineLargeur"), Qt::LeftButton);
        // Exact equality shows that the window opens at full width, and that this button returns
        // there from another zoom.
        QTRY_COMPARE(image().width(), largeur);
    }

    // The keys of a document viewer, wherever the focus is outside a field of the options: End goes to the
    // last sheet even pressed before the sheets are all counted, Home to the first, the pages one at a time,
    // Ctrl++ and Ctrl+− zoom, Ctrl+0 fills the width again.
    void lesTouchesDUnLecteurDeDocuments() {
        const auto tape = [this](QKeyCombination touche) {
            QTest::keyClick(dialogue_->windowHandle(), touche.key(), touche.keyboardModifiers());
        };
        QApplication::setActiveWindow(dialogue_.get());
        outil("cmdZoomPlus")->setFocus();
        tape(Qt::CTRL | Qt::Key_End);
        QTRY_COMPARE(texte("lblPositionApercu"), QStringLiteral("page 4 / 4"));
        tape(Qt::Key_Home | Qt::NoModifier);
        QCOMPARE(texte("lblPositionApercu"), QStringLiteral("page 1 / 4"));
        // Page Down and Page Up press the toolbar's arrows, which answer a moment later.
        tape(Qt::Key_PageDown | Qt::NoModifier);
        QTRY_COMPARE(texte("lblPositionApercu"), QStringLiteral("page 2 / 4"));
        tape(Qt::CTRL | Qt::Key_PageDown);
        QCOMPARE(texte("lblPositionApercu"), QStringLiteral("page 3 / 4"));
        tape(Qt::Key_PageUp | Qt::NoModifier);
        QTRY_COMPARE(texte("lblPositionApercu"), QStringLiteral("page 2 / 4"));
        tape(Qt::Key_End | Qt::NoModifier);
        QCOMPARE(texte("lblPositionApercu"), QStringLiteral("page 4 / 4"));
        tape(Qt::CTRL | Qt::Key_PageDown);
        QCOMPARE(texte("lblPositionApercu"), QStringLiteral("page 4 / 4"));

        QTRY_VERIFY(!image().isNull());
        const int largeur = image().width();
        tape(Qt::CTRL | Qt::Key_Plus);
        QTRY_VERIFY(image().width() > largeur * 1.2);
        tape(Qt::CTRL | Qt::Key_Minus);
        tape(Qt::CTRL | Qt::Key_Minus);
        QTRY_VERIFY(image().width() < largeur);
        tape(Qt::CTRL | Qt::Key_0);
        QTRY_COMPARE(image().width(), largeur);

        // In a number of the options, Home and End stay the field's own.
        auto* taille = dialogue_->findChild<QSpinBox*>(QStringLiteral("txtTaillePolice"));
        taille->setFocus();
        tape(Qt::Key_Home | Qt::NoModifier);
        QCOMPARE(texte("lblPositionApercu"), QStringLiteral("page 4 / 4"));
    }

    // A larger font needs more sheets; two pages per sheet shrink it to keep 80 columns of code.
    void lesOptionsRefontLaMiseEnPage() {
        // Waits for the first layout, so that the grid text kept for comparison is a settled one.
        QTRY_COMPARE(dialogue_->feuilles(), 4);
        const QString grille = texte("lblGrille");
        QVERIFY(grille.endsWith(QStringLiteral(" lignes")));
        dialogue_->findChild<QSpinBox*>(QStringLiteral("txtTaillePolice"))->setValue(14);
        QTRY_VERIFY(dialogue_->feuilles() > 4);
        QVERIFY(texte("lblGrille") != grille);
        dialogue_->findChild<QCheckBox*>(QStringLiteral("chkDeuxPages"))->setChecked(true);
        QTRY_VERIFY(dialogue_->feuilles() > 0);
        QVERIFY2(texte("lblGrille").contains(QStringLiteral("(police de ")), qPrintable(texte("lblGrille")));
        // The options keep the 14 that was asked for, even though the grid label announces a font
        // size of its own for two pages per sheet.
        QCOMPARE(dialogue_->options().taillePolice, 14);
        QVERIFY(dialogue_->options().deuxPagesParFeuille);
    }

    // Beside the line numbers, their spacing: offered only while there are numbers, given back in the
    // options, and taken from them when the window opens.
    void espacementDesNumerosDeLigne() {
        auto* numeros = dialogue_->findChild<QCheckBox*>(QStringLiteral("chkNumerosLignes"));
        auto* pas = dialogue_->findChild<QComboBox*>(QStringLiteral("cboPasNumeros"));
        QVERIFY(numeros && pas);
        QCOMPARE(dialogue_->findChild<QLabel*>(QStringLiteral("lblPasNumeros"))->buddy(), pas);
        QStringList textes;
        for (int i = 0; i < pas->count(); ++i)
            textes.append(pas->itemText(i));
        QCOMPARE(textes, (QStringList{QStringLiteral("chaque ligne"), QStringLiteral("toutes les 5 lignes"),
                                      QStringLiteral("toutes les 10 lignes")}));
        QCOMPARE(dialogue_->options().pasNumeros, 1);
        QVERIFY(pas->isEnabled());
        pas->setCurrentIndex(2);
        QCOMPARE(dialogue_->options().pasNumeros, 10);
        QTRY_COMPARE(dialogue_->feuilles(), 4);
        numeros->setChecked(false);
        QVERIFY(!pas->isEnabled());
        numeros->setChecked(true);
        QVERIFY(pas->isEnabled());

        OptionsImpression options;
        options.pasNumeros = 5;
        options.numerosLignes = false;
        DialogueApercu autre(
            *imprimante_, options,
            ApercuImpression{[](const OptionsImpression& choisies, const QPageLayout& miseEnPage) {
                return PrepareTravail(QStringLiteral("D:\\COPIE"), {QStringLiteral("b.c")}, TypeSource::C,
                                      choisies, miseEnPage, Instant);
            }});
        auto* autrePas = autre.findChild<QComboBox*>(QStringLiteral("cboPasNumeros"));
        QCOMPARE(autrePas->currentText(), QStringLiteral("toutes les 5 lignes"));
        QVERIFY(!autrePas->isEnabled());
        QCOMPARE(autre.options().pasNumeros, 5);
    }

    // The print takes the job the preview planned, whole, rather than planning it once more.
    void leTravailPlanifieEstRenduEntier() {
        dialogue_.reset();
        int preparations = 0;
        const auto prepare = [&preparations](const OptionsImpression& options,
                                             const QPageLayout& miseEnPage) {
            ++preparations;
            return prepareAB(options, miseEnPage);
        };
        ouvre(prepare);
        QTRY_COMPARE(dialogue_->feuilles(), 4);
        auto [travail, miseEnPage] = dialogue_->travailPlanifie();
        QVERIFY(travail);
        QVERIFY(travail->estPlanifie());
        QCOMPARE(travail->feuilles(), 4);
        QCOMPARE(miseEnPage, imprimante_->pageLayout());
        QCOMPARE(preparations, 1);
        // Once handed, the preview keeps nothing of it.
        QCOMPARE(dialogue_->travailPlanifie().first, nullptr);
    }

    // Qt 6.4's own check refused every list of sheets with an English box: the list is read here, checked
    // against the job's sheets in French, and comes back with the odd or even sheets and the order.
    void laBoiteDImpressionPrendLaListeDesFeuilles() {
        QTRY_COMPARE(dialogue_->feuilles(), 4);
        QStringList boites;
        bool listeEssayee = false;
        // Each box is answered by a timer of its own: the one that accepts the dialogue waits in it
        // meanwhile.
        QTimer guetteurBoites;
        connect(&guetteurBoites, &QTimer::timeout, this, [&] {
            if (auto* boite = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                boites.append(boite->windowTitle() + QStringLiteral(" : ") + boite->text());
                boite->accept();
            }
        });
        guetteurBoites.start(50);
        QTimer guetteur;
        connect(&guetteur, &QTimer::timeout, this, [&] {
            auto* impression = dialogue_->findChild<DialogueImpression*>();
            if (!impression || !impression->isVisible())
                return;
            auto* liste = impression->findChild<QRadioButton*>(QStringLiteral("pagesRadioButton"));
            auto* champ = impression->findChild<QLineEdit*>(QStringLiteral("pagesLineEdit"));
            auto* parite = impression->findChild<QComboBox*>(QStringLiteral("pageSetCombo"));
            auto* inverse = impression->findChild<QCheckBox*>(QStringLiteral("reverse"));
            QVERIFY(liste && champ && parite && inverse);
            QVERIFY(liste->isEnabled());
            liste->setChecked(true);
            champ->setText(listeEssayee ? QStringLiteral("1, 3-4") : QStringLiteral("2,5"));
            parite->setCurrentIndex(2);
            inverse->setChecked(true);
            listeEssayee = true;
            impression->accept();
        });
        guetteur.start(50);
        // A PDF, which Qt would not let have a list.
        imprimante_->setOutputFormat(QPrinter::PdfFormat);
        imprimante_->setOutputFileName(lecteurs_->natif(QStringLiteral("D:\\COPIE\\x.pdf")));
        QTest::mouseClick(bouton("cmdImprimer"), Qt::LeftButton);
        QTRY_COMPARE(dialogue_->result(), int(QDialog::Accepted));
        guetteur.stop();
        guetteurBoites.stop();
        QCOMPARE(boites.size(), 1);
        QCOMPARE(boites[0],
                 QStringLiteral("Imprimer : Le travail a 4\u00A0feuilles\u00A0: la feuille 5 n'existe pas."));
        const ChoixFeuilles& choix = dialogue_->feuillesChoisies();
        QCOMPARE(choix.intervalles, (QList<ChoixFeuilles::Intervalle>{{1, 1}, {3, 4}}));
        QCOMPARE(choix.parite, ChoixFeuilles::Parite::Paires);
        QVERIFY(choix.inverse);
    }

    // What the free list accepts, and what it says in French of what it refuses.
    void laListeDesFeuillesLue_data() {
        QTest::addColumn<QString>("texte");
        QTest::addColumn<QString>("attendu");
        QTest::newRow("une") << QStringLiteral("3") << QStringLiteral("3-3");
        QTest::newRow("deux") << QStringLiteral("2,5") << QStringLiteral("2-2 5-5");
        QTest::newRow("suite") << QStringLiteral(" 2 - 3 ,7") << QStringLiteral("2-3 7-7");
        QTest::newRow("vide") << QStringLiteral("") << QStringLiteral("!Écrivez les feuilles");
        QTest::newRow("lettres") << QStringLiteral("2,,x")
                                 << QStringLiteral("!«\u00A02,,x\u00A0» n'est pas une liste de feuilles.");
        QTest::newRow("à l'envers") << QStringLiteral("5-2")
                                    << QStringLiteral(
                                           "!Dans «\u00A05-2\u00A0», la première feuille vient après");
        QTest::newRow("zéro") << QStringLiteral("0")
                              << QStringLiteral(
                                     "!Le travail a 9\u00A0feuilles\u00A0: la feuille 0 n'existe pas.");
        QTest::newRow("au-delà") << QStringLiteral("8-10")
                                 << QStringLiteral(
                                        "!Le travail a 9\u00A0feuilles\u00A0: la feuille 10 n'existe pas.");
    }
    void laListeDesFeuillesLue() {
        QFETCH(QString, texte);
        QFETCH(QString, attendu);
        const Valeur<QList<ChoixFeuilles::Intervalle>> lu = LitListeFeuilles(texte, 9);
        if (attendu.startsWith(QLatin1Char('!'))) {
            QVERIFY(!lu);
            QVERIFY2(lu.raison().startsWith(attendu.mid(1)), qPrintable(lu.raison()));
            return;
        }
        QVERIFY2(lu, qPrintable(lu.raison()));
        QStringList intervalles;
        for (const ChoixFeuilles::Intervalle& i : *lu)
            intervalles.append(QStringLiteral("%1-%2").arg(i.de).arg(i.a));
        QCOMPARE(intervalles.join(QLatin1Char(' ')), attendu);
    }

    // Options that leave nothing to print clear the sheet of the job before.
    void sansFeuilleLApercuEstVide() {
        QTRY_VERIFY(!image().isNull());
        dialogue_.reset();
        // Printed once, nothing has changed since: only the changed pages leave no sheet.
        const std::unique_ptr<TravailImpression> imprime =
            PrepareTravail(QStringLiteral("D:\\COPIE"), {QStringLiteral("a.c"), QStringLiteral("b.c")},
                           TypeSource::C, OptionsImpression{}, MiseEnPageParDefaut(), Instant);
        ImprimeEnPdf(*imprime, lecteurs_->natif(QStringLiteral("D:\\COPIE\\x.pdf")), MiseEnPageParDefaut(),
                     QStringLiteral("essai"));
        QVERIFY(imprime->valideVersions());
        ouvre(prepareAB);
        QVERIFY(QTest::qWaitForWindowExposed(dialogue_.get()));
        QTRY_VERIFY(!image().isNull());
        dialogue_->findChild<QCheckBox*>(QStringLiteral("chkPagesModifiees"))->setChecked(true);
        QTRY_COMPARE(texte("lblTotalFeuilles"), QStringLiteral("Aucune feuille à imprimer."));
        QCOMPARE(texte("lblPositionApercu"), QStringLiteral("page 1 / 0"));
        QVERIFY(image().isNull());
    }

private:
    // The job of a.c and b.c of the copy directory, as the copy window asks for it.
    static std::unique_ptr<TravailImpression> prepareAB(const OptionsImpression& options,
                                                        const QPageLayout& miseEnPage) {
        return PrepareTravail(QStringLiteral("D:\\COPIE"), {QStringLiteral("a.c"), QStringLiteral("b.c")},
                              TypeSource::C, options, miseEnPage, Instant);
    }
    void ouvre(const std::function<std::unique_ptr<TravailImpression>(const OptionsImpression&,
                                                                      const QPageLayout&)>& prepare) {
        dialogue_ =
            std::make_unique<DialogueApercu>(*imprimante_, OptionsImpression{}, ApercuImpression{prepare});
        dialogue_->show();
    }
    QString texte(const char* nom) const { return dialogue_->findChild<QLabel*>(QLatin1String(nom))->text(); }
    QPixmap image() const { return dialogue_->findChild<QLabel*>(QStringLiteral("vueApercu"))->pixmap(); }
    QToolButton* outil(const char* nom) const {
        return dialogue_->findChild<QToolButton*>(QLatin1String(nom));
    }
    QPushButton* bouton(const char* nom) const {
        return dialogue_->findChild<QPushButton*>(QLatin1String(nom));
    }

    // Members are destroyed in reverse order, so even without cleanup the dialogue would go before
    // the printer and the drives.
    std::unique_ptr<LecteursTemporaires> lecteurs_;
    std::unique_ptr<QPrinter> imprimante_;
    std::unique_ptr<DialogueApercu> dialogue_;
};

QTEST_MAIN(tst_DialogueApercu)
#include "test_dialogueapercu.moc"
