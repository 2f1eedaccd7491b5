#include "commandes/impressionpdf.h"
#include "commandes/preparationimpression.h"
#include "impression/page/miseenpagefeuille.h"

#include "dates.h"
#include "lecteurstemporaires.h"
#include "textepdf.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>

using namespace brivelle;

namespace {

const QString Copie = QStringLiteral("D:\\COPIE");

// A line longer than the pieces the file is read in, so that its rows are counted across pieces.
constexpr int Geante = 4242;

// A source as a list of lines: each line carries its own id ("ligne 0042"), a few wrap over several rows and
// a few are form feeds, so that pages also break inside lines and at form feeds.
struct Source {
    // Ids stay unique within a source, as numero finds a line by its id.
    std::vector<int> lignes; // ids; 0 is a form feed
    bool crlf = false;

    static Source numerotee(int n) {
        Source source;
        for (int i = 1; i <= n; ++i)
            source.lignes.push_back(i == 150 ? 0 : i);
        return source;
    }
    QByteArray octets() const {
        QByteArray texte;
        for (const int id : lignes) {
            // Id 42 gives "ligne 0042 ;", id 46 (twice 23) gets 170 more letters so that it wraps,
            // and Geante gets 150000.
            if (id == 0)
                texte += '\f';
            else
                texte += "ligne " + QByteArray::number(id).rightJustified(4, '0') +
                         (id == Geante   ? " " + QByteArray(150000, 'g')
                          : id % 23 == 0 ? " " + QByteArray(170, 'w')
                                         : QByteArray(" ;"));
            texte += crlf ? "\r\n" : "\n";
        }
        return texte;
    }
    // The ids in reading order, and the line number (from 1) of each.
    std::vector<int> ids() const {
        std::vector<int> ids;
        for (const int id : lignes)
            if (id != 0)
                ids.push_back(id);
        return ids;
    }
    int numero(int id) const { return int(std::find(lignes.begin(), lignes.end(), id) - lignes.begin()) + 1; }
};

// A sheet in the binder: its text is kept as printed, so old numbers stay on it until the sheet is
// replaced.
struct Feuille {
    QString etiquette;
    QString texte;
};

// One printed page: its label and, for each row that starts a line, the number printed and the line's id.
struct Lu {
    QString etiquette;
    int total = 0;
    std::vector<std::pair<int, int>> lignes;
};

// Only rows with a number followed by "ligne" and four digits are kept. The further rows of a
// wrapped line don't match, so a line that runs over a page break is counted once, on the page
// where it starts.
Lu litPage(const QString& texte) {
    static const QRegularExpression page(QStringLiteral("Page (\\w+) / (\\d+)"));
    static const QRegularExpression rangee(QStringLiteral("^\\s*(\\d+)\\s+ligne (\\d{4})"),
                                           QRegularExpression::MultilineOption);
    Lu lu;
    const QRegularExpressionMatch entete = page.match(texte);
    lu.etiquette = entete.captured(1);
    lu.total = entete.captured(2).toInt();
    for (auto trouve = rangee.globalMatch(texte); trouve.hasNext();) {
        const QRegularExpressionMatch m = trouve.next();
        lu.lignes.emplace_back(m.captured(1).toInt(), m.captured(2).toInt());
    }
    return lu;
}

// A label as the user sorts a binder by hand: its number, then its letters as text.
std::pair<int, QString> ordreNaturel(const QString& etiquette) {
    qsizetype chiffres = 0;
    while (chiffres < etiquette.size() && etiquette[chiffres].isDigit())
        ++chiffres;
    return {etiquette.left(chiffres).toInt(), etiquette.mid(chiffres)};
}

// The labels "3", "3 et 7", "3, 5 et 7" of a sentence.
QStringList etiquettesDe(const QString& liste) {
    static const QRegularExpression separateur(QStringLiteral(",\\s*|\\s+et\\s+"));
    return liste.split(separateur, Qt::SkipEmptyParts);
}

// What the filing-instructions sheets say, read back from their text alone: the instructions as the program
// keeps them, the count of leaves once filed, and whether any row was cut.
struct ConsignesLues {
    bool presentes = false;
    ConsigneClasseur consigne;
    int feuilles = 0;
    bool coupees = false;
};

ConsignesLues litConsignes(const QStringList& pages) {
    ConsignesLues lues;
    QString texte;
    for (const QString& page : pages) {
        if (!page.contains(QStringLiteral("Instructions de classement")))
            continue;
        lues.presentes = true;
        for (const QString& ligne : page.split(QLatin1Char('\n')))
            if (!ligne.contains(QStringLiteral("Instructions de classement")) &&
                !ligne.contains(QStringLiteral("Imprimé le ")))
                texte += ligne + QLatin1Char(' ');
    }
    lues.coupees = texte.contains(QStringLiteral("…"));
    texte = texte.simplified();
    const auto chaque = [&](const char* motif, const std::function<void(const QRegularExpressionMatch&)>& f) {
        const QRegularExpression expression(QString::fromUtf8(motif));
        for (auto trouve = expression.globalMatch(texte); trouve.hasNext();)
            f(trouve.next());
    };
    chaque("— (\\d+) feuilles? dans le classeur",
           [&](const auto& m) { lues.feuilles = m.captured(1).toInt(); });
    chaque("Remplacer (?:la feuille|les feuilles) ([0-9a-z, ]+?)\\.",
           [&](const auto& m) { lues.consigne.remplacees += etiquettesDe(m.captured(1)); });
    chaque("Insérer ([0-9a-z, ]+?) après ([0-9a-z]+)\\.", [&](const auto& m) {
        lues.consigne.inserees.push_back({m.captured(2), etiquettesDe(m.captured(1))});
    });
    chaque("Insérer ([0-9a-z, ]+?) avant la première feuille\\.", [&](const auto& m) {
        lues.consigne.inserees.push_back({QString(), etiquettesDe(m.captured(1))});
    });
    chaque("Retirer (?:la feuille|les feuilles) ([0-9a-z, ]+?)\\.",
           [&](const auto& m) { lues.consigne.retirees += etiquettesDe(m.captured(1)); });
    chaque("Feuille ([0-9a-z]+) : lignes? (\\d+)(?: à (\\d+))? \\((?:(ajouter|retrancher) (\\d+) aux numéros "
           "imprimés|numéros imprimés de nouveau justes[^)]*)\\)\\.",
           [&](const auto& m) {
               const int premiere = m.captured(2).toInt();
               const int derniere = m.captured(3).isEmpty() ? premiere : m.captured(3).toInt();
               const int ajout = m.captured(4).isEmpty()                      ? 0
                                 : m.captured(4) == QStringLiteral("ajouter") ? m.captured(5).toInt()
                                                                              : -m.captured(5).toInt();
               lues.consigne.numeros.push_back({m.captured(1), premiere, derniere, ajout});
           });
    // A file printed whole says so on the sheet, or alone in the job, on its own first page.
    for (const QString& page : pages)
        lues.consigne.reedition =
            lues.consigne.reedition ||
            page.simplified().contains(QStringLiteral("retirer toutes les feuilles de "));
    return lues;
}

// The height of every word of a page of the PDF as pdftotext -bbox places it, in points.
std::vector<double> hauteursDesMots(const QString& pdf, int page) {
    QProcess pdftotext;
    pdftotext.start(QStringLiteral("pdftotext"),
                    {QStringLiteral("-bbox"), QStringLiteral("-f"), QString::number(page),
                     QStringLiteral("-l"), QString::number(page), pdf, QStringLiteral("-")});
    pdftotext.waitForFinished(60000);
    static const QRegularExpression mot(
        QStringLiteral("<word xMin=\"[-\\d.]+\" yMin=\"([-\\d.]+)\" xMax=\"[-\\d.]+\" yMax=\"([-\\d.]+)\""));
    std::vector<double> hauteurs;
    const QString texte = QString::fromUtf8(pdftotext.readAllStandardOutput());
    for (auto trouve = mot.globalMatch(texte); trouve.hasNext();) {
        const QRegularExpressionMatch m = trouve.next();
        hauteurs.push_back(m.captured(2).toDouble() - m.captured(1).toDouble());
    }
    return hauteurs;
}

using Edition = std::function<void(Source&)>;

Edition insere(int avant, int nombre, int premierId) {
    return [=](Source& s) {
        std::vector<int> nouvelles;
        for (int i = 0; i < nombre; ++i)
            nouvelles.push_back(premierId + i);
        s.lignes.insert(s.lignes.begin() + std::min<size_t>(size_t(avant), s.lignes.size()),
                        nouvelles.begin(), nouvelles.end());
    };
}

Edition retire(int de, int nombre) {
    return [=](Source& s) {
        const size_t fin = std::min(s.lignes.size(), size_t(de + nombre));
        s.lignes.erase(s.lignes.begin() + de, s.lignes.begin() + long(fin));
    };
}

Edition change(int ligne, int id) {
    return [=](Source& s) { s.lignes[size_t(ligne)] = id; };
}

Edition deplace(int de, int nombre, int vers) {
    return [=](Source& s) {
        std::vector<int> bloc(s.lignes.begin() + de, s.lignes.begin() + de + nombre);
        s.lignes.erase(s.lignes.begin() + de, s.lignes.begin() + de + nombre);
        s.lignes.insert(s.lignes.begin() + vers, bloc.begin(), bloc.end());
    };
}

// Changes the line endings but no id; the flag stays set for the later editions of the case.
Edition enCrlf() {
    return [](Source& s) { s.crlf = true; };
}

struct CasClasseur {
    const char* nom;
    int lignes;
    std::vector<Edition> editions;
    // Sheets each print may take at most: an edit in place reprints its page only, after its instructions.
    int feuillesAuPlus = 1000;
};

void PrintTo(const CasClasseur& cas, std::ostream* sortie) {
    *sortie << cas.nom;
}

// The user's binder for one file, kept by a model that does only what the paper says: the pages printed, by
// the label in their header, and the filing-instructions sheet read back from the PDF's text. After every
// print it must hold every line of the file once, in order; every number printed on a kept leaf, corrected
// with the pencil as the instructions say, must be the line's number in the file; labels sort by hand with at
// most two letters; and the binder holds no more than 1.25 times the pages of a fresh print.
class ModeleClasseur {
protected:
    void prepare() { lecteurs_.creeRepertoire(Copie); }

