// `cakeants-levels check` and `cakeants-levels edit`: the composer's Auto Test
// and stack editor actions on level files, running the code the composer's
// buttons run on a document opened from the file.
#pragma once

#include <string>
#include <vector>

#include "DocumentOps.h"

namespace cakeants {

// Adjacent string literals that the compiler joins into one, so CAKEANTS_DOCUMENT_OPS_USAGE has to
// expand to a literal as well. Each line but the last must end in a backslash with nothing after
// it. The text is printed through "%s", so a percent sign in it needs no doubling. Nothing ties it
// to the parser: a new operation in RunEdit, or a changed exit status, has to be entered here by
// hand.
#define CAKEANTS_COMPOSER_USAGE                                                                      \
  "  cakeants-levels check [--json] FILE.json ...\n"                                                 \
  "      the composer's Auto Test for each file: \"== FILE\" then the popup's text\n"                \
  "      (COMPLETABLE or NOT COMPLETABLE, then the body); --json prints one object a line:\n"        \
  "      {\"file\", \"success\", \"message\", \"sample\": [stack indices] or null}\n"                \
  "      exit status 0 every file completable, 1 some file not, 2 usage error or unreadable file\n"  \
  "  cakeants-levels edit FILE.json --out OUT.json [--force] [--seed N] OP ...\n"                    \
  "      applies the stack editor's actions in order and writes the level to OUT (may be FILE;\n"    \
  "      another existing file is replaced only with --force):\n"                                    \
  "      autofill, autofill-max:N, split:PERCENT[:COLOR], merge[:COLOR], secret:PERCENT,\n"          \
  "      groups:PERCENT:MIN:MAX:ROWDIFF, reorder:CHUNK, stacks:N, ungroup; values are clamped as\n"  \
  "      the editor's fields clamp them; and the picture tools: center, fill-bg:KEY, outline:KEY,\n" \
  "      frame:WIDTH:KEY (WIDTH 0 or below gives 2), merge-similar, fetch-colors, fill-sym:4|6|8,\n" \
  "      fill-geo[:random|stripes|blocks|nested|checker|diagonal|quadrants], fill-tribal,\n"         \
  "      fill-mosaic, fill-pixel, fill-maze, fill-spiral, fill-wave, fill-fractal, fill-celtic\n"    \
  "      (KEY: a palette key or new; COLOR: the colour of some box; the fillers use "                \
  "--seed);\n" CAKEANTS_DOCUMENT_OPS_USAGE                                                           \
  "      exit status 0 written, 2 usage error (nothing written) or a file that cannot be read or written\n"

// args: everything after the command word.
int RunCheck(const std::vector<std::string>& args);
// The first plain word is the level file, the later ones operations in the order they are applied.
// Returns 0 once the level is written and 2 otherwise; 1 is a status of RunCheck alone.
int RunEdit(const std::vector<std::string>& args);

}  // namespace cakeants
