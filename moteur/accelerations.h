#pragma once

namespace brivelle {

// The parts of the engine that only make a run faster, never safer: each can be turned off, so that what
// it gives can be measured on a given file system.
struct AccelerationsCopie {
    bool ecritureAnticipee = true; // the disk starts writing the copies while the next ones are made
    bool recyclage = true;
    bool clonage = true; // a copy shares its source's blocks where the file system can (see LotDeCopie) //
                         // earlier copies written over instead of removed (see Recyclage)
};

} // namespace brivelle
