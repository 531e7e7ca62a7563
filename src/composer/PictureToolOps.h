// The picture tools as `cakeants-levels edit` operations: "center",
// "fill-bg:KEY", "outline:KEY", "frame:WIDTH:KEY", "merge-similar",
// "fetch-colors", "fill-sym:ORDER", "fill-geo[:PATTERN]", "fill-tribal" and
// "fill-mosaic" ... "fill-celtic". They run the same document operations as
// the composer's buttons.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "composer/ComposerDocument.h"

namespace cakeants {

// Whether the operation's name (the text before its first ':') is one of these.
bool IsPictureToolOp(std::string_view op);

// Applies one operation; the fillers draw from `seed` (negative: the clock).
// A KEY is a palette key or "new", which appends a colour as "New Color"
// does; WIDTH is a whole number (0 or below gives 2). Returns what is wrong
// with a malformed operation, leaving the document as it was.
std::optional<std::string> ApplyPictureToolOp(ComposerDocument& doc, std::string_view op, std::int64_t seed);

}  // namespace cakeants
