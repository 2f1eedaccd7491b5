/*
 * Finds what changed between two prints, for source files and for directory listings, and records
 * it in a MarquesChangement. LignesImprimees gives the text to compare, read through the same kind
 * of pieces as LecteurImprime delivers. CompareVersions lets libgit2 compare line by line, with
 * chaqueBloc collecting the hunks; CompareListes starts from that result but matches entries by
 * file name, so an entry that only moved is not marked.
 */
#include "impression/memoire/marques.h"

#include "impression/texte/lecteurimprime.h"

#include <git2.h>

#include <QHash>
#include <QRegularExpression>
#include <QStringEncoder>

#include <algorithm>
#include <mutex>
#include <optional>

namespace brivelle {

namespace {

void initialiseLibgit2() {
    // The call is guarded so that comparisons started from several threads initialise the library
    // once.
    static std::once_flag fait;
    std::call_once(fait, [] { git_libgit2_init(); });
}

int chaqueBloc(const git_diff_delta*, const git_diff_hunk* bloc, void* donnees) {
    auto& marques = *static_cast<MarquesChangement*>(donnees);
    const int nouvelles = bloc->new_lines;
    const int anciennes = bloc->old_lines;
    // An empty side's start names the line before the place, counted from 1.
    marques.blocs.push_back({anciennes > 0 ? bloc->old_start - 1 : bloc->old_start, anciennes,
                             nouvelles > 0 ? bloc->new_start - 1 : bloc->new_start, nouvelles});
    if (nouvelles > 0) {
        marques.changees.emplace_back(bloc->new_start, bloc->new_start + nouvelles - 1);
        marques.lignesChangees += nouvelles;
    }
    if (anciennes > nouvelles) {
        // A pure removal is placed after line new_start; a change that removed more lines, after its last
        // line.
        const int apres = nouvelles > 0 ? bloc->new_start + nouvelles - 1 : bloc->new_start;
        marques.retraits.emplace_back(apres, anciennes - nouvelles);
        marques.lignesRetirees += anciennes - nouvelles;
    }
    return 0;
}

// The file a listing's line names: its name and extension columns, or nothing for another line.
std::optional<QString> fichierDeLaListe(const QByteArray& ligne) {
    // The name is padded before its dot: "MAIN     .CPP   1 234 05/03/24 10:15" gives "MAIN.CPP".
    // A line without the size, date and time columns is not taken for a file.
    static const QRegularExpression fichier(
        QStringLiteral("^(.*) \\.(\\S*) +[0-9 ]+ \\d\\d/\\d\\d/\\d\\d \\d\\d:\\d\\d$"));
    const QRegularExpressionMatch trouve = fichier.match(QString::fromUtf8(ligne));
    if (!trouve.hasMatch())
        return std::nullopt;
    return trouve.captured(1).trimmed() + QLatin1Char('.') + trouve.captured(2);
}

QList<QByteArray> lignesDe(const QByteArray& texte) {
    QList<QByteArray> lignes = texte.split('\n');
    // A final LF leaves an empty piece that is not a line; an empty text gives no lines at all.
    if (!lignes.isEmpty() && lignes.last().isEmpty())
        lignes.removeLast();
    return lignes;
}

} // namespace

bool MarquesChangement::ligneChangee(int ligne) const {
    const auto suivant =
        std::upper_bound(changees.begin(), changees.end(), ligne,
                         [](int l, const std::pair<int, int>& bloc) { return l < bloc.first; });
    return suivant != changees.begin() && std::prev(suivant)->second >= ligne;
}

int MarquesChangement::retraitApres(int ligne) const {
    const auto trouve = std::lower_bound(retraits.begin(), retraits.end(), ligne,
                                         [](const std::pair<int, int>& r, int l) { return r.first < l; });
    return trouve != retraits.end() && trouve->first == ligne ? trouve->second : 0;
}

Valeur<QByteArray> LignesImprimees(const FichierLu& fichier, const Decodeur& decodeur) {
    LecteurImprime lecteur(fichier, decodeur);
    QStringEncoder utf8(QStringEncoder::Utf8, QStringEncoder::Flag::Stateless);
    QByteArray texte;
    LecteurImprime::Morceau morceau;
    while (lecteur.suivant(morceau)) {
        // Encoded straight behind the text: no buffer per line.
        const qsizetype avant = texte.size();
        // requiredSpace is an upper bound and the extra byte is for the LF. The write pointer is
        // taken after this resize, which may move the buffer, and the text is then cut back to
        // what was written.
        texte.resize(avant + utf8.requiredSpace(morceau.texte.size()) + 1);
        char* fin = utf8.appendToBuffer(texte.data() + avant, morceau.texte);
        if (morceau.finLigne)
            *fin++ = '\n';
        texte.resize(fin - texte.constData());
    }
    // The loop ends the same way at the end of the file and on a read failure; only the reason
    // tells them apart, and a partial text must not be compared.
    if (!lecteur.raison().isEmpty())
        return Resultat::echec(lecteur.raison());
    return texte;
}

MarquesChangement CompareVersions(const QByteArray& ancien, const QByteArray& nouveau) {
    initialiseLibgit2();
    MarquesChangement marques;
    git_diff_options options = GIT_DIFF_OPTIONS_INIT;
    options.context_lines = 0;
    options.interhunk_lines = 0;
    // Otherwise libgit2 could take a text holding a NUL byte for binary and report no hunks.
    options.flags = GIT_DIFF_FORCE_TEXT;
    git_diff_buffers(ancien.constData(), size_t(ancien.size()), nullptr, nouveau.constData(),
                     size_t(nouveau.size()), nullptr, &options, nullptr, nullptr, chaqueBloc, nullptr,
                     &marques);
    return marques;
}

MarquesChangement CompareListes(const QByteArray& ancien, const QByteArray& nouveau) {
    const MarquesChangement parLignes = CompareVersions(ancien, nouveau);
    const QList<QByteArray> avant = lignesDe(ancien);
    const QList<QByteArray> apres = lignesDe(nouveau);
    QHash<QString, QByteArray> lignesAvant;
    for (const QByteArray& ligne : avant)
        if (const std::optional<QString> fichier = fichierDeLaListe(ligne))
            lignesAvant.insert(*fichier, ligne);
    QHash<QString, int> rangsApres; // the line (from 1) of each file now
    for (qsizetype j = 0; j < apres.size(); ++j)
        if (const std::optional<QString> fichier = fichierDeLaListe(apres[j]))
            rangsApres.insert(*fichier, int(j + 1));

    MarquesChangement marques;
    // The blocks stay those of the plain line comparison, since they map old positions to new
    // ones; only the marks are worked out again by name.
    marques.blocs = parLignes.blocs;
    for (qsizetype j = 0; j < apres.size(); ++j) {
        const int ligne = int(j + 1);
        const std::optional<QString> fichier = fichierDeLaListe(apres[j]);
        // A new file has no old line, so value() gives an empty one, which differs from its entry
        // and marks it. Headings and totals have no name to match and follow the line comparison.
        const bool changee =
            fichier ? lignesAvant.value(*fichier) != apres[j] : parLignes.ligneChangee(ligne);
        if (!changee)
            continue;
        if (!marques.changees.empty() && marques.changees.back().second == ligne - 1)
            marques.changees.back().second = ligne;
        else
            marques.changees.emplace_back(ligne, ligne);
        ++marques.lignesChangees;
    }
    // A file gone is marked after the line of the last file before it that is still there, or after the
    // heading.
    int apresLigne = 0;
    while (apresLigne < apres.size() && !fichierDeLaListe(apres[apresLigne]) &&
           !apres[apresLigne].trimmed().startsWith("---"))
        ++apresLigne;
    for (const QByteArray& ligne : avant) {
        const std::optional<QString> fichier = fichierDeLaListe(ligne);
        if (!fichier)
            continue;
        // A file still present moves the place to its new line, so the removals that follow it in
        // the old listing are marked there.
        if (const auto reste = rangsApres.constFind(*fichier); reste != rangsApres.constEnd()) {
            apresLigne = *reste;
            continue;
        }
        if (!marques.retraits.empty() && marques.retraits.back().first == apresLigne)
            ++marques.retraits.back().second;
        else
            marques.retraits.emplace_back(apresLigne, 1);
        ++marques.lignesRetirees;
    }
    return marques;
}

} // namespace brivelle
