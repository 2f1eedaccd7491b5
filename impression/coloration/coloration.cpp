// Why not GNU source-highlight: highlighting 120,000 lines of /usr/include headers one line at a time through
// its C++ API (c.lang, a formatter doing nothing; g++ -O2 with `pkg-config --libs source-highlight`, median
// of 5 runs) took 2.6 to 2.8 s, more than a whole print may add, and its state is a stack of shared pointers;
// this engine takes 0.013 s for the same lines as C (0.06 s at worst, as assembler) and its state is a few
// bytes, copied without allocation.
#include "impression/coloration/coloration.h"

#include "impression/coloration/colorationlangages.h"

#include <QChar>

#include <algorithm>

namespace brivelle {

namespace {

// EtatColoration::mode: the region left open (its index + 1) in the low bits, and whether a C preprocessor
// line goes on in the next one.
constexpr std::uint8_t BitsRegion = 0x7F;
constexpr std::uint8_t PreprocesseurContinue = 0x80;
// The regions whose closing text is chosen as they open, kept in EtatColoration::fin; past any region index.
constexpr std::uint8_t ModeChaineBrute = 0x7E;
constexpr std::uint8_t ModeCommentaireDelimite = 0x7D;
// A raw string's delimiter: at most sixteen characters, none of these.
constexpr std::size_t DelimiteurBrutMaximal = EtatColoration::FinMaximale - 2;
constexpr std::u16string_view InterditsDelimiteur = u" ()\\\t\"";

constexpr bool estChiffre(char16_t c, Chiffres chiffres) {
    switch (chiffres) {
    case Chiffres::Decimaux:
        return c >= u'0' && c <= u'9';
    case Chiffres::Hexadecimaux:
        return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F');
    case Chiffres::Binaires:
        return c == u'0' || c == u'1';
    case Chiffres::Octaux:
        return c >= u'0' && c <= u'7';
    }
    return false;
}

constexpr bool estAlphanumerique(char16_t c) {
    return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || c == u'_';
}

constexpr char16_t minuscule(char16_t c) {
    return c >= u'A' && c <= u'Z' ? char16_t(c - u'A' + u'a') : c;
}

// One line's pass over the text: the position moves forward only, every run is emitted once, in order.
class Analyse {
public:
    Analyse(const Langage& langage, QStringView ligne, QList<Segment>& segments)
        : l_(langage), t_(ligne.utf16()), n_(int(ligne.size())), segments_(segments) {}

    EtatColoration execute(EtatColoration etat);

private:
    struct FinRegion {
        int position;
        bool fermee;
    };

    std::uint8_t classe(char16_t c) const { return c < 128 ? l_.classes[c] : 0; }
    bool suiteIdentifiant(char16_t c) const {
        return c < 128 ? (l_.classes[c] & SuiteIdentifiant) != 0 : QChar(c).isLetterOrNumber();
    }
    bool debutIdentifiant(char16_t c) const {
        return c < 128 ? (l_.classes[c] & DebutIdentifiant) != 0 : QChar(c).isLetter();
    }
    bool commence(int i, std::u16string_view texte) const;
    void emet(int debut, int fin, Style style);
    // `profondeur`: the comments of the same kind still open inside this one, in and out.
    FinRegion finRegion(const Region& region, int debut, int& profondeur) const;
    // Just after the first `texte` found from `debut`, case kept; -1 when the line has none.
    int apres(int debut, std::u16string_view texte) const;
    int chaineBrute(int i);
    int commentaireDelimite(int i, int finMot);
    int donnees(int i);
    int finIdentifiant(int debut) const;
    int finNombre(int debut, int longueurPrefixe) const;
    const SorteMot* mot(int debut, int fin) const;
    bool finitParBarre() const;
    // Handles what starts at i in code; the position after it, and the region left open at the line's end if
    // any.
    int lexeme(int i, int& regionOuverte);
    int debutDeLigne(int i);

