#!/usr/bin/env bash
# Makes a CUPS print queue that writes each job as a PDF into a known folder, for the test that prints
# through a real queue. Starts cupsd if it is not running. Idempotent; needs root (or sudo).
# Queue: brivelle-pdf. Folder: /var/spool/brivelle-pdf (created, writable by all). Queue brivelle-refus
# refuses every job; queue brivelle-pause takes jobs and keeps them waiting.
set -euo pipefail
export LC_ALL=C

file=brivelle-pdf
dossier=/var/spool/brivelle-pdf
sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo -n"

if ! lpstat -r 2>/dev/null | grep -q "is running"; then
    $sudo mkdir -p /run/cups
    $sudo cupsd
    for _ in $(seq 50); do
        lpstat -r 2>/dev/null | grep -q "is running" && break
        sleep 0.1
    done
fi

# cups-pdf reads /etc/cups/cups-pdf-<queue>.conf for a queue whose device is cups-pdf:/<queue>.
$sudo mkdir -p "$dossier"
$sudo chmod 1777 "$dossier"
printf 'Out %s\nAnonDirName %s\nLabel 0\nUserUMask 0000\n' "$dossier" "$dossier" |
    $sudo tee /etc/cups/cups-pdf-$file.conf >/dev/null

if ! lpstat -p "$file" >/dev/null 2>&1; then
    $sudo lpadmin -p "$file" -E -v "cups-pdf:/$file" -P /usr/share/ppd/cups-pdf/CUPS-PDF_opt.ppd
fi
# Text keeps its Unicode through the PostScript step only when cairo writes it.
$sudo lpadmin -p "$file" -o pdftops-renderer-default=pdftocairo
$sudo cupsenable "$file"
$sudo cupsaccept "$file"
lpstat -p "$file"

# A second queue that refuses every job, for the test of a printer's refusal.
refus=brivelle-refus
if ! lpstat -p "$refus" >/dev/null 2>&1; then
    $sudo lpadmin -p "$refus" -E -v "cups-pdf:/$file" -P /usr/share/ppd/cups-pdf/CUPS-PDF_opt.ppd
fi
$sudo cupsreject "$refus"

# A third queue that takes jobs but is paused: its jobs wait, for the test of a job not yet printed.
pause=brivelle-pause
if ! lpstat -p "$pause" >/dev/null 2>&1; then
    $sudo lpadmin -p "$pause" -E -v "cups-pdf:/$file" -P /usr/share/ppd/cups-pdf/CUPS-PDF_opt.ppd
fi
$sudo cupsaccept "$pause"
$sudo cupsdisable "$pause"