    // How the sheets come out: in the job's order, the last first, or two copies one after the other.
    enum class Sortie { DansLOrdre, ALEnvers, DeuxExemplaires };

    // A binder of its own, empty, printed from another copy directory.
    void recommence(const QString& copie, Sortie sortie) {
        copie_ = copie;
        aLEnvers_ = sortie == Sortie::ALEnvers;
        exemplaires_ = sortie == Sortie::DeuxExemplaires ? 2 : 1;
        lecteurs_.creeRepertoire(copie_);
        classeur_.clear();
        ajouts_.clear();
        numeros_.clear();
    }

    struct Impression {
        BilanImpression bilan;
        std::vector<Lu> pages;
        std::vector<QString> textes;
        QStringList tout; // every page of the first copy, instructions included
        QString pdf;
    };

    OptionsImpression options() const {
        OptionsImpression options;
        options.pagesModifieesSeulement = true;
        options.pageCode = pageCode_;
        return options;
    }

    Impression imprime(const QByteArray& octets, int rang) {
        lecteurs_.ecrit(copie_ + QLatin1Char('\\') + nom_, octets,
                        le(2026, 12, 1 + rang % 25, 10, rang / 25));
        const QDateTime instant = le(2026, 12, 1 + rang % 25, 12, rang / 25);
        const auto travail =
            PrepareTravail(copie_, {nom_}, TypeSource::C, options(), MiseEnPageParDefaut(), instant);
        Impression impression;
        impression.pdf = lecteurs_.natif(QStringLiteral("D:\\sortie.pdf"));
        QFile::remove(impression.pdf);
        ChoixFeuilles feuilles;
        feuilles.inverse = aLEnvers_;
        feuilles.copies = exemplaires_;
        impression.bilan =
            ImprimeEnPdf(*travail, impression.pdf, MiseEnPageParDefaut(), QStringLiteral("essai"), feuilles);
        EXPECT_FALSE(impression.bilan.echec);
        EXPECT_TRUE(travail->valideVersions());
        if (impression.bilan.feuilles > 0) {
            const QStringList pages = pagesPdf(impression.pdf);
            // Each copy holds the same sheets; the binder takes the first.
            const qsizetype parExemplaire = pages.size() / exemplaires_;
            EXPECT_EQ(parExemplaire * exemplaires_, pages.size());
            for (int exemplaire = 1; exemplaire < exemplaires_; ++exemplaire)
                EXPECT_EQ(pages.mid(exemplaire * parExemplaire, parExemplaire), pages.first(parExemplaire));
            impression.tout = pages.first(parExemplaire);
            for (const QString& page : impression.tout) {
                if (page.contains(QStringLiteral("Instructions de classement")))
                    continue;
                impression.pages.push_back(litPage(page));
                impression.textes.push_back(page);
            }
        }
        return impression;
    }

