#include "systeme/profil.h"

#include "systeme/fichiers.h"
#include "systeme/windows1252.h"

#include <QStringDecoder>

#include <optional>
#include <vector>

namespace brivelle {

namespace {

// One physical line: its raw bytes (terminator included) and its text, read once.
struct Ligne {
    QByteArray octets;
    QString texte; // without terminator, decoded
};

QString decodeLigne(QByteArrayView octets) {
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString texte = utf8(octets);
    if (!utf8.hasError())
        return texte;
    return depuisWindows1252(octets);
}

bool estBlanc(QChar c) {
    return c == QLatin1Char(' ') || c == QLatin1Char('\t');
}

QStringView sansBlancs(QStringView texte) {
    qsizetype debut = 0;
    qsizetype fin = texte.size();
    while (debut < fin && estBlanc(texte[debut]))
        ++debut;
    while (fin > debut && estBlanc(texte[fin - 1]))
        --fin;
    return texte.mid(debut, fin - debut);
}

std::vector<Ligne> decoupeLignes(const QByteArray& contenu) {
    std::vector<Ligne> lignes;
    qsizetype debut = 0;
    while (debut < contenu.size()) {
        qsizetype fin = contenu.indexOf('\n', debut);
        fin = fin < 0 ? contenu.size() : fin + 1;
        Ligne ligne;
        ligne.octets = contenu.mid(debut, fin - debut);
        QByteArrayView utile(ligne.octets);
        if (utile.endsWith('\n'))
            utile.chop(1);
        if (utile.endsWith('\r'))
            utile.chop(1);
        if (debut == 0 && utile.startsWith("\xEF\xBB\xBF"))
            utile = utile.sliced(3);
        ligne.texte = decodeLigne(utile);
        lignes.push_back(std::move(ligne));
        debut = fin;
    }
    return lignes;
}

// The name of a section header line, if the line is one.
std::optional<QStringView> nomSection(const QString& texte) {
    const QStringView ligne = sansBlancs(texte);
    if (!ligne.startsWith(QLatin1Char('[')))
        return std::nullopt;
    const qsizetype fin = ligne.indexOf(QLatin1Char(']'));
    if (fin < 0)
        return std::nullopt;
    return sansBlancs(ligne.mid(1, fin - 1));
}

struct CleLue {
    QStringView nom;
    QStringView valeur;
};

std::optional<CleLue> cleDe(const QString& texte) {
    const qsizetype egal = texte.indexOf(QLatin1Char('='));
    if (egal < 0)
        return std::nullopt;
    const QStringView nom = sansBlancs(QStringView(texte).left(egal));
    if (nom.startsWith(QLatin1Char(';')))
        return std::nullopt;
    return CleLue{nom, sansBlancs(QStringView(texte).mid(egal + 1))};
}

bool memeNom(QStringView a, const QString& b) {
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

QByteArray ligneCle(QStringView nom, const QString& valeur) {
    return (nom.toString() + QLatin1Char('=') + valeur).toUtf8() + "\r\n";
}

void ecritUneCle(std::vector<Ligne>& lignes, const QString& section, const QString& cle,
                 const QString& valeur) {
    std::optional<std::size_t> finPremiereSection;
    bool dansSection = false;
    for (std::size_t i = 0; i < lignes.size(); ++i) {
        if (const std::optional<QStringView> nom = nomSection(lignes[i].texte)) {
            if (dansSection && !finPremiereSection)
                finPremiereSection = i;
            dansSection = memeNom(*nom, section);
            continue;
        }
        if (!dansSection)
            continue;
        if (const std::optional<CleLue> lue = cleDe(lignes[i].texte); lue && memeNom(lue->nom, cle)) {
            const QString nomExistant = lue->nom.toString();
            lignes[i].octets = ligneCle(nomExistant, valeur);
            lignes[i].texte = nomExistant + QLatin1Char('=') + valeur;
            return;
        }
    }
    if (dansSection && !finPremiereSection)
        finPremiereSection = lignes.size();

    // A last line without terminator gets one before anything follows it.
    if (!lignes.empty() && !lignes.back().octets.endsWith('\n'))
        lignes.back().octets.append(lignes.back().octets.endsWith('\r') ? "\n" : "\r\n");
    if (!finPremiereSection) {
        const QString entete = QLatin1Char('[') + section + QLatin1Char(']');
        lignes.push_back({entete.toUtf8() + "\r\n", entete});
        finPremiereSection = lignes.size();
    }
    // Appended after the section's last key, ahead of the blank lines that separate it from the next one.
    std::size_t position = *finPremiereSection;
    while (position > 0 && sansBlancs(lignes[position - 1].texte).isEmpty() &&
           !nomSection(lignes[position - 1].texte))
        --position;
    lignes.insert(lignes.begin() + std::ptrdiff_t(position),
                  Ligne{ligneCle(cle, valeur), cle + QLatin1Char('=') + valeur});
}

bool estBlancOctet(char c) {
    return c == ' ' || c == '\t';
}

bool ascii(QByteArrayView octets) {
    for (const char c : octets) {
        if (static_cast<unsigned char>(c) >= 0x80)
            return false;
    }
    return true;
}

// Whether a name whose first byte is this ASCII character may match the key ignoring case. Only the Kelvin
// sign and the long s fold to an ASCII letter (k and s): for any other ASCII first letter of a key, the name
// must start with that letter, in either case, whatever its other bytes.
bool premierOctetConvient(char octet, const QString& cle) {
    if (cle.isEmpty())
        return false;
    const char16_t premier = cle.front().toCaseFolded().unicode();
    if (premier >= 0x80 || premier == u'k' || premier == u's')
        return true;
    return QChar::toCaseFolded(char16_t(static_cast<unsigned char>(octet))) == premier;
}

// The length in UTF-16 units of bytes read as UTF-8, when they are valid: one per byte that does not
// continue a sequence, two for a character beyond the first 65 536.
qsizetype longueurUtf8(QByteArrayView octets) {
    qsizetype longueur = 0;
    for (const char c : octets) {
        const auto octet = static_cast<unsigned char>(c);
        if ((octet & 0xC0) != 0x80)
            longueur += octet >= 0xF0 ? 2 : 1;
    }
    return longueur;
}

// Whether the key name of a line, still in bytes, may be one of those asked. A name in ASCII reads the same
// in UTF-8 and in Windows-1252, and is compared as it stands. Any other is decoded with its line first,
// unless its first byte or its length, read either way, already rules every key out.
bool peutEtreCle(QByteArrayView nom, const QStringList& cles) {
    while (!nom.isEmpty() && estBlancOctet(nom.front()))
        nom = nom.sliced(1);
    while (!nom.isEmpty() && estBlancOctet(nom.back()))
        nom.chop(1);
    if (!ascii(nom)) {
        const qsizetype enUtf8 = longueurUtf8(nom);
        const bool premierAscii = static_cast<unsigned char>(nom.front()) < 0x80;
        for (const QString& cle : cles) {
            if ((cle.size() == enUtf8 || cle.size() == nom.size()) &&
                (!premierAscii || premierOctetConvient(nom.front(), cle)))
                return true;
        }
        return false;
    }
    const QLatin1StringView latin1(nom.data(), nom.size());
    for (const QString& cle : cles) {
        if (cle.size() == latin1.size() && cle.compare(latin1, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

} // namespace

QList<std::optional<QString>> litClesProfilTexte(const QByteArray& contenu, const QString& section,
                                                 const QStringList& cles) {
    QList<std::optional<QString>> valeurs(cles.size());
    qsizetype restantes = cles.size();
    bool dansSection = false;
    // Line by line over the bytes, without copying them: only section headers and the lines whose key
    // may be asked for are decoded, so that a file of other keys costs one pass and no memory.
    qsizetype debut = 0;
    while (debut < contenu.size() && restantes > 0) {
        const qsizetype finLigne = contenu.indexOf('\n', debut);
        QByteArrayView utile(contenu.constData() + debut, (finLigne < 0 ? contenu.size() : finLigne) - debut);
        if (utile.endsWith('\r'))
            utile.chop(1);
        if (debut == 0 && utile.startsWith("\xEF\xBB\xBF"))
            utile = utile.sliced(3);
        debut = finLigne < 0 ? contenu.size() : finLigne + 1;

        // The decoder drops a byte order mark at the start of any line: the bytes are looked at without it.
        QByteArrayView vue = utile;
        if (vue.startsWith("\xEF\xBB\xBF"))
            vue = vue.sliced(3);
        qsizetype premier = 0;
        while (premier < vue.size() && estBlancOctet(vue[premier]))
            ++premier;
        std::optional<QString> texte;
        if (premier < vue.size() && vue[premier] == '[') {
            texte = decodeLigne(utile);
            if (const std::optional<QStringView> nom = nomSection(*texte)) {
                dansSection = memeNom(*nom, section);
                continue;
            }
        }
        if (!dansSection)
            continue;
        const qsizetype egal = vue.indexOf('=');
        if (egal < 0 || !peutEtreCle(vue.first(egal), cles))
            continue;
        if (!texte)
            texte = decodeLigne(utile);
        const std::optional<CleLue> lue = cleDe(*texte);
        if (!lue)
            continue;
        for (qsizetype k = 0; k < cles.size(); ++k) {
            if (!valeurs[k] && memeNom(lue->nom, cles[k])) {
                valeurs[k] = lue->valeur.toString();
                --restantes;
            }
        }
    }
    return valeurs;
}

QString litCleProfilTexte(const QByteArray& contenu, const QString& section, const QString& cle,
                          const QString& defaut) {
    return litClesProfilTexte(contenu, section, {cle}).front().value_or(defaut);
}

QByteArray ecritClesProfilTexte(const QByteArray& contenu, const QString& section, const ClesProfil& cles) {
    std::vector<Ligne> lignes = decoupeLignes(contenu);
    for (const auto& [cle, valeur] : cles)
        ecritUneCle(lignes, section, cle, valeur);
    QByteArray resultat;
    resultat.reserve(contenu.size() + 64 * cles.size());
    for (const Ligne& ligne : lignes)
        resultat.append(ligne.octets);
    return resultat;
}

QString litCleProfil(const QString& fichier, const QString& section, const QString& cle,
                     const QString& defaut) {
    const Valeur<QByteArray> contenu = litFichier(fichier);
    if (!contenu)
        return defaut;
    return litCleProfilTexte(*contenu, section, cle, defaut);
}

std::optional<ValeurImpossible> valeurImpossible(const QString& valeur) {
    std::optional<ValeurImpossible> defaut;
    for (qsizetype i = 0; i < valeur.size(); ++i) {
        const QChar c = valeur.at(i);
        if (c == QLatin1Char('\n') || c == QLatin1Char('\r'))
            return ValeurImpossible::SautDeLigne;
        if (c.isHighSurrogate() && i + 1 < valeur.size() && valeur.at(i + 1).isLowSurrogate()) {
            ++i;
            continue;
        }
        if (c.isSurrogate() && !defaut)
            defaut = c.unicode() == 0xDC5C ? ValeurImpossible::BarreObliqueDansUnNom
                                           : ValeurImpossible::PasDuTexte;
    }
    return defaut;
}

Resultat ecritClesProfil(const QString& fichier, const QString& section, const ClesProfil& cles) {
    for (const auto& [cle, valeur] : cles) {
        if (const std::optional<ValeurImpossible> defaut = valeurImpossible(valeur)) {
            const QString pourquoi =
                *defaut == ValeurImpossible::SautDeLigne ? QStringLiteral("contient un saut de ligne")
                : *defaut == ValeurImpossible::PasDuTexte
                    ? QStringLiteral("contient des octets qui ne sont pas du texte UTF-8")
                    : QStringLiteral("contient une barre oblique inverse dans un nom");
            return Resultat::echec(QStringLiteral("La valeur de la clé « %1 » %2 : le fichier de réglages ne "
                                                  "peut pas la garder telle quelle, rien n'a été écrit.")
                                       .arg(cle, pourquoi));
        }
    }
    // An existing file that cannot be read is never replaced by a file holding only these keys.
    QByteArray ancien;
    if (infoFichier(fichier)) {
        Valeur<QByteArray> contenu = litFichier(fichier);
        if (!contenu)
            return Resultat::echec(contenu.raison());
        ancien = *std::move(contenu);
    }
    return ecritFichier(fichier, ecritClesProfilTexte(ancien, section, cles));
}

Resultat ecritCleProfil(const QString& fichier, const QString& section, const QString& cle,
                        const QString& valeur) {
    return ecritClesProfil(fichier, section, {{cle, valeur}});
}

} // namespace brivelle
