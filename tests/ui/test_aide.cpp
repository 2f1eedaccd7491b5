/*
 * Checks the help window and the about box: their text, place, size and closing button, and how
 * the main window opens them. Widgets are looked up by object name in nearly every test, so those
 * names are part of what the tests rely on. The tests that need the main window first write a
 * configuration onto temporary drives, then start it. A test with several cases takes its rows
 * from the function of the same name ending in _data.
 */
#include "frmaide.h"
#include "frmausujet.h"
#include "frmmain.h"

#include "essaifenetres.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QScopeGuard>
#include <QTest>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTextDocument>
#include <QToolButton>

using namespace brivelle;

class TestAide : public QObject {
    Q_OBJECT
private slots:
    void guide_chargeAvecTitreEtSections();
    void guide_nommeLeRattrapageCommeLaFenetrePrincipale();
    void fenetres_placeesEtFermeesParFermer_data();
    void fenetres_placeesEtFermeesParFermer();
    void auSujet_titreEnGras12Points();
    void auSujet_licenceEtSourceSousLeTitre_data();
    void auSujet_licenceEtSourceSousLeTitre();
    void principale_ouvreChacuneUneFois_data();
    void principale_ouvreChacuneUneFois();
};

void TestAide::guide_chargeAvecTitreEtSections() {
    frmAide fenetre;
    fenetre.show();
    auto* texte = fenetre.findChild<QTextBrowser*>(QStringLiteral("RichTextBox1"));
    QVERIFY(texte);
    const QTextDocument* document = texte->document();

    const QTextBlock titre = document->firstBlock();
    QCOMPARE(titre.text(), QStringLiteral("Brivelle v 2.0"));
    // Masked because the flags can also hold a vertical alignment, which would spoil the
    // comparison.
    QCOMPARE(titre.blockFormat().alignment() & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);
    // The colour is that of the title's first run of text, and is checked by range: a strong blue
    // with little red or green passes, whatever the exact shade.
    const QColor couleur = titre.begin().fragment().charFormat().foreground().color();
    QVERIFY2(couleur.blue() > 150 && couleur.red() < 80 && couleur.green() < 80, qPrintable(couleur.name()));

    // The first three sections are those of version 2.0; what Brivelle learned since comes after them.
    const QStringList sections = {QStringLiteral("A quoi sert ce programme?"),
                                  QStringLiteral("Comment l'utiliser?"),
                                  QStringLiteral("Les modifications de la version 2.0"),
                                  QStringLiteral("Imprimer"),
                                  QStringLiteral("Les changements et le classeur"),
                                  QStringLiteral("Ce qui n'est pas encore sur papier"),
                                  QStringLiteral("La mémoire des impressions"),
                                  QStringLiteral("Depuis un terminal"),
                                  QStringLiteral("Où sont les réglages")};
    QStringList titres;
    // Level 2 headings are gathered in document order, so a missing, added or moved section fails
    // the comparison as surely as a renamed one.
    for (QTextBlock bloc = document->begin(); bloc.isValid(); bloc = bloc.next())
        if (bloc.blockFormat().headingLevel() == 2)
            titres.append(bloc.text());
    QCOMPARE(titres, sections);

    // What the guide promises must be what Brivelle does.
    const QString tout = document->toPlainText();
    for (const char* fait :
         {"@lst_c.doc", "@maj_bas.dat", "brivelle.ini", "1er janvier 1980 à 0 h", "Oui", "Non",
          "Ancien format de date de mise à jour. Le format sera converti.", "Pages modifiées seulement",
          "Marquer les changements", "Table des matières", ".brivelle-impressions",
          "$XDG_CONFIG_HOME/brivelle/brivelle.ini", "brivelle config", "brivelle imprime", "--changements"})
        QVERIFY2(tout.contains(QString::fromUtf8(fait)), fait);
}

// The guide sends the user to the main window's catch-up command by its caption and its shortcut.
void TestAide::guide_nommeLeRattrapageCommeLaFenetrePrincipale() {
    LecteursTemporaires lecteurs;
    RapporteurEssai rapporteur;
    // An empty list of keys still writes the file, with its section line alone.
    ecritConfiguration(lecteurs, {});
    frmMain principale(rapporteur);
    QVERIFY(principale.demarre());
    const auto* rattrapage = principale.findChild<QAction*>(QStringLiteral("actImprimeNonImprimes"));
    QVERIFY(rattrapage);
    // Checked first because contains() is true for an empty string: without a shortcut, the last
    // check would pass on any text.
    QVERIFY(!rattrapage->shortcut().isEmpty());

    frmAide aide;
    const QString tout = aide.findChild<QTextBrowser*>(QStringLiteral("RichTextBox1"))->toPlainText();
    QVERIFY2(tout.contains(rattrapage->text()), qPrintable(rattrapage->text()));
    // The guide must write the shortcut the way the platform shows it, which is the form
    // NativeText gives.
    const QString raccourci = rattrapage->shortcut().toString(QKeySequence::NativeText);
    QVERIFY2(tout.contains(raccourci), qPrintable(raccourci));
}