    // The pages of a fresh print of the same bytes, planned in a directory that has never printed.
    int pagesNeuves(const QByteArray& octets) {
        const QString neuf = QStringLiteral("D:\\NEUF");
        lecteurs_.creeRepertoire(neuf);
        lecteurs_.ecrit(neuf + QLatin1Char('\\') + nom_, octets, le(2026, 12, 1, 10, 0));
        OptionsImpression entiere = options();
        entiere.pagesModifieesSeulement = false;
        const auto travail = PrepareTravail(neuf, {nom_}, TypeSource::C, entiere, MiseEnPageParDefaut(),
                                            le(2026, 12, 1, 12, 0));
        travail->planifieTout({});
        return travail->pages();
    }

    // The instructions are at the body's size or larger: no word of their sheet is shorter than the words of
    // a page of code.
    void verifieTaille(const Impression& impression) {
        int consignes = 0;
        int code = 0;
        for (qsizetype i = 0; i < impression.tout.size(); ++i)
            (impression.tout[i].contains(QStringLiteral("Instructions de classement")) ? consignes : code) =
                int(i) + 1;
        if (consignes == 0 || code == 0)
            return;
        const std::vector<double> corps = hauteursDesMots(impression.pdf, code);
        const std::vector<double> instructions = hauteursDesMots(impression.pdf, consignes);
        ASSERT_FALSE(corps.empty());
        ASSERT_FALSE(instructions.empty());
        EXPECT_GE(*std::min_element(instructions.begin(), instructions.end()),
                  *std::max_element(corps.begin(), corps.end()) * 0.99);
    }

