#include "impression/memoire/classeur.h"

#include "impression/memoire/marques.h"

#include <QList>
#include <QRegularExpression>

#include <algorithm>

namespace brivelle {

namespace {

const QByteArray EnTeteTexte = "brivelle-classeur 1";

// Where the lines of the old version went in the new one.
class Correspondance {
public:
    // Only a reference is kept, so the blocks must outlive this object; they must also be in
    // ascending order for the searches below.
    explicit Correspondance(const std::vector<BlocChangement>& blocs) : blocs_(blocs) {}

    // The new line that takes the place of old line `ligne`, and whether that line changed. A line inside a
    // change goes to the same rank inside the new lines, or just after them when there are fewer.
    std::pair<int, bool> ligne(int ligne) const {
        const auto suivant =
            std::upper_bound(blocs_.begin(), blocs_.end(), ligne,
                             [](int l, const BlocChangement& bloc) { return l < bloc.ancienDebut; });
        if (suivant == blocs_.begin())
            return {ligne, false};
        // This is the last block that starts at or before the line. An insertion placed exactly at
        // the line counts, so that line is shifted by it.
        const BlocChangement& bloc = *std::prev(suivant);
        if (ligne < bloc.ancienDebut + bloc.anciennes)
            return {bloc.nouveauDebut + std::min(ligne - bloc.ancienDebut, bloc.nouvelles), true};
        return {ligne + (bloc.nouveauDebut + bloc.nouvelles) - (bloc.ancienDebut + bloc.anciennes), false};
    }

    RepereLigne repere(RepereLigne ancien, int lignesAvant, int lignesMaintenant) const {
        // The end of the old file is not a line to look up; it goes straight to the end of the new
        // one.
        if (ancien.ligne >= lignesAvant)
            return {lignesMaintenant, 0};
        const auto [nouvelle, changee] = ligne(ancien.ligne);
        // A position inside a line means nothing once that line has changed, so the mark falls
        // back to the line's start.
        return {nouvelle, changee ? 0 : ancien.element};
    }

