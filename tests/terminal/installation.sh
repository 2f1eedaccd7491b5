#!/usr/bin/env bash
# cmake --install into a prefix of its own, as a user installs Brivelle for himself: the program in
# <prefix>/brivelle/, a relative link to it on <prefix>/bin, the manual page and the bash completion; run
# through the link, the program writes its settings beside itself, not beside the link.
set -uo pipefail
cmake=$1
construction=$2

ici=$(mktemp -d)
trap 'rm -rf "$ici"' EXIT
prefixe="$ici/préfixe avec espace"
echecs=0
echec() {
    echo "$*" >&2
    echecs=$((echecs + 1))
}

if ! "$cmake" --install "$construction" --prefix "$prefixe" >"$ici/journal" 2>&1; then
    cat "$ici/journal" >&2
    exit 1
fi

lien="$prefixe/bin/brivelle"
programme="$prefixe/brivelle/brivelle"
manuel="$prefixe/share/man/man1/brivelle.1"
completion="$prefixe/share/bash-completion/completions/brivelle"

[[ -x $programme && ! -L $programme ]] || echec "pas de programme $programme"
[[ -L $lien ]] || echec "$lien n'est pas un lien symbolique"
cible=$(readlink "$lien")
[[ $cible != /* ]] || echec "le lien $lien est absolu : $cible"
[[ $(readlink -f "$lien") == $(readlink -f "$programme") ]] || echec "$lien ne mène pas à $programme"

[[ -f $manuel ]] || echec "pas de page de manuel $manuel"
if grep -q '@PROJECT_VERSION@' "$manuel"; then
    echec "la page de manuel n'a pas reçu sa version"
fi
avertissements=$(MANWIDTH=80 man --warnings -l "$manuel" 2>&1 >/dev/null)
[[ -z $avertissements ]] || echec "man --warnings : $avertissements"

[[ -f $completion ]] || echec "pas de complétion $completion"
bash -c 'source "$1" && complete -p brivelle' _ "$completion" >/dev/null 2>&1 ||
    echec "la complétion installée ne complète pas brivelle"

# No display, no settings of the user's: the program's folder is the only place the settings may go.
export XDG_CONFIG_HOME="$ici/config"
unset DISPLAY WAYLAND_DISPLAY QT_QPA_PLATFORM
mkdir -p "$ici/copie"

version=$("$lien" --version 2>&1)
[[ $version == "Brivelle "[0-9]* ]] || echec "$lien --version : $version"

sortie=$(cd "$ici" && PATH="$prefixe/bin:$PATH" brivelle config --type c --copie "$ici/copie" 2>&1)
statut=$?
[[ $statut -eq 0 ]] || echec "brivelle config (état $statut) : $sortie"
reglages="$prefixe/brivelle/brivelle.ini"
if [[ ! -f $reglages ]]; then
    echec "pas de réglages à côté du programme : $reglages"
elif ! grep -qF "Répertoire destination C=C:${ici//\//\\}\\copie" "$reglages"; then
    echec "$reglages ne retient pas le répertoire de copie : $(cat "$reglages")"
fi
[[ ! -e $prefixe/bin/brivelle.ini ]] || echec "des réglages à côté du lien"
[[ ! -e $XDG_CONFIG_HOME/brivelle/brivelle.ini ]] || echec "des réglages dans le dossier de l'utilisateur"

exit $((echecs > 0))