    const Langage& l_;
    const char16_t* t_;
    int n_;
    QList<Segment>& segments_;
    int preprocesseur_ = -1; // where the preprocessor line starts on this line
    int premier_ = -1;       // where the line's first word starts
    bool numerotee_ = false; // the line starts with a Basic line number
    int profondeur_ = 0;     // of the region left open
    EtatColoration ouverte_; // a region left open with a closing text of its own
};

bool Analyse::commence(int i, std::u16string_view texte) const {
    if (n_ - i < int(texte.size()))
        return false;
    for (std::size_t k = 0; k < texte.size(); ++k) {
        const char16_t c = l_.casseIgnoree ? minuscule(t_[i + k]) : t_[i + k];
        if (c != texte[k])
            return false;
    }
    return true;
}

void Analyse::emet(int debut, int fin, Style style) {
    // On a preprocessor line only comments stand out; the rest is filled in at the end.
    if (fin <= debut || (preprocesseur_ >= 0 && style != Style::Commentaire))
        return;
    if (!segments_.isEmpty()) {
        Segment& dernier = segments_.last();
        if (dernier.style == style && dernier.debut + dernier.longueur == debut) {
            dernier.longueur = fin - dernier.debut;
            return;
        }
    }
    segments_.append(Segment{debut, fin - debut, style});
}

Analyse::FinRegion Analyse::finRegion(const Region& region, int debut, int& profondeur) const {
    if (region.fermant.empty())
        return {n_, false};
    const char16_t premier = region.fermant.front();
    const char16_t ouvrant = region.ouvrant.front();
    for (int k = debut; k < n_;) {
        const char16_t c = t_[k];
        if (c == u'\\' && region.barreOblique) {
            k += 2;
        } else if (c == premier && commence(k, region.fermant)) {
            k += int(region.fermant.size());
            if (profondeur == 0)
                return {k, true};
            --profondeur;
        } else if (region.imbrique && c == ouvrant && commence(k, region.ouvrant)) {
            k += int(region.ouvrant.size());
            profondeur = std::min(profondeur + 1, 255);
        } else {
            ++k;
        }
    }
    return {n_, false};
}

int Analyse::apres(int debut, std::u16string_view texte) const {
    for (int k = debut; k + int(texte.size()) <= n_; ++k)
        if (std::equal(texte.begin(), texte.end(), t_ + k))
            return k + int(texte.size());
    return -1;
}

// R"delim( … )delim", with its prefix u8, u, U or L: neither a backslash nor /* means anything inside it. -1
// when what starts at i is not one.
int Analyse::chaineBrute(int i) {
    int k = i;
    if (t_[k] == u'u' && k + 1 < n_ && t_[k + 1] == u'8')
        k += 2;
    else if (t_[k] == u'u' || t_[k] == u'U' || t_[k] == u'L')
        ++k;
    if (k + 1 >= n_ || t_[k] != u'R' || t_[k + 1] != u'"')
        return -1;
    const int delimiteur = k + 2;
    int parenthese = delimiteur;
    while (parenthese < n_ && parenthese - delimiteur <= int(DelimiteurBrutMaximal) &&
           t_[parenthese] != u'(' && InterditsDelimiteur.find(t_[parenthese]) == std::u16string_view::npos)
        ++parenthese;
    if (parenthese >= n_ || t_[parenthese] != u'(' || parenthese - delimiteur > int(DelimiteurBrutMaximal))
        return -1;
    EtatColoration fin;
    fin.mode = ModeChaineBrute;
    fin.fin[0] = u')';
    std::copy(t_ + delimiteur, t_ + parenthese, fin.fin.begin() + 1);
    fin.longueurFin = std::uint8_t(parenthese - delimiteur + 2);
    fin.fin[fin.longueurFin - 1] = u'"';
    const int ferme = apres(parenthese + 1, std::u16string_view(fin.fin.data(), fin.longueurFin));
    emet(i, ferme < 0 ? n_ : ferme, Style::Chaine);
    if (ferme < 0) {
        ouverte_ = fin;
        return n_;
    }
    return ferme;
}

// MASM's COMMENT c: all is comment up to the end of the line that holds the next c. A COMMENT with nothing
// after it is a word like another.
int Analyse::commentaireDelimite(int i, int finMot) {
    int k = finMot;
    while (k < n_ && t_[k] == u' ')
        ++k;
    if (k >= n_)
        return -1;
    emet(i, n_, Style::Commentaire);
    if (apres(k + 1, std::u16string_view(t_ + k, 1)) < 0) {
        ouverte_.mode = ModeCommentaireDelimite;
        ouverte_.fin[0] = t_[k];
        ouverte_.longueurFin = 1;
    }
    return n_;
}

// Basic's DATA items, up to the ':' that ends the statement: quoted strings stand out, and nothing else is a
// keyword.
int Analyse::donnees(int i) {
    int k = i;
    while (k < n_ && t_[k] != u':') {
        if (t_[k] != u'"') {
            ++k;
            continue;
        }
        const int ferme = apres(k + 1, u"\"");
        const int fin = ferme < 0 ? n_ : ferme;
        emet(k, fin, Style::Chaine);
        k = fin;
    }
    return k;
}

int Analyse::finIdentifiant(int debut) const {
    int j = debut + 1;
    while (j < n_ && suiteIdentifiant(t_[j]))
        ++j;
    return j;
}

// Every number begins with a digit (or its prefix) and runs over letters and digits, which takes in 0x1F,
// 1Fh, 101b, 10UL and 1.5f alike; a sign belongs to it only after a decimal exponent.
int Analyse::finNombre(int debut, int longueurPrefixe) const {
    int j = debut + longueurPrefixe;
    bool decimal = longueurPrefixe == 0;
    bool point = false;
    while (j < n_) {
        const char16_t c = t_[j];
        if (estAlphanumerique(c)) {
            if (decimal && !(c >= u'0' && c <= u'9')) {
                decimal = false;
                if (l_.exposants.find(c) != std::u16string_view::npos && j + 2 < n_ &&
                    (t_[j + 1] == u'+' || t_[j + 1] == u'-') && t_[j + 2] >= u'0' && t_[j + 2] <= u'9') {
                    j += 3;
                    continue;
                }
            }
            ++j;
        } else if (c == u'.' && decimal && !point && !(j + 1 < n_ && t_[j + 1] == u'.')) {
            // 1.5, but not the range 1..10
            point = true;
            ++j;
        } else {
            break;
        }
    }
    if (j < n_ && l_.suffixesType.find(t_[j]) != std::u16string_view::npos)
        ++j;
    return j;
}

const SorteMot* Analyse::mot(int debut, int fin) const {
    const std::size_t longueur = std::size_t(fin - debut);
    char cle[64];
    if (longueur > l_.longueurMaxMot || longueur > sizeof cle)
        return nullptr;
    for (std::size_t k = 0; k < longueur; ++k) {
        const char16_t c = t_[debut + int(k)];
        if (c >= 128)
            return nullptr;
        cle[k] = char(l_.casseIgnoree ? minuscule(c) : c);
    }
    const auto trouve = l_.mots.find(std::string_view(cle, longueur));
    return trouve == l_.mots.end() ? nullptr : &trouve->second;
}

bool Analyse::finitParBarre() const {
    int k = n_;
    while (k > 0 && t_[k - 1] == u' ')
        --k;
    return k > 0 && t_[k - 1] == u'\\';
}

// What only counts first on a line: C's #, Basic's line number, a label.
int Analyse::debutDeLigne(int i) {
    const char16_t c = t_[i];
    if (l_.debutPreprocesseur && c == l_.debutPreprocesseur) {
        preprocesseur_ = i;
        return i + 1;
    }
    if (l_.numerosDeLigne && c >= u'0' && c <= u'9') {
        int j = i + 1;
        while (j < n_ && t_[j] >= u'0' && t_[j] <= u'9')
            ++j;
        emet(i, j, Style::Etiquette);
        numerotee_ = true;
        return j;
    }
    if (l_.etiquettesDeuxPoints && debutIdentifiant(c)) {
        const int j = finIdentifiant(i);
        if (j < n_ && t_[j] == u':' && !mot(i, j)) {
            emet(i, j + 1, Style::Etiquette);
            return j + 1;
        }
    }
    return i;
}

int Analyse::lexeme(int i, int& regionOuverte) {
    const char16_t c = t_[i];
    const std::uint8_t classeC = classe(c);
    if (premier_ < 0)
        premier_ = i;
    if (l_.chainesBrutes && (c == u'R' || c == u'u' || c == u'U' || c == u'L'))
        if (const int fin = chaineBrute(i); fin >= 0)
            return fin;
    if (classeC & DebutRegion) {
        for (std::size_t r = 0; r < l_.regions.size(); ++r) {
            const Region& region = l_.regions[r];
            if (region.mot || region.ouvrant.front() != c || !commence(i, region.ouvrant))
                continue;
            int profondeur = 0;
            const FinRegion fin = finRegion(region, i + int(region.ouvrant.size()), profondeur);
            emet(i, fin.position, region.style);
            if (!fin.fermee) {
                regionOuverte = int(r);
                profondeur_ = profondeur;
            }
            return fin.position;
        }
    }
    if ((classeC & Chiffre) ||
        (c == u'.' && l_.pointDebutNombre && i + 1 < n_ && t_[i + 1] >= u'0' && t_[i + 1] <= u'9')) {
        const int fin = finNombre(i, 0);
        emet(i, fin, Style::Nombre);
        return fin;
    }
    if (classeC & DebutPrefixe) {
        for (const PrefixeNombre& prefixe : l_.prefixes) {
            const int apres = i + int(prefixe.prefixe.size());
            if (commence(i, prefixe.prefixe) && apres < n_ && estChiffre(t_[apres], prefixe.chiffres)) {
                const int fin = finNombre(i, int(prefixe.prefixe.size()));
                emet(i, fin, prefixe.style);
                return fin;
            }
        }
    }
    if (!debutIdentifiant(c))
        return i + 1;
    int fin = finIdentifiant(i);
    // LEFT$ is a keyword, NAME$ a variable; PRINT#1 writes to file 1.
    if (fin < n_ && l_.suffixesType.find(t_[fin]) != std::u16string_view::npos &&
        !(t_[fin] == u'#' && fin + 1 < n_ && t_[fin + 1] >= u'0' && t_[fin + 1] <= u'9'))
        ++fin;
    if (l_.commentaireDelimite && i == premier_ && fin - i == 7 && commence(i, u"comment"))
        if (const int finC = commentaireDelimite(i, fin); finC >= 0)
            return finC;
    const SorteMot* sorte = mot(i, fin);
    // Classic Basic reads REM wherever it starts a word: 10 REMARQUE is a remark.
    if (!sorte && l_.remColleNumerote && numerotee_ && fin - i > 3)
        if (const SorteMot* rem = mot(i, i + 3); rem && rem->region >= 0)
            sorte = rem;
    if (!sorte)
        return fin;
    if (sorte->region < 0) {
        emet(i, fin, sorte->style);
        return sorte->donnees ? donnees(fin) : fin;
    }
    // REM, a word only when nothing glued to it
    const Region& region = l_.regions[std::size_t(sorte->region)];
    int profondeur = 0;
    const FinRegion finR = finRegion(region, fin, profondeur);
    emet(i, finR.position, region.style);
    if (!finR.fermee)
        regionOuverte = sorte->region;
    return finR.position;
}

EtatColoration Analyse::execute(EtatColoration etat) {
    int regionOuverte = -1;
    int i = 0;
    const std::uint8_t modeHerite = etat.mode & BitsRegion;
    const int regionHeritee = modeHerite - 1;
    if (l_.debutPreprocesseur && (etat.mode & PreprocesseurContinue))
        preprocesseur_ = 0;
    bool debut = preprocesseur_ < 0;
    // Only a state this language can leave is taken up; any other counts as a fresh one.
    const Region* region = regionHeritee >= 0 && regionHeritee < int(l_.regions.size())
                               ? &l_.regions[std::size_t(regionHeritee)]
                               : nullptr;
    // A closing text longer than any region chooses is not one this language left.
    const std::u16string_view finHeritee(etat.fin.data(),
                                         etat.longueurFin <= etat.fin.size() ? etat.longueurFin : 0);
    const auto resteOuverte = [&](std::uint8_t mode) {
        ouverte_.mode = mode;
        ouverte_.longueurFin = std::uint8_t(finHeritee.size());
        std::copy(finHeritee.begin(), finHeritee.end(), ouverte_.fin.begin());
    };
    if (modeHerite == ModeChaineBrute && l_.chainesBrutes && finHeritee.size() >= 2) {
        const int ferme = apres(0, finHeritee);
        emet(0, ferme < 0 ? n_ : ferme, Style::Chaine);
        if (ferme < 0)
            resteOuverte(ModeChaineBrute);
        i = ferme < 0 ? n_ : ferme;
        debut = false;
    } else if (modeHerite == ModeCommentaireDelimite && l_.commentaireDelimite && finHeritee.size() == 1) {
        // The line that holds the closing character is comment to its end.
        emet(0, n_, Style::Commentaire);
        if (apres(0, finHeritee) < 0)
            resteOuverte(ModeCommentaireDelimite);
        i = n_;
        debut = false;
    } else if (region && (region->multiligne || l_.continuationBarre)) {
        int profondeur = region->imbrique ? etat.profondeur : 0;
        const FinRegion fin = finRegion(*region, 0, profondeur);
        emet(0, fin.position, region->style);
        if (!fin.fermee) {
            regionOuverte = regionHeritee;
            profondeur_ = profondeur;
        }
        i = fin.position;
        debut = false;
    }
    while (i < n_ && regionOuverte < 0) {
        if (t_[i] == u' ') {
            ++i;
            continue;
        }
        if (debut) {
            debut = false;
            const int apres = debutDeLigne(i);
            if (apres != i) {
                i = apres;
                continue;
            }
        }
        i = lexeme(i, regionOuverte);
    }

    if (preprocesseur_ >= 0) {
        // Only comments were kept: the directive fills the gaps between them.
        QList<Segment> commentaires;
        commentaires.swap(segments_);
        int position = preprocesseur_;
        const auto remplit = [&](int jusque) {
            if (jusque > position)
                segments_.append(Segment{position, jusque - position, Style::Preprocesseur});
        };
        for (const Segment& commentaire : commentaires) {
            if (commentaire.debut + commentaire.longueur <= preprocesseur_) {
                segments_.append(commentaire);
                continue;
            }
            remplit(commentaire.debut);
            segments_.append(commentaire);
            position = commentaire.debut + commentaire.longueur;
        }
        remplit(n_);
    }

    const bool barre = l_.continuationBarre && finitParBarre();
    EtatColoration sortie;
    if (ouverte_.mode != 0) {
        sortie = ouverte_;
    } else if (regionOuverte >= 0 && (l_.regions[std::size_t(regionOuverte)].multiligne || barre)) {
        sortie.mode = std::uint8_t(regionOuverte + 1);
        if (l_.regions[std::size_t(regionOuverte)].imbrique)
            sortie.profondeur = std::uint8_t(profondeur_);
    }
    // A comment left open on a directive line keeps the directive going, as the compiler sees it.
    if (preprocesseur_ >= 0 && (barre || sortie.mode != 0))
        sortie.mode |= PreprocesseurContinue;
    return sortie;
}

} // namespace

Coloration::Coloration(TypeSource type) : langage_(langageDe(type)) {}

void Coloration::colore(QStringView ligne, EtatColoration& etat, QList<Segment>& segments) const {
    segments.clear();
    // A kind of source Brivelle does not know prints plain.
    etat = langage_ ? Analyse(*langage_, ligne, segments).execute(etat) : EtatColoration{};
}

} // namespace brivelle
