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
    bool ecritureAnticipee = true; // the disk starts writing a large copy as soon as it is made
    RecyclageVoulu recyclage = RecyclageVoulu::SelonLeMontage;
    bool clonage = true; // a copy shares its source's blocks where the file system can (see LotDeCopie)
    // Copies placed in rounds while the next ones are written (see Preparations); otherwise in batches a
    // quarter of a second apart, the writing of the next ones waiting on each batch's placement.
    bool placementEnCours = true;
    // Each writing thread makes its temporaries in a hidden directory of its own, so that the writers do not
    // wait on one another's, nor on the placements', hold of the copy directory.
    bool dossierParEcrivain = true;
    int ecrivains = 0; // writing threads; 0: as many as suit the copy directory's file system
    // The earlier copies that are not written over are removed while the run goes on, each once its exchange
    // is durable, where removing costs little next to writing (not on XFS, where they are written over).
    bool retraitsPendantLaCopie = true;
};

} // namespace brivelle