    // What the paper says to do, done on the model.
    void range(const Impression& impression) {
        std::map<QString, QString> imprimees;
        for (size_t i = 0; i < impression.pages.size(); ++i) {
            const QString& etiquette = impression.pages[i].etiquette;
            ASSERT_FALSE(imprimees.count(etiquette))
                << "page " << etiquette.toStdString() << " printed twice";
            imprimees[etiquette] = impression.textes[i];
        }
        numeros_.clear();
        if (impression.bilan.rienAImprimer) {
            ASSERT_TRUE(imprimees.empty());
            return;
        }
        const ConsignesLues lues = litConsignes(impression.tout);
        EXPECT_FALSE(lues.coupees) << "instructions cut";
        // The paper says all the program knows, and the final message the same.
        ASSERT_EQ(lues.presentes || lues.consigne.reedition, !impression.bilan.consignes.isEmpty());
        if (!impression.bilan.consignes.isEmpty()) {
            const ConsigneClasseur& dite = impression.bilan.consignes[0].consigne;
            EXPECT_EQ(lues.consigne.remplacees, dite.remplacees);
            EXPECT_EQ(lues.consigne.inserees, dite.inserees);
            EXPECT_EQ(lues.consigne.retirees, dite.retirees);
            EXPECT_EQ(lues.consigne.reedition, dite.reedition);
            EXPECT_EQ(lues.consigne.numeros.size(), dite.numeros.size());
            if (exemplaires_ == 1 && !aLEnvers_)
                verifieTaille(impression);
        }
        const auto remplit = [&] {
            classeur_.clear();
            ajouts_.clear();
            for (size_t i = 0; i < impression.pages.size(); ++i)
                classeur_.push_back({impression.pages[i].etiquette, impression.textes[i]});
            // Printed last sheet first, the pile comes out in the file's order once it is turned over.
            if (aLEnvers_)
                std::reverse(classeur_.begin(), classeur_.end());
        };
        if (lues.consigne.reedition) {
            remplit();
            EXPECT_TRUE(!lues.presentes || lues.feuilles == int(classeur_.size()));
            return;
        }
        if (!lues.presentes) {
            ASSERT_TRUE(imprimees.empty() || classeur_.empty());
            remplit();
            return;
        }
        const ConsigneClasseur& consigne = lues.consigne;
        const auto place = [&](const QString& etiquette) {
            return std::find_if(classeur_.begin(), classeur_.end(),
                                [&](const Feuille& f) { return f.etiquette == etiquette; });
        };
        size_t utilisees = 0;
        for (const QString& etiquette : consigne.remplacees) {
            const auto feuille = place(etiquette);
            ASSERT_NE(feuille, classeur_.end()) << etiquette.toStdString();
            ASSERT_TRUE(imprimees.count(etiquette)) << etiquette.toStdString();
            feuille->texte = imprimees[etiquette];
            // A new sheet carries no pencil.
            ajouts_.erase(etiquette);
            ++utilisees;
        }
        for (const auto& [apres, nouvelles] : consigne.inserees) {
            ASSERT_TRUE(apres.isEmpty() || place(apres) != classeur_.end()) << apres.toStdString();
            auto feuille = apres.isEmpty() ? classeur_.begin() : place(apres) + 1;
            for (const QString& etiquette : nouvelles) {
                ASSERT_TRUE(imprimees.count(etiquette)) << etiquette.toStdString();
                ASSERT_EQ(place(etiquette), classeur_.end())
                    << "label " << etiquette.toStdString() << " reused";
                feuille = classeur_.insert(feuille, {etiquette, imprimees[etiquette]}) + 1;
                ++utilisees;
            }
        }
        for (const QString& etiquette : consigne.retirees) {
            const auto feuille = place(etiquette);
            ASSERT_NE(feuille, classeur_.end()) << etiquette.toStdString();
            classeur_.erase(feuille);
            ajouts_.erase(etiquette);
        }
        EXPECT_EQ(utilisees, imprimees.size()) << "every sheet printed has its place";
        EXPECT_EQ(lues.feuilles, int(classeur_.size()));
        // The pencil on the kept leaves, as the instructions say: written, changed, or rubbed out.
        for (const auto& numeros : consigne.numeros) {
            ASSERT_NE(place(numeros.etiquette), classeur_.end()) << numeros.etiquette.toStdString();
            ASSERT_FALSE(imprimees.count(numeros.etiquette));
            ajouts_[numeros.etiquette] = numeros.ajout;
            numeros_[numeros.etiquette] = {numeros.premiere, numeros.derniere};
        }
    }

