#include "impression/travail/impression.h"

#include "dates.h"
#include "lecteurstemporaires.h"
#include "textepdf.h"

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

Edition enCrlf() {
    return [](Source& s) { s.crlf = true; };
}

struct CasClasseur {
    const char* nom;
    int lignes;
    std::vector<Edition> editions;
    // Sheets each print may take at most: an edit in place reprints its page only.
    int feuillesAuPlus = 1000;
};

void PrintTo(const CasClasseur& cas, std::ostream* sortie) {
    *sortie << cas.nom;
}

// The user's binder for one file, kept by a model that does only what each print says: after every print of
// the changed pages, it must hold every line of the file once, in order, and every number printed on a kept
// sheet, corrected as the print says, must be the line's number in the file.
class Classeur : public testing::TestWithParam<CasClasseur> {
protected:
    void SetUp() override { lecteurs_.creeRepertoire(Copie); }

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
    }

    struct Impression {
        BilanImpression bilan;
        std::vector<Lu> pages;
        std::vector<QString> textes;
    };

    Impression imprime(const Source& source, int rang) {
        lecteurs_.ecrit(copie_ + QStringLiteral("\\a.c"), source.octets(), le(2026, 12, 1 + rang, 10, 0));
        OptionsImpression options;
        options.pagesModifieesSeulement = true;
        const QDateTime instant = le(2026, 12, 1 + rang, 12, 0);
        const auto travail = PrepareTravail(copie_, {QStringLiteral("a.c")}, TypeSource::C, options,
                                            MiseEnPageParDefaut(), instant);
        const QString pdf = lecteurs_.natif(QStringLiteral("D:\\sortie.pdf"));
        QFile::remove(pdf);
        Impression impression;
        ChoixFeuilles feuilles;
        feuilles.inverse = aLEnvers_;
        feuilles.copies = exemplaires_;
        impression.bilan =
            ImprimeEnPdf(*travail, pdf, MiseEnPageParDefaut(), QStringLiteral("essai"), feuilles);
        EXPECT_FALSE(impression.bilan.echec);
        EXPECT_TRUE(travail->valideVersions());
        if (impression.bilan.feuilles > 0) {
            const QStringList pages = pagesPdf(pdf);
            // Each copy holds the same sheets; the binder takes the first.
            const qsizetype parExemplaire = pages.size() / exemplaires_;
            EXPECT_EQ(parExemplaire * exemplaires_, pages.size());
            for (int exemplaire = 1; exemplaire < exemplaires_; ++exemplaire)
                EXPECT_EQ(pages.mid(exemplaire * parExemplaire, parExemplaire), pages.first(parExemplaire));
            for (const QString& page : pages.first(parExemplaire)) {
                impression.pages.push_back(litPage(page));
                impression.textes.push_back(page);
            }
        }
        return impression;
    }

    // What the print says to do, done on the model.
    void range(const Impression& impression) {
        std::map<QString, QString> imprimees;
        for (size_t i = 0; i < impression.pages.size(); ++i) {
            const QString& etiquette = impression.pages[i].etiquette;
            ASSERT_FALSE(imprimees.count(etiquette))
                << "page " << etiquette.toStdString() << " printed twice";
            imprimees[etiquette] = impression.textes[i];
        }
        if (impression.bilan.rienAImprimer) {
            ASSERT_TRUE(imprimees.empty());
            return;
        }
        ajouts_.clear();
        if (impression.bilan.consignes.isEmpty()) {
            ASSERT_TRUE(imprimees.empty() || classeur_.empty());
            classeur_.clear();
            for (size_t i = 0; i < impression.pages.size(); ++i)
                classeur_.push_back({impression.pages[i].etiquette, impression.textes[i]});
            // Printed last sheet first, the pile comes out in the file's order once it is turned over.
            if (aLEnvers_)
                std::reverse(classeur_.begin(), classeur_.end());
            return;
        }
        ASSERT_EQ(impression.bilan.consignes.size(), 1);
        const ConsigneClasseur& consigne = impression.bilan.consignes[0].consigne;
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
            ++utilisees;
        }
        for (const auto& [apres, nouvelles] : consigne.inserees) {
            auto feuille = place(apres);
            ASSERT_NE(feuille, classeur_.end()) << apres.toStdString();
            for (const QString& etiquette : nouvelles) {
                ASSERT_TRUE(imprimees.count(etiquette)) << etiquette.toStdString();
                ASSERT_EQ(place(etiquette), classeur_.end())
                    << "label " << etiquette.toStdString() << " reused";
                feuille = classeur_.insert(feuille + 1, {etiquette, imprimees[etiquette]});
                ++utilisees;
            }
        }
        for (const QString& etiquette : consigne.retirees) {
            const auto feuille = place(etiquette);
            ASSERT_NE(feuille, classeur_.end()) << etiquette.toStdString();
            classeur_.erase(feuille);
        }
        EXPECT_EQ(utilisees, imprimees.size()) << "every sheet printed has its place";
        // Corrections of the numbers, from one kept page to another in the binder's order.
        for (const auto& decalage : consigne.numeros) {
            const auto de = place(decalage.de);
            const auto a = place(decalage.a);
            ASSERT_NE(de, classeur_.end());
            ASSERT_NE(a, classeur_.end());
            for (auto f = de; f <= a; ++f)
                ajouts_[f->etiquette] = decalage.ajout;
        }
    }

    void verifie(const Source& source, const Impression& impression) {
        std::vector<int> lus;
        for (const Feuille& feuille : classeur_) {
            const Lu page = litPage(feuille.texte);
            EXPECT_EQ(page.etiquette, feuille.etiquette);
            const int ajout = ajouts_.count(feuille.etiquette) ? ajouts_[feuille.etiquette] : 0;
            for (const auto& [numero, id] : page.lignes) {
                lus.push_back(id);
                EXPECT_EQ(numero + ajout, source.numero(id))
                    << "line " << id << " on page " << feuille.etiquette.toStdString();
            }
        }
        EXPECT_EQ(lus, source.ids());
        for (const Lu& page : impression.pages)
            EXPECT_EQ(page.total, int(classeur_.size())) << "page " << page.etiquette.toStdString();
    }

    LecteursTemporaires lecteurs_;
    QString copie_ = Copie;
    bool aLEnvers_ = false;
    int exemplaires_ = 1;
    std::vector<Feuille> classeur_;
    std::map<QString, int> ajouts_;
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
        const Impression premiere = imprime(source, 0);
        ASSERT_GT(premiere.pages.size(), 0u);
        range(premiere);
        verifie(source, premiere);
        int rang = 1;
        for (const Edition& edition : cas.editions) {
            SCOPED_TRACE("impression " + std::to_string(rang + 1));
            edition(source);
            const Impression impression = imprime(source, rang++);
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
        CasClasseur{"changement_sur_place", 300, {change(200, 6000), change(10, 6001), change(299, 6002)}, 1},
        CasClasseur{"ligne_geante",
                    120,
                    {insere(60, 1, Geante), insere(30, 3, 5000), insere(80, 2, 5100), retire(60, 5)}}),
    [](const auto& cas) { return std::string(cas.param.nom); });

} // namespace
