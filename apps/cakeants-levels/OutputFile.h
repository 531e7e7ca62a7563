// The one rule for a file the level tool writes: nothing there, or a regular
// file (or a link to one) it may replace, is written (a link through to its
// file, so it stays a link); anything else is refused. A level file that
// exists is replaced only with --force, or when it is the input itself. Used
// by `generate`, `edit`, `preview` and the sheets.
#pragma once

#include <optional>
#include <string>

namespace cakeants {

// The refusal to print (exit 2, nothing written), or none when out may be
// written. needForce: an existing file needs force unless it is input.
std::optional<std::string> RefuseOutput(const std::string& out, bool needForce, bool force,
                                        const std::string& input = {});

}  // namespace cakeants
