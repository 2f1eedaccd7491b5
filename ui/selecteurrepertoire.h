#pragma once

#include "systeme/resultat.h"

#include <QChar>
#include <QIcon>
#include <QObject>
#include <QString>

class QComboBox;
class QLineEdit;
class QTreeWidget;
class QTreeWidgetItem;

namespace brivelle {

// A drive list, a directory list and a read-only text that behave as one directory picker.
//
// The window creates and names the three widgets (drvFichierSource, dirFichierSource,
// txtRépertoireSélectionné…) and lays them out as it likes; the picker fills and drives them:
// - the drive list shows every drive of the drive map ("c:", "d:");
// - the directory list shows the path from the root down to the current directory, then its
//   subdirectories sorted; a double-click or Enter on an entry moves there;
// - the text shows the directory list's path after every change, whoever made it.
//
// Picking a drive moves the directory list to that drive's current directory (the one the program last made
// current there, or its root). A drive that is not ready or a directory that has gone never moves the
// picker: it stays where it was, and the reason goes out through echec() so that the window can show it in
// a status line instead of a box per failure. The program's methods return the same reason as well.
class SelecteurRepertoire : public QObject {
    Q_OBJECT
public:
    SelecteurRepertoire(QComboBox* lecteurs, QTreeWidget* repertoires, QLineEdit* texte,
                        QObject* parent = nullptr);

    // As if the user picked that drive. Fails, leaving everything as it was, when the drive is unknown or
    // not ready or its current directory cannot be read. The drive already shown changes nothing.
    Resultat definitLecteur(QChar lettre);
    // Moves the directory list (and the drive list with it) to a drive-form path, absolute or relative to
    // the current directories. Fails, leaving everything as it was, when the directory cannot be read.
    Resultat definitChemin(const QString& chemin);
    // The drive list, then the directory list: where a window positions on a setting. A drive step that
    // fails is ignored; a directory step that fails puts the picker back where it was.
    Resultat positionne(const QString& chemin);

    // The directory list's path, absolute in drive form ("C:\SRC\prog"); empty before the first move.
    QString chemin() const { return chemin_; }
    QChar lecteur() const;
    // Reads the current directory's subdirectories again (one may have been created meanwhile).
    Resultat rafraichit();

signals:
    // After every change of the directory list's path, by the user or by the program.
    void cheminChange(const QString& chemin);
    // A move that the user asked for and that could not be made; the picker stayed where it was.
    void echec(const QString& raison);

private:
    void lecteurChoisi(int index);
    void repertoireActive(QTreeWidgetItem* element);
    Resultat affiche(const QString& cheminAbsolu);
    void selectionneLecteur(QChar lettre);
    void remplitLecteurs();

    QComboBox* lecteurs_;
    QTreeWidget* repertoires_;
    QLineEdit* texte_;
    QString chemin_;
    // Decoded once, not at each directory shown.
    QIcon dossierOuvert_;
    QIcon dossierFerme_;
};

} // namespace brivelle
