#pragma once

#include "systeme/resultat.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <optional>
#include <vector>

namespace brivelle {

// The note that a print leaves in ".attente" for a job still at the printer: the queue, the job and its
// server, the date its versions took, and for each version the name it takes in the store and the entry of
// ".attente" that holds it (its map beside it, with ".pages" added). Anyone who can write a file where the
// user's files end up may have written one: it is read as a format from outside, and only a note whose every
// field has the form a print gives it is one.
struct NoteAttente {
    struct Version {
        QByteArray nom;     // in the store
        QByteArray fichier; // in ".attente"
        bool operator==(const Version&) const = default;
    };
    QString file;
    int travail = 0;
    qint64 date = 0;
    // The printing system that took the job, which alone settles it; empty in a note written before notes
    // named their server.
    QString serveur;
    std::vector<Version> versions;

    QByteArray enTexte() const;
    // The note, or why the text is none (in French, to follow « elle » : the note).
    static Valeur<NoteAttente> lit(const QByteArray& texte);
    bool operator==(const NoteAttente&) const = default;
};

// The notes of the store are lines "key value": the value of the line for this key, or nothing.
std::optional<QByteArrayView> ValeurDeLigne(QByteArrayView ligne, QByteArrayView cle);
// Bytes as the store's notes write them: lowercase hexadecimal digits, two to a byte; nothing for any other
// text.
std::optional<QByteArray> ChampHexadecimal(QByteArrayView texte);

// One name of a folder, reached from the folder itself and nowhere else: not empty, no "/", no NUL, neither
// "." nor "..".
bool NomDansLeDossier(QByteArrayView nom);

} // namespace brivelle