    // The binder's labels, in its order, sort by hand, and it has not swollen.
    void verifieEtiquettes(const QByteArray& octets) {
        for (size_t i = 0; i < classeur_.size(); ++i) {
            const QString& etiquette = classeur_[i].etiquette;
            EXPECT_LE(ordreNaturel(etiquette).second.size(), 2) << etiquette.toStdString();
            if (i > 0) {
                EXPECT_LT(ordreNaturel(classeur_[i - 1].etiquette), ordreNaturel(etiquette))
                    << classeur_[i - 1].etiquette.toStdString() << " before " << etiquette.toStdString();
            }
        }
        EXPECT_LE(4 * classeur_.size(), 5 * size_t(pagesNeuves(octets))) << "binder swollen";
    }

    // The true number of each line printed on a leaf; on a leaf the instructions named, the lines they said
    // it holds.
    std::vector<std::pair<int, int>> numerosVrais(const Lu& page, const QString& etiquette) {
        const int ajout = ajouts_.count(etiquette) ? ajouts_[etiquette] : 0;
        std::vector<std::pair<int, int>> vrais;
        for (const auto& [numero, id] : page.lignes)
            vrais.emplace_back(numero + ajout, id);
        // The range may also hold a line that prints no number (a form feed), never a line of another leaf.
        if (numeros_.count(etiquette) && !vrais.empty()) {
            const auto [premiere, derniere] = numeros_[etiquette];
            EXPECT_LE(premiere, vrais.front().first) << etiquette.toStdString();
            EXPECT_GE(derniere, vrais.back().first) << etiquette.toStdString();
            EXPECT_LE(derniere - premiere, vrais.back().first - vrais.front().first + 2)
                << etiquette.toStdString();
        }
        return vrais;
    }

    void verifie(const Source& source, const Impression& impression) {
        std::vector<int> lus;
        for (const Feuille& feuille : classeur_) {
            const Lu page = litPage(feuille.texte);
            EXPECT_EQ(page.etiquette, feuille.etiquette);
            for (const auto& [numero, id] : numerosVrais(page, feuille.etiquette)) {
                lus.push_back(id);
                EXPECT_EQ(numero, source.numero(id))
                    << "line " << id << " on page " << feuille.etiquette.toStdString();
            }
        }
        EXPECT_EQ(lus, source.ids());
        for (const Lu& page : impression.pages)
            EXPECT_EQ(page.total, int(classeur_.size())) << "page " << page.etiquette.toStdString();
        verifieEtiquettes(source.octets());
    }

