// The include rule between source folders: which folders (and which groups of
// outside headers) each folder of src/ and apps/ may include, read from one
// rules file, and a scan of a source tree for includes that break it. Used by
// the cakeants-layercheck tool that `make test` runs.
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
};

// The rules text: "group NAME: prefix prefix ..." and "FOLDER: allowed ...",
// one per line, '#' starts a comment. None, with the line and problem in
// *error, for text that does not parse or names an unknown group or folder.
std::optional<LayerRules> ParseLayerRules(std::string_view text, std::string* error);

struct LayerViolation {
  std::string file;  // relative to the scanned root
  int line = 0;
  std::string message;
};

// Every .h and .cpp under <root>/src and <root>/apps, each include checked.
std::vector<LayerViolation> CheckLayers(const std::filesystem::path& root, const LayerRules& rules);

}  // namespace cakeants::layers
