#!/usr/bin/env bash
# The bash completion that the package installs, asked as bash asks it: each line typed so far, and what it
# must offer.
set -uo pipefail
source "$1"

ici=$(mktemp -d)
trap 'rm -rf "$ici"' EXIT
cd "$ici"
mkdir "dossier" "dossier à voir"
touch "donnees.c"
aujourdhui="\"$(date '+%d/%m/%y') 00:00\""

echecs=0
propose() {
    local ligne=$1 attendu=$2
    read -ra COMP_WORDS <<<"$ligne"
    # A line that ends with a space completes a new, empty word.
    [[ $ligne == *" " ]] && COMP_WORDS+=("")
    COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
    COMPREPLY=()
    _brivelle 2>/dev/null
    local obtenu
    obtenu=$(printf '%s\n' "${COMPREPLY[@]}" | LC_ALL=C sort | paste -sd '|')
    if [[ $obtenu != "$attendu" ]]; then
        echo "« $ligne » : « $obtenu » au lieu de « $attendu »" >&2
        echecs=$((echecs + 1))
    fi
}

# A set of words, in the order the offers are compared in.
ensemble() { tr '|' '\n' <<<"$1" | LC_ALL=C sort | paste -sd '|'; }
impression="--copies|--deux-pages|--marques|--pages-modifiees|--recto-verso|--sans-marques|--sans-table"
impression+="|--table-des-matieres|--toutes-les-pages|--une-page"

propose "brivelle " "--help|--version|config|copie|imprime|liste"
propose "brivelle cop" "copie"
propose "brivelle co" "config|copie"
propose "brivelle liste -" "--essai|--help|--quiet|--type|-n|-q|-t"
propose "brivelle copie --" "--depuis|--essai|--help|--imprimante|--imprime|--pdf|--quiet|--type"
# The print options follow --imprime.
propose "brivelle copie --imprime --" \
    "$(ensemble "--depuis|--essai|--help|--imprimante|--imprime|--pdf|--quiet|--type|$impression")"
propose "brivelle imprime --" "$(ensemble "--changements|--help|--imprimante|--pdf|--quiet|--type|$impression")"
propose "brivelle imprime --t" "--table-des-matieres|--toutes-les-pages|--type"
# --quiet beside -q, for every command.
propose "brivelle config --q" "--quiet"
propose "brivelle config -" "--copie|--extensions-copie|--extensions-liste|--help|--quiet|--source|--type|-q|-t"
propose "brivelle liste --type " "asm|bas|c|pas"
propose "brivelle config -t " "asm|bas|c|pas"
propose "brivelle copie --imprime --type p" "pas"
propose "brivelle copie --depuis " "$aujourdhui"
propose "brivelle liste d" "dossier|dossier à voir"
propose "brivelle copie --type c d" "dossier|dossier à voir"
propose "brivelle imprime d" "donnees.c|dossier|dossier à voir"
propose "brivelle copie --imprime --pdf do" "donnees.c|dossier|dossier à voir"
propose "brivelle config --source d" "dossier|dossier à voir"
propose "brivelle config --type c --copie d" "dossier|dossier à voir"
propose "brivelle config --extensions-copie " ""
propose "brivelle config " ""
propose "brivelle imprime --copies " ""
# The side of --recto-verso, in one word or cut at "=" as bash cuts it.
propose "brivelle imprime --recto-verso=" "--recto-verso=court|--recto-verso=long"
propose "brivelle imprime --recto-verso=c" "--recto-verso=court"
propose "brivelle imprime --recto-verso = " "court|long"
propose "brivelle imprime --recto-verso =" "court|long"
propose "brivelle imprime --recto-verso = l" "long"
# Every value joined by "=", cut at "=" as bash cuts it, or in one word; --recto-verso alone takes none.
propose "brivelle liste --type = " "asm|bas|c|pas"
propose "brivelle liste --type =" "asm|bas|c|pas"
propose "brivelle copie --type = p" "pas"
propose "brivelle liste --type=" "--type=asm|--type=bas|--type=c|--type=pas"
propose "brivelle liste --type=b" "--type=bas"
propose "brivelle imprime --pdf = do" "donnees.c|dossier|dossier à voir"
propose "brivelle config --source = d" "dossier|dossier à voir"
propose "brivelle copie --depuis = " "$aujourdhui"
propose "brivelle imprime --recto-verso " "donnees.c|dossier|dossier à voir"

exit $((echecs > 0))
