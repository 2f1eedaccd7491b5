#pragma once

#include "systeme/rapporteur.h"

#include <QString>
#include <QStringList>

#include <vector>

namespace brivelle {

// Records what the core tells the user, in order.
class RapporteurEnregistreur : public Rapporteur {
public:
    struct Message {
        Icone icone;
        QString titre;
        QString texte;
    };

    using Rapporteur::message;
    void message(Icone icone, const QString& titre, const QString& texte) override {
        messages.push_back({icone, titre, texte});
    }
    void pointeurOccupe(bool occupe) override { pointeurs.push_back(occupe); }
    void entreeControle(const QString& entree) override { entrees.append(entree); }

    std::vector<Message> messages;
    std::vector<bool> pointeurs;
    QStringList entrees;
};

} // namespace brivelle
