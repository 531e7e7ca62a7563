/*
 * Converts levels to JSON text and back. Reading parses the whole text first, then one reader
 * object walks the document in a fixed order, with the grid size before the grid, and stops at the
 * first problem, whose message names the exact place. Writing builds the same structure from a
 * level and pads short grid rows, so the cell count matches the stated size. Colour strings pass
 * through a hex parser on the way in and a formatter on the way out. A malformed colour does not
 * fail a read, while a wrong JSON type does.
 */
#include "levels/LevelJsonSerializer.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <nlohmann/json.hpp>

#include "core/Log.h"
#include "core/Numbers.h"
#include "core/Rounding.h"

// Colours are stored and drawn in sRGB: the renderer blends in gamma space, so
// neither the linear-to-sRGB conversion on reading nor its inverse on writing
// is applied, and a file's colour strings survive a read and write unchanged.

namespace cakeants {
namespace {

using ordered_json = nlohmann::ordered_json;

// The value 0 to 15 of a hex digit in either case, or -1 for another character, which callers must
// rule out before calculating with it.
int HexDigit(char ch) {
  if (ch >= '0' && ch <= '9') return ch - '0';
  if (ch >= 'a' && ch <= 'f') return ch - 'a' + 10;
  if (ch >= 'A' && ch <= 'F') return ch - 'A' + 10;
  return -1;
}

// The shortest decimal that reads back to the same float, so 0.1f is written
// as 0.1; a value that is not finite is written as 0 (JSON has no infinity).
double FileNumber(float value) {
  return std::isfinite(value) ? ShortestDouble(value) : 0.0;
}

// The JSON type with its article, for messages: "an array", "a string", "null".
std::string TypeName(const ordered_json& j) {
  const std::string name = j.type_name();
  if (name == "null") return name;
  // Chosen by the first letter: "object" becomes "an object", "number" becomes "a number".
  const bool vowel = !name.empty() && std::string_view("aeiou").find(name[0]) != std::string_view::npos;
  return (vowel ? "an " : "a ") + name;
}

// Reads the level object field by field; the first problem ends the read.
class LevelReader {
 public:
  // errorOut may be null; the problem text is then dropped and only the empty result tells of the
  // failure.
  explicit LevelReader(std::string* errorOut) : error(errorOut) {}

  // Fills a local level and returns it only after the last field has been read, so a failure at
  // any step discards what was built so far.
  std::optional<LevelDef> Read(std::string_view text) {
    ordered_json root;
    try {
      root = ordered_json::parse(text.begin(), text.end());
    } catch (const nlohmann::json::exception& e) {
      // Syntax errors and numbers beyond a double's range ("1e400") alike.
      return Fail(std::string("not valid JSON (") + e.what() + ")");
    }
    if (!root.is_object()) return Fail(std::string("the top level is ") + TypeName(root) + ", not an object");

    LevelDef level;
    std::string id;
    if (!ReadString(root, "id", "", id)) return std::nullopt;
    level.Id = id;
    if (!ReadFloat(root, "offsetY", level.OffsetY) || !ReadFloat(root, "cubeSize", level.CubeSize) ||
        !ReadFloat(root, "gap", level.Gap))
      return std::nullopt;

    long long rows = 0;
    long long cols = 0;
    if (!ReadInt(root, "gridRows", "", rows) || !ReadInt(root, "gridCols", "", cols)) return std::nullopt;
    // Both sizes are checked before they are narrowed to int and used to allocate the grid. This
    // bounds the grid at 997 x 997 = 994009 cells.
    if (!CheckSize("gridRows", rows) || !CheckSize("gridCols", cols)) return std::nullopt;
    if (!ReadGrid(root, static_cast<int>(rows), static_cast<int>(cols), level.Grid)) return std::nullopt;
    if (!ReadPalette(root, level.Palette)) return std::nullopt;
    if (!ReadStacks(root, level.AntStacks)) return std::nullopt;
    return level;
  }

