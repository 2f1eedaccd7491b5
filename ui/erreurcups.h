#pragma once

#include <QString>

#include <optional>

namespace brivelle {

// Qt hands a finished job to CUPS without looking at the answer. When CUPS is in use, its last answer on this
// thread says whether the job was taken: the reason in CUPS's words when it was refused, nothing otherwise.
std::optional<QString> refusCups();

} // namespace brivelle
