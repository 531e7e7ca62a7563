// The player's preference store kept as one JSON object in a file of the
// persistent data folder (ints, floats and strings keep their type in the
// file). One process at a time owns the file through an advisory lock on
// "<file>.lock"; only the owner saves. Save replaces the file atomically (a
// temporary file of its own, fsync, rename), so a crash during a save leaves
// the previous store; a file that cannot be read is set aside as
// "<file>.corrupt" ("<file>.corrupt.2", ... when that exists) and the store
// starts empty.
#pragma once

#include <functional>
#include <string>

#include "core/PreferenceStore.h"

namespace cakeants {

class JsonFilePreferenceStore : public MemoryPreferenceStore {
 public:
  // Takes the lock when it can (logging "progress will not be saved: ..."
  // once when it cannot: another instance owns the file, or the folder is not
  // writable) and reads the file when it exists.
  explicit JsonFilePreferenceStore(std::string path);
  ~JsonFilePreferenceStore() override;
  JsonFilePreferenceStore(const JsonFilePreferenceStore&) = delete;
  JsonFilePreferenceStore& operator=(const JsonFilePreferenceStore&) = delete;

  // False without touching the file when this store does not own it.
  bool Save() override;
  // Reads the file again, dropping unsaved changes.
  void Reload();

  // True when this store owns the file and its saves can reach it.
  bool CanSave() const { return lockFd >= 0; }

  // Called after the temporary file is complete and before it replaces the
  // store; returning false abandons the save there, as a crash would.
  std::function<bool()> beforeReplace;

 private:
  void TakeLock();
  void RemoveLeftoverTemporaryFiles() const;

  std::string path;
  int lockFd = -1;
  std::string notSavedReason;
  bool refusedSaveLogged = false;
};

}  // namespace cakeants
