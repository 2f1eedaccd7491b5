#pragma once

#include "systeme/resultat.h"

#include <QString>

#include <optional>

namespace brivelle {

// Drive-form directories, as everywhere in this layer.

// True when files may be created and replaced in the directory by this process (its effective user).
bool repertoireModifiable(const QString& chemin);
// True for a folder where packages and administrators install programs for everyone: under C:\usr (so
// /usr/bin and /usr/local), C:\opt, C:\bin, C:\sbin, C:\snap or C:\app (Flatpak), names matched exactly, as
// Linux does. What root may write there is still not the user's.
bool repertoireDuSysteme(const QString& chemin);
// Creates the directory and those of its parents that are missing, readable by their owner alone (the
// user's settings folders, as the XDG rules want them).
Resultat creeRepertoiresPrives(const QString& chemin);
// The user's own folder for Brivelle's settings, $XDG_CONFIG_HOME/brivelle (~/.config/brivelle), which may
// not exist yet; nothing when it lies on no drive.
std::optional<QString> repertoireReglagesUtilisateur();

} // namespace brivelle