void TestAide::fenetres_placeesEtFermeesParFermer_data() {
    QTest::addColumn<QString>("nom");
    QTest::addColumn<QString>("titre");
    QTest::addColumn<QRect>("geometrie"); // the height is not checked when it is 0
    QTest::newRow("aide") << QStringLiteral("frmAide") << QStringLiteral("Brivelle (Aide sur le programme)")
                          << QRect(113, 101, 410, 419);
    QTest::newRow("au sujet") << QStringLiteral("frmAuSujet") << QStringLiteral("Au sujet de Brivelle")
                              << QRect(110, 98, 264, 0);
}

void TestAide::fenetres_placeesEtFermeesParFermer() {
    QFETCH(QString, nom);
    QFETCH(QString, titre);
    QFETCH(QRect, geometrie);

    std::unique_ptr<QDialog> fenetre;
    if (nom == QLatin1String("frmAide"))
        fenetre = std::make_unique<frmAide>();
    else
        fenetre = std::make_unique<frmAuSujet>();
    fenetre->show();
    // Position and size are compared once the window is exposed, after the window system has
    // placed it.
    QVERIFY(QTest::qWaitForWindowExposed(fenetre.get()));

    QCOMPARE(fenetre->objectName(), nom);
    QCOMPARE(fenetre->windowTitle(), titre);
    QCOMPARE(fenetre->pos(), geometrie.topLeft());
    QCOMPARE(fenetre->width(), geometrie.width());
    if (geometrie.height() > 0)
        QCOMPARE(fenetre->height(), geometrie.height());
    // Equal minimum and maximum sizes are what makes the window impossible to resize.
    QCOMPARE(fenetre->minimumSize(), fenetre->maximumSize());
    const Qt::WindowFlags drapeaux = fenetre->windowFlags();
    QVERIFY(!(drapeaux & Qt::WindowMinimizeButtonHint));
    QVERIFY(!(drapeaux & Qt::WindowMaximizeButtonHint));
    QVERIFY(!fenetre->isModal());

    auto* fermer = fenetre->findChild<QPushButton*>(QStringLiteral("cmdClose"));
    QVERIFY(fermer);
    QCOMPARE(fermer->text(), QStringLiteral("Fermer"));
    QVERIFY2(fermer->width() >= fermer->sizeHint().width(), "libellé rogné");
    const int centre = fermer->geometry().center().x();
    // Halving in whole pixels can be off by one, so two pixels of play are left: for the about
    // box, 264 wide, the centre may fall from 130 to 134.
    QVERIFY2(qAbs(centre - fenetre->width() / 2) <= 2, "Fermer n'est pas centré");
    // Closing must hide the dialog; fenetre still owns it, so its state can be read afterwards.
    QTest::mouseClick(fermer, Qt::LeftButton);
    QVERIFY(!fenetre->isVisible());
}

void TestAide::auSujet_titreEnGras12Points() {
    frmAuSujet fenetre;
    fenetre.show();
    QVERIFY(QTest::qWaitForWindowExposed(&fenetre));
    QLabel* titre = nullptr;
    // The title is found by its text, not its name; titre stays null when no label matches.
    for (QLabel* label : fenetre.findChildren<QLabel*>())
        if (label->text() == QStringLiteral("Brivelle v 2.0"))
            titre = label;
    QVERIFY(titre);
    // pointSize() is -1 for a font set in pixels, so this also requires a size given in points.
    QCOMPARE(titre->font().pointSize(), 12);
    QVERIFY(titre->font().bold());
    QVERIFY2(titre->width() >= titre->sizeHint().width(), "titre rogné");
    auto* image = fenetre.findChild<QLabel*>(QStringLiteral("Picture1"));
    QVERIFY(image);
    QVERIFY2(!image->pixmap().isNull(), "l'icône du programme manque");
}

