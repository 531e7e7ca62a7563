// The include rule between source folders: which folders (and which groups of
// outside headers) each folder of src/ and apps/ may include, and which
// folders may not name the process-wide objects, read from one rules file;
// and a scan of a source tree for code that breaks them. Used by the
// cakeants-layercheck tool that `make test` runs.
#pragma once

#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace cakeants::layers {

struct LayerRules {
  // Folder ("sim", "composer/screen", "apps/cakeants-levels") to the folders
  // and header groups it may include besides itself.
  std::map<std::string, std::set<std::string>> allowed;
  // Header group to the prefixes of the include paths it holds ("SDL", "AL/").
  std::map<std::string, std::vector<std::string>> groups;
  // How code names a process-wide object ("GameSettings::", "ComposerBridge()"),
  // and the folders (with their sub-folders) whose code may not.
  std::vector<std::string> holders;
  std::set<std::string> holderFree;
};

// The rules text: "group NAME: prefix prefix ...", "FOLDER: allowed ...",
// "holders: name name ..." and "holder-free: folder folder ...", one per
// line, '#' starts a comment. None, with the line and problem in
// *error, for text that does not parse or names an unknown group or folder.
std::optional<LayerRules> ParseLayerRules(std::string_view text, std::string* error);

struct LayerViolation {
  std::string file;  // relative to the scanned root
  int line = 0;
  std::string message;
};

// Every .h and .cpp under <root>/src and <root>/apps, each include checked,
// and each line of a holder-free folder (outside // comments) searched for
// the holders' names.
std::vector<LayerViolation> CheckLayers(const std::filesystem::path& root, const LayerRules& rules);

}  // namespace cakeants::layers