    // Whether a change falls among the rows from `debut` to `fin`: a change of lines that the page holds, or
    // lines inserted between two of its rows or after its last (lines inserted before a page's first line
    // belong to the page before it, except before the file's first).
    bool touche(RepereLigne debut, RepereLigne fin, bool premiere) const {
        const int derniere = fin.element > 0 ? fin.ligne : fin.ligne - 1;
        // Blocks end in order: those that end before the page are passed over.
        const auto premier = std::lower_bound(blocs_.begin(), blocs_.end(), debut.ligne,
                                              [](const BlocChangement& bloc, int l) {
                                                  // An insertion holds no old line but counts as one
                                                  // here, otherwise one placed exactly at the page's
                                                  // first line would be passed over before being
                                                  // examined.
                                                  return bloc.ancienDebut + std::max(bloc.anciennes, 1) <= l;
                                              });
        for (auto bloc = premier; bloc != blocs_.end(); ++bloc) {
            if (bloc->anciennes > 0) {
                if (bloc->ancienDebut <= derniere && bloc->ancienDebut + bloc->anciennes - 1 >= debut.ligne)
                    return true;
            } else if ((premiere ? debut.ligne <= bloc->ancienDebut : debut.ligne < bloc->ancienDebut) &&
                       bloc->ancienDebut <= fin.ligne) {
                return true;
            }
            if (bloc->ancienDebut > fin.ligne)
                break;
        }
        return false;
    }

private:
    const std::vector<BlocChangement>& blocs_;
};

// A label cut in its number and its letters.
struct Etiquette {
    qint64 numero = 0;
    QString lettres;
};

Etiquette coupe(const QString& etiquette) {
    qsizetype chiffres = 0;
    while (chiffres < etiquette.size() && etiquette[chiffres].isDigit())
        ++chiffres;
    return {etiquette.left(chiffres).toLongLong(), etiquette.mid(chiffres)};
}

QString etiquette(qint64 numero, const QString& lettres) {
    return QString::number(numero) + lettres;
}

// Numbers a label may have: a binder of more leaves than this is not kept in part.
constexpr qint64 NumeroMaximal = 999999999;

// "3", "3 et 7", "3, 5 et 7".
QString enumere(const QStringList& elements) {
    // value(0) yields an empty string for an empty list, where last() would not be allowed.
    if (elements.size() <= 1)
        return elements.value(0);
    return elements.sliced(0, elements.size() - 1).join(QStringLiteral(", ")) + QStringLiteral(" et ") +
           elements.last();
}

QString feuilles(const QStringList& etiquettes) {
    return (etiquettes.size() > 1 ? QStringLiteral("les feuilles ") : QStringLiteral("la feuille ")) +
           enumere(etiquettes);
}

} // namespace

// The order of the lines matters, for lit reads the first five by position. The source path is
// written in hexadecimal so that no character in it can break the line structure.
QByteArray PlanClasseur::enTexte() const {
    QByteArray texte = EnTeteTexte + '\n';
    texte += "mise-en-page " + miseEnPage.toUtf8() + '\n';
    texte += "gouttiere " + QByteArray::number(largeurGouttiere) + '\n';
    texte += "version " + version.toUtf8() + '\n';
    texte += "source " + source.toUtf8().toHex() + '\n';
    for (const PageClasseur& page : pages)
        texte += "page " + page.etiquette.toUtf8() + ' ' + QByteArray::number(page.debut.ligne) + ' ' +
                 QByteArray::number(page.debut.element) + ' ' + QByteArray::number(page.decalage) + '\n';
    texte += "fin\n";
    return texte;
}

std::optional<PlanClasseur> PlanClasseur::lit(const QByteArray& texte) {
    const QList<QByteArray> lignes = texte.split('\n');
    // The closing "fin" and the empty piece after the last LF: a map cut short is no map.
    if (lignes.size() < 7 || lignes[0] != EnTeteTexte || lignes[lignes.size() - 2] != "fin" ||
        !lignes.last().isEmpty())
        return std::nullopt;
    const auto valeur = [](const QByteArray& ligne, const QByteArray& cle) -> std::optional<QByteArray> {
        if (!ligne.startsWith(cle + ' '))
            return std::nullopt;
        return ligne.sliced(cle.size() + 1);
    };
    PlanClasseur plan;
    const auto miseEnPage = valeur(lignes[1], "mise-en-page");
    const auto gouttiere = valeur(lignes[2], "gouttiere");
    const auto version = valeur(lignes[3], "version");
    const auto source = valeur(lignes[4], "source");
    bool nombre = false;
    if (!miseEnPage || !gouttiere || !version || !source)
        return std::nullopt;
    plan.source = QString::fromUtf8(QByteArray::fromHex(*source));
    plan.miseEnPage = QString::fromUtf8(*miseEnPage);
    plan.largeurGouttiere = gouttiere->toInt(&nombre);
    plan.version = QString::fromUtf8(*version);
    if (!nombre || plan.largeurGouttiere < 1)
        return std::nullopt;
    // What the pages mean is RefusPlan's to judge, with the version they go with.
    for (qsizetype i = 5; i < lignes.size() - 2; ++i) {
        const auto champs = valeur(lignes[i], "page");
        const QList<QByteArray> parties = champs ? champs->split(' ') : QList<QByteArray>();
        if (parties.size() != 4)
            return std::nullopt;
        PageClasseur page;
        page.etiquette = QString::fromUtf8(parties[0]);
        bool l = false, e = false, d = false;
        page.debut = {parties[1].toInt(&l), parties[2].toInt(&e)};
        page.decalage = parties[3].toInt(&d);
        if (!l || !e || !d)
            return std::nullopt;
        plan.pages.push_back(page);
    }
    if (plan.pages.empty())
        return std::nullopt;
    return plan;
}

bool EtiquetteBienFormee(const QString& etiquette) {
    // A bound on the letters, well above what insertions give, keeps a label short enough to print.
    static const QRegularExpression forme(QStringLiteral("^[1-9][0-9]{0,8}[a-z]{0,8}$"));
    return forme.match(etiquette).hasMatch();
}

std::optional<QString> RefusPlan(const PlanClasseur& plan, const QByteArray& lignes, int gouttiereMax) {
    const auto refus = [](const QString& raison) {
        return std::optional<QString>(QStringLiteral("plan des pages incohérent (") + raison +
                                      QLatin1Char(')'));
    };
    if (plan.largeurGouttiere < 1 || plan.largeurGouttiere > gouttiereMax)
        return refus(QStringLiteral("gouttière de ") + QString::number(plan.largeurGouttiere) +
                     QStringLiteral(" colonnes"));
    if (plan.pages.empty())
        return refus(QStringLiteral("aucune page"));
    const qsizetype nombreLignes = lignes.count('\n');
    QSet<QString> etiquettes;
    // The line that the page before starts in, and where it starts in the text: the pages come in order, so
    // that the text is gone through once.
    int ligne = 0;
    qsizetype debutLigne = 0;
    for (size_t p = 0; p < plan.pages.size(); ++p) {
        const PageClasseur& page = plan.pages[p];
        const QString cite = QStringLiteral("« ") + page.etiquette + QStringLiteral(" »");
        if (!EtiquetteBienFormee(page.etiquette))
            return refus(QStringLiteral("étiquette ") + cite + QStringLiteral(" mal formée"));
        if (etiquettes.contains(page.etiquette))
            return refus(QStringLiteral("étiquette ") + cite + QStringLiteral(" en double"));
        etiquettes.insert(page.etiquette);
        if (p == 0 ? page.debut != RepereLigne{} : !(plan.pages[p - 1].debut < page.debut))
            return refus(QStringLiteral("page ") + cite + QStringLiteral(" hors de son ordre"));
        if (page.decalage < -DecalageMax || page.decalage > DecalageMax)
            return refus(QStringLiteral("numéros de la page ") + cite + QStringLiteral(" impossibles"));
        if (p == 0)
            continue;
        // Inside the version: on one of its lines, and inside that line, which gives at most one row or page
        // break to a byte.
        if (page.debut.ligne >= nombreLignes || page.debut.element < 0)
            return refus(QStringLiteral("page ") + cite + QStringLiteral(" hors du fichier"));
        for (; ligne < page.debut.ligne; ++ligne)
            debutLigne = lignes.indexOf('\n', debutLigne) + 1;
        const qsizetype longueur = lignes.indexOf('\n', debutLigne) - debutLigne;
        if (page.debut.element > longueur)
            return refus(QStringLiteral("page ") + cite + QStringLiteral(" hors du fichier"));
    }
    return std::nullopt;
}

// A page's end and the next page's start are the same old mark converted the same way, so the
// places follow each other without gap or overlap.
std::vector<PlaceClasseur> PlacesDansClasseur(const PlanClasseur& plan,
                                              const std::vector<BlocChangement>& blocs, int lignesAvant,
                                              int lignesMaintenant) {
    const Correspondance correspondance(blocs);
    std::vector<PlaceClasseur> places;
    const int nombre = int(plan.pages.size());
    for (int p = 0; p < nombre; ++p) {
        const RepereLigne debut = plan.pages[size_t(p)].debut;
        const RepereLigne fin =
            p + 1 < nombre ? plan.pages[size_t(p) + 1].debut : RepereLigne{lignesAvant, 0};
        PlaceClasseur place;
        place.page = p;
        // The first page is pinned to the start: converting {0,0} would land after lines inserted
        // at the top, and those would be printed on no page.
        place.debut = p == 0 ? RepereLigne{} : correspondance.repere(debut, lignesAvant, lignesMaintenant);
        place.fin = p + 1 < nombre ? correspondance.repere(fin, lignesAvant, lignesMaintenant) : FinFichier;
        place.changee = correspondance.touche(debut, fin, p == 0);
        if (!place.changee)
            place.decalage = plan.pages[size_t(p)].decalage - (place.debut.ligne - debut.ligne);
        places.push_back(place);
    }
    return places;
}

bool EtiquetteValide(const QString& etiquette) {
    static const QRegularExpression forme(QStringLiteral("^[1-9][0-9]{0,8}[a-z]{0,2}$"));
    return forme.match(etiquette).hasMatch();
}

int CompareEtiquettes(const QString& une, const QString& autre) {
    const Etiquette a = coupe(une);
    const Etiquette b = coupe(autre);
    if (a.numero != b.numero)
        return a.numero < b.numero ? -1 : 1;
    return a.lettres.compare(b.lettres);
}

bool EtiquettesEnOrdre(const std::vector<PageClasseur>& pages) {
    for (size_t i = 0; i < pages.size(); ++i)
        if (!EtiquetteValide(pages[i].etiquette) ||
            (i > 0 && CompareEtiquettes(pages[i - 1].etiquette, pages[i].etiquette) >= 0))
            return false;
    return true;
}

namespace {

// The letters of at most `lettres` letters, in text order ("", "a", "aa", "ab"… "az", "b"…), that come
// after `depuis` (all of them when there is none) and before `jusqua` (when given).
QStringList suitesDeLettres(int lettres, const std::optional<QString>& depuis,
                            const std::optional<QString>& jusqua) {
    QStringList suites;
    const auto ajoute = [&](const QString& l) {
        if ((!depuis || l > *depuis) && (!jusqua || l < *jusqua))
            suites.append(l);
    };
    ajoute(QString());
    for (char c1 = 'a'; lettres >= 1 && c1 <= 'z'; ++c1) {
        const QString un(QLatin1Char{c1});
        ajoute(un);
        for (char c2 = 'a'; lettres >= 2 && c2 <= 'z'; ++c2)
            ajoute(un + QLatin1Char(c2));
    }
    return suites;
}

} // namespace

std::optional<QStringList> EtiquettesEntre(const QString& apres, const QString& avant, int nombre) {
    if (nombre <= 0)
        return QStringList();
    const bool borneBasse = !apres.isEmpty();
    const bool borneHaute = !avant.isEmpty();
    const Etiquette debut = borneBasse ? coupe(apres) : Etiquette{1, QString()};
    const Etiquette fin = borneHaute ? coupe(avant) : Etiquette{NumeroMaximal, QString()};
    for (int lettres = 0; lettres <= 2; ++lettres) {
        QStringList prises;
        for (qint64 numero = debut.numero; numero <= fin.numero && prises.size() < nombre; ++numero) {
            // Past the last leaf every number is free: no need to walk them one by one.
            if (lettres == 0 && !borneHaute && numero > debut.numero) {
                while (prises.size() < nombre && numero <= NumeroMaximal)
                    prises.append(QString::number(numero++));
                break;
            }
            const std::optional<QString> depuis =
                borneBasse && numero == debut.numero ? std::optional(debut.lettres) : std::nullopt;
            const std::optional<QString> jusqua =
                borneHaute && numero == fin.numero ? std::optional(fin.lettres) : std::nullopt;
            for (const QString& l : suitesDeLettres(lettres, depuis, jusqua)) {
                prises.append(etiquette(numero, l));
                if (prises.size() == nombre)
                    break;
            }
        }
        if (prises.size() >= nombre)
            return prises;
    }
    return std::nullopt;
}

QStringList ConsigneClasseur::lignes(const QString& nom) const {
    QStringList lignes;
    if (reedition) {
        lignes.append(QStringLiteral("Réimprimé en entier : retirer toutes les feuilles de ") + nom +
                      QStringLiteral(", puis classer les ") + QString::number(feuillesReeditees) +
                      QStringLiteral(" feuilles imprimées (") + raisonReedition + QStringLiteral(")."));
        if (feuillesReeditees == 1)
            lignes.last().replace(QStringLiteral("les 1 feuilles imprimées"),
                                  QStringLiteral("la feuille imprimée"));
        return lignes;
    }
    if (!remplacees.isEmpty())
        lignes.append(QStringLiteral("Remplacer ") + feuilles(remplacees) + QLatin1Char('.'));
    for (const auto& [apres, nouvelles] : inserees)
        lignes.append(QStringLiteral("Insérer ") + enumere(nouvelles) +
                      (apres.isEmpty() ? QStringLiteral(" avant la première feuille")
                                       : QStringLiteral(" après ") + apres) +
                      QLatin1Char('.'));
    if (!retirees.isEmpty())
        lignes.append(QStringLiteral("Retirer ") + feuilles(retirees) + QLatin1Char('.'));
    // Line numbers, never page numbers: a kept leaf shows the numbers of its day.
    for (const Numeros& n : numeros) {
        QString ligne =
            QStringLiteral("Feuille ") + n.etiquette +
            (n.premiere == n.derniere ? QStringLiteral(" : ligne ") + QString::number(n.premiere)
                                      : QStringLiteral(" : lignes ") + QString::number(n.premiere) +
                                            QStringLiteral(" à ") + QString::number(n.derniere));
        if (n.ajout == 0)
            ligne += QStringLiteral(" (numéros imprimés de nouveau justes : effacer la correction).");
        else
            ligne += (n.ajout > 0 ? QStringLiteral(" (ajouter ") : QStringLiteral(" (retrancher ")) +
                     QString::number(std::abs(n.ajout)) + QStringLiteral(" aux numéros imprimés).");
        lignes.append(ligne);
    }
    return lignes;
}

QString ConsigneClasseur::texte(const QString& nom) const {
    return lignes(nom).join(QLatin1Char(' '));
}

QString NoteRemplace(const QString& etiquette) {
    return QStringLiteral("Remplace la feuille ") + etiquette + QLatin1Char('.');
}

QString NoteInseree(const QString& apres) {
    return apres.isEmpty() ? QStringLiteral("À insérer avant la première feuille.")
                           : QStringLiteral("À insérer après ") + apres + QLatin1Char('.');
}

} // namespace brivelle
