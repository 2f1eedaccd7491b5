/*
 * Returns the two fixed French texts of the command line, the help page and the version line, each
 * ending with its own line break. Both are literals put together at compile time, with no argument
 * and no state, so they can be had before any settings are read. Nothing is written here: the
 * caller sends the text where it wants it.
 */
#include "terminal/aide.h"

namespace brivelle {

// The page is kept by hand beside a parser that does not read it. LitLigneDeCommande decides which
// options a command takes, which type names exist and how a date may be typed, so a change to what
// the page says of these must be made in both places. Status 64 goes with its ErreurUtilisation.
QString TexteAide() {
    // Adjacent pieces are joined by the compiler, so a line ends only where \n is written: the
    // piece ending in "que les " and the next one, "fenêtres.\n", come out as one line. Spaces
    // inside the pieces make the columns, and a doubled backslash prints as one.
    return QStringLiteral(
        "Utilisation :\n"
        "  brivelle\n"
        "  brivelle liste   [--type c|pas|asm|bas] [RÉPERTOIRE]\n"
        "  brivelle copie   [--type c|pas|asm|bas] [--depuis \"JJ/MM/AA HH:MM\"]\n"
        "                   [--imprime [--pdf FICHIER | --imprimante NOM]] [RÉPERTOIRE]\n"
        "  brivelle imprime [--type c|pas|asm|bas] [--pdf FICHIER | --imprimante NOM] FICHIER…\n"
        "  brivelle imprime --changements [--type c|pas|asm|bas] [--pdf FICHIER | --imprimante NOM]\n"
        "                   [RÉPERTOIRE]\n"
        "  brivelle --help | --version\n"
        "\n"
        "Sans argument, Brivelle ouvre ses fenêtres. Avec une commande, il travaille sans fenêtre ni écran\n"
        "(DISPLAY peut manquer), avec les mêmes réglages (brivelle.ini) et les mêmes fichiers que les "
        "fenêtres.\n"
        "\n"
        "Commandes :\n"
        "  liste    écrit la liste du répertoire (@lst_c.doc…) dans le répertoire de copie du type,\n"
        "           comme le bouton Liste.\n"
        "  copie    copie les fichiers modifiés depuis la dernière mise à jour (@maj_c.dat… du répertoire)\n"
        "           dans le répertoire de copie du type, puis y note la date de la copie, comme le bouton "
        "OK\n"
        "           de la fenêtre de copie. La liste de contrôle (« N° 1 : main.c ») va sur la sortie\n"
        "           standard.\n"
        "  imprime  imprime les fichiers donnés, dans l'ordre donné, avec la mise en page et les options\n"
        "           d'impression du type (section [Impression] de brivelle.ini).\n"
        "           Avec --changements, imprime ce qui n'est pas encore sur papier : chaque fichier du\n"
        "           répertoire de copie du type (ou du RÉPERTOIRE donné) qui a une extension de copie et\n"
        "           diffère de sa dernière version imprimée, ou n'a jamais été imprimé, et la liste si elle\n"
        "           a changé. Une impression annulée, manquée ou jamais faite se rattrape ainsi.\n"
        "\n"
        "Options :\n"
        "  --type c|pas|asm|bas     le type de sources ; par défaut, le type par défaut des réglages.\n"
        "  --depuis \"JJ/MM/AA HH:MM\" la date plancher de cette copie, à la place de celle du fichier de\n"
        "                           mise à jour, comme « Changer la date » de la fenêtre de copie.\n"
        "  --imprime                après une copie réussie, imprime la liste et les fichiers copiés,\n"
        "                           comme le bouton Imprimer.\n"
        "  --pdf FICHIER            imprime dans ce fichier PDF, écrit en entier ou pas du tout.\n"
        "  --imprimante NOM         imprime sur cette imprimante (file CUPS).\n"
        "  --help                   affiche cette aide.\n"
        "  --version                affiche la version.\n"
        "\n"
        "Sans --pdf ni --imprimante, l'impression va dans un nouveau PDF du répertoire de copie du type,\n"
        "sous un nom libre (impression_c_AAAA-MM-JJ_HHMM.pdf). Le chemin du PDF écrit va sur la sortie\n"
        "standard.\n"
        "\n"
        "RÉPERTOIRE : par défaut, le répertoire source du type dans les réglages. Les chemins s'écrivent\n"
        "avec un lecteur (C:\\home\\ana\\src) ou comme ceux du système (/home/ana/src, ., ../src).\n"
        "\n"
        "Les messages, les mêmes que ceux des fenêtres, vont sur la sortie d'erreur. Sur un terminal, une\n"
        "ligne y montre l'avancement. Aucune question n'est posée : une option y répond.\n"
        "\n"
        "État de sortie :\n"
        "  0   fait ;\n"
        "  1   rien à faire (« Pas de fichier à traiter… », « Rien à imprimer… ») ;\n"
        "  2   échec : le message dit quel fichier et pourquoi ;\n"
        "  64  mauvaise utilisation : commande, option ou valeur incorrecte.\n");
}

QString TexteVersion() {
    // BRIVELLE_VERSION must expand to a quoted string, because it is pasted between two literals:
    // "1.2" would give "Brivelle 1.2" and a line break, while a bare number would not compile.
    return QStringLiteral("Brivelle " BRIVELLE_VERSION "\n");
}

} // namespace brivelle
