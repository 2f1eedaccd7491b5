#pragma once

#include <compare>

namespace brivelle {

// A place in the flow of a file's rows, the same whatever the bytes before it: the line (from 0) and the rows
// and page breaks of that line before it, counted over all its pieces. An unchanged line laid out with the
// same columns gives the same rows, so a place in it keeps its meaning from one version of a file to the
// next.
struct RepereLigne {
    int ligne = 0;
    int element = 0;
    auto operator<=>(const RepereLigne&) const = default;
};

} // namespace brivelle