 private:
  // Stores the problem and returns the empty result, so a caller can report and leave in one
  // statement. FailBool does the same for the helpers that return bool.
  std::optional<LevelDef> Fail(const std::string& problem) {
    if (error) *error = problem;
    return std::nullopt;
  }
  bool FailBool(const std::string& problem) {
    Fail(problem);
    return false;
  }

  // The value of key in obj; "where" names obj in messages ("" for the top level).
  const ordered_json* Member(const ordered_json& obj, const char* key, const std::string& where) {
    // The returned pointer refers into the parsed document and is valid only while that document
    // lives. On null the message is already stored, so callers just return false.
    auto it = obj.find(key);
    if (it == obj.end()) {
      FailBool(where.empty() ? std::string("missing key \"") + key + "\""
                             : where + " lacks key \"" + key + "\"");
      return nullptr;
    }
    return &*it;
  }

  // Builds the quoted name of a field for messages: key "fill" in the first palette entry gives
  // "palette"[0]."fill", while a top-level key stands alone in quotes.
  static std::string Field(const char* key, const std::string& where) {
    return where.empty() ? std::string("\"") + key + "\"" : where + ".\"" + key + "\"";
  }

  bool ReadString(const ordered_json& obj, const char* key, const std::string& where, std::string& out) {
    const ordered_json* v = Member(obj, key, where);
    if (!v) return false;
    if (!v->is_string()) return FailBool(Field(key, where) + " must be a string, not " + TypeName(*v));
    out = v->get<std::string>();
    return true;
  }

  bool ReadFloat(const ordered_json& obj, const char* key, float& out) {
    const ordered_json* v = Member(obj, key, "");
    if (!v) return false;
    // Integers pass as well as decimals, so 2 and 2.0 are both accepted.
    if (!v->is_number()) return FailBool(Field(key, "") + " must be a number, not " + TypeName(*v));
    // A double can hold values a float cannot, so the conversion has its own failure.
    if (!DoubleToFloat(v->get<double>(), out)) return FailBool(Field(key, "") + " is out of range");
    return true;
  }

  // Accepts only numbers written as integers that fit an int, although out is wider. The parser
  // stores a number as floating point, unsigned or signed depending on how it is written, and each
  // form needs its own check.
  bool ReadInt(const ordered_json& obj, const char* key, const std::string& where, long long& out) {
    const ordered_json* v = Member(obj, key, where);
    if (!v) return false;
    // Numbers with a decimal point or exponent arrive here, and so do integers too long for 64
    // bits. 3.5 is reported as a fraction, 1e29 as out of range, and 3.0 as needing integer
    // notation.
    if (v->is_number_float()) {
      // 1e29 and 3.0 have no fractional part: only a real fraction is called one.
      const double d = v->get<double>();
      if (d != std::floor(d)) return FailBool(Field(key, where) + " must be an integer, not a fraction");
      if (d < std::numeric_limits<int>::min() || d > std::numeric_limits<int>::max())
        return FailBool(Field(key, where) + " is out of range");
      return FailBool(Field(key, where) + " must be written as an integer (no decimal point or exponent)");
    }
    if (!v->is_number_integer())
      return FailBool(Field(key, where) + " must be an integer, not " + TypeName(*v));
    // Must come before the conversion to long long: 18446744073709551615 would turn into -1 there
    // and pass the range check below.
    if (v->is_number_unsigned() &&
        v->get<unsigned long long>() > static_cast<unsigned long long>(std::numeric_limits<int>::max()))
      return FailBool(Field(key, where) + " is too large");
    out = v->get<long long>();
    // What can still fail here is a negative number below int's minimum, such as -3000000000.
    if (out < std::numeric_limits<int>::min() || out > std::numeric_limits<int>::max())
      return FailBool(Field(key, where) + " is out of range");
    return true;
  }

