/*
 * Reads the layer rules text into a LayerRules and checks a source tree against it. Parsing runs
 * in two passes: the lines fill the maps and sets, then the names they refer to are looked up, so
 * a rule may mention a folder given further down. The scan maps each file to its longest matching
 * rule folder and reads it line by line. An include line is judged by the folder or header group
 * it points to, and other lines are searched for holder names when the folder is holder-free.
 */
#include "layercheck/LayerCheck.h"

#include <algorithm>
#include <fstream>
#include <sstream>
#include <system_error>

namespace cakeants::layers {
namespace {

namespace fs = std::filesystem;

std::vector<std::string> Words(std::string_view text) {
  std::vector<std::string> words;
  std::istringstream in{std::string(text)};
  for (std::string w; in >> w;) words.push_back(w);
  return words;
}

std::string_view Trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t' || s.front() == '\r')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
  return s;
}

bool StartsWith(std::string_view s, std::string_view prefix) {
  return s.substr(0, prefix.size()) == prefix;
}

// The longest rule folder that `dir` is in ("composer/screen/x" is in
// "composer/screen" and in "composer"); "" when none.
std::string FolderOf(std::string_view dir, const LayerRules& rules) {
  std::string best;
  for (const auto& [folder, allowed] : rules.allowed) {
    // A folder no longer than the best so far cannot win, so the result does not depend on the
    // map's order.
    if (folder.size() <= best.size()) continue;
    // The '/' test keeps a match on whole folder names: "simulator" is not in "sim", while
    // "sim/ants" is.
    if (dir == folder || (StartsWith(dir, folder) && dir.size() > folder.size() && dir[folder.size()] == '/'))
      best = folder;
  }
  return best;
}

// The path between the quotes or angle brackets of an include line, if it is one.
std::optional<std::string> IncludedPath(std::string_view line) {
  // Trimming before and after '#' also accepts indented lines and "#  include".
  line = Trim(line);
  if (!StartsWith(line, "#")) return std::nullopt;
  line.remove_prefix(1);
  line = Trim(line);
  if (!StartsWith(line, "include")) return std::nullopt;
  line.remove_prefix(7);
  line = Trim(line);
  if (line.empty() || (line.front() != '"' && line.front() != '<')) return std::nullopt;
  const char close = line.front() == '"' ? '"' : '>';
  const std::size_t end = line.find(close, 1);
  if (end == std::string_view::npos) return std::nullopt;
  // end is also the count of characters up to the closing mark: for "a/b.h" in quotes it is 6, and
  // the path is the 5 characters from index 1.
  return std::string(line.substr(1, end - 1));
}

bool IsNamePart(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == ':';
}

// The holder names a line of code uses, each once, in the order of the list;
// text after "//" is a comment and does not count.
std::vector<std::string> NamedHolders(std::string_view line, const std::vector<std::string>& holders) {
  if (const std::size_t comment = line.find("//"); comment != std::string_view::npos)
    line = line.substr(0, comment);
  std::vector<std::string> named;
  for (const std::string& holder : holders) {
    // A hit inside a longer name, as in "MyGameSettings::", does not count, so the search goes on
    // one character later. Only the character before is tested; where the name ends is up to the
    // holder's own text.
    for (std::size_t at = line.find(holder); at != std::string_view::npos; at = line.find(holder, at + 1)) {
      if (at == 0 || !IsNamePart(line[at - 1])) {
        named.push_back(holder);
        break;
      }
    }
  }
  return named;
}

}  // namespace

