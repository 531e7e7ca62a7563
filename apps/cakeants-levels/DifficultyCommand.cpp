/*
 * Estimates how often simulated players win each level and reports it as a table, as JSON lines
 * and, on request, as a PNG chart. RunDifficulty collects the options, makes one LevelRow per
 * level, loads and checks all of them, then has each one played and stores the result in its row;
 * the table, the JSON and WritePlot read only from those rows. The difficulty band comes from the
 * colour matcher's win share alone, so it is missing when that player was not chosen. The option
 * parser and the text and JSON formatters are visible outside, so another command can offer the
 * same estimate.
 */
#include "DifficultyCommand.h"

#include <unistd.h>  // Required for: isatty()

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <mutex>
#include <optional>
#include <sstream>
#include <thread>

#include "OutputFile.h"
#include "PixelFont.h"
#include "core/Numbers.h"
#include "core/PngFile.h"
#include "levels/LevelFileStore.h"
#include "levels/LevelPreview.h"

namespace cakeants {
namespace {

namespace fs = std::filesystem;
using ordered_json = nlohmann::ordered_json;

constexpr int EXIT_OK = 0;
constexpr int EXIT_BAD_INPUT = 2;

// Prints the problem without usage text and returns the status, so a caller can refuse in one
// statement.
int Refuse(const std::string& problem) {
  std::fprintf(stderr, "cakeants-levels: %s\n", problem.c_str());
  return EXIT_BAD_INPUT;
}

// Takes a fraction and gives one decimal without the sign: 0.875 becomes "87.5".
std::string Percent(double share) {
  char text[16];
  std::snprintf(text, sizeof text, "%.1f", 100.0 * share);
  return text;
}

// One row of the table: a level and what the players made of it.
struct LevelRow {
  int index = 0;  // 1-based position among the levels asked for
  std::string id;
  std::string file;
  int rows = 0;
  int cols = 0;
  bool water = false;
  bool groups = false;
  bool secrets = false;
  // Kept after loading because both the estimate and the thumbnail in the picture need it.
  LevelDef level;
  // Holds no estimates until the play loop has reached this row.
  DifficultyResult result;
};

// Joins the names with a plus sign, as in "water+secret"; a level with none gives "-", so the
// table cell is not blank.
std::string Mechanics(const LevelRow& row) {
  std::string text;
  const auto add = [&](const char* name) { text += (text.empty() ? "" : "+") + std::string(name); };
  if (row.water) add("water");
  if (row.groups) add("groups");
  if (row.secrets) add("secret");
  return text.empty() ? "-" : text;
}

// The sequence file of the level folder tree play reads.
std::optional<std::vector<std::string>> ReadSequence(std::string& error) {
  const fs::path path = LevelFileStore::ReadRoot() / "LevelSequence.txt";
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    error = path.string() + ": cannot be read";
    return std::nullopt;
  }
  std::stringstream text;
  text << in.rdbuf();
  const std::string all = text.str();
  // levelSequence = "a,b,c"
  for (std::size_t at = all.find("levelSequence"); at != std::string::npos;
       at = all.find("levelSequence", at + 1)) {
    // 13 is the length of "levelSequence". If an equals sign and an opening quote do not follow,
    // with only spaces or tabs between, the search goes on to the next occurrence.
    std::size_t p = at + 13;
    while (p < all.size() && (all[p] == ' ' || all[p] == '\t')) ++p;
    if (p >= all.size() || all[p] != '=') continue;
    ++p;
    while (p < all.size() && (all[p] == ' ' || all[p] == '\t')) ++p;
    if (p >= all.size() || all[p] != '"') continue;
    const std::size_t close = all.find('"', p + 1);
    // With no quote left in the text, no later occurrence could have an opening one either, so the
    // search ends in the error below.
    if (close == std::string::npos) break;
    std::vector<std::string> ids;
    std::stringstream list(all.substr(p + 1, close - p - 1));
    // Empty names are dropped, so "a,,b" gives a and b. Spaces around a name are kept as part of
    // it.
    for (std::string id; std::getline(list, id, ',');)
      if (!id.empty()) ids.push_back(id);
    // The first well-formed line wins. Its list may be empty, which the caller has to handle.
    return ids;
  }
  error = path.string() + ": no levelSequence = \"...\" line";
  return std::nullopt;
}

// ---- The picture ----

using Rgba = std::uint8_t[4];

const Rgba BACKGROUND = {250, 248, 244, 255};
const Rgba INK = {40, 40, 52, 255};
const Rgba FAINT = {222, 220, 214, 255};
// Indexed by the numeric value of PlayerPolicy, so the order must follow that enum and a new
// player needs an entry here.
const Rgba POLICY_COLORS[] = {{120, 130, 150, 255}, {232, 120, 30, 255}, {40, 150, 90, 255}};
// In the order water, groups, secret, the same as the names and the tests in WritePlot's mechanics
// loop.
const Rgba MECHANIC_COLORS[] = {{40, 120, 220, 255}, {150, 70, 200, 255}, {60, 60, 60, 255}};

// The colours are static, so the returned pointer stays valid after the call. A name that matches
// none of the four gets the colour for "very hard".
const std::uint8_t* BandColor(std::string_view band) {
  static const Rgba trivial = {170, 170, 170, 255};
  static const Rgba easy = {70, 170, 90, 255};
  static const Rgba medium = {220, 180, 40, 255};
  static const Rgba hard = {235, 120, 40, 255};
  static const Rgba veryHard = {210, 50, 50, 255};
  if (band == "trivial") return trivial;
  if (band == "easy") return easy;
  if (band == "medium") return medium;
  if (band == "hard") return hard;
  return veryHard;
}

// Draws a square centred on the point: radius 4 gives a side of 9 pixels.
void Dot(RgbaCanvas& canvas, int x, int y, int radius, const std::uint8_t color[4]) {
  canvas.Fill(x - radius, y - radius, 2 * radius + 1, 2 * radius + 1, color);
}

void Line(RgbaCanvas& canvas, int x0, int y0, int x1, int y1, int width, const std::uint8_t color[4]) {
  // One stamp per pixel of the longer axis leaves no gaps. The minimum of 1 avoids dividing by
  // zero when both ends coincide. From (0,0) to (10,4) there are 10 steps, and step 5 lands on
  // (5,2).
  const int steps = std::max({std::abs(x1 - x0), std::abs(y1 - y0), 1});
  for (int s = 0; s <= steps; ++s) {
    const int x = x0 + (x1 - x0) * s / steps;
    const int y = y0 + (y1 - y0) * s / steps;
    canvas.Fill(x - width / 2, y - width / 2, width, width, color);
  }
}

void DashedHorizontal(RgbaCanvas& canvas, int x0, int x1, int y, const std::uint8_t color[4]) {
  // Six pixels on, six off, with the last dash cut at the end: from 0 to 16 it draws 0-5 and
  // 12-15.
  for (int x = x0; x < x1; x += 12) canvas.Fill(x, y, std::min(6, x1 - x), 1, color);
}

// Draws the win-share chart on top and a sheet of level thumbnails below. Later drawing covers
// earlier drawing, so the grid comes before the curves. The rows must already hold their results.
bool WritePlot(const std::vector<LevelRow>& rows, const std::vector<PlayerPolicy>& policies,
               const std::string& out, std::string& error) {
  constexpr int WIDTH = 1400;
  constexpr int LEFT = 80;
  constexpr int RIGHT = 120;
  constexpr int TOP = 70;
  constexpr int PLOT_H = 420;
  constexpr int TILE = 150;
  constexpr int PAD = 12;
  constexpr int LABEL_H = 34;
  constexpr int PER_ROW = 8;
  const int n = static_cast<int>(rows.size());
  // Rounds up, so 9 levels take (9 + 7) / 8 = 2 rows of thumbnails. The height then grows by 196
  // pixels a row: 560 + 2 * 196 + 12 = 964.
  const int sheetRows = (n + PER_ROW - 1) / PER_ROW;
  const int sheetTop = TOP + PLOT_H + 70;
  const int height = sheetTop + sheetRows * (TILE + LABEL_H + PAD) + PAD;
  RgbaCanvas canvas(WIDTH, height, BACKGROUND);

  const int plotW = WIDTH - LEFT - RIGHT;
  // A single level sits in the middle, which also avoids dividing by n - 1 = 0. With five levels
  // the points fall at 80, 380, 680, 980 and 1280.
  const auto xOf = [&](int i) { return LEFT + (n <= 1 ? plotW / 2 : i * plotW / (n - 1)); };
  // Pixels count downwards, so the share is turned over: 1.0 gives 70, 0.55 gives 259 and 0.0
  // gives 490.
  const auto yOf = [&](double share) { return TOP + static_cast<int>(std::lround((1.0 - share) * PLOT_H)); };

  PixelFont::Draw(canvas, LEFT, 16, "WIN SHARE PER LEVEL", 3, INK);
  // Legend.
  int legendX = LEFT + PixelFont::TextWidth("WIN SHARE PER LEVEL", 3) + 40;
  for (PlayerPolicy policy : policies) {
    const std::uint8_t* color = POLICY_COLORS[static_cast<int>(policy)];
    canvas.Fill(legendX, 22, 24, 8, color);
    PixelFont::Draw(canvas, legendX + 30, 20, PolicyName(policy), 2, INK);
    legendX += 40 + PixelFont::TextWidth(PolicyName(policy), 2) + 20;
  }
  // Axes, grid lines and the band edges.
  for (int p = 0; p <= 100; p += 20) {
    const int y = yOf(p / 100.0);
    canvas.Fill(LEFT, y, plotW, 1, FAINT);
    const std::string label = std::to_string(p) + "%";
    PixelFont::Draw(canvas, LEFT - 12 - PixelFont::TextWidth(label, 2), y - 7, label, 2, INK);
  }
  // The lower edge of each band, written out for the chart. The captions under the thumbnails ask
  // DifficultyBand instead, so the two have to be kept in step.
  const struct {
    double share;
    const char* band;
  } edges[] = {{0.97, "trivial"}, {0.80, "easy"}, {0.55, "medium"}, {0.30, "hard"}, {0.0, "very hard"}};
  for (const auto& edge : edges) {
    // The lowest band gets no dashed line because the horizontal axis already runs there. The
    // labels sit 16 pixels higher than their edge, on the side of the band they name.
    if (edge.share > 0.0) DashedHorizontal(canvas, LEFT, LEFT + plotW, yOf(edge.share), BandColor(edge.band));
    PixelFont::Draw(canvas, LEFT + plotW + 12, yOf(edge.share) - 16, edge.band, 2, BandColor(edge.band));
  }
  canvas.Fill(LEFT, TOP, 1, PLOT_H + 1, INK);
  canvas.Fill(LEFT, TOP + PLOT_H, plotW, 1, INK);
  // The first level of each mechanic.
  const char* names[] = {"WATER", "GROUPS", "SECRET"};
  for (int m = 0; m < 3; ++m) {
    for (int i = 0; i < n; ++i) {
      const LevelRow& row = rows[static_cast<std::size_t>(i)];
      const bool has = m == 0 ? row.water : m == 1 ? row.groups : row.secrets;
      if (!has) continue;
      const int x = xOf(i);
      for (int y = TOP; y < TOP + PLOT_H; y += 8) canvas.Fill(x, y, 2, 4, MECHANIC_COLORS[m]);
      // Each mechanic has its own label height, 18 pixels apart, so the labels stay readable when
      // one level introduces several.
      PixelFont::Draw(canvas, x + 4, TOP + 4 + m * 18, names[m], 2, MECHANIC_COLORS[m]);
      break;
    }
  }
  // One line per player.
  for (PlayerPolicy policy : policies) {
    const std::uint8_t* color = POLICY_COLORS[static_cast<int>(policy)];
    for (int i = 0; i < n; ++i) {
      // A level without an estimate for this player leaves a gap in the curve; a segment is drawn
      // only if both neighbours have one.
      const PolicyEstimate* e = rows[static_cast<std::size_t>(i)].result.Find(policy);
      if (e == nullptr) continue;
      if (i + 1 < n)
        if (const PolicyEstimate* f = rows[static_cast<std::size_t>(i + 1)].result.Find(policy))
          Line(canvas, xOf(i), yOf(e->Share), xOf(i + 1), yOf(f->Share), 3, color);
      // Drawn after the segment that leads to this level, so the dot stays on top of it.
      Dot(canvas, xOf(i), yOf(e->Share), 4, color);
    }
  }
  for (int i = 0; i < n; ++i) {
    const std::string label = std::to_string(rows[static_cast<std::size_t>(i)].index);
    PixelFont::Draw(canvas, xOf(i) - PixelFont::TextWidth(label, 2) / 2, TOP + PLOT_H + 10, label, 2, INK);
  }
  PixelFont::Draw(canvas, LEFT, TOP + PLOT_H + 34, "LEVEL", 2, INK);

  // The pictures with their bands.
  for (int i = 0; i < n; ++i) {
    const LevelRow& row = rows[static_cast<std::size_t>(i)];
    // Columns are (1400 - 12) / 8 = 173 pixels apart, so the tenth level (i = 9) starts at 12 +
    // 173 = 185 in the second row.
    const int left = PAD + (i % PER_ROW) * ((WIDTH - PAD) / PER_ROW);
    const int top = sheetTop + (i / PER_ROW) * (TILE + LABEL_H + PAD);
    // An image smaller than the tile is centred in it. If there is no image the tile stays blank,
    // but the captions are still drawn.
    if (const std::optional<PreviewImage> image = RenderPreview(row.level, TILE, TILE))
      canvas.Paste(left + (TILE - image->width) / 2, top + (TILE - image->height) / 2, image->width,
                   image->height, image->rgba);
    std::string title = std::to_string(row.index) + " " + row.id;
    // The number counts towards the limit of 13 bytes: "12 level-forest-a" is cut to "12
    // level-fore".
    if (title.size() > 13) title = title.substr(0, 13);
    PixelFont::Draw(canvas, left, top + TILE + 4, title, 2, INK);
    const PolicyEstimate* matcher = row.result.Find(PlayerPolicy::ColourMatcher);
    if (matcher != nullptr) {
      const std::string_view band = DifficultyBand(matcher->Share);
      const std::string text =
          std::string(band) + " " + std::to_string(std::lround(100.0 * matcher->Share)) + "%";
      canvas.Fill(left, top + TILE + 20, 10, 12, BandColor(band));
      PixelFont::Draw(canvas, left + 14, top + TILE + 20, text, 2, BandColor(band));
    }
  }
  return PngFile::Save(out, canvas.width, canvas.height, canvas.rgba, &error);
}

}  // namespace