  bool ReadBool(const ordered_json& obj, const char* key, const std::string& where, bool& out) {
    const ordered_json* v = Member(obj, key, where);
    if (!v) return false;
    if (!v->is_boolean()) return FailBool(Field(key, where) + " must be true or false, not " + TypeName(*v));
    out = v->get<bool>();
    return true;
  }

  // Zero is allowed and gives a grid without cells.
  bool CheckSize(const char* key, long long value) {
    if (value < 0 || value > LevelJsonSerializer::MAX_GRID_SIZE)
      return FailBool(Field(key, "") + " is " + std::to_string(value) + ", must be 0 to " +
                      std::to_string(LevelJsonSerializer::MAX_GRID_SIZE));
    return true;
  }

  bool ReadGrid(const ordered_json& root, int rows, int cols, Grid& grid) {
    const ordered_json* cells = Member(root, "grid", "");
    if (!cells) return false;
    if (!cells->is_array())
      return FailBool(std::string("\"grid\" must be an array, not ") + TypeName(*cells));
    // Computed in size_t to match the array's size. When either dimension is 0, needed is 0 and
    // the loop below does not run, so its division by cols never meets a zero.
    const std::size_t needed = static_cast<std::size_t>(rows) * static_cast<std::size_t>(cols);
    // Too few cells is an error; cells beyond needed are accepted and ignored.
    if (cells->size() < needed)
      return FailBool("\"grid\" has " + std::to_string(cells->size()) + " cells, gridRows x gridCols needs " +
                      std::to_string(needed));
    // Gives every row its full width up front, so the loop can store by index.
    grid.assign(static_cast<std::size_t>(rows), std::vector<std::string>(static_cast<std::size_t>(cols)));
    // The file holds the cells as one flat list, row after row: with 5 columns, index 7 goes to
    // row 7 / 5 = 1, column 7 % 5 = 2.
    for (std::size_t i = 0; i < needed; ++i) {
      const ordered_json& cell = (*cells)[i];
      if (!cell.is_string())
        return FailBool("\"grid\"[" + std::to_string(i) + "] must be a string, not " + TypeName(cell));
      // An empty string is an absent cell: the default of the grid row.
      grid[i / static_cast<std::size_t>(cols)][i % static_cast<std::size_t>(cols)] = cell.get<std::string>();
    }
    return true;
  }

  // Unlike the grid, the palette may be missing or null. Once it is an array, each entry must be
  // an object with all four strings.
  bool ReadPalette(const ordered_json& root, Palette& palette) {
    auto it = root.find("palette");
    if (it == root.end() || it->is_null()) return true;  // no palette reads as an empty one
    if (!it->is_array()) return FailBool(std::string("\"palette\" must be an array, not ") + TypeName(*it));
    for (std::size_t i = 0; i < it->size(); ++i) {
      const ordered_json& entry = (*it)[i];
      const std::string where = "\"palette\"[" + std::to_string(i) + "]";
      if (!entry.is_object()) return FailBool(where + " must be an object, not " + TypeName(entry));
      std::string key, fill, dark, light;
      // The chain stops at the first failing member, so the message names that one. The colours
      // are only checked to be strings here; Hex turns one it cannot parse into four zero
      // components.
      if (!ReadString(entry, "key", where, key) || !ReadString(entry, "fill", where, fill) ||
          !ReadString(entry, "dark", where, dark) || !ReadString(entry, "light", where, light))
        return false;
      // A later entry with the same key replaces the earlier one in place.
      palette.Set(key, ColorData{LevelJsonSerializer::Hex(fill), LevelJsonSerializer::Hex(dark),
                                 LevelJsonSerializer::Hex(light)});
    }
    return true;
  }

