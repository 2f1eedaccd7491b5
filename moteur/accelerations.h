#pragma once

namespace brivelle {

// When earlier copies are written over instead of removed (see Recyclage).
enum class RecyclageVoulu {
    Jamais,
    // Where removing a file costs about as much as writing it (a file system that tells the disk of each
    // freed block at once): elsewhere the removals cost little, and waiting to recycle costs flushes.
    SelonLeMontage,
    Toujours,
};

// The parts of the engine that only make a run faster, never safer: each can be turned off, so that what
// it gives can be measured on a given file system.
struct AccelerationsCopie {
    bool ecritureAnticipee = true; // the disk starts writing the copies while the next ones are made
    RecyclageVoulu recyclage = RecyclageVoulu::SelonLeMontage;
    bool clonage = true; // a copy shares its source's blocks where the file system can (see LotDeCopie)
};

} // namespace brivelle
