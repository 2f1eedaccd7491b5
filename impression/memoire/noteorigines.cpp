#include "impression/memoire/noteorigines.h"

#include "impression/memoire/noteattente.h"

#include <QList>

#include <optional>

namespace brivelle {

namespace {

const QByteArray EnTete = "brivelle-origines 1";

// Bytes as a copy run writes them: lowercase hexadecimal digits, two to a byte, at least one byte.
std::optional<QByteArray> hexadecimal(QByteArrayView texte) {
    if (texte.isEmpty() || texte.size() % 2 != 0)
        return std::nullopt;
    for (const char c : texte)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f')))
            return std::nullopt;
    return QByteArray::fromHex(texte.toByteArray());
}

std::optional<QByteArrayView> valeur(QByteArrayView ligne, QByteArrayView cle) {
    if (ligne.size() <= cle.size() || !ligne.startsWith(cle) || ligne[cle.size()] != ' ')
        return std::nullopt;
    return ligne.sliced(cle.size() + 1);
}

Resultat refus(const QString& raison) {
    return Resultat::echec(raison);
}

} // namespace

bool SourceLisible(const QString& source) {
    if (source.size() < 3 || source.size() > 32767 || !source[0].isLetter() || source[0].unicode() >= 128 ||
        source[1] != QLatin1Char(':') || source[2] != QLatin1Char('\\'))
        return false;
    for (const QChar c : source)
        if (c.unicode() < 0x20 || c.unicode() == 0x7f)
            return false;
    return true;
}

// The names of one source directory follow its line: a directory is written once, however many files came
// from it.
QByteArray NoteOrigines::enTexte() const {
    std::map<QString, QList<QByteArray>> parSource;
    for (const auto& [nom, source] : sources)
        parSource[source].append(nom);
    QByteArray texte = EnTete + '\n';
    for (const auto& [source, noms] : parSource) {
        texte += "origine " + source.toUtf8().toHex() + '\n';
        for (const QByteArray& nom : noms)
            texte += "fichier " + nom.toHex() + '\n';
    }
    return texte + "fin\n";
}

Valeur<NoteOrigines> NoteOrigines::lit(const QByteArray& texte) {
    const QList<QByteArray> lignes = texte.split('\n');
    // The closing "fin" and the empty piece after the last LF: a note cut short is no note.
    if (lignes.size() < 3 || lignes[0] != EnTete || lignes[lignes.size() - 2] != "fin" ||
        !lignes.last().isEmpty())
        return refus(QStringLiteral("elle n'a pas la forme d'une note des origines des copies"));
    NoteOrigines note;
    std::optional<QString> source;
    for (qsizetype i = 1; i < lignes.size() - 2; ++i) {
        if (const std::optional<QByteArrayView> origine = valeur(lignes[i], "origine")) {
            const std::optional<QByteArray> octets = hexadecimal(*origine);
            const QString texteSource = octets ? QString::fromUtf8(*octets) : QString();
            if (!octets || texteSource.toUtf8() != *octets || !SourceLisible(texteSource))
                return refus(QStringLiteral("elle nomme un répertoire source qui n'en est pas un"));
            source = texteSource;
            continue;
        }
        const std::optional<QByteArrayView> fichier = valeur(lignes[i], "fichier");
        const std::optional<QByteArray> nom = fichier ? hexadecimal(*fichier) : std::nullopt;
        if (!nom || !source)
            return refus(QStringLiteral("elle n'a pas la forme d'une note des origines des copies"));
        // A copy run places ordinary files of the directory itself: never a hidden name, the store's own
        // among them, nor one that goes elsewhere (a "\\" would name a folder below, in drive form).
        if (!NomDansLeDossier(*nom) || nom->startsWith('.') || nom->contains('\\') ||
            note.sources.count(*nom) != 0)
            return refus(QStringLiteral("elle nomme « ") + QString::fromUtf8(*nom) +
                         QStringLiteral(" », qui n'est pas un fichier copié de ce dossier"));
        note.sources[*nom] = *source;
    }
    return note;
}

} // namespace brivelle