  // The list itself is optional, but each stack in it must have a "boxes" array. An empty array is
  // kept as a stack without boxes, so later stacks keep their positions.
  bool ReadStacks(const ordered_json& root, std::vector<AntStack>& stacks) {
    auto it = root.find("antStacks");
    if (it == root.end() || it->is_null()) return true;  // no stacks reads as none
    if (!it->is_array()) return FailBool(std::string("\"antStacks\" must be an array, not ") + TypeName(*it));
    for (std::size_t s = 0; s < it->size(); ++s) {
      const ordered_json& stackJson = (*it)[s];
      const std::string where = "\"antStacks\"[" + std::to_string(s) + "]";
      if (!stackJson.is_object()) return FailBool(where + " must be an object, not " + TypeName(stackJson));
      const ordered_json* boxes = Member(stackJson, "boxes", where);
      if (!boxes) return false;
      if (!boxes->is_array()) return FailBool(where + ".\"boxes\" must be an array, not " + TypeName(*boxes));
      AntStack stack;
      for (std::size_t b = 0; b < boxes->size(); ++b) {
        const ordered_json& boxJson = (*boxes)[b];
        // Extends the stack's own location, giving for example "antStacks"[2]."boxes"[0] in front
        // of a field name.
        const std::string boxWhere = where + ".\"boxes\"[" + std::to_string(b) + "]";
        if (!boxJson.is_object()) return FailBool(boxWhere + " must be an object, not " + TypeName(boxJson));
        AntBox box;
        // ReadInt writes a long long, so the values land here before they go into the box's
        // fields.
        long long count = 0;
        long long group = 0;
        if (!ReadString(boxJson, "color", boxWhere, box.Color) ||
            !ReadInt(boxJson, "count", boxWhere, count) ||
            !ReadBool(boxJson, "secret", boxWhere, box.Secret) || !ReadInt(boxJson, "group", boxWhere, group))
          return false;
        // Neither cast can lose digits, because ReadInt has already limited both values to int's
        // range.
        box.Count = static_cast<int>(count);
        box.Group = static_cast<int>(group);
        stack.push_back(std::move(box));
      }
      stacks.push_back(std::move(stack));
    }
    return true;
  }

