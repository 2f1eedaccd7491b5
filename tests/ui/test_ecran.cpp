// Every window on a small screen (1366 × 768, and the same at twice the scale), and with a larger font: each
// stays within the screen's available area, title bar and buttons included, each text has its room, and
// each window's keyboard accelerators are its own.

#include "toutesfenetres.h"

#include "fenetrefixe.h"

#include <QAbstractButton>
#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QScreen>
#include <QScrollArea>
#include <QStackedWidget>
#include <QStyle>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>

#include <map>
#include <optional>

using namespace brivelle;

namespace {

// The screen the test runs on, when ctest gives one: "1366x768".
std::optional<QSize> ecranAttendu() {
    const QStringList cotes = qEnvironmentVariable("BRIVELLE_ECRAN").split(QLatin1Char('x'));
    if (cotes.size() != 2)
        return std::nullopt;
    return QSize(cotes[0].toInt(), cotes[1].toInt());
}

QString decrit(const QRect& r) {
    return QStringLiteral("%1,%2 %3×%4")
        .arg(QString::number(r.x()), QString::number(r.y()), QString::number(r.width()),
             QString::number(r.height()));
}

QString nomDe(const QWidget* controle) {
    if (!controle->objectName().isEmpty())
        return controle->objectName();
    if (const auto* bouton = qobject_cast<const QAbstractButton*>(controle))
        return QStringLiteral("« %1 »").arg(bouton->text());
    return QString::fromLatin1(controle->metaObject()->className());
}

// The control's rectangle on the desktop, cut by every widget it sits in: what of it the user can see.
QRect partieVisible(const QWidget* controle, const QWidget* fenetre) {
    QRect visible(controle->mapToGlobal(QPoint(0, 0)), controle->size());
    for (const QWidget* conteneur = controle->parentWidget();
         conteneur && conteneur != fenetre->parentWidget(); conteneur = conteneur->parentWidget()) {
        visible &= QRect(conteneur->mapToGlobal(QPoint(0, 0)), conteneur->size());
        if (conteneur == fenetre)
            break;
    }
    return visible;
}

// Where the screen is smaller than the window, its content scrolls: a button is reached as the keyboard's
// focus reaches it, the scroll area bringing it into view.
void vientAuxYeux(const QWidget* controle, QWidget* fenetre) {
    for (QWidget* conteneur = controle->parentWidget(); conteneur && conteneur != fenetre;
         conteneur = conteneur->parentWidget()) {
        if (auto* defilement = qobject_cast<QScrollArea*>(conteneur)) {
            defilement->ensureWidgetVisible(const_cast<QWidget*>(controle), 0, 0);
            QApplication::processEvents();
        }
    }
}

bool montre(const QWidget* controle, const QWidget* fenetre) {
    return controle->window() == fenetre && controle->isVisibleTo(fenetre) && !controle->size().isEmpty();
}

// The controls of the window itself, not of the windows it opened.
template <typename Controle> QList<Controle*> controlesDe(QWidget* fenetre) {
    QList<Controle*> siens;
    for (Controle* controle : fenetre->findChildren<Controle*>()) {
        if (controle->window() == fenetre)
            siens.append(controle);
    }
    return siens;
}

// The accelerator of a caption: the letter after a single "&", in upper case.
std::optional<QChar> accelerateur(const QString& texte) {
    for (qsizetype i = 0; i + 1 < texte.size(); ++i) {
        if (texte[i] != QLatin1Char('&'))
            continue;
        if (texte[i + 1] == QLatin1Char('&')) {
            ++i;
            continue;
        }
        return texte[i + 1].toUpper();
    }
    return std::nullopt;
}

// A caption as it is drawn: a single "&" marks the accelerator and is not shown.
QString sansAccelerateur(const QString& texte) {
    QString montre;
    for (qsizetype i = 0; i < texte.size(); ++i) {
        if (texte[i] == QLatin1Char('&') && i + 1 < texte.size())
            ++i;
        montre.append(texte[i]);
    }
    return montre;
}

// The page of a tab widget that holds a control; none for a control seen whatever the tab in front.
const QWidget* pageDe(const QWidget* controle) {
    for (const QWidget* w = controle; w && w->parentWidget(); w = w->parentWidget()) {
        const QWidget* pile = w->parentWidget();
        if (qobject_cast<const QStackedWidget*>(pile) &&
            qobject_cast<const QTabWidget*>(pile->parentWidget()))
            return w;
    }
    return nullptr;
}

// The windows whose place is designed, in twips; the main window is centred instead.
struct PlaceFixe {
    const char* fenetre;
    int gauche;
    int haut;
};
const PlaceFixe PlacesFixes[] = {
    {"frmCopie", 1485, 1470},         {"frmChangeDate", 2040, 1590},
    {"frmConfiguration", 1890, 1230}, {"frmNouveauRepertoire", 1530, 1530},
    {"frmAide", 1695, 1515},          {"frmAuSujet", 1650, 1470},
};

} // namespace

