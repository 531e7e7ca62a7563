// `cakeants-levels generate --fill-sheet`: one level's picture as it is and
// with each space filler applied to its empty cells, side by side.
#pragma once

#include <cstdint>
#include <string>

namespace cakeants {

// Exit status 0 when the sheet was written, 2 when the level cannot be read
// or the sheet cannot be written.
int WriteFillSheet(const std::string& levelFile, const std::string& out, std::int64_t seed);

}  // namespace cakeants