  // Not owned: it points at the caller's string, which must outlive the reader.
  std::string* error = nullptr;
};

}  // namespace

// Takes 3, 4, 6 or 8 digits after the "#". Both "#F80" and "#FF8800" give red 255, green 136 and
// blue 0, each divided by 255, with alpha 1.
Color LevelJsonSerializer::Hex(std::string_view text) {
  Color none{0.0f, 0.0f, 0.0f, 0.0f};
  if (text.empty() || text[0] != '#') return none;
  const std::string_view digits = text.substr(1);
  // All digits are checked before any is used, so HexDigit's -1 never enters the arithmetic below.
  for (char ch : digits)
    if (HexDigit(ch) < 0) return none;
  // Alpha starts at 1, so the forms without an alpha digit come out opaque.
  float parts[4] = {0.0f, 0.0f, 0.0f, 1.0f};
  if (digits.size() == 3 || digits.size() == 4) {
    // Multiplying by 17 repeats the digit: 8 * 17 = 136, which is 88 in hex, and F gives 255, so
    // the short form reaches the full range.
    for (std::size_t i = 0; i < digits.size(); ++i)
      parts[i] = static_cast<float>(HexDigit(digits[i]) * 17) / 255.0f;
  } else if (digits.size() == 6 || digits.size() == 8) {
    // Two digits form one component, the first being worth 16 times the second: "80" is 8 * 16 + 0
    // = 128.
    for (std::size_t i = 0; i < digits.size() / 2; ++i)
      parts[i] = static_cast<float>(HexDigit(digits[2 * i]) * 16 + HexDigit(digits[2 * i + 1])) / 255.0f;
  } else {
    return none;
  }
  return Color{parts[0], parts[1], parts[2], parts[3]};
}

std::string LevelJsonSerializer::ToHex(const Color& color) {
  auto byte = [](float v) {
    // NaN is handled apart because std::clamp would hand it back unchanged. The clamp keeps the
    // result within 0 to 255, so each component fits in two hex digits.
    const float clamped = std::isnan(v) ? 0.0f : std::clamp(v, 0.0f, 1.0f);
    // Scaled in float, the components' own precision, so that a shade meant
    // as 4.5 of 255 is the half it looks like (a double product lands just
    // above it), and halves go to the even neighbour: 4.5 gives 04.
    return RoundToInt(static_cast<double>(clamped * 255.0f));
  };
  // Exactly "#", six digits and the terminating NUL.
  char buffer[8] = {};
  std::snprintf(buffer, sizeof(buffer), "#%02X%02X%02X", byte(color.r), byte(color.g), byte(color.b));
  return buffer;
}

// Writes all keys the reader knows, including an empty palette or stack list as an empty array.
// The text ends with a line break.
std::string LevelJsonSerializer::Serialize(const LevelDef& level) {
  const int rows = level.Rows();
  const int cols = level.Cols();
  // The ordered type keeps keys as they are inserted, so the assignments below fix the order of
  // keys in the file.
  ordered_json root;
  root["id"] = level.Id;
  root["offsetY"] = FileNumber(level.OffsetY);
  root["cubeSize"] = FileNumber(level.CubeSize);
  root["gap"] = FileNumber(level.Gap);
  root["gridRows"] = rows;
  root["gridCols"] = cols;
  ordered_json grid = ordered_json::array();
  for (int r = 0; r < rows; ++r) {
    const auto& row = level.Grid[static_cast<std::size_t>(r)];
    // Runs to the common column count rather than the row's own length: shorter rows are filled up
    // with absent cells, so the list holds rows * cols entries as ReadGrid requires.
    for (int c = 0; c < cols; ++c)
      grid.push_back(static_cast<std::size_t>(c) < row.size() ? row[static_cast<std::size_t>(c)]
                                                              : std::string());
  }
  root["grid"] = std::move(grid);
  ordered_json palette = ordered_json::array();
  for (const auto& [key, colors] : level.Palette) {
    ordered_json entry;
    entry["key"] = key;
    // The output has one form whatever was read: a fill given as "#f80" is written as "#FF8800".
    entry["fill"] = ToHex(colors.Fill);
    entry["dark"] = ToHex(colors.Dark);
    entry["light"] = ToHex(colors.Light);
    palette.push_back(std::move(entry));
  }
  root["palette"] = std::move(palette);
  ordered_json stacks = ordered_json::array();
  for (const AntStack& stack : level.AntStacks) {
    ordered_json boxes = ordered_json::array();
    for (const AntBox& box : stack) {
      ordered_json boxJson;
      boxJson["color"] = box.Color;
      boxJson["count"] = box.Count;
      boxJson["secret"] = box.Secret;
      boxJson["group"] = box.Group;
      boxes.push_back(std::move(boxJson));
    }
    ordered_json stackJson;
    stackJson["boxes"] = std::move(boxes);
    stacks.push_back(std::move(stackJson));
  }
  root["antStacks"] = std::move(stacks);
  // Invalid UTF-8 in a key or id is replaced rather than thrown on.
  return root.dump(2, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
}

// Turns JSON exceptions into an empty result with a message; error may be null.
std::optional<LevelDef> LevelJsonSerializer::TryDeserialize(std::string_view text, std::string* error) {
  LevelReader reader(error);
  try {
    return reader.Read(text);
  } catch (const nlohmann::json::exception& e) {
    // The reader checks every type before it converts; this only keeps a
    // missed case an error rather than an abort.
    if (error) *error = std::string("unreadable JSON value (") + e.what() + ")";
    return std::nullopt;
  }
}

// For callers that do not want the reason themselves: it goes to the log and only the empty result
// comes back.
std::optional<LevelDef> LevelJsonSerializer::Deserialize(std::string_view text) {
  std::string error;
  std::optional<LevelDef> level = TryDeserialize(text, &error);
  if (!level) Log::Error("Could not read level text: " + error);
  return level;
}

}  // namespace cakeants