class tst_Ecran : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { policeHabituelle_ = QApplication::font(); }

    void laConfigurationDeLEcranEstCelleDemandee() {
        const std::optional<QSize> attendu = ecranAttendu();
        if (!attendu)
            QSKIP("BRIVELLE_ECRAN n'est pas donné : l'écran est celui de la plate-forme");
        const QScreen* ecran = QGuiApplication::primaryScreen();
        QCOMPARE((QSizeF(ecran->geometry().size()) * ecran->devicePixelRatio()).toSize(), *attendu);
        QCOMPARE(ecran->devicePixelRatio(),
                 qEnvironmentVariable("QT_SCALE_FACTOR", QStringLiteral("1")).toDouble());
    }

    void chaqueFenetreTientDansLEcran_data() {
        QTest::addColumn<qreal>("facteurPolice");
        QTest::newRow("police habituelle") << 1.0;
        QTest::newRow("police 1,25 fois plus grande") << 1.25;
    }
    void chaqueFenetreTientDansLEcran() {
        QFETCH(qreal, facteurPolice);
        QFont police = policeHabituelle_;
        police.setPointSizeF(police.pointSizeF() * facteurPolice);
        QApplication::setFont(police);
        ToutesLesFenetres toutes;
        QVERIFY2(toutes.ouvre(), qPrintable(toutes.raison));
        QCOMPARE(toutes.fenetres().size(), std::size_t(8));

        QStringList fautes;
        for (const auto& [nom, fenetre] : toutes.fenetres()) {
            const QRect zone = fenetre->screen()->availableGeometry();
            const QString lieu = QStringLiteral("%1 (zone %2)").arg(QLatin1String(nom), decrit(zone));
            // A screen of a laptop's size holds every window whole, without scrolling.
            const bool defile = fenetre->findChild<QScrollArea*>(QStringLiteral("defilementFenetre"));
            if (defile && zone.height() >= 700)
                fautes.append(QStringLiteral("%1 : la fenêtre défile").arg(lieu));
            if (!zone.contains(fenetre->frameGeometry()))
                fautes.append(
                    QStringLiteral("%1 : fenêtre en %2").arg(lieu, decrit(fenetre->frameGeometry())));
            parcourtOnglets(fenetre, [&](const QString& onglet) {
                const QString ici = onglet.isEmpty() ? lieu : lieu + QStringLiteral(", onglet ") + onglet;
                for (const QAbstractButton* bouton : controlesDe<QAbstractButton>(fenetre)) {
                    if (!montre(bouton, fenetre) || qobject_cast<const QTabBar*>(bouton->parentWidget()))
                        continue;
                    vientAuxYeux(bouton, fenetre);
                    const QRect entier(bouton->mapToGlobal(QPoint(0, 0)), bouton->size());
                    if (!zone.contains(entier) || partieVisible(bouton, fenetre) != entier)
                        fautes.append(QStringLiteral("%1 : bouton %2 en %3, visible %4")
                                          .arg(ici, nomDe(bouton), decrit(entier),
                                               decrit(partieVisible(bouton, fenetre) & zone)));
                }
                fautes.append(textesCoupes(fenetre, ici));
            });
        }
        QApplication::setFont(policeHabituelle_);
        QVERIFY2(fautes.isEmpty(), qPrintable(fautes.join(QLatin1Char('\n'))));
    }

    // A designed place is kept where the window fits there; the main window is centred on the free area.
    void lesPlacesVouluesSontGardeesQuandEllesTiennent() {
        ToutesLesFenetres toutes;
        QVERIFY2(toutes.ouvre(), qPrintable(toutes.raison));
        std::map<QString, QWidget*> parNom;
        for (const auto& [nom, fenetre] : toutes.fenetres())
            parNom[QLatin1String(nom)] = fenetre;
        for (const PlaceFixe& place : PlacesFixes) {
            QWidget* fenetre = parNom[QLatin1String(place.fenetre)];
            QVERIFY(fenetre);
            const QRect zone = fenetre->screen()->availableGeometry();
            const QRect voulue(QPoint(pixels(place.gauche), pixels(place.haut)),
                               fenetre->frameGeometry().size());
            if (zone.contains(voulue))
                QVERIFY2(fenetre->frameGeometry().topLeft() == voulue.topLeft(),
                         qPrintable(QStringLiteral("%1 en %2 au lieu de %3")
                                        .arg(QLatin1String(place.fenetre), decrit(fenetre->frameGeometry()),
                                             decrit(voulue))));
            else
                QVERIFY(zone.contains(fenetre->frameGeometry()));
        }
        QWidget* principale = parNom[QStringLiteral("frmMain")];
        const QRect zone = principale->screen()->availableGeometry();
        if (principale->frameGeometry().height() < zone.height() &&
            principale->frameGeometry().width() < zone.width())
            QVERIFY2(
                qAbs(principale->frameGeometry().center().x() - zone.center().x()) <= 1 &&
                    qAbs(principale->frameGeometry().center().y() - zone.center().y()) <= 1,
                qPrintable(decrit(principale->frameGeometry()) + QStringLiteral(" dans ") + decrit(zone)));
    }

    // Alt and a letter reach one control of the window in front, whichever tab is in front: the controls of
    // one tab may share a letter with those of another, which are not seen with them, never with one seen
    // beside every tab.
    void chaqueFenetreASesPropresAccelerateurs() {
        ToutesLesFenetres toutes;
        QVERIFY2(toutes.ouvre(), qPrintable(toutes.raison));
        QStringList doublons;
        for (const auto& [nom, fenetre] : toutes.fenetres()) {
            std::map<QChar, QList<std::pair<const QWidget*, QString>>> parLettre;
            const auto note = [&](const QString& texte, const QWidget* controle) {
                if (const std::optional<QChar> lettre = accelerateur(texte))
                    parLettre[*lettre].append({pageDe(controle), nomDe(controle)});
            };
            for (const QAbstractButton* bouton : controlesDe<QAbstractButton>(fenetre))
                note(bouton->text(), bouton);
            for (const QLabel* label : controlesDe<QLabel>(fenetre))
                note(label->text(), label);
            for (const QGroupBox* cadre : controlesDe<QGroupBox>(fenetre))
                note(cadre->title(), cadre);
            for (const QTabBar* barre : controlesDe<QTabBar>(fenetre)) {
                for (int i = 0; i < barre->count(); ++i)
                    note(barre->tabText(i), barre);
            }
            for (const auto& [lettre, controles] : parLettre) {
                for (qsizetype a = 0; a < controles.size(); ++a)
                    for (qsizetype b = a + 1; b < controles.size(); ++b) {
                        const QWidget* pageA = controles[a].first;
                        const QWidget* pageB = controles[b].first;
                        if (!pageA || !pageB || pageA == pageB)
                            doublons.append(QStringLiteral("%1 : Alt+%2 pour %3 et %4")
                                                .arg(QLatin1String(nom), QString(lettre), controles[a].second,
                                                     controles[b].second));
                    }
            }
        }
        QVERIFY2(doublons.isEmpty(), qPrintable(doublons.join(QLatin1Char('\n'))));
    }

