/*
 * Reads and rewrites a quoted value inside a small text file without touching the text around it.
 * One scanner finds the assignments for both directions, so a value that can be read can also be
 * replaced. Reading takes the first assignment, while updating changes all of them and writes the
 * file only if its text differs. Failures carry a reason, and at game start they end in a log
 * entry and an empty result.
 */
#include "levels/LevelSequenceFile.h"

#include <cctype>
#include <filesystem>
#include <vector>

#include "core/DurableFile.h"
#include "core/FileRead.h"
#include "core/Log.h"

namespace cakeants {
namespace {

constexpr std::string_view NAME = "levelSequence";

// One assignment: [valueBegin, valueEnd) is the text between the quotes.
struct Assignment {
  // Offsets into the text that was scanned, so they hold for that text only. valueEnd is the
  // position of the closing quote.
  std::size_t valueBegin = 0;
  std::size_t valueEnd = 0;
};

bool IsWordChar(char c) {
  // The cast is needed because std::isalnum is undefined for negative char values, which bytes
  // above 127 can be.
  return std::isalnum(static_cast<unsigned char>(c)) || c == '_';
}

void SkipSpace(std::string_view text, std::size_t& at) {
  while (at < text.size() && std::isspace(static_cast<unsigned char>(text[at]))) ++at;
}

// Every `levelSequence <space> = <space> "value"`: the name as a whole word,
// any white space around "=", a value of anything but a double quote.
std::vector<Assignment> FindAssignments(std::string_view text) {
  // In levelSequence = "a,b" the name takes positions 0 to 12 and the opening quote is at 16, so
  // valueBegin is 17 and valueEnd is 20.
  std::vector<Assignment> found;
  std::size_t from = 0;
  while ((from = text.find(NAME, from)) != std::string_view::npos) {
    const std::size_t start = from;
    // Moves past the name before any check, so each continue below still advances the search.
    from += NAME.size();
    // Rejects a longer word ending in the name, such as my_levelSequence. A longer word starting
    // with it fails at the test for "=".
    if (start > 0 && IsWordChar(text[start - 1])) continue;
    std::size_t at = from;
    SkipSpace(text, at);
    if (at >= text.size() || text[at] != '=') continue;
    ++at;
    SkipSpace(text, at);
    if (at >= text.size() || text[at] != '"') continue;
    const std::size_t close = text.find('"', at + 1);
    if (close == std::string_view::npos) continue;
    found.push_back({at + 1, close});
    // Resumes after the closing quote, so the name inside a value is not taken for another
    // assignment.
    from = close + 1;
  }
  return found;
}

bool Fail(std::string* error, std::string text) {
  if (error) *error = std::move(text);
  return false;
}

}  // namespace

std::string LevelSequenceFile::PathIn(const std::string& dataDir) {
  return (std::filesystem::path(dataDir) / "Resources" / std::string(FILE_NAME)).string();
}

std::optional<std::string> LevelSequenceFile::ParseValue(std::string_view text) {
  const std::vector<Assignment> found = FindAssignments(text);
  if (found.empty()) return std::nullopt;
  // An empty pair of quotes gives an empty string, which differs from no value at all.
  return std::string(text.substr(found[0].valueBegin, found[0].valueEnd - found[0].valueBegin));
}

std::string LevelSequenceFile::ReplaceValue(std::string_view text, std::string_view newSequence) {
  std::string out;
  // End of the input already handled. The quotes lie outside the replaced range and are copied
  // with the surrounding text.
  std::size_t copied = 0;
  for (const Assignment& a : FindAssignments(text)) {
    out.append(text.substr(copied, a.valueBegin - copied));
    out.append(newSequence);
    copied = a.valueEnd;
  }
  out.append(text.substr(copied));
  return out;
}

std::string LevelSequenceFile::RejectName(std::string_view name) {
  for (char c : name) {
    if (c == '"') return "a level name in the sequence cannot hold a double quote";
    if (c == '\\') return "a level name in the sequence cannot hold a backslash";
    // The comma separates names, so it is refused in a single name, while Update accepts it in the
    // whole sequence.
    if (c == ',') return "a level name in the sequence cannot hold a comma";
    if (c == '\n' || c == '\r') return "a level name in the sequence cannot hold a line break";
  }
  return {};
}

std::optional<std::string> LevelSequenceFile::Read(const std::string& path, std::string* error) {
  std::string text;
  if (!ReadRegularFile(path, text, error)) return std::nullopt;
  std::optional<std::string> value = ParseValue(text);
  // The path is put in front, which is why the texts of WhyNoValue start with a verb.
  if (!value) Fail(error, path + " " + WhyNoValue(text));
  return value;
}

std::string LevelSequenceFile::WhyNoValue(std::string_view text) {
  if (text.find('\0') != std::string_view::npos) return "is not a text file (it holds NUL bytes)";
  // The name, "=" and an opening quote with no closing one after it.
  for (std::size_t from = 0; (from = text.find(NAME, from)) != std::string_view::npos;) {
    std::size_t at = from + NAME.size();
    // Advances before the checks, so a continue cannot find the same name again.
    from = at;
    SkipSpace(text, at);
    if (at >= text.size() || text[at] != '=') continue;
    ++at;
    SkipSpace(text, at);
    if (at < text.size() && text[at] == '"' && text.find('"', at + 1) == std::string_view::npos)
      return "has no closing double quote after levelSequence = \"";
  }
  return "holds no line levelSequence = \"...\"";
}

std::optional<std::string> LevelSequenceFile::ReadAtStart(const std::string& path) {
  std::error_code ec;
  // symlink_status does not follow links, so a link to a missing file counts as present and leads
  // to the warning below instead of the plain notice.
  if (!std::filesystem::exists(std::filesystem::symlink_status(path, ec))) {
    Log::Info("No level sequence file at " + path + "; the built-in sequence is played");
    return std::nullopt;
  }
  std::string error;
  std::optional<std::string> value = Read(path, &error);
  if (!value) Log::Warning("Level sequence file unusable: " + error + "; the built-in sequence is played");
  return value;
}

LevelSequenceFile::WriteResult LevelSequenceFile::Update(const std::string& path,
                                                         std::string_view newSequence, std::string* error) {
  // Checked before the file is read: a quote would end the value early and change what the next
  // read returns.
  for (const char c : newSequence) {
    if (c == '"' || c == '\\' || c == '\n' || c == '\r') {
      Fail(error,
           "the sequence holds a character its file cannot hold (a double quote, backslash or line break)");
      return WriteResult::Failed;
    }
  }
  std::string text;
  if (!ReadRegularFile(path, text, error)) return WriteResult::Failed;
  // Without this test ReplaceValue would return the text as it was, and the result would be
  // Unchanged instead of Failed.
  if (FindAssignments(text).empty()) {
    Fail(error, path + " holds no line levelSequence = \"...\"");
    return WriteResult::Failed;
  }
  const std::string updated = ReplaceValue(text, newSequence);
  // Compares the whole text, so with several assignments all must already hold the new value.
  if (updated == text) return WriteResult::Unchanged;
  std::string reason;
  if (!WriteFileDurably(path, updated, &reason)) {
    Fail(error, "could not save the level sequence: " + reason);
    return WriteResult::Failed;
  }
  return WriteResult::Written;
}

}  // namespace cakeants