    LecteursTemporaires lecteurs_;
    QString copie_ = Copie;
    QString nom_ = QStringLiteral("a.c");
    PageCode pageCode_ = PageCode::Utf8;
    bool aLEnvers_ = false;
    int exemplaires_ = 1;
    std::vector<Feuille> classeur_;
    std::map<QString, int> ajouts_;                  // pencilled on kept leaves
    std::map<QString, std::pair<int, int>> numeros_; // the lines the last instructions gave a kept leaf
};

class Classeur : public ModeleClasseur, public testing::TestWithParam<CasClasseur> {
protected:
    void SetUp() override { prepare(); }
};

// In the job's order, then drawn sheet by sheet (the last sheet first, or two copies): the same binder.
TEST_P(Classeur, ChaqueLigneUneFoisApresChaqueImpression) {
    const CasClasseur& cas = GetParam();
    const struct {
        const char* nom;
        Sortie sortie;
    } sorties[] = {{"DANS-L-ORDRE", Sortie::DansLOrdre},
                   {"ENVERS", Sortie::ALEnvers},
                   {"DEUX-EXEMPLAIRES", Sortie::DeuxExemplaires}};
    for (const auto& [nom, sortie] : sorties) {
        SCOPED_TRACE(nom);
        recommence(Copie + QLatin1Char('\\') + QLatin1String(nom), sortie);
        Source source = Source::numerotee(cas.lignes);
        const Impression premiere = imprime(source.octets(), 0);
        ASSERT_GT(premiere.pages.size(), 0u);
        range(premiere);
        verifie(source, premiere);
        int rang = 1;
        for (const Edition& edition : cas.editions) {
            SCOPED_TRACE("impression " + std::to_string(rang + 1));
            edition(source);
            const Impression impression = imprime(source.octets(), rang++);
            EXPECT_LE(impression.bilan.feuilles, cas.feuillesAuPlus * exemplaires_);
            range(impression);
            verifie(source, impression);
            if (HasFailure())
                return;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Editions, Classeur,
    testing::Values(
        CasClasseur{"insertion_en_tete", 300, {insere(0, 1, 5000), insere(0, 3, 5100), insere(0, 60, 5200)}},
        CasClasseur{
            "insertion_au_milieu", 300, {insere(9, 1, 5000), insere(150, 5, 5100), insere(100, 20, 5200)}},
        CasClasseur{
            "insertion_a_la_fin", 300, {insere(300, 3, 5000), insere(303, 100, 5100), insere(403, 1, 5300)}},
        CasClasseur{"retrait_d_une_page_entiere", 300, {retire(60, 61), retire(0, 10), retire(150, 30)}},
        CasClasseur{
            "retrait_a_cheval_sur_un_saut_de_page", 300, {retire(50, 20), retire(100, 40), retire(30, 3)}},
        CasClasseur{"bloc_deplace", 300, {deplace(20, 20, 200), deplace(250, 30, 5), deplace(100, 1, 101)}},
        CasClasseur{"une_page_grandit_de_trois_pages",
                    300,
                    {insere(100, 180, 5000), retire(100, 90), insere(5, 1, 6000)}},
        CasClasseur{"fichier_vide", 300, {retire(0, 300), insere(0, 70, 5000), change(3, 6000)}},
        CasClasseur{"crlf_seulement", 300, {enCrlf(), change(200, 6000), insere(120, 2, 5000)}},
        CasClasseur{"changement_sur_place", 300, {change(200, 6000), change(10, 6001), change(299, 6002)}, 2},
        // The same page grows again while the page inserted after it the first time is kept.
        CasClasseur{"une_page_grandit_deux_fois",
                    300,
                    {insere(100, 90, 5000), insere(95, 90, 5200), insere(90, 90, 5400)}},
        // Edits that only take leaves out: the page between two form feeds, then the text after the last.
        CasClasseur{"retrait_de_pages_seulement", 300, {change(100, 0), retire(101, 48), retire(102, 200)}},
        CasClasseur{"ligne_geante",
                    120,
                    {insere(60, 1, Geante), insere(30, 3, 5000), insere(80, 2, 5100), retire(60, 5)}}),
    [](const auto& cas) { return std::string(cas.param.nom); });

} // namespace

namespace {

// Labels between two leaves: numbers where nothing follows, then one letter, then two; nothing where none
// fits with two letters at most, so that the leaf after is reprinted too.
TEST(EtiquettesClasseur, LesPlusCourtesQuiTiennentEntreDeuxFeuilles) {
    const struct {
        const char* apres;
        const char* avant;
        int nombre;
        const char* premiere; // nullptr: they do not fit
        const char* derniere;
    } cas[] = {
        {"7", "", 2, "8", "9"},
        {"", "", 2, "1", "2"},
        {"7", "10", 2, "8", "9"},
        {"7", "8", 3, "7a", "7c"},
        {"7", "9", 27, "7a", "8"},
        {"7a", "7b", 2, "7aa", "7ab"},
        {"7z", "8", 1, "7za", "7za"},
        {"7", "7a", 1, nullptr, nullptr},
        {"7az", "7b", 1, nullptr, nullptr},
        {"", "1", 1, nullptr, nullptr},
        {"", "1a", 1, "1", "1"},
        // 26 labels of one letter and 26 × 26 of two between 7 and 8, no more.
        {"7", "8", 702, "7a", "7zz"},
        {"7", "8", 703, nullptr, nullptr},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(std::string(c.apres) + " .. " + c.avant + " : " + std::to_string(c.nombre));
        const std::optional<QStringList> prises =
            EtiquettesEntre(QString::fromLatin1(c.apres), QString::fromLatin1(c.avant), c.nombre);
        ASSERT_EQ(prises.has_value(), c.premiere != nullptr);
        if (!prises)
            continue;
        ASSERT_EQ(prises->size(), c.nombre);
        EXPECT_EQ(prises->first(), QString::fromLatin1(c.premiere));
        EXPECT_EQ(prises->last(), QString::fromLatin1(c.derniere));
        for (qsizetype i = 1; i < prises->size(); ++i)
            EXPECT_LT(ordreNaturel((*prises)[i - 1]), ordreNaturel((*prises)[i]));
    }
}

// Instructions too long for one sheet go on to the next, numbered, and none is lost or cut: forty files with
// a line changed each.
TEST(InstructionsDeClassement, SuiventSurDAutresFeuilles) {
    LecteursTemporaires lecteurs;
    lecteurs.creeRepertoire(Copie);
    QStringList noms;
    for (int f = 0; f < 40; ++f)
        noms.append(QStringLiteral("f%1.c").arg(f, 2, 10, QLatin1Char('0')));
    OptionsImpression options;
    options.pagesModifieesSeulement = true;
    const QString pdf = lecteurs.natif(QStringLiteral("D:\\sortie.pdf"));
    const auto imprime = [&](int rang) {
        const auto travail = PrepareTravail(Copie, noms, TypeSource::C, options, MiseEnPageParDefaut(),
                                            le(2026, 12, 1 + rang, 12, 0));
        const BilanImpression bilan =
            ImprimeEnPdf(*travail, pdf, MiseEnPageParDefaut(), QStringLiteral("essai"));
        EXPECT_TRUE(travail->valideVersions());
        return bilan;
    };
    Source source = Source::numerotee(300);
    for (const QString& nom : noms)
        lecteurs.ecrit(Copie + QLatin1Char('\\') + nom, source.octets(), le(2026, 12, 1, 10, 0));
    imprime(0);
    change(200, 6000)(source);
    for (const QString& nom : noms)
        lecteurs.ecrit(Copie + QLatin1Char('\\') + nom, source.octets(), le(2026, 12, 2, 10, 0));
    const BilanImpression bilan = imprime(1);
    ASSERT_EQ(bilan.consignes.size(), 40);
    const QStringList pages = pagesPdf(pdf);
    QStringList instructions;
    for (const QString& page : pages)
        if (page.contains(QStringLiteral("Instructions de classement")))
            instructions.append(page);
    ASSERT_GE(instructions.size(), 2);
    EXPECT_EQ(bilan.feuillesConsignes, instructions.size());
    for (qsizetype i = 0; i < instructions.size(); ++i)
        EXPECT_TRUE(
            instructions[i].contains(QStringLiteral("Page %1 / %2").arg(i + 1).arg(instructions.size())));
    const QString texte = instructions.join(QLatin1Char(' ')).simplified();
    EXPECT_FALSE(texte.contains(QStringLiteral("…")));
    for (const ConsigneFichier& consigne : bilan.consignes)
        EXPECT_TRUE(texte.contains(consigne.nom + QStringLiteral(" — ")) && texte.contains(consigne.texte))
            << consigne.nom.toStdString();
    // The sheets come first, then the files' pages.
    EXPECT_TRUE(pages.first().contains(QStringLiteral("Instructions de classement")));
    EXPECT_FALSE(pages[instructions.size()].contains(QStringLiteral("Instructions de classement")));
}

// The real histories beside the repository: successive versions of real files of the four kinds.
QString dossierHistoires() {
    return QStringLiteral(BRIVELLE_HISTOIRES);
}

std::vector<std::string> seriesHistoires() {
    std::vector<std::string> series;
    for (const QString& type :
         QDir(dossierHistoires()).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name))
        for (const QString& fichier : QDir(dossierHistoires() + QLatin1Char('/') + type)
                                          .entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name))
            series.push_back((type + QLatin1Char('/') + fichier).toStdString());
    return series;
}

// The letters and digits of a text, as far as `combien`: what of a line survives any layout of its spaces and
// any decoding of its other bytes.
QByteArray essentiel(QByteArrayView texte, qsizetype combien) {
    QByteArray garde;
    for (const char c : texte) {
        if (garde.size() >= combien)
            break;
        if ((c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'))
            garde += c;
    }
    return garde;
}

// Each row of a printed page that starts a line: its number and its text.
std::vector<std::pair<int, QString>> rangeesNumerotees(const QString& page) {
    static const QRegularExpression rangee(QStringLiteral("^\\s*(\\d+) (.*)$"));
    std::vector<std::pair<int, QString>> rangees;
    const QStringList lignes = page.split(QLatin1Char('\n'));
    // The header and the note row come first, the footer last.
    for (qsizetype i = 2; i + 1 < lignes.size(); ++i) {
        if (lignes[i].contains(QStringLiteral("Imprimé le ")))
            break;
        const QRegularExpressionMatch m = rangee.match(lignes[i]);
        if (m.hasMatch())
            rangees.emplace_back(m.captured(1).toInt(), m.captured(2));
    }
    return rangees;
}

class Histoire : public ModeleClasseur, public testing::TestWithParam<std::string> {
protected:
    void SetUp() override { prepare(); }

    // Every line of the version once, in order, under its true number: the numbers printed and pencilled
    // follow one another, skipping only lines that print no number, and each row begins as its line does.
    void verifieHistoire(const QByteArray& octets) {
        QList<QByteArray> lignes = octets.split('\n');
        if (!lignes.isEmpty() && lignes.last().isEmpty())
            lignes.removeLast();
        int precedent = 0;
        for (const Feuille& feuille : classeur_) {
            const std::vector<std::pair<int, QString>> rangees = rangeesNumerotees(feuille.texte);
            const int ajout = ajouts_.count(feuille.etiquette) ? ajouts_[feuille.etiquette] : 0;
            for (const auto& [imprime, texte] : rangees) {
                const int numero = imprime + ajout;
                ASSERT_GT(numero, precedent) << "leaf " << feuille.etiquette.toStdString();
                ASSERT_LE(numero, lignes.size()) << "leaf " << feuille.etiquette.toStdString();
                for (int sautee = precedent + 1; sautee < numero; ++sautee)
                    EXPECT_TRUE(essentiel(lignes[sautee - 1], 1).isEmpty() ||
                                lignes[sautee - 1].contains('\f'))
                        << "line " << sautee << " missing before leaf " << feuille.etiquette.toStdString();
                const QByteArray ecrit = essentiel(texte.toLatin1(), 8);
                const QByteArray attendu = essentiel(lignes[numero - 1], 8);
                const qsizetype commun = std::min(ecrit.size(), attendu.size());
                EXPECT_EQ(ecrit.left(commun), attendu.left(commun))
                    << "line " << numero << " on leaf " << feuille.etiquette.toStdString();
                precedent = numero;
            }
        }
        for (int reste = precedent + 1; reste <= lignes.size(); ++reste)
            EXPECT_TRUE(essentiel(lignes[reste - 1], 1).isEmpty() || lignes[reste - 1].contains('\f'))
                << "line " << reste << " missing at the end";
        verifieEtiquettes(octets);
    }
};

// Each real series printed version after version, only the changed pages each time, filed by the paper.
TEST_P(Histoire, LeClasseurSuitLePapier) {
    const QString serie = dossierHistoires() + QLatin1Char('/') + QString::fromStdString(GetParam());
    const QStringList versions = QDir(serie).entryList(QDir::Files, QDir::Name);
    ASSERT_GE(versions.size(), 2) << serie.toStdString();
    nom_ = QStringLiteral("source") + versions.first().mid(versions.first().lastIndexOf(QLatin1Char('.')));
    int rang = 0;
    for (const QString& version : versions) {
        SCOPED_TRACE(version.toStdString());
        QFile fichier(serie + QLatin1Char('/') + version);
        ASSERT_TRUE(fichier.open(QIODevice::ReadOnly));
        const QByteArray octets = fichier.readAll();
        const Impression impression = imprime(octets, rang++);
        range(impression);
        verifieHistoire(octets);
        if (HasFailure())
            return;
    }
}

INSTANTIATE_TEST_SUITE_P(Reelles, Histoire, testing::ValuesIn(seriesHistoires()), [](const auto& serie) {
    QString nom = QString::fromStdString(serie.param);
    return nom.replace(QRegularExpression(QStringLiteral("[^A-Za-z0-9]")), QStringLiteral("_")).toStdString();
});
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(Histoire);

} // namespace
