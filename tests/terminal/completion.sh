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

propose "brivelle " "--help|--version|copie|imprime|liste"
propose "brivelle co" "copie"
propose "brivelle liste -" "--help|--type"
propose "brivelle copie --" "--depuis|--help|--imprimante|--imprime|--pdf|--type"
propose "brivelle imprime --" "--changements|--help|--imprimante|--pdf|--type"
propose "brivelle liste --type " "asm|bas|c|pas"
propose "brivelle copie --imprime --type p" "pas"
propose "brivelle copie --depuis " "$aujourdhui"
propose "brivelle liste d" "dossier|dossier à voir"
propose "brivelle copie --type c d" "dossier|dossier à voir"
propose "brivelle imprime d" "donnees.c|dossier|dossier à voir"
propose "brivelle copie --imprime --pdf do" "donnees.c|dossier|dossier à voir"

exit $((echecs > 0))
