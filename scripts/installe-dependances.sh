#!/usr/bin/env bash
# Installs what Brivelle needs to build, test and run on Debian 12, skipping what is already there.
set -euo pipefail

paquets=(
    cmake ninja-build g++ pkg-config ccache
    qt6-base-dev qt6-base-dev-tools qt6-svg-dev qt6-translations-l10n qt6-tools-dev qt6-l10n-tools libgl-dev
    libgtest-dev googletest
    xvfb xauth rsync clang-format
    # The power-cut and case tests make their file systems (ext4, XFS, FAT), and so does the bench (btrfs).
    acl e2fsprogs xfsprogs btrfs-progs dosfstools fusefat
    fonts-dejavu-core poppler-utils cups libcups2-dev libgit2-dev printer-driver-cups-pdf enscript a2ps ghostscript
)
for option in "$@"; do
    case "$option" in
    # The sanitizer and fuzzing pass builds with clang and its runtime.
    --sanitizers) paquets+=(clang-14 clang libclang-rt-14-dev) ;;
    # The Debian package: cpack's dependency list (dpkg-shlibdeps, file), its checkers (appstream-util
    # also holds the AppStream metadata to the software centres' rules, such as short screenshot captions),
    # and xdotool to answer the first-run message when the installed program is tried.
    --paquet) paquets+=(dpkg-dev file lintian desktop-file-utils appstream appstream-util xdotool) ;;
    *) echo "Option inconnue : $option" >&2 && exit 2 ;;
    esac
done
manquants=()
for paquet in "${paquets[@]}"; do
    dpkg-query -W -f='${Status}' "$paquet" 2>/dev/null | grep -q "install ok installed" || manquants+=("$paquet")
done
if ((${#manquants[@]})); then
    sudo=""
    [ "$(id -u)" -eq 0 ] || sudo="sudo"
    $sudo apt-get update -qq
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${manquants[@]}"
fi
