// The question the level tools ask before unsaved work would be dropped:
// "Save", "Discard" or "Cancel". Plain state and geometry; the composer's and
// the level browser's screens draw it and pass the answer back to their
// controller, which remembers what was about to happen.
#pragma once

#include <array>
#include <string>

#include "composer/ComposerLayout.h"

namespace cakeants {

enum class UnsavedAnswer { Save, Discard, Cancel };

inline constexpr std::array<const char*, 3> UNSAVED_ANSWER_LABELS{"Save", "Discard", "Cancel"};

struct UnsavedQuestion {
  std::string title = "Unsaved changes";
  std::string message;  // what would be lost and when
};

// A box centred on a canvas of width x height units, its text, and the three
// buttons along its bottom in the order of UNSAVED_ANSWER_LABELS.
struct UnsavedQuestionLayout {
  ScreenRect box, header, text;
  std::array<ScreenRect, 3> buttons;
};
UnsavedQuestionLayout ComputeUnsavedQuestionLayout(float width, float height);

}  // namespace cakeants
