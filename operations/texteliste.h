#pragma once

#include "systeme/fichiers.h"

#include <QByteArray>
#include <QString>

namespace brivelle {

// The listing file, line by line, in the system's encoding: a name that is not UTF-8 gives back its own
// bytes. Each line ends with CR LF.
class TexteListe {
public:
    explicit TexteListe(const QString& repertoireSource);
    // Name cut or padded to 30 characters, " .", extension padded to 3, size in 10, date dd/mm/yy hh:mm.
    void ajouteFichier(const QString& nom, const InfoFichier& info);
    // Adds the rule and the total of every line added, and gives the whole text.
    QByteArray termine();

private:
    QByteArray octets_;
    qint64 total_ = 0;
};

// Digits in blocks of three from the right, one space between blocks, right-aligned in the width; a number
// wider than the width is written whole.
QByteArray tailleGroupee(qint64 taille, int largeur);
// Cut to its first characters or padded with spaces to the width. A character is what the reader sees as
// one, so that a cut never splits it; a byte of a name that is not UTF-8 counts as one.
QString ajusteLargeur(const QString& texte, int largeur);
// Padded with spaces to the width, never cut.
QString completeLargeur(const QString& texte, int largeur);

} // namespace brivelle
