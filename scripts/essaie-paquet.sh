#!/usr/bin/env bash
# Builds the Debian package from the default build, checks it (lintian, desktop-file-validate, appstreamcli),
# installs it with apt, starts /usr/bin/brivelle as an ordinary user with an empty home, answers the
# first-run message with Entrée as a user would, checks that the user's settings file appears with the
# 17 keys, and removes the package. Run as root (or with sudo), after the default build.
set -euo pipefail
cd "$(dirname "$0")/.."
sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"

construction=build/default
rm -f "$construction"/brivelle_*_amd64.deb
(cd "$construction" && cpack -G DEB >/dev/null)
paquet=$(ls "$PWD/$construction"/brivelle_*_amd64.deb)
echo "Paquet : $paquet"
lintian --fail-on error "$paquet"

$sudo env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "$paquet" >/dev/null
trap '$sudo env DEBIAN_FRONTEND=noninteractive apt-get remove -y -qq --purge brivelle >/dev/null' EXIT
desktop-file-validate /usr/share/applications/brivelle.desktop
appstreamcli validate --no-net $(dpkg -L brivelle | grep "^/usr/share/metainfo/.*\.xml$")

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
$sudo rm -rf "$maison"