// Under the title, in the panel, the licence and the address the build was configured with, a link that opens
// in the browser, whole at every usual size of the font; the window keeps its width.
void TestAide::auSujet_licenceEtSourceSousLeTitre_data() {
    QTest::addColumn<int>("points");
    // 0 stands for the font the application already has; the other rows replace its size.
    QTest::newRow("police habituelle") << 0;
    QTest::newRow("10 points") << 10;
    QTest::newRow("11 points") << 11;
    QTest::newRow("12 points") << 12;
}
void TestAide::auSujet_licenceEtSourceSousLeTitre() {
    QFETCH(int, points);
    const QFont habituelle = QApplication::font();
    QFont police = habituelle;
    if (points > 0)
        police.setPointSize(points);
    // Set before the window is built, so that its layout is made with this font.
    QApplication::setFont(police);
    // A failed QVERIFY returns from the function at once; the guard puts the font back on that way
    // out too, so the following rows and tests don't inherit it.
    const auto retablit = qScopeGuard([&habituelle] { QApplication::setFont(habituelle); });
    frmAuSujet fenetre;
    fenetre.show();
    QVERIFY(QTest::qWaitForWindowExposed(&fenetre));
    auto* titre = fenetre.findChild<QLabel*>(QStringLiteral("lblTitre"));
    auto* licence = fenetre.findChild<QLabel*>(QStringLiteral("lblLicence"));
    auto* source = fenetre.findChild<QLabel*>(QStringLiteral("lblSource"));
    QVERIFY(titre && licence && source);
    QCOMPARE(licence->text(), QStringLiteral("Licence GPL-3.0-or-later"));
    // The labels can have different parents, so their tops are compared in the window's
    // coordinates.
    const auto haut = [&fenetre](const QWidget* label) { return label->mapTo(&fenetre, QPoint()).y(); };
    QVERIFY(haut(licence) >= haut(titre) + titre->height());
    QVERIFY2(licence->width() >= licence->sizeHint().width(), "licence rognée");
    QCOMPARE(licence->parentWidget()->objectName(), QStringLiteral("SSPanel1"));

    const QString adresse = QStringLiteral(BRIVELLE_SITE_WEB);
    // The address is set at build time and may be empty; the label must then be hidden, and the
    // checks on the link don't apply.
    QCOMPARE(source->isVisible(), !adresse.isEmpty());
    if (!adresse.isEmpty()) {
        QVERIFY(haut(source) >= haut(licence) + licence->height());
        QVERIFY2(
            source->text().startsWith(QStringLiteral("Code source\u00a0:<br><a href=\"%1\">").arg(adresse)),
            qPrintable(source->text()));
        // An address of a usual length shows whole, without its scheme.
        QString entiere = adresse;
        entiere.remove(QStringLiteral("https://")).remove(QStringLiteral("http://"));
        if (entiere.endsWith(QLatin1Char('/')))
            entiere.chop(1);
        // Counts what is left without the scheme and the final slash: 30 characters must show
        // whole, while at 31 the visible text is no longer checked. The address is escaped because
        // the label holds HTML.
        if (entiere.size() <= 30)
            QVERIFY2(source->text().contains(QStringLiteral("\">%1</a>").arg(entiere.toHtmlEscaped())),
                     qPrintable(source->text()));
        QVERIFY(source->openExternalLinks());
        QCOMPARE(source->toolTip(), adresse);
        QVERIFY2(source->width() >= source->sizeHint().width(), "adresse rognée");
    }
    // The width expected at every font size is the one in the table of positions above.
    QCOMPARE(fenetre.width(), 264);
}

void TestAide::principale_ouvreChacuneUneFois_data() {
    QTest::addColumn<QString>("bouton");
    QTest::addColumn<QString>("fenetre");
    QTest::newRow("Aide") << "AniPushButtonAide"
                          << "frmAide";
    QTest::newRow("Au sujet") << "AniPushButtonAuSujet"
                              << "frmAuSujet";
}

void TestAide::principale_ouvreChacuneUneFois() {
    QFETCH(QString, bouton);
    QFETCH(QString, fenetre);
    LecteursTemporaires lecteurs;
    RapporteurEssai rapporteur;
    ecritConfiguration(lecteurs, {});
    frmMain principale(rapporteur);
    QVERIFY(principale.demarre());
    principale.show();
    auto* commande = principale.findChild<QToolButton*>(bouton);
    QVERIFY(commande);
    QTest::mouseClick(commande, Qt::LeftButton);
    QTest::mouseClick(commande, Qt::LeftButton);
    // Hidden dialogs count as well, so a second click that built another one would give 2 here.
    // The size is compared before front(), which needs a list that isn't empty.
    const QList<QDialog*> ouvertes = principale.findChildren<QDialog*>(fenetre);
    QCOMPARE(ouvertes.size(), 1);
    QVERIFY(ouvertes.front()->isVisible());
    QVERIFY(!ouvertes.front()->isModal());
    QVERIFY(rapporteur.messages.empty());
}

// Supplies a main with a QApplication; the .moc line after it is needed because a class with
// Q_OBJECT is defined in a .cpp.
QTEST_MAIN(TestAide)
#include "test_aide.moc"
