// What the composer's document was when it was last saved or first opened,
// which decides the title's "*" and whether leaving asks first. Owned by
// ComposerManager, and kept with its session while play runs the document.
#pragma once

#include <string>

#include "composer/ComposerDocument.h"

namespace cakeants {

struct SavedMark {
  ComposerDocument doc;
  std::string levelId;
  bool known = false;        // nothing to compare with before the first build
  bool forcedDirty = false;  // handed over unsaved from play

  // The document as it opened; an earlier mark (a kept session's) stays.
  void MarkOpened(const ComposerDocument& opened, const std::string& id) {
    if (known) return;
    doc = opened;
    levelId = id;
    known = true;
  }
  // The document as it was just written.
  void MarkSaved(const ComposerDocument& saved, const std::string& id) {
    doc = saved;
    levelId = id;
    known = true;
    forcedDirty = false;
  }
  bool IsDirty(const ComposerDocument& current, const std::string& id) const {
    return forcedDirty || (known && (current != doc || id != levelId));
  }
};

}  // namespace cakeants
