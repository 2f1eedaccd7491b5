#pragma once

#include <QPointer>
#include <QWidget>

namespace brivelle {

// Opens a modeless window once: the first call builds it with the factory and shows it; while it is open,
// later calls only bring it to the front, and it keeps what it captured when it opened. The window deletes
// itself when it closes, which empties the pointer, so that the next call builds it afresh.
template <typename Fenetre, typename Fabrique>
Fenetre* ouvreUneFois(QPointer<Fenetre>& fenetre, Fabrique fabrique) {
    if (!fenetre) {
        fenetre = fabrique();
        if (!fenetre)
            return nullptr;
        fenetre->setAttribute(Qt::WA_DeleteOnClose);
    }
    fenetre->show();
    fenetre->raise();
    fenetre->activateWindow();
    return fenetre;
}

} // namespace brivelle
