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
    explicit Correspondance(const std::vector<BlocChangement>& blocs) : blocs_(blocs) {}

    // The new line that takes the place of old line `ligne`, and whether that line changed. A line inside a
    // change goes to the same rank inside the new lines, or just after them when there are fewer.
    std::pair<int, bool> ligne(int ligne) const {
        const auto suivant =
            std::upper_bound(blocs_.begin(), blocs_.end(), ligne,
                             [](int l, const BlocChangement& bloc) { return l < bloc.ancienDebut; });
        if (suivant == blocs_.begin())
            return {ligne, false};
        const BlocChangement& bloc = *std::prev(suivant);
        if (ligne < bloc.ancienDebut + bloc.anciennes)
            return {bloc.nouveauDebut + std::min(ligne - bloc.ancienDebut, bloc.nouvelles), true};
        return {ligne + (bloc.nouveauDebut + bloc.nouvelles) - (bloc.ancienDebut + bloc.anciennes), false};
    }

    RepereLigne repere(RepereLigne ancien, int lignesAvant, int lignesMaintenant) const {
        if (ancien.ligne >= lignesAvant)
            return {lignesMaintenant, 0};
        const auto [nouvelle, changee] = ligne(ancien.ligne);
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

QString suivante(const QString& etiquette) {
    const QChar derniere = etiquette.back();
    if (derniere >= QLatin1Char('a') && derniere < QLatin1Char('z'))
        return etiquette.chopped(1) + QChar(derniere.unicode() + 1);
    return etiquette + QLatin1Char('a');
}

// "3", "3 et 7", "3, 5 et 7".
QString enumere(const QStringList& elements) {
    if (elements.size() <= 1)
        return elements.value(0);
    return elements.sliced(0, elements.size() - 1).join(QStringLiteral(", ")) + QStringLiteral(" et ") +
           elements.last();
}

QString pages(const QStringList& etiquettes) {
    return (etiquettes.size() > 1 ? QStringLiteral("les pages ") : QStringLiteral("la page ")) +
           enumere(etiquettes);
}

} // namespace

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
        place.debut = p == 0 ? RepereLigne{} : correspondance.repere(debut, lignesAvant, lignesMaintenant);
        place.fin = p + 1 < nombre ? correspondance.repere(fin, lignesAvant, lignesMaintenant) : FinFichier;
        place.changee = correspondance.touche(debut, fin, p == 0);
        if (!place.changee)
            place.decalage = plan.pages[size_t(p)].decalage - (place.debut.ligne - debut.ligne);
        places.push_back(place);
    }
    return places;
}

QString EtiquetteInseree(const QString& apres, const QSet<QString>& prises) {
    const QChar derniere = apres.back();
    const bool lettre = derniere >= QLatin1Char('a') && derniere <= QLatin1Char('z');
    QString etiquette = lettre ? suivante(apres) : apres + QLatin1Char('a');
    if (!prises.contains(etiquette))
        return etiquette;
    etiquette = apres + QLatin1Char('a');
    while (prises.contains(etiquette))
        etiquette += QLatin1Char('a');
    return etiquette;
}

QString ConsigneClasseur::texte() const {
    QStringList actes;
    if (!remplacees.isEmpty())
        actes.append(QStringLiteral("remplacer ") + pages(remplacees));
    if (!inserees.empty()) {
        QStringList groupes;
        for (const auto& [apres, nouvelles] : inserees)
            groupes.append(enumere(nouvelles) + QStringLiteral(" après ") + apres);
        actes.append(QStringLiteral("insérer ") + groupes.join(QStringLiteral(", ")));
    }
    if (!retirees.isEmpty())
        actes.append(QStringLiteral("retirer ") + pages(retirees));
    // Short, for it must hold on one row: « numéros des pages gardées : 4 à 7 +5, 9 à 14 −5 » (what to add to
    // a printed number to find the file's).
    QStringList decalages;
    for (const Decalage& decalage : numeros)
        decalages.append(
            (decalage.de == decalage.a ? decalage.de : decalage.de + QStringLiteral(" à ") + decalage.a) +
            (decalage.ajout > 0 ? QStringLiteral(" +") : QStringLiteral(" −")) +
            QString::number(std::abs(decalage.ajout)));
    if (!decalages.isEmpty())
        actes.append(QStringLiteral("numéros des pages gardées : ") + decalages.join(QStringLiteral(", ")));
    if (actes.isEmpty())
        return QString();
    QString texte = actes.join(QStringLiteral(" ; ")) + QLatin1Char('.');
    texte[0] = texte[0].toUpper();
    return texte;
}

} // namespace brivelle
