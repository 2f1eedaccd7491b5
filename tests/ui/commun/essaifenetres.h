#pragma once

#include "lecteurstemporaires.h"
#include "rapporteurenregistreur.h"

#include <QApplication>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <QWidget>

#include <functional>
#include <vector>

namespace brivelle {

// Records like its parent, and also which windows were on screen when each message came.
class RapporteurEssai : public RapporteurEnregistreur {
public:
    using Rapporteur::message;
    void message(Icone icone, const QString& titre, const QString& texte) override {
        RapporteurEnregistreur::message(icone, titre, texte);
        fenetresVisibles.push_back(nomsFenetresVisibles());
        if (pendantMessage)
            pendantMessage();
    }
    static QStringList nomsFenetresVisibles() {
        QStringList noms;
        for (const QWidget* fenetre : QApplication::topLevelWidgets()) {
            if (fenetre->isVisible())
                noms.append(fenetre->objectName());
        }
        return noms;
    }

    // The object names of the windows on screen when each message came.
    std::vector<QStringList> fenetresVisibles;
    // Called while each message is on screen, to look at the windows then.
    std::function<void()> pendantMessage;
};

// The entry of a directory list that shows this text.
inline QTreeWidgetItem* entree(QTreeWidget* liste, const QString& texte) {
    for (QTreeWidgetItemIterator it(liste); *it; ++it) {
        if ((*it)->text(0) == texte)
            return *it;
    }
    return nullptr;
}

using ClesConfiguration = QList<QPair<QString, QString>>;

// brivelle.ini in the program's directory (C:\BRIVELLE), section "Initialisations", in the system's encoding.
inline void ecritConfiguration(const LecteursTemporaires& lecteurs, const ClesConfiguration& cles) {
    QByteArray contenu = "[Initialisations]\r\n";
    for (const auto& [cle, valeur] : cles)
        contenu += (cle + QLatin1Char('=') + valeur).toUtf8() + "\r\n";
    lecteurs.ecrit(QStringLiteral("C:\\BRIVELLE\\brivelle.ini"), contenu);
}

} // namespace brivelle
