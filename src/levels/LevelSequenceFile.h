// The built-in level sequence as it ships: one line
//   levelSequence = "heart,apple,..."
// in <data folder>/Resources/LevelSequence.txt. The game reads it for the
// settings block's default before any remote configuration applies; the level
// browser's "Save Sequence" and `cakeants-levels sequence` rewrite the value in place.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace cakeants {

struct LevelSequenceFile {
  static constexpr std::string_view FILE_NAME = "LevelSequence.txt";

  // <dataDir>/Resources/LevelSequence.txt
  static std::string PathIn(const std::string& dataDir);

  // The quoted value of the first `levelSequence = "..."` assignment; none
  // when the text holds none.
  static std::optional<std::string> ParseValue(std::string_view text);
  // Every assignment's value replaced by newSequence; the rest of the text
  // stays byte for byte.
  static std::string ReplaceValue(std::string_view text, std::string_view newSequence);
  // A name the one-line form cannot hold: a double quote, a backslash, a
  // comma or a line break. Empty when the name is fine, else the reason.
  static std::string RejectName(std::string_view name);

  // The file's value; none (and why in *error) when it is missing, unreadable
  // or holds no assignment.
  static std::optional<std::string> Read(const std::string& path, std::string* error = nullptr);
  // Why text holds no value ("has no closing double quote ...", ...).
  static std::string WhyNoValue(std::string_view text);
  // Read for the game's start: a file that is there but cannot be used
  // (unreadable, too large, not a regular file, no value) is warned about,
  // naming it and why; none then, and the built-in sequence stays.
  static std::optional<std::string> ReadAtStart(const std::string& path);

  enum class WriteResult { Written, Unchanged, Failed };
  // Rewrites the file's value through a temporary file and a rename. Unchanged
  // (nothing written) when the value is already newSequence; Failed with the
  // reason when the file is missing, holds no assignment, or cannot be written.
  static WriteResult Update(const std::string& path, std::string_view newSequence,
                            std::string* error = nullptr);
};

}  // namespace cakeants
