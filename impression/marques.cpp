/*
 * Turns a source file into the UTF-8 text of its printed lines, then compares two such texts to
 * find what changed between prints. LignesImprimees builds each text and CompareVersions hands
 * both to libgit2, which calls chaqueBloc for each hunk to fill one MarquesChangement. The two
 * lookups then search those ranges by line number, counted from 1, and rely on the hunks having
 * come in ascending order.
 */
#include "marques.h"

#include "lecteurlignes.h"
#include "pagecode.h"
#include "textesource.h"

#include <git2.h>

#include <algorithm>
#include <mutex>

namespace brivelle {

namespace {

void initialiseLibgit2() {
    static std::once_flag fait;
    std::call_once(fait, [] { git_libgit2_init(); });
}

// A hunk with old side 5,2 and new side 5,3 gives the block {4,2,4,3}, counted from 0, and the
// changed range 5 to 7, counted from 1.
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
    // Any other value would make libgit2 stop the comparison at this hunk.
    return 0;
}

// Printable ASCII prints as it is in every code page: most lines of code need no decoding to be compared.
bool imprimeTelQuel(QByteArrayView octets) {
    for (const char octet : octets)
        if (uchar(octet) < 0x20 || uchar(octet) >= 0x7F)
            return false;
    return true;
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
    LecteurLignes lecteur(fichier);
    QByteArray texte;
    QByteArray ligne;
    LecteurLignes::Morceau morceau;
    bool premier = true;
    while (lecteur.suivant(morceau)) {
        QByteArrayView octets = morceau.octets;
        // The byte order mark counts only at the very start of the file, hence the test on the
        // first piece alone.
        if (premier && octets.startsWith("\xEF\xBB\xBF"))
            octets = octets.sliced(3);
        premier = false;
        if (imprimeTelQuel(octets))
            ligne += octets;
        else
            ligne += LigneVisible(decodeur.decode(octets)).toUtf8();
        // A line may come in several pieces; it joins the text only once its end is seen.
        if (morceau.finLigne) {
            texte += ligne;
            texte += '\n';
            ligne.clear();
        }
    }
    if (!lecteur.raison().isEmpty())
        return Resultat::echec(lecteur.raison());
    return texte;
}

MarquesChangement CompareVersions(const QByteArray& ancien, const QByteArray& nouveau) {
    initialiseLibgit2();
    MarquesChangement marques;
    git_diff_options options = GIT_DIFF_OPTIONS_INIT;
    // Without context or merging, a hunk covers changed lines only, so its counts can be used as
    // they are.
    options.context_lines = 0;
    options.interhunk_lines = 0;
    options.flags = GIT_DIFF_FORCE_TEXT;
    git_diff_buffers(ancien.constData(), size_t(ancien.size()), nullptr, nouveau.constData(),
                     size_t(nouveau.size()), nullptr, &options, nullptr, nullptr, chaqueBloc, nullptr,
                     &marques);
    return marques;
}

} // namespace brivelle
