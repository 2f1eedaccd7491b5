#pragma once

#include "impression/memoire/versionsimprimees.h"

namespace brivelle {

// How a job at a CUPS queue stands, as the printed versions' memory asks it: each job of its own server, all
// of them together within a few seconds; a server that does not answer is not asked again, and its jobs
// wait for a later print.
EtatTravail EtatTravailDeCups();

} // namespace brivelle
