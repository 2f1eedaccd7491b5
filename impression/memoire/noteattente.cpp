/*
 * Turns a NoteAttente into lines of text and back. Writing checks nothing; reading walks the lines
 * in the fixed order they were written and stops at the first that does not fit, with a French
 * reason in place of a note. Names and servers travel in hexadecimal, so that a space or a line
 * feed in them cannot break a line apart. The helpers for keys, hexadecimal and folder names hold
 * no state.
 */
#include "impression/memoire/noteattente.h"

#include <QList>
#include <QSet>

#include <climits>
#include <optional>

namespace brivelle {

namespace {

const QByteArray EnTete = "brivelle-attente 1";

// A number as a print writes it: digits only, no sign, no leading zero; nothing for anything else or a
// number out of range.
std::optional<qint64> nombre(QByteArrayView texte, qint64 maximum) {
    // 19 digits are as many as the largest qint64 has. "0" alone passes, "07" does not, so a
    // number has one spelling only.
    if (texte.isEmpty() || texte.size() > 19 || (texte.size() > 1 && texte.front() == '0'))
        return std::nullopt;
    qint64 valeur = 0;
    for (const char c : texte) {
        // Tested before the multiplication, so valeur never passes maximum nor overflows. With a
        // maximum of 25 and valeur at 2, a '5' gives (25 - 5) / 10 = 2 and passes; a '6' gives 19
        // / 10 = 1 and is refused.
        if (c < '0' || c > '9' || valeur > (maximum - (c - '0')) / 10)
            return std::nullopt;
        valeur = valeur * 10 + (c - '0');
    }
    return valeur;
}

Resultat refus(const QString& raison) {
    return Resultat::echec(raison);
}

} // namespace

std::optional<QByteArray> ChampHexadecimal(QByteArrayView texte) {
    if (texte.size() % 2 != 0)
        return std::nullopt;
    // fromHex skips characters that are not hexadecimal instead of failing, so they must be
    // refused here. An empty text passes and gives empty bytes: callers that need a name test for
    // that themselves.
    for (const char c : texte)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f')))
            return std::nullopt;
    return QByteArray::fromHex(texte.toByteArray());
}

// The result is a view into ligne, valid only as long as its bytes are. "file " gives an empty
// value, "file" and "files x" give nothing.
std::optional<QByteArrayView> ValeurDeLigne(QByteArrayView ligne, QByteArrayView cle) {
    if (ligne.size() <= cle.size() || !ligne.startsWith(cle) || ligne[cle.size()] != ' ')
        return std::nullopt;
    return ligne.sliced(cle.size() + 1);
}

bool NomDansLeDossier(QByteArrayView nom) {
    return !nom.isEmpty() && nom != "." && nom != ".." && !nom.contains('/') && !nom.contains('\0');
}

QByteArray NoteAttente::enTexte() const {
    QByteArray texte = EnTete + '\n' + "file " + file.toUtf8().toHex() + '\n' + "travail " +
                       QByteArray::number(travail) + '\n' + "date " + QByteArray::number(date) + '\n';
    // On a line of its own between the date and the versions: older readers passed over it.
    if (!serveur.isEmpty())
        texte += "serveur " + serveur.toUtf8().toHex() + '\n';
    // The entry's name goes out as it is, so it must hold no space or line feed, or lit refuses
    // the note.
    for (const Version& version : versions)
        texte += "version " + version.nom.toHex() + ' ' + version.fichier + '\n';
    return texte + "fin\n";
}

Valeur<NoteAttente> NoteAttente::lit(const QByteArray& texte) {
    const QList<QByteArray> lignes = texte.split('\n');
    // The closing "fin" and the empty piece after the last LF: a note cut short is no note.
    if (lignes.size() < 6 || lignes[0] != EnTete || lignes[lignes.size() - 2] != "fin" ||
        !lignes.last().isEmpty())
        return refus(QStringLiteral("elle n'a pas la forme d'une note d'impression en attente"));
    NoteAttente note;
    const std::optional<QByteArrayView> file = ValeurDeLigne(lignes[1], "file");
    const std::optional<QByteArray> nomFile = file ? ChampHexadecimal(*file) : std::nullopt;
    if (!nomFile || nomFile->isEmpty())
        return refus(QStringLiteral("elle ne nomme pas d'imprimante"));
    note.file = QString::fromUtf8(*nomFile);
    // fromUtf8 replaces invalid bytes, so only valid UTF-8 comes back the same when encoded again.
    if (note.file.toUtf8() != *nomFile)
        return refus(QStringLiteral("elle ne nomme pas d'imprimante"));
    const std::optional<QByteArrayView> travail = ValeurDeLigne(lignes[2], "travail");
    const std::optional<qint64> numero = travail ? nombre(*travail, INT_MAX) : std::nullopt;
    if (!numero || *numero == 0)
        return refus(QStringLiteral("son numéro de travail n'est pas utilisable"));
    note.travail = int(*numero);
    const std::optional<QByteArrayView> date = ValeurDeLigne(lignes[3], "date");
    const std::optional<qint64> secondes = date ? nombre(*date, qint64(1) << 40) : std::nullopt;
    if (!secondes)
        return refus(QStringLiteral("sa date n'est pas utilisable"));
    note.date = *secondes;
    qsizetype premiere = 4;
    // With six pieces, the fewest allowed, this line is "fin": it matches no key, the loop below
    // does not run, and the note has no versions.
    if (const std::optional<QByteArrayView> serveur = ValeurDeLigne(lignes[4], "serveur")) {
        const std::optional<QByteArray> nom = ChampHexadecimal(*serveur);
        note.serveur = nom ? QString::fromUtf8(*nom) : QString();
        if (!nom || nom->isEmpty() || note.serveur.toUtf8() != *nom)
            return refus(QStringLiteral("elle ne nomme pas de serveur d'impression utilisable"));
        ++premiere;
    }
    QSet<QByteArray> fichiers;
    for (qsizetype i = premiere; i < lignes.size() - 2; ++i) {
        const std::optional<QByteArrayView> champs = ValeurDeLigne(lignes[i], "version");
        // Exactly one space may stand between the two fields: a second one makes a third part, and
        // the line is refused.
        const QList<QByteArray> parties = champs ? champs->toByteArray().split(' ') : QList<QByteArray>();
        const std::optional<QByteArray> nom =
            parties.size() == 2 ? ChampHexadecimal(parties[0]) : std::nullopt;
        if (!nom)
            return refus(QStringLiteral("elle n'a pas la forme d'une note d'impression en attente"));
        const QByteArray& fichier = parties[1];
        // Only entries of ".attente" that a print puts there: a version, never a note or a name of
        // Brivelle's.
        if (!NomDansLeDossier(fichier) || fichier.startsWith('.') || fichier.startsWith("travail-") ||
            fichier.endsWith(".pages") || fichiers.contains(fichier))
            return refus(QStringLiteral("elle nomme « ") + QString::fromUtf8(fichier) +
                         QStringLiteral(" », qui n'est pas une version de ce dossier"));
        if (!NomDansLeDossier(*nom))
            return refus(QStringLiteral("elle nomme « ") + QString::fromUtf8(*nom) +
                         QStringLiteral(" », qui n'est pas un nom de fichier"));
        // Remembered so that a later line cannot claim the same entry.
        fichiers.insert(fichier);
        note.versions.push_back({*nom, fichier});
    }
    return note;
}

} // namespace brivelle
