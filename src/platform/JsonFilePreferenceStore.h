// The player's preference store kept as one JSON object in a file of the
// persistent data folder (ints, floats and strings keep their type in the
// file). Save replaces the file atomically (temporary file, fsync, rename), so
// a crash during a save leaves the previous store; a file that cannot be read
// is set aside as "<file>.corrupt" and the store starts empty.
#pragma once

#include <functional>
#include <string>

#include "core/PreferenceStore.h"

namespace cakeants {

class JsonFilePreferenceStore : public MemoryPreferenceStore {
 public:
  // Reads the file when it exists.
  explicit JsonFilePreferenceStore(std::string path);

  bool Save() override;
  // Reads the file again, dropping unsaved changes.
  void Reload();

  const std::string& Path() const { return path; }

  // Called after the temporary file is complete and before it replaces the
  // store; returning false abandons the save there, as a crash would.
  std::function<bool()> beforeReplace;

 private:
  std::string path;
};

}  // namespace cakeants
