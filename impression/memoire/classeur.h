#pragma once

#include "impression/texte/repereligne.h"

#include <QByteArray>
#include <QSet>
#include <QString>
#include <QStringList>

#include <climits>
#include <optional>
#include <utility>
#include <vector>

namespace brivelle {

struct BlocChangement;

// The place after a file's last row.
inline constexpr RepereLigne FinFichier{INT_MAX, 0};

// One page of a file as it stands in the user's binder: its label ("7", "7a"), where it starts in the version
// last printed, and how its printed line numbers differ from that version's (printed = line + 1 + decalage),
// for a page kept from an older print shows the numbers of its day.
struct PageClasseur {
    QString etiquette;
    RepereLigne debut;
    int decalage = 0;
    bool operator==(const PageClasseur&) const = default;
};

// The pages of a file in the binder, with the layout they were laid out in: a page slots in only beside
// pages of the same layout. `version` names the printed version the map goes with (its size and date), so
// that a map is never used with another version.
struct PlanClasseur {
    QString miseEnPage;
    int largeurGouttiere = 0;
    QString version;
    QString source; // the source directory the version was copied from, when known
    std::vector<PageClasseur> pages;

    QByteArray enTexte() const;
    // Nothing for a text that is not such a map, whole and well formed.
    static std::optional<PlanClasseur> lit(const QByteArray& texte);
    bool operator==(const PlanClasseur&) const = default;
};

// A label a stored map may hold: a page number (digits, the first not 0) and, for a page inserted after it,
// a few lowercase letters. Binders printed before labels were held to two letters (see EtiquetteValide) hold
// longer ones: such a map is still read, and its file is then reissued.
bool EtiquetteBienFormee(const QString& etiquette);

// A number printed on a page is a line of a file small enough to be compared (32 Mio): no page of a binder
// shows numbers further from its file's than that.
inline constexpr int DecalageMax = 32 * 1024 * 1024 + 1;

// Why a map read from the store cannot be the binder's pages of the version it names, whose lines as they
// print are `lignes` (each ended by LF), for a layout whose gutter is at most `gouttiereMax` columns wide;
// nothing when it can. Each page starts inside that version, after the one before it (the first at its
// start), under a label well formed and its own; a map that is not so would print wrong instructions.
std::optional<QString> RefusPlan(const PlanClasseur& plan, const QByteArray& lignes, int gouttiereMax);

// The stretch of the new version that takes the place of one page of the binder. A page whose lines did not
// change keeps its sheet; any other is printed again with the lines that now stand between its neighbours.
struct PlaceClasseur {
    int page = 0; // in the binder's map
    RepereLigne debut;
    RepereLigne fin; // FinFichier for the last page
    bool changee = false;
    int decalage = 0; // of a page kept, against the new version
};

// Where each page of the binder falls in the new version, given the differences from the version it was laid
// out from (old lines then new lines, in order) and the line counts of both.
std::vector<PlaceClasseur> PlacesDansClasseur(const PlanClasseur& plan,
                                              const std::vector<BlocChangement>& blocs, int lignesAvant,
                                              int lignesMaintenant);

// The labels of a binder's leaves: a number from 1, then at most two letters ("7", "7a", "7az"). In binder
// order they sort naturally: by the number, then the letters as text (7 < 7a < 7az < 7b < 7z < 8).
bool EtiquetteValide(const QString& etiquette);
// Below 0 when `une` comes before `autre`, 0 when they are the same; both valid.
int CompareEtiquettes(const QString& une, const QString& autre);
// Every label valid and each after the one before it: a map whose labels can take new leaves in order.
bool EtiquettesEnOrdre(const std::vector<PageClasseur>& pages);
// `nombre` labels in order strictly between `apres` and `avant` (empty: the file's start, its end), as short
// as can be: numbers first, then one letter, then two. Nothing when so many do not fit between them.
std::optional<QStringList> EtiquettesEntre(const QString& apres, const QString& avant, int nombre);

// What the user does with a file's leaves after a print of its changed pages.
struct ConsigneClasseur {
    QStringList remplacees;
    std::vector<std::pair<QString, QStringList>> inserees; // after a leaf (empty: before the first), the new
    QStringList retirees;
    // A kept leaf whose printed line numbers are no longer true, or have become true again after a print
    // that said they were not: the lines it holds, and what to add to a printed number to find the file's.
    struct Numeros {
        QString etiquette;
        int premiere = 0;
        int derniere = 0;
        int ajout = 0;
    };
    std::vector<Numeros> numeros;
    // The file printed whole for a binder that holds an older print of it: every leaf of it comes out, and
    // why it was not printed in part.
    bool reedition = false;
    QString raisonReedition;
    int feuillesReeditees = 0;

    bool vide() const { return !reedition && remplacees.isEmpty() && inserees.empty() && retirees.isEmpty(); }
    // One sentence a line: « Remplacer les feuilles 3 et 7. », « Insérer 7a après 7. », « Retirer la feuille
    // 12. », then one line a kept leaf: « Feuille 9 : lignes 250 à 301 (ajouter 12 aux numéros imprimés). »
    QStringList lignes(const QString& nom) const;
    // The same lines, one after the other.
    QString texte(const QString& nom) const;
};

// What the note row of a reprinted leaf says: « Remplace la feuille 3. », « À insérer après 6. »
QString NoteRemplace(const QString& etiquette);
QString NoteInseree(const QString& apres);

} // namespace brivelle
