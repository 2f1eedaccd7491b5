#pragma once

#include <QString>
#include <QStringList>

namespace brivelle::mesure {

// The file system that holds `chemin`, as the bench names it beside its figures: its type, its device and
// its mount options.
QString decritSysteme(const QString& chemin);

// The flushes that the block device under `chemin` has completed since it started (the kernel's count), or
// -1 where it is not known. A device that other programs write to counts their flushes too.
qint64 vidagesDuPeripherique(const QString& chemin);

// Runs this program again with `arguments` (plus --racine) on each file system of `types` (ext4, xfs,
// btrfs), each made for the run on an image of `gio` GiB in `dossierImages` and mounted through a loop
// device, then unmounted, detached and removed, even when the bench is stopped by a signal. Needs root.
// The exit status of the first run that failed, 130 or 143 when stopped, else 0.
int mesureSurSystemes(const QStringList& types, const QStringList& arguments, const QString& dossierImages,
                      int gio);

} // namespace brivelle::mesure
