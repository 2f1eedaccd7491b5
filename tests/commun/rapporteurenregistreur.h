#pragma once

#include "operations/bilan.h"
#include "systeme/rapporteur.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

namespace brivelle {

// Records what the core tells the user, in order, and lets a test act while a copy run enters a file in the
// check list (a fault striking mid-run, the user asking it to stop).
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
    void selectionCopie(qsizetype fichiers) override { selections.push_back(fichiers); }
    void fichierCopie(qsizetype rang, const QString& nom, qint64) override {
        const QString entree = EntreeControle(rang, nom);
        entrees.append(entree);
        if (pendantEntree)
            pendantEntree(entree);
    }
    bool arretDemande() override { return arret; }
    bool question(const QString& titre, const QString& texte) override {
        questions.push_back({Icone::Exclamation, titre, texte});
        return reponse;
    }

    std::vector<Message> messages;
    std::vector<bool> pointeurs;
    QStringList entrees;
    std::vector<qsizetype> selections; // told by each copy run that chose files
    std::function<void(const QString&)> pendantEntree;
    bool arret = false; // the user asked the run to stop
    std::vector<Message> questions;
    bool reponse = true; // to every question
};

} // namespace brivelle