private:
    // The captions shown narrower or lower than their text: a label, a button, a frame's title, a tab.
    static QStringList textesCoupes(QWidget* fenetre, const QString& ici) {
        QStringList fautes;
        const auto verifie = [&](const QWidget* controle, const QSize& besoin) {
            if (montre(controle, fenetre) &&
                (controle->width() < besoin.width() || controle->height() < besoin.height()))
                fautes.append(QStringLiteral("%1 : %2 en %3×%4 pour %5×%6 de texte")
                                  .arg(ici, nomDe(controle), QString::number(controle->width()),
                                       QString::number(controle->height()), QString::number(besoin.width()),
                                       QString::number(besoin.height())));
        };
        for (const QAbstractButton* bouton : controlesDe<QAbstractButton>(fenetre)) {
            if (!bouton->text().isEmpty() && !qobject_cast<const QTabBar*>(bouton->parentWidget()))
                verifie(bouton, bouton->minimumSizeHint());
        }
        for (const QLabel* label : controlesDe<QLabel>(fenetre)) {
            if (label->text().isEmpty() || !label->pixmap().isNull())
                continue;
            if (label->wordWrap())
                verifie(label, QSize(0, label->heightForWidth(label->width())));
            else
                verifie(label, label->minimumSizeHint());
        }
        for (const QGroupBox* cadre : controlesDe<QGroupBox>(fenetre)) {
            if (!cadre->title().isEmpty())
                verifie(cadre, QSize(cadre->fontMetrics().horizontalAdvance(cadre->title()), 0));
        }
        for (const QTabBar* barre : controlesDe<QTabBar>(fenetre)) {
            if (!montre(barre, fenetre))
                continue;
            for (int i = 0; i < barre->count(); ++i) {
                // A tab's text with the room the style puts on either side of it, as the bar gives it.
                const int besoin =
                    barre->fontMetrics().horizontalAdvance(sansAccelerateur(barre->tabText(i))) +
                    barre->style()->pixelMetric(QStyle::PM_TabBarTabHSpace, nullptr, barre);
                const QRect onglet = barre->tabRect(i);
                if (!barre->rect().contains(onglet) || onglet.width() < besoin)
                    fautes.append(QStringLiteral("%1 : onglet « %2 » en %3 dans %4×%5 (il lui faut %6)")
                                      .arg(ici, barre->tabText(i), decrit(onglet),
                                           QString::number(barre->width()), QString::number(barre->height()),
                                           QString::number(besoin)));
            }
        }
        return fautes;
    }

    QFont policeHabituelle_;
};

QTEST_MAIN(tst_Ecran)
#include "test_ecran.moc"
