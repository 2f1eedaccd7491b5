#pragma once

namespace brivelle {

// How the sheets of a print are printed: on one side, or on both, bound on the long or the short edge. A
// choice of the run, as the copies are: the settings keep none, and a PDF has no sides.
enum class RectoVerso { Non, BordLong, BordCourt };

} // namespace brivelle
