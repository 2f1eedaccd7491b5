/*
 * Gives windows their Enter key and lists their focus outline. An event filter on the window sees
 * Enter once the focused control has let it pass, then clicks the focused button or else the
 * default one; a property set on a control makes the filter stand aside. The outline is drawn by
 * an item delegate over the usual painting.
 */
#include "clavier.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QKeyEvent>
#include <QPainter>
#include <QPointer>
#include <QRadioButton>
#include <QStyledItemDelegate>

namespace brivelle {

namespace {

const char* const ProprieteEntree = "brivelleGardeEntree";

class ToucheEntree : public QObject {
public:
    ToucheEntree(QAbstractButton* bouton, QObject* parent) : QObject(parent), bouton_(bouton) {}

    bool eventFilter(QObject* objet, QEvent* evenement) override {
        if (evenement->type() != QEvent::KeyPress)
            return QObject::eventFilter(objet, evenement);
        const auto* touche = static_cast<QKeyEvent*>(evenement);
        // Enter on the number pad carries KeypadModifier, so it is masked out; Ctrl+Enter still
        // differs from NoModifier and passes through.
        const Qt::KeyboardModifiers autres = touche->modifiers() & ~Qt::KeypadModifier;
        if ((touche->key() != Qt::Key_Return && touche->key() != Qt::Key_Enter) || autres != Qt::NoModifier)
            return false;
        QWidget* focus = QApplication::focusWidget();
        if (focus && focus->property(ProprieteEntree).toBool())
            return false;
        // A focused button is the one Enter presses; a box or an option only says which choice.
        auto* focalise = qobject_cast<QAbstractButton*>(focus);
        if (focalise && !qobject_cast<QCheckBox*>(focalise) && !qobject_cast<QRadioButton*>(focalise)) {
            if (focalise->isEnabled())
                focalise->click();
            // Taken even when the focused button is disabled, so that Enter does not fall through
            // to the default one.
            return true;
        }
        if (bouton_ && bouton_->isEnabled() && bouton_->isVisible())
            bouton_->click();
        return true;
    }

private:
    // The filter lives as long as the window; QPointer turns null if the button goes first.
    QPointer<QAbstractButton> bouton_;
};

class DelegueFocus : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* peintre, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        QStyledItemDelegate::paint(peintre, option, index);
        if (!(option.state & QStyle::State_HasFocus))
            return;
        // The text's colour on the selection: seen on it in a light theme as in a dark one.
        const bool choisi = option.state & QStyle::State_Selected;
        QPen trait(option.palette.color(choisi ? QPalette::HighlightedText : QPalette::Text), 1, Qt::DotLine);
        peintre->save();
        peintre->setPen(trait);
        peintre->setBrush(Qt::NoBrush);
        // A one-pixel pen draws a 100 × 20 rectangle over 101 × 21 pixels; one less each way stays
        // inside the entry.
        peintre->drawRect(option.rect.adjusted(0, 0, -1, -1));
        peintre->restore();
    }
};

} // namespace

void BoutonParDefaut(QWidget* fenetre, QAbstractButton* bouton) {
    fenetre->installEventFilter(new ToucheEntree(bouton, fenetre));
}

void GardeEntree(QWidget* controle) {
    controle->setProperty(ProprieteEntree, true);
}

void MarqueFocus(QAbstractItemView* vue) {
    // A view does not own its delegate; as the view's child it is deleted with it.
    vue->setItemDelegate(new DelegueFocus(vue));
}

} // namespace brivelle
