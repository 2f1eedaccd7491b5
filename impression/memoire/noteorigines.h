#pragma once

#include "systeme/resultat.h"

#include <QByteArray>
#include <QString>

#include <map>

namespace brivelle {

// The note ".origines" of a copy directory's store: for each file the copy runs put there, the source
// directory it came from (the last run's for that name). A print that is not told where its files come from
// compares each with the binder of its own source directory this way. Anyone who can write where the copies
// land may have written one: it is read as a format from outside, and only a note whose every field has the
// form a copy run gives it is one.
struct NoteOrigines {
    // By name in the copy directory (its own bytes), the source directory in drive form.
    std::map<QByteArray, QString> sources;

    QByteArray enTexte() const;
    // The note, or why the text is none (in French, to follow « elle » : the note).
    static Valeur<NoteOrigines> lit(const QByteArray& texte);
    bool operator==(const NoteOrigines&) const = default;
};

// Whether a text is a source directory as a copy run names one: a drive letter, ":\", then no control
// character (a page header shows it on one line).
bool SourceLisible(const QString& source);

} // namespace brivelle