std::optional<LayerRules> ParseLayerRules(std::string_view text, std::string* error) {
  LayerRules rules;
  std::vector<std::pair<int, std::vector<std::string>>> uses;  // line, names a folder allows
  int lineNumber = 0;
  // Reads lineNumber at the time of the call, so the second pass sets it back to the line it is
  // checking.
  auto fail = [&](const std::string& problem) {
    if (error) *error = "line " + std::to_string(lineNumber) + ": " + problem;
    return std::nullopt;
  };
  std::istringstream in{std::string(text)};
  for (std::string raw; std::getline(in, raw);) {
    ++lineNumber;
    std::string_view line = raw;
    if (const std::size_t hash = line.find('#'); hash != std::string_view::npos) line = line.substr(0, hash);
    line = Trim(line);
    if (line.empty()) continue;
    // The first colon splits the line, so a holder such as "GameSettings::" keeps its own colons.
    const std::size_t colon = line.find(':');
    if (colon == std::string_view::npos) return fail("expected \"FOLDER: ...\" or \"group NAME: ...\"");
    const std::vector<std::string> head = Words(line.substr(0, colon));
    const std::vector<std::string> names = Words(line.substr(colon + 1));
    if (head.size() == 1 && head[0] == "holders") {
      if (names.empty()) return fail("holders lists no names");
      rules.holders.insert(rules.holders.end(), names.begin(), names.end());
    } else if (head.size() == 1 && head[0] == "holder-free") {
      // Repeated holders and holder-free lines add up, whereas a folder or group given twice is an
      // error.
      rules.holderFree.insert(names.begin(), names.end());
      uses.emplace_back(lineNumber, names);
    } else if (head.size() == 2 && head[0] == "group") {
      if (names.empty()) return fail("group " + head[1] + " lists no header prefixes");
      if (!rules.groups.emplace(head[1], names).second) return fail("group " + head[1] + " given twice");
    } else if (head.size() == 1) {
      // An empty list is valid here: such a folder may include no other folder or group.
      if (!rules.allowed.emplace(head[0], std::set<std::string>(names.begin(), names.end())).second)
        return fail("folder " + head[0] + " given twice");
      uses.emplace_back(lineNumber, names);
    } else {
      return fail("expected one folder name before ':'");
    }
  }
  for (const auto& [line, names] : uses) {
    lineNumber = line;
    for (const std::string& name : names)
      if (!rules.allowed.count(name) && !rules.groups.count(name))
        return fail("\"" + name + "\" is neither a folder nor a group of this file");
  }
  return rules;
}

std::vector<LayerViolation> CheckLayers(const fs::path& root, const LayerRules& rules) {
  std::vector<LayerViolation> found;
  std::vector<fs::path> files;
  for (const char* top : {"src", "apps"}) {
    std::error_code ec;
    // A top folder that is absent sets ec and adds no files.
    for (fs::recursive_directory_iterator it(root / top, ec), end; !ec && it != end; it.increment(ec)) {
      const fs::path& p = it->path();
      if (it->is_regular_file() && (p.extension() == ".h" || p.extension() == ".cpp")) files.push_back(p);
    }
  }
  // Directory order is unspecified; sorting gives the violations a stable order.
  std::sort(files.begin(), files.end());
  for (const fs::path& file : files) {
    const std::string rel = fs::relative(file, root).generic_string();
    // Folders under src/ go by their name there; those under apps/ keep "apps/".
    std::string dir = fs::path(rel).parent_path().generic_string();
    if (StartsWith(dir, "src/")) dir = dir.substr(4);
    const std::string own = FolderOf(dir, rules);
    if (own.empty()) {
      found.push_back({rel, 0, "the folder " + dir + " has no rule in the layer rules"});
      continue;
    }
    // at() cannot throw, since FolderOf returns only keys of this map or "".
    const std::set<std::string>& allowed = rules.allowed.at(own);
    const bool holderFree =
        std::any_of(rules.holderFree.begin(), rules.holderFree.end(), [&](const std::string& f) {
          return own == f || (StartsWith(own, f) && own.size() > f.size() && own[f.size()] == '/');
        });
    std::ifstream in(file, std::ios::binary);
    int lineNumber = 0;
    for (std::string line; std::getline(in, line);) {
      ++lineNumber;
      const std::optional<std::string> included = IncludedPath(line);
      if (!included) {
        if (holderFree) {
          for (const std::string& holder : NamedHolders(line, rules.holders))
            found.push_back({rel, lineNumber, own + " names the process-wide " + holder});
        }
        continue;
      }
      const std::string includedDir = fs::path(*included).parent_path().generic_string();
      const std::string target = includedDir.empty() ? std::string() : FolderOf(includedDir, rules);
      if (!target.empty() && !StartsWith(target, "apps/")) {
        // Folders with their own rules are separate even when nested: "composer/screen" must list
        // "composer" to include from it.
        if (target != own && !allowed.count(target))
          found.push_back({rel, lineNumber, own + " may not include " + target + " (\"" + *included + "\")"});
        continue;
      }
      // Reached by paths that match no rule folder, such as "SDL.h". A header in no group passes;
      // one in several needs each of them allowed, but is reported once.
      for (const auto& [group, prefixes] : rules.groups) {
        const bool inGroup = std::any_of(prefixes.begin(), prefixes.end(), [&](const std::string& prefix) {
          return StartsWith(*included, prefix);
        });
        if (inGroup && !allowed.count(group)) {
          found.push_back(
              {rel, lineNumber, own + " may not include " + group + " headers (<" + *included + ">)"});
          break;
        }
      }
    }
  }
  return found;
}

}  // namespace cakeants::layers