// Returns true when the word at i belongs to it, even if its value was bad, so the caller has to
// look at error as well. On false, i and request are untouched and the caller tries its own
// options.
bool ParseDifficultyOption(const std::vector<std::string>& args, std::size_t& i, DifficultyRequest& request,
                           std::string& error) {
  const std::string& arg = args[i];
  if (arg == "--difficulty") {
    request.enabled = true;
    return true;
  }
  if (arg != "--plays" && arg != "--seed") return false;
  // Set as soon as --plays or --seed appears, so a caller can tell chosen settings from defaults.
  request.tuned = true;
  if (i + 1 >= args.size()) {
    error = arg + " needs a whole number";
    return true;
  }
  // Leaves i on the value, so the caller's own increment moves past it.
  const std::string& value = args[++i];
  if (arg == "--plays") {
    const std::optional<int> plays = ParseInteger<int>(value);
    if (!plays || *plays < 1 || *plays > 1000000)
      error = "--plays needs a whole number from 1 to 1000000, not " + value;
    else
      request.plays = *plays;
  } else {
    // Read as a signed number so that a negative seed can be refused by name; the largest one
    // accepted is therefore 9223372036854775807.
    const std::optional<std::int64_t> seed = ParseInteger<std::int64_t>(value);
    if (!seed || *seed < 0)
      error = "--seed needs a whole number of 0 or more, not " + value;
    else
      request.seed = static_cast<std::uint64_t>(*seed);
  }
  return true;
}

