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

} // namespace

QString litCleProfilTexte(const QByteArray& contenu, const QString& section, const QString& cle,
                          const QString& defaut) {
    bool dansSection = false;
    for (const Ligne& ligne : decoupeLignes(contenu)) {
        if (const std::optional<QStringView> nom = nomSection(ligne.texte)) {
            dansSection = memeNom(*nom, section);
            continue;
        }
        if (!dansSection)
            continue;
        if (const std::optional<CleLue> lue = cleDe(ligne.texte); lue && memeNom(lue->nom, cle))
            return lue->valeur.toString();
    }
    return defaut;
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

Resultat ecritClesProfil(const QString& fichier, const QString& section, const ClesProfil& cles) {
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
