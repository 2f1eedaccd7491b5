/*
 * Blocks in Qt's static open dialog, which offers existing files only, whatever their type.
 */
#include "choixfichier.h"

#include <QFileDialog>

namespace brivelle {

QString ChoixFichierDialogue::choisit(QWidget* parent, const QString& titre, const QString& depart) {
    return QFileDialog::getOpenFileName(parent, titre, depart, QStringLiteral("Tous les fichiers (*)"));
}

} // namespace brivelle