// Gives the band first, if the colour matcher played, then one line per player in the order of the
// results.
std::string DifficultyText(const DifficultyResult& result) {
  std::string text;
  if (const PolicyEstimate* matcher = result.Find(PlayerPolicy::ColourMatcher))
    text += "  difficulty: " + std::string(DifficultyBand(matcher->Share)) + "\n";
  for (const PolicyEstimate& e : result.Policies) {
    char line[160];
    // The strings behind the c_str() calls are temporaries that live until this call ends, so the
    // pointers must not be kept. snprintf cuts a line that would not fit.
    std::snprintf(line, sizeof line, "  %-15s %5s %%  (95 %%: %s-%s %%)  %d of %d won  mean taps %.1f\n",
                  std::string(PolicyName(e.Policy)).c_str(), Percent(e.Share).c_str(), Percent(e.Low).c_str(),
                  Percent(e.High).c_str(), e.Wins, e.Plays, e.MeanTaps);
    text += line;
  }
  return text;
}

ordered_json DifficultyJson(const DifficultyResult& result, const DifficultyRequest& request) {
  ordered_json j;
  // The settings asked for, next to the plays and wins each player's entry reports below.
  j["plays"] = request.plays;
  j["seed"] = request.seed;
  const PolicyEstimate* matcher = result.Find(PlayerPolicy::ColourMatcher);
  // The key is always present, with null when the colour matcher did not play, so readers need not
  // test for it.
  j["band"] = matcher ? ordered_json(std::string(DifficultyBand(matcher->Share))) : ordered_json(nullptr);
  ordered_json policies = ordered_json::array();
  for (const PolicyEstimate& e : result.Policies) {
    ordered_json p;
    p["policy"] = std::string(PolicyName(e.Policy));
    p["plays"] = e.Plays;
    p["wins"] = e.Wins;
    // Shares and limits stay fractions here, unlike the percentages in the text and the table.
    p["share"] = ShortestDouble(e.Share);
    p["low"] = ShortestDouble(e.Low);
    p["high"] = ShortestDouble(e.High);
    p["meanTaps"] = ShortestDouble(e.MeanTaps);
    policies.push_back(std::move(p));
  }
  j["policies"] = std::move(policies);
  return j;
}

