/*
 * Lays out the command-line help as plain text wrapped to a fixed width, and the version text,
 * which keeps its own line breaks. TexteAide joins blocks from paragraphes and entrees, which pass
 * each UTF-8 literal through typographie and hand it to entree. The wrapping is done there, on the
 * unbreakable pieces that mots returns; paragraphe is the same work with an empty heading at
 * column 0. Each block ends with a newline, so blocks can be joined with + in any order.
 */
#include "terminal/aide.h"

#include "terminal/typographie.h"

#include <QStringList>

#include <initializer_list>
#include <utility>

namespace brivelle {

namespace {

// The widest line of the help: it reads whole in an 80-column terminal, as QCommandLineParser's does.
constexpr qsizetype LargeurAide = 79;

// Where a line of `texte` may break: at an ordinary space (a no-break space holds), outside « » (a quoted
// command reads whole), and outside any [ ] of a synopsis but before one ("--imprime [--pdf FICHIER |
// --imprimante NOM]" parts only before "[--pdf").
QStringList mots(const QString& texte) {
    // The list starts with one empty word so that last() has something to append to; an empty text
    // therefore gives one empty word, not an empty list.
    QStringList resultat{QString()};
    // Both counters start afresh for each call, and entree calls once per paragraph, so an
    // unclosed [ or « affects only the rest of its paragraph. There it stops the breaks, except
    // before a [ when no quotation is open; a stray ] does the same by taking crochets to -1. Keep
    // the marks balanced in the help texts, or a line may run past LargeurAide.
    int crochets = 0;
    int guillemets = 0;
    for (qsizetype i = 0; i < texte.size(); ++i) {
        const QChar c = texte.at(i);
        crochets += c == QLatin1Char('[') ? 1 : c == QLatin1Char(']') ? -1 : 0;
        guillemets += c == QChar(0x00ab) ? 1 : c == QChar(0x00bb) ? -1 : 0;
        // Reading one character ahead lets nested groups part: in "[--imprime [--pdf FICHIER]]"
        // the first space is at depth 1 but stands before a [, so it breaks, while the one before
        // FICHIER, at depth 2, holds.
        const bool avantCrochet = i + 1 < texte.size() && texte.at(i + 1) == QLatin1Char('[');
        // Quotes win over brackets: the space before the [ in « a || [ b ] » is kept, since
        // guillemets is 1. A space that breaks is dropped, and two in a row leave an empty word,
        // which entree skips.
        if (c == QLatin1Char(' ') && guillemets == 0 && (crochets == 0 || avantCrochet))
            resultat.append(QString());
        else
            resultat.last() += c;
    }
    return resultat;
}

// An entry of the help: `debut` (a command, an option, a status) in the first columns, then `texte` wrapped
// at its words, each following line under its first word from `colonne` on. A `debut` that does not leave
// a space before `colonne` takes a line of its own. A "\n" of `texte` starts a line.
QString entree(const QString& debut, qsizetype colonne, const QString& texte) {
    // Without this return, a heading that reaches colonne would be followed by a blank line: the
    // test below would write it, then the empty text would add its own newline.
    if (texte.isEmpty())
        return debut + QLatin1Char('\n');
    QString resultat;
    QString ligne = debut;
    // At equality there is no room for the separating space, so at column 28 a heading of 28
    // characters takes its own line and one of 27 shares it. The isEmpty test is for paragraphe:
    // with colonne 0, 0 >= 0 would put a blank line before the text.
    if (debut.size() >= colonne && !debut.isEmpty()) {
        resultat += debut + QLatin1Char('\n');
        ligne.clear();
    }
    // Only the first paragraph can share the heading's line, since ligne is cleared after each
    // one. A later paragraph that is empty still writes its newline, which gives a blank line.
    for (const QString& paragraphe : texte.split(QLatin1Char('\n'))) {
        for (const QString& mot : mots(paragraphe)) {
            if (mot.isEmpty())
                continue;
            // A line longer than colonne already holds a word; without that first test, a word too
            // wide for the line would push out an empty line before it, where now it stands alone
            // and runs past the limit. The 1 is the joining space: 51 + 1 + 27 = 79 fits, 51 + 1 +
            // 28 = 80 starts a new line.
            if (ligne.size() > colonne && ligne.size() + 1 + mot.size() > LargeurAide) {
                resultat += ligne + QLatin1Char('\n');
                ligne.clear();
            }
            // A heading or a fresh line is padded up to colonne, and a line that has a word gets
            // one space. A length equal to colonne is met only with an empty line at column 0,
            // where the word goes in as it is, so that a paragraph does not start with a space.
            if (ligne.size() < colonne)
                ligne = ligne.leftJustified(colonne, QLatin1Char(' '));
            else if (ligne.size() > colonne)
                ligne += QLatin1Char(' ');
            ligne += mot;
        }
        // The word loop writes a line only when the next word does not fit, so the last one is
        // still pending here.
        resultat += ligne + QLatin1Char('\n');
        ligne.clear();
    }
    return resultat;
}

// A paragraph of the help, wrapped from the first column.
QString paragraphe(const QString& texte) {
    return entree(QString(), 0, texte);
}

// Heading and text go through typographie before entree measures them, so the widths compared with
// colonne are those of the final text, in UTF-16 units. One colonne for the whole list lines up
// its texts.
QString entrees(qsizetype colonne, std::initializer_list<std::pair<const char*, const char*>> liste) {
    QString resultat;
    for (const auto& [debut, texte] : liste)
        resultat +=
            entree(typographie(QString::fromUtf8(debut)), colonne, typographie(QString::fromUtf8(texte)));
    return resultat;
}

// Each string starts on a new line, with no blank line between two of them; that takes separate
// calls with Vide in between.
QString paragraphes(std::initializer_list<const char*> liste) {
    QString resultat;
    for (const char* texte : liste)
        resultat += paragraphe(typographie(QString::fromUtf8(texte)));
    return resultat;
}

// One newline makes a blank line because the block before it has already ended its own.
const QString Vide = QStringLiteral("\n");

} // namespace

// The French typography is put in before the lines are wrapped, so that a no-break space holds « » and
// the « : » to their words.
QString TexteAide() {
    // Each entrees call sets its own column. A new entry's heading must stay shorter than that
    // column to share a line with its text; "--pages-modifiees, --toutes-les-pages" is too long
    // for 31 and stands alone. Adjacent literals are joined with nothing between them, so each
    // piece of a sentence must carry its own space. The \n in the imprime entry starts the
    // --changements text on a new line at column 11.
    return paragraphes({"Utilisation :"}) +
           entrees(19,
                   {{"  brivelle", ""},
                    {"  brivelle liste", "[-n] [-q] [--type c|pas|asm|bas] [RÉPERTOIRE]"},
                    {"  brivelle copie",
                     "[-n] [-q] [--type c|pas|asm|bas] [--depuis \"JJ/MM/AA HH:MM\"] [--imprime [--pdf "
                     "FICHIER | --imprimante NOM] [OPTIONS D'IMPRESSION]] [RÉPERTOIRE]"},
                    {"  brivelle imprime",
                     "[-q] [--type c|pas|asm|bas] [--pdf FICHIER | --imprimante NOM] [OPTIONS "
                     "D'IMPRESSION] FICHIER…"},
                    {"  brivelle imprime",
                     "--changements [-q] [--type c|pas|asm|bas] [--pdf FICHIER | --imprimante NOM] "
                     "[OPTIONS D'IMPRESSION] [RÉPERTOIRE]"},
                    {"  brivelle config", "[--type c|pas|asm|bas] [--source RÉPERTOIRE] [--copie RÉPERTOIRE] "
                                          "[--extensions-liste L] [--extensions-copie L]"},
                    {"  brivelle -h | --help | -V | --version", ""}}) +
           Vide +
           paragraphes(
               {"Sans argument, Brivelle ouvre ses fenêtres. Avec une commande, il travaille sans fenêtre "
                "ni écran (DISPLAY peut manquer), avec les mêmes réglages (brivelle.ini) et les mêmes "
                "fichiers que les fenêtres."}) +
           Vide + paragraphes({"Commandes :"}) +
           entrees(
               11,
               {{"  liste", "écrit la liste du répertoire (@lst_c.doc…) dans le répertoire de copie du "
                            "type, comme le bouton Liste."},
                {"  copie", "copie les fichiers modifiés depuis la dernière mise à jour (@maj_c.dat… du "
                            "répertoire) dans le répertoire de copie du type, puis y note la date de la "
                            "copie, comme le bouton OK de la fenêtre de copie. La liste de contrôle (« N° "
                            "1 : main.c ») va sur la sortie standard."},
                {"  imprime",
                 "imprime les fichiers donnés, dans l'ordre donné, avec la mise en page et les options "
                 "d'impression du type (section [Impression] de brivelle.ini).\nAvec --changements, "
                 "imprime ce qui n'est pas encore sur papier : chaque fichier du répertoire de copie du "
                 "type (ou du RÉPERTOIRE donné) qui a une extension de copie et diffère de sa dernière "
                 "version imprimée, ou n'a jamais été imprimé, et la liste si elle a changé. Une "
                 "impression annulée, manquée ou jamais faite se rattrape ainsi."},
                {"  config", "sans option, montre les réglages de chaque type ; avec, règle ceux du type "
                             "(les extensions séparées par des virgules : c,h) et les écrit comme la "
                             "fenêtre Config."}}) +
           Vide + paragraphes({"Options :"}) +
           entrees(
               28,
               {{"  -t, --type c|pas|asm|bas", "le type de sources ; par défaut, le type par défaut des "
                                               "réglages."},
                {"  --depuis \"JJ/MM/AA HH:MM\"",
                 "la date plancher de cette copie (aussi AAAA-MM-JJ [HH:MM], entre 1980 et 2079), à la "
                 "place de celle du fichier de mise à jour, comme « Changer la date » de la fenêtre de "
                 "copie."},
                {"  --imprime", "après une copie réussie, imprime la liste et les fichiers copiés, comme le "
                                "bouton Imprimer."},
                {"  --pdf FICHIER", "imprime dans ce fichier PDF, écrit en entier ou pas du tout."},
                {"  --imprimante NOM", "imprime sur cette imprimante (file CUPS), demandée d'abord à CUPS : "
                                       "inconnue, la commande échoue aussitôt, même sans rien à imprimer."},
                {"  -n, --essai", "(liste, copie) dit ce qui serait fait : la liste de contrôle, le nombre "
                                  "de fichiers ; n'écrit rien et laisse la date."},
                {"  -q, --quiet", "ni ligne d'avancement ni message, sauf les échecs."},
                {"  -h, --help", "affiche cette aide."},
                {"  -V, --version", "affiche la version."},
                {"  --", "la fin des options : un nom qui commence par « - » suit."}}) +
           paragraphes(
               {"Les options courtes se groupent : « -nq » vaut « -n -q », « -qtpas » vaut « -q -t pas »."}) +
           Vide +
           paragraphes(
               {"Options d'impression (copie --imprime, imprime) : pour cette impression seulement, à la "
                "place des options du type retenues dans la section [Impression] de brivelle.ini, qui "
                "ne change pas."}) +
           entrees(31,
                   {{"  --deux-pages, --une-page",
                     "deux pages par feuille (paysage, côte à côte), ou une seule."},
                    {"  --pages-modifiees, --toutes-les-pages",
                     "d'un fichier déjà imprimé, seulement les pages changées (le classeur dit lesquelles "
                     "remplacer), ou toutes."},
                    {"  --table-des-matieres, --sans-table", "une feuille de table des matières d'abord, ou "
                                                             "aucune."},
                    {"  --marques, --sans-marques", "les changements depuis la dernière impression marqués "
                                                    "dans la marge, ou aucune marque."},
                    {"  --copies N", "N exemplaires, de 1 à 999 (1 par défaut) ; sur une imprimante."},
                    {"  --recto-verso[=long|court]", "recto verso, reliure sur le bord long (par défaut) ou "
                                                     "court ; la valeur suit « = ». Sans cette option, recto "
                                                     "seul. Sur une imprimante."}}) +
           paragraphes(
               {"Vers un PDF, --copies au-delà de 1 et --recto-verso sont refusés : ils ne servent qu'avec "
                "--imprimante."}) +
           Vide +
           paragraphes(
               {"Sans --pdf ni --imprimante, l'impression va dans un nouveau PDF du répertoire de copie du "
                "type, sous un nom libre (impression_c_AAAA-MM-JJ_HHMM.pdf). Le chemin du PDF écrit va "
                "sur la sortie standard."}) +
           Vide +
           paragraphes(
               {"RÉPERTOIRE : par défaut, le répertoire source du type dans les réglages. Les chemins "
                "s'écrivent avec un lecteur (C:\\home\\ana\\src) ou comme ceux du système "
                "(/home/ana/src, ., ../src). Un argument vide (une variable non définie) est refusé, "
                "comme « - » : Brivelle ne lit pas de noms sur l'entrée standard (« xargs brivelle "
                "imprime » les lui passe ; un fichier nommé « - » s'écrit « ./- »)."}) +
           Vide +
           paragraphes(
               {"liste, copie et imprime sans --pdf ni --imprimante (ou imprime --changements sans "
                "répertoire) n'écrivent que dans le répertoire de copie choisi pour le type : tant qu'il "
                "n'a pas été choisi (premier lancement, ou « c:\\ », la racine du système), elles "
                "s'arrêtent sans rien écrire. On le choisit avec « brivelle config --copie RÉPERTOIRE » "
                "ou dans la fenêtre Config."}) +
           Vide +
           paragraphes(
               {"Les messages, les mêmes que ceux des fenêtres, vont sur la sortie d'erreur. Sur un "
                "terminal, une ligne y montre l'avancement. Aucune question n'est posée : une option y "
                "répond."}) +
           Vide + paragraphes({"État de sortie :"}) +
           entrees(6, {{"  0", "fait ;"},
                       {"  1", "rien à faire (« Pas de fichier à traiter… », « Rien à imprimer… ») ;"},
                       {"  2", "échec : le message dit quel fichier et pourquoi ;"},
                       {"  64", "mauvaise utilisation : commande, option ou valeur incorrecte."}}) +
           paragraphes({"Une sortie standard qui n'a pas pu être écrite (disque plein) est un échec.",
                        "Dans un Makefile, « brivelle copie || [ $? -eq 1 ] » accepte qu'il n'y ait rien à "
                        "copier."});
}

// Both macros must expand to string literals, since they are joined to their neighbours inside
// QStringLiteral. This text does not go through entree: its lines break only at the \n written
// here, and LargeurAide does not apply to them.
QString TexteVersion() {
    return typographie(QStringLiteral("Brivelle " BRIVELLE_VERSION "\n"
                                      "Licence GPL-3.0-or-later : GNU GPL version 3 ou ultérieure "
                                      "<https://gnu.org/licenses/gpl.html>.\n"
                                      "Ceci est un logiciel libre : vous êtes libre de le modifier et de le "
                                      "redistribuer.\n"
                                      "Il n'y a AUCUNE GARANTIE, dans les limites permises par la loi.\n"
                                      "Code source : " BRIVELLE_SITE_WEB "\n"));
}

} // namespace brivelle
