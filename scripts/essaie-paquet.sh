#!/usr/bin/env bash
# Builds the Debian package from the default build, checks it (lintian, desktop-file-validate, appstreamcli,
# appstream-util), installs it with apt, starts /usr/bin/brivelle as an ordinary user with an empty home,
# answers the first-run message with Entrée as a user would, checks that the user's settings file appears
# with the 17 keys, tries the terminal mode without a display, and removes the package. Run as root (or with
# sudo), after the default build, or give another build folder.
set -euo pipefail
depart=$PWD
cd "$(dirname "$0")/.."
sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"

construction=$PWD/build/default
[ $# -eq 0 ] || construction=$(cd "$depart" && realpath "$1")
rm -f "$construction"/brivelle_*_amd64.deb
(cd "$construction" && cpack -G DEB >/dev/null)
paquet=$(ls "$construction"/brivelle_*_amd64.deb)
echo "Paquet : $paquet"
lintian --fail-on error "$paquet"

$sudo env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "$paquet" >/dev/null
trap '$sudo env DEBIAN_FRONTEND=noninteractive apt-get remove -y -qq --purge brivelle >/dev/null' EXIT
desktop-file-validate /usr/share/applications/brivelle.desktop
# The screenshots live at the project's web address, which a build need not reach: the checks stay offline.
metainfo=$(dpkg -L brivelle | grep "^/usr/share/metainfo/.*\.xml$")
appstreamcli validate --no-net "$metainfo"
appstream-util validate --nonet "$metainfo"

# An ordinary user with an empty home: "nobody", whose home is a new empty folder.
maison=$(mktemp -d)
chmod 0755 "$maison"
$sudo chown nobody:nogroup "$maison"
ordinaire() {
    $sudo setpriv --reuid=nobody --regid=nogroup --clear-groups \
        env -i HOME="$maison" PATH=/usr/bin:/bin LANG=C.UTF-8 "$@"
}
ordinaire timeout 60 xvfb-run -a sh -c '
    /usr/bin/brivelle & programme=$!
    # The first window is the first-run message box: Entrée presses its OK.
    boite=$(timeout 20 xdotool search --sync --onlyvisible --name "^Brivelle$" | head -n 1)
    xdotool windowfocus --sync "$boite" key Return
    reglages="$HOME/.config/brivelle/brivelle.ini"
    for i in $(seq 100); do [ -s "$reglages" ] && break; sleep 0.1; done
    sleep 0.5
    kill "$programme"
    wait "$programme" 2>/dev/null || true
'
reglages="$maison/.config/brivelle/brivelle.ini"
test "$(stat -c %U "$reglages")" = nobody
head -n 1 "$reglages" | grep -qx $'\\[Initialisations\\]\r'
cles=$(grep -c '^[^=]*=' "$reglages")
if [ "$cles" -ne 17 ]; then
    echo "Réglages de l'utilisateur : $cles clés au lieu de 17" >&2
    cat "$reglages" >&2
    exit 1
fi
echo "Réglages de l'utilisateur : $reglages, 17 clés"

# The terminal mode of the installed program, as the same user with no display at all: a file printed into a
# PDF (fonts and page layout come from the package's dependencies), and the exit status of a wrong usage.
source_essai="$maison/essai.c"
printf 'int main(void) { return 0; }\n' | $sudo tee "$source_essai" >/dev/null
$sudo chown nobody:nogroup "$source_essai"
ordinaire /usr/bin/brivelle imprime --pdf "$maison/essai.pdf" "$source_essai" >/dev/null
test "$(head -c 5 "$maison/essai.pdf")" = "%PDF-"
statut=0
ordinaire /usr/bin/brivelle liste --type cpp 2>/dev/null || statut=$?
test "$statut" -eq 64
test -f /usr/share/bash-completion/completions/brivelle
grep -q "^License: GPL-3.0+" /usr/share/doc/brivelle/copyright
echo "Terminal : brivelle imprime sans DISPLAY, état 64 d'une mauvaise utilisation, complétion bash, licence"
$sudo rm -rf "$maison"