// Works in stages: options, then the list of levels, then loading, playing and output. The cheap
// refusals all come before the first play, which is the slow part.
int RunDifficulty(const std::vector<std::string>& args, int defaultThreads) {
  DifficultyRequest request;
  request.enabled = true;
  std::string plot;
  bool sequence = false;
  bool asJson = false;
  int threads = defaultThreads;
  std::vector<PlayerPolicy> policies(std::begin(ALL_POLICIES), std::end(ALL_POLICIES));
  std::vector<std::string> files;
  for (std::size_t i = 0; i < args.size(); ++i) {
    std::string error;
    // Tried first, because it may move i past a value that would otherwise be taken for a file
    // name.
    if (ParseDifficultyOption(args, i, request, error)) {
      if (!error.empty()) return Refuse(error);
    } else if (args[i] == "--plot") {
      if (i + 1 >= args.size()) return Refuse("--plot needs a picture name");
      plot = args[++i];
    } else if (args[i] == "--policies") {
      if (i + 1 >= args.size()) return Refuse("--policies needs a list such as random,colour-matcher");
      // The first use replaces the default of all players, and a repeated option replaces the
      // earlier list. The order given becomes the column order asked for, and a name given twice
      // is kept twice.
      policies.clear();
      std::stringstream list(args[++i]);
      for (std::string name; std::getline(list, name, ',');) {
        const std::optional<PlayerPolicy> policy = PolicyFromName(name);
        if (!policy) return Refuse("--policies: no player '" + name + "' (random, colour-matcher, careful)");
        policies.push_back(*policy);
      }
      // Reached with an empty list word, from which getline yields no name at all.
      if (policies.empty()) return Refuse("--policies needs at least one player");
    } else if (args[i] == "--sequence") {
      sequence = true;
    } else if (args[i] == "--json") {
      asJson = true;
    } else if (args[i] == "-j") {
      // Looks at the next word without moving i, so a missing value and a bad one get the same
      // refusal.
      const std::optional<int> value = i + 1 < args.size() ? ParseInteger<int>(args[i + 1]) : std::nullopt;
      if (!value || *value < 1) return Refuse("-j needs a whole number of 1 or more");
      threads = *value;
      ++i;
    } else if (args[i].rfind("--", 0) == 0) {
      return Refuse("unknown option " + args[i]);
    } else {
      files.push_back(args[i]);
    }
  }
  // True when both were given or neither was: files with --sequence compares true to true, nothing
  // at all compares false to false.
  if (sequence == !files.empty()) return Refuse("difficulty needs level files or --sequence (not both)");
  if (!plot.empty()) {
    if (!PngFile::HasPngName(plot)) return Refuse("--plot writes a PNG file: its name must end in .png");
    // Checked before any level is played, so an unusable picture name does not surface only after
    // a long run.
    if (std::optional<std::string> refusal = RefuseOutput(plot, false, false)) return Refuse(*refusal);
  }

  std::vector<LevelRow> rows;
  if (sequence) {
    std::string error;
    const std::optional<std::vector<std::string>> ids = ReadSequence(error);
    if (!ids) return Refuse(error);
    for (const std::string& id : *ids) {
      LevelRow row;
      row.id = id;
      row.file = LevelFileStore::PlayFilePath(id);
      rows.push_back(std::move(row));
    }
  } else {
    for (const std::string& file : files) {
      LevelRow row;
      // The file name without folder and extension serves as the id: "levels/forest.json" gives
      // "forest".
      row.id = fs::path(file).stem().string();
      row.file = file;
      rows.push_back(std::move(row));
    }
  }
  // Only --sequence can lead here, since without it at least one file was given.
  if (rows.empty()) return Refuse("the level sequence names no level");
  // Every level is loaded and checked before the first is played, so a bad file at the end of the
  // list is refused at once.
  for (std::size_t i = 0; i < rows.size(); ++i) {
    LevelRow& row = rows[i];
    row.index = static_cast<int>(i) + 1;
    std::string error;
    std::optional<LevelDef> level =
        row.file.empty() ? std::nullopt : LevelFileStore::LoadFromPath(row.file, &error);
    // A row with an empty path is never loaded and leaves error empty, so the message is then
    // built from the id.
    if (!level) return Refuse(error.empty() ? "level " + row.id + " cannot be read" : error);
    if (level->Rows() < 1 || level->Cols() < 1) return Refuse(row.file + ": the level has no grid");
    row.level = std::move(*level);
    row.rows = row.level.Rows();
    row.cols = row.level.Cols();
    // Each flag stays true once set: one water cell, one grouped box or one secret box is enough.
    for (const auto& cells : row.level.Grid)
      for (const std::string& cell : cells) row.water = row.water || IsWaterCell(cell);
    for (const AntStack& stack : row.level.AntStacks)
      for (const AntBox& box : stack) {
        row.groups = row.groups || box.InGroup();
        row.secrets = row.secrets || box.Secret;
      }
  }

  // Progress is shown only when the error stream is a terminal, which keeps control sequences out
  // of logs.
  const bool progress = ::isatty(STDERR_FILENO) != 0;
  for (LevelRow& row : rows) {
    DifficultyOptions options;
    options.Plays = request.plays;
    options.Seed = request.seed;
    options.Threads = threads;
    options.Policies = policies;
    if (progress) {
      const std::string name = row.id;
      const int index = row.index;
      const std::size_t count = rows.size();
      // Captures copies rather than the row, so the callback does not depend on the row's
      // lifetime.
      options.Progress = [name, index, count](int done, int total) {
        // Reports every 20th play and the last. Each report returns to the start of the line and
        // clears it, so a shorter text leaves no remains of a longer one.
        if (done % 20 == 0 || done == total)
          std::fprintf(stderr, "\r\033[K[%d/%zu] %s  %d of %d plays", index, count, name.c_str(), done,
                       total);
      };
    }
    row.result = EstimateDifficulty(row.level, options);
  }
  // Wipes the last progress line before the results are printed.
  if (progress) std::fprintf(stderr, "\r\033[K");

  if (asJson) {
    for (const LevelRow& row : rows) {
      ordered_json j;
      j["index"] = row.index;
      j["id"] = row.id;
      j["size"] = std::to_string(row.cols) + "x" + std::to_string(row.rows);
      j["mechanics"] = Mechanics(row);
      j["difficulty"] = DifficultyJson(row.result, request);
      // Ids may come from file names that are not valid UTF-8. The replace handler substitutes
      // such bytes where the default would throw, and an indent of -1 keeps each object on one
      // line.
      std::cout << j.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) << "\n";
    }
  } else {
    // The player columns are taken from the first row. Every level was played with the same list
    // of players, so the other rows line up with them.
    std::cout << "| # | id | size | mechanics |";
    for (const PolicyEstimate& e : rows.front().result.Policies)
      std::cout << " " << PolicyName(e.Policy) << " |";
    std::cout << " band |\n|---|---|---|---|";
    for (std::size_t p = 0; p < rows.front().result.Policies.size(); ++p) std::cout << "---|";
    std::cout << "---|\n";
    for (const LevelRow& row : rows) {
      std::cout << "| " << row.index << " | " << row.id << " | " << row.cols << " x " << row.rows << " | "
                << Mechanics(row) << " |";
      for (const PolicyEstimate& e : row.result.Policies) std::cout << " " << Percent(e.Share) << " % |";
      // The band is looked up by player, not by column, and shows "-" when the colour matcher was
      // left out.
      const PolicyEstimate* matcher = row.result.Find(PlayerPolicy::ColourMatcher);
      std::cout << " " << (matcher ? DifficultyBand(matcher->Share) : "-") << " |\n";
    }
  }

  if (!plot.empty()) {
    std::string error;
    // The picture comes last, so a failure here returns 2 although the table or JSON has already
    // been printed. The success note goes to the error stream to keep standard output for the
    // results.
    if (!WritePlot(rows, policies, plot, error)) return Refuse("could not write " + plot + ": " + error);
    std::cerr << plot << ": written\n";
  }
  return EXIT_OK;
}

}  // namespace cakeants
