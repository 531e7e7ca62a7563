// cakeants-levels: command line for level makers. Tests level files with the
// auto-tester, renders their browser previews as PNG and prints the layout the
// game computes for a level.
#include <unistd.h>  // Required for: isatty()
#ifdef __GLIBC__
#include <malloc.h>  // Required for: mallopt()
#endif

#include <algorithm>
#include <atomic>
#include <charconv>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <memory>
#include <mutex>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "ComposerCommands.h"
#include "DifficultyCommand.h"
#include "GenerateCommand.h"
#include "LevelTreeCommands.h"
#include "OutputFile.h"
#include "core/FileRead.h"
#include "core/Log.h"
#include "core/Numbers.h"
#include "core/PngFile.h"
#include "core/Rounding.h"
#include "levels/LevelAutoTester.h"
#include "levels/LevelFileStore.h"
#include "levels/LevelPreview.h"
#include "sim/AntBoxSystem.h"
#include "sim/CakeSystem.h"

namespace {

using namespace cakeants;
namespace fs = std::filesystem;
using ordered_json = nlohmann::ordered_json;

constexpr int EXIT_OK = 0;
constexpr int EXIT_CHECK_FAILED = 1;  // some level is not OK
constexpr int EXIT_BAD_INPUT = 2;     // usage errors, missing folders, unreadable files

const char* const USAGE =
    "usage:\n"
    "  cakeants-levels test [--json] [-j N] [--difficulty [--plays N] [--seed S]]\n"
    "                       (FOLDER_NAME | FILE.json ...)\n"
    "      FOLDER_NAME is a folder of the level tree (Levels, Generated, Deleted)\n"
    "      of the data folder's Resources/, the one play reads too (the build's\n"
    "      packaged copy only when the data folder has no Resources/).\n"
    "      -j N tests N files at once (default: one per core); lines keep the\n"
    "      order of the arguments, and a terminal shows progress on stderr.\n" CAKEANTS_DIFFICULTY_USAGE
    "  cakeants-levels preview FILE.json --out PICTURE.png [--max W H]\n"
    "  cakeants-levels inspect FILE.json\n" CAKEANTS_GENERATE_USAGE CAKEANTS_COMPOSER_USAGE
        CAKEANTS_LEVEL_TREE_USAGE
    "options (anywhere):\n"
    "  --data-dir DIR        level folder tree is DIR/Resources/<folder> (env CAKEANTS_DATA_DIR)\n"
    "  --persistent-dir DIR  user levels are DIR/Levels (env CAKEANTS_PERSISTENT_DIR)\n"
    "Level files must be regular files of at most 16 MiB; others \"cannot be read\".\n"
    "A grid wider than the canvas at the smallest cube is warned about, not refused.\n"
    "exit status:\n"
    "  0  every level was read (test: and every level is OK)\n"
    "  1  test: some level is not OK (no solution, short of ants, no grid)\n"
    "  2  usage error, a folder (--data-dir too) or file that does not exist, or a file that cannot be read\n"
    "boxes with a count of 0 or less are left out of play and of the test; test and inspect\n"
    "warn about each of them on stderr.\n";

// Prints the problem and the whole usage to stderr and returns the status, so that callers can
// report and leave in one statement.
int UsageError(const std::string& problem) {
  std::fprintf(stderr, "cakeants-levels: %s\n%s", problem.c_str(), USAGE);
  return EXIT_BAD_INPUT;
}

// A variable that is set but empty counts as not set and gives the fallback.
std::string EnvOr(const char* name, const std::string& fallback) {
  const char* value = std::getenv(name);
  return value && *value ? std::string(value) : fallback;
}

// Leaves out unchanged when the text is not a number that fits an int.
bool ParseInt(const std::string& text, int& out) {
  const std::optional<int> value = ParseInteger<int>(text);
  if (value) out = *value;
  return value.has_value();
}

// An argument naming a file rather than a folder of the level tree.
bool IsFileArgument(const std::string& arg) {
  // "a.json" and "maps/a" are files, "Levels" is a folder. The extension is compared with its
  // case, and a file in the current folder with another extension needs a leading "./" to be taken
  // as a file.
  return fs::path(arg).extension() == ".json" || arg.find('/') != std::string::npos;
}

// Text for one line of output: a file name holding a line break (or another
// control character, or a backslash) is written with C escapes ("a\\nb"),
// so a name can never pass for a line of its own.
std::string OneLine(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (const char c : text) {
    const auto u = static_cast<unsigned char>(c);
    if (c == '\\') {
      out += "\\\\";
    } else if (c == '\n') {
      out += "\\n";
    } else if (c == '\r') {
      out += "\\r";
    } else if (c == '\t') {
      out += "\\t";
    } else if (u < 0x20 || u == 0x7f) {
      char hex[5];
      std::snprintf(hex, sizeof(hex), "\\x%02x", u);
      out += hex;
    } else {
      out += c;
    }
  }
  return out;
}

// Boxes holding no ants are left out of play and of the test; the level
// maker hears about each of them.
std::string BoxesWithoutAntsWarnings(const std::string& name, const LevelDef& level) {
  std::string text;
  for (std::size_t s = 0; s < level.AntStacks.size(); ++s)
    for (std::size_t b = 0; b < level.AntStacks[s].size(); ++b) {
      const AntBox& box = level.AntStacks[s][b];
      if (box.Count > 0) continue;
      text += "cakeants-levels: warning: " + OneLine(name) + ": stack " + std::to_string(s) + ", box " +
              std::to_string(b) + " has a count of " + std::to_string(box.Count) + " and is left out\n";
    }
  return text;
}

void WarnAboutBoxesWithoutAnts(const std::string& name, const LevelDef& level) {
  std::fputs(BoxesWithoutAntsWarnings(name, level).c_str(), stderr);
}

// A folder of the level tree the tools and play read (the data folder's, else the packaged copy).
bool LevelFolderExists(const std::string& folder) {
  const fs::path root = LevelFileStore::ReadRoot();
  std::error_code ec;
  return !root.empty() && fs::is_directory(root / folder, ec);
}

// The largest levels the composer makes (200 x 200) are wider than the canvas
// even at the smallest cube. They still play, with their sides off screen, so
// the tools warn instead of refusing them.
// cols cells laid out as play lays them out (see CakeSystem::Init).
std::string WiderThanCanvasWarning(const std::string& name, int cols, const CakeSystem::Layout& layout) {
  if (layout.startX >= 0.0f) return {};
  const float width = layout.cellSize * static_cast<float>(cols) - layout.gap;
  char text[512];
  std::snprintf(
      text, sizeof text,
      "the grid is %d cells wide, %g units at the smallest cube; the canvas shows %g, so its sides are "
      "cut off\n",
      cols, static_cast<double>(width), static_cast<double>(width + 2.0f * layout.startX));
  return "cakeants-levels: warning: " + OneLine(name) + ": " + text;
}

void WarnWhenWiderThanCanvas(const std::string& name, const CakeSystem& cake) {
  const CakeSystem::Layout layout{cake.CubeSize(), cake.Gap(), cake.CellSize(), cake.StartX()};
  std::fputs(WiderThanCanvasWarning(name, cake.GridCols(), layout).c_str(), stderr);
}

// The layout alone: building every cube of the picture only for its width
// cost more than testing a small level.
std::string WiderThanCanvasWarning(const std::string& name, const LevelDef& level) {
  if (level.Cols() <= 0) return {};
  const int rows = static_cast<int>(level.Grid.size());
  const int cols = rows > 0 ? static_cast<int>(level.Grid[0].size()) : 0;
  return WiderThanCanvasWarning(name, cols, CakeSystem::LayoutFor(rows, cols));
}

struct TestLine {
  std::string name;
  std::string source;  // the file, or folder/name, for warnings
  bool read = false;
  std::string error;  // why a file argument could not be read
  std::optional<LevelDef> level;
  std::string warnings;  // made by the worker, written in order
  LevelAutoTester::Result result;
  std::optional<DifficultyResult> difficulty;
};

// One level to test: a file argument (path set) or a level of a folder.
struct TestJob {
  std::string name;
  // Empty for a level of a folder; RunTestJob tells the two cases apart by this.
  std::string path;
  std::string folder;
};

TestLine RunTestJob(const TestJob& job, const DifficultyRequest& difficulty, int playThreads) {
  TestLine line;
  line.name = job.name;
  line.source = job.path.empty() ? job.folder + "/" + job.name : job.path;
  if (!job.path.empty())
    line.level = LevelFileStore::LoadFromPath(job.path, &line.error);
  else
    line.level = LevelFileStore::LoadFromResourceFolder(job.folder, job.name);  // the store logs why not
  if (line.level) {
    line.read = true;
    line.warnings =
        BoxesWithoutAntsWarnings(line.source, *line.level) + WiderThanCanvasWarning(line.source, *line.level);
    line.result = LevelAutoTester::Test(*line.level);
    if (difficulty.enabled && line.level->Rows() > 0 && line.level->Cols() > 0) {
      DifficultyOptions options;
      options.Plays = difficulty.plays;
      options.Seed = difficulty.seed;
      options.Threads = playThreads;
      line.difficulty = EstimateDifficulty(*line.level, options);
    }
    line.level.reset();  // nothing after the worker needs it
  }
  return line;
}

// Tests the jobs on `threads` workers and hands each line to `report` in job
// order, as soon as it and every line before it are done.
template <typename Report>
void RunTestJobs(const std::vector<TestJob>& jobs, int threads, const DifficultyRequest& difficulty,
                 Report&& report) {
  std::vector<std::optional<TestLine>> lines(jobs.size());
  std::mutex mutex;
  std::condition_variable ready;
  std::atomic<std::size_t> next{0};
  const std::size_t count = std::min(jobs.size(), static_cast<std::size_t>(std::max(threads, 1)));
  // The simulated plays of a level share the cores the files leave over.
  const int playThreads =
      std::max(1, std::max(threads, 1) / static_cast<int>(std::max<std::size_t>(count, 1)));
  const auto work = [&] {
    for (std::size_t i = next++; i < jobs.size(); i = next++) {
      TestLine line = RunTestJob(jobs[i], difficulty, playThreads);
      {
        std::lock_guard lock(mutex);
        lines[i] = std::move(line);
      }
      ready.notify_all();
    }
  };
  std::vector<std::thread> workers;
  for (std::size_t t = 0; t < count; ++t) workers.emplace_back(work);

  const bool progress = ::isatty(STDERR_FILENO) != 0;
  for (std::size_t i = 0; i < jobs.size(); ++i) {
    if (progress) std::fprintf(stderr, "\r\033[K[%zu/%zu] %s", i, jobs.size(), OneLine(jobs[i].name).c_str());
    TestLine line;
    {
      std::unique_lock lock(mutex);
      ready.wait(lock, [&] { return lines[i].has_value(); });
      line = std::move(*lines[i]);
      lines[i].reset();
    }
    if (progress) std::fprintf(stderr, "\r\033[K");
    report(std::move(line));
    std::cout.flush();
  }
  for (std::thread& worker : workers) worker.join();
}

void PrintTestLine(const TestLine& line, bool asJson, const DifficultyRequest& difficulty) {
  const LevelAutoTester::Result& r = line.result;
  if (asJson) {
    ordered_json j;
    j["file"] = line.name;
    j["solvable"] = r.Solvable;
    j["info"] = r.Info;
    j["solutionPath"] = r.SolutionPath ? ordered_json(*r.SolutionPath) : ordered_json(nullptr);
    j["explored"] = r.Explored;
    j["totalCubes"] = r.TotalCubes;
    if (line.difficulty) j["difficulty"] = DifficultyJson(*line.difficulty, difficulty);
    std::cout << j.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) << "\n";
    return;
  }
  if (r.Solvable) {
    const std::size_t moves = r.SolutionPath ? r.SolutionPath->size() : 0;
    std::cout << OneLine(line.name) << ": OK  " << r.TotalCubes << " cubes  " << moves << " moves\n";
  } else {
    std::cout << OneLine(line.name) << ": " << OneLine(r.Info) << "\n";
  }
  if (line.difficulty) std::cout << DifficultyText(*line.difficulty);
}

int RunTest(const std::vector<std::string>& args) {
  bool asJson = false;
  int threads = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
  DifficultyRequest difficulty;
  std::vector<std::string> targets;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    std::string optionError;
    if (ParseDifficultyOption(args, i, difficulty, optionError)) {
      if (!optionError.empty()) return UsageError(optionError);
    } else if (arg == "--json") {
      asJson = true;
    } else if (arg == "-j" || arg == "--jobs" || arg.rfind("-j", 0) == 0 || arg.rfind("--jobs=", 0) == 0) {
      std::string value;
      if (arg == "-j" || arg == "--jobs") {
        if (i + 1 >= args.size()) return UsageError(arg + " needs a number of files to test at once");
        value = args[++i];
      } else {
        value = arg.substr(arg[1] == 'j' ? 2 : 7);
      }
      if (!ParseInt(value, threads) || threads < 1)
        return UsageError("-j needs a whole number of 1 or more, not " + value);
    } else if (arg.rfind("--", 0) == 0) {
      return UsageError("unknown option " + arg);
    } else {
      targets.push_back(arg);
    }
  }
  if (targets.empty()) return UsageError("test needs a folder name or level files");
  if (difficulty.tuned && !difficulty.enabled) return UsageError("--plays and --seed go with --difficulty");

  bool allRead = true;
  std::vector<TestJob> jobs;
  for (const std::string& target : targets) {
    if (IsFileArgument(target)) {
      jobs.push_back(TestJob{fs::path(target).stem().string(), target, ""});
      continue;
    }
    if (!LevelFileStore::IsSafeName(target)) return UsageError("not a folder name: " + target);
    if (!LevelFolderExists(target)) {
      std::fprintf(stderr, "cakeants-levels: no level folder %s in %s\n", target.c_str(),
                   LevelFileStore::ReadRoot().string().c_str());
      allRead = false;
      continue;
    }
    for (const std::string& name : LevelFileStore::ListResourceLevels(target))
      jobs.push_back(TestJob{name, "", target});
  }

  int passed = 0;
  int failed = 0;
  auto report = [&](TestLine line) {
    std::fputs(line.warnings.c_str(), stderr);
    if (!line.error.empty()) std::fprintf(stderr, "%s\n", OneLine(line.error).c_str());
    if (!line.read) {
      allRead = false;
      line.result = LevelAutoTester::Test(nullptr);  // an unreadable file answers like a missing grid
    }
    PrintTestLine(line, asJson, difficulty);
    if (line.result.Solvable)
      ++passed;
    else
      ++failed;
  };
#ifdef __GLIBC__
  // Each test takes and gives back a few large blocks (bit sets, the memo).
  // Served by mmap they are fresh pages every time, and the page faults of
  // all workers queue on the one address-space lock: the workers spent more
  // time there than testing. Kept in the heap, each worker reuses its own.
  mallopt(M_MMAP_THRESHOLD, 256 << 20);
  mallopt(M_TRIM_THRESHOLD, 512 << 20);
#endif
  RunTestJobs(jobs, threads, difficulty, report);
  std::cout << passed << " passed, " << failed << " failed\n";
  if (!allRead) return EXIT_BAD_INPUT;
  return failed > 0 ? EXIT_CHECK_FAILED : EXIT_OK;
}

int RunPreview(const std::vector<std::string>& args) {
  std::string file;
  std::string out;
  int maxW = PREVIEW_DEFAULT_MAX_W;
  int maxH = PREVIEW_DEFAULT_MAX_H;
  for (std::size_t i = 0; i < args.size(); ++i) {
    if (args[i] == "--out") {
      if (i + 1 >= args.size()) return UsageError("--out needs a file name");
      out = args[++i];
    } else if (args[i] == "--max") {
      if (i + 2 >= args.size() || !ParseInt(args[i + 1], maxW) || !ParseInt(args[i + 2], maxH) || maxW <= 0 ||
          maxH <= 0)
        return UsageError("--max needs two positive whole numbers W H");
      i += 2;
    } else if (args[i].rfind("--", 0) == 0) {
      return UsageError("unknown option " + args[i]);
    } else if (file.empty()) {
      file = args[i];
    } else {
      return UsageError("preview takes one level file");
    }
  }
  if (file.empty() || out.empty()) return UsageError("preview needs FILE.json and --out PICTURE.png");
  if (!PngFile::HasPngName(out))
    return UsageError("preview writes a PNG file: --out must end in .png (got " + out + ")");
  if (std::optional<std::string> refusal = RefuseOutput(out, false, false)) {
    std::fprintf(stderr, "cakeants-levels: %s\n", refusal->c_str());
    return EXIT_BAD_INPUT;
  }

  std::string error;
  std::optional<LevelDef> level = LevelFileStore::LoadFromPath(file, &error);
  if (!level) {
    std::fprintf(stderr, "%s\n", error.c_str());
    return EXIT_BAD_INPUT;
  }
  std::optional<PreviewImage> image = RenderPreview(*level, maxW, maxH);
  if (!image) {
    std::fprintf(stderr, "%s: the level has no picture to preview\n", file.c_str());
    return EXIT_BAD_INPUT;
  }
  if (!PngFile::Save(out, image->width, image->height, image->rgba, &error)) {
    std::fprintf(stderr, "Could not write preview: %s\n", error.c_str());
    return EXIT_BAD_INPUT;
  }
  std::cout << out << ": " << image->width << " x " << image->height << "\n";
  return EXIT_OK;
}

int RunInspect(const std::vector<std::string>& args) {
  // The size test guards args[0], which the second half reads.
  if (args.size() != 1 || args[0].rfind("--", 0) == 0) return UsageError("inspect takes one level file");
  std::string error;
  std::optional<LevelDef> level = LevelFileStore::LoadFromPath(args[0], &error);
  if (!level) {
    std::fprintf(stderr, "%s\n", error.c_str());
    return EXIT_BAD_INPUT;
  }
  // Stops here because the layout below needs at least one column.
  if (level->Grid.empty() || level->Cols() == 0) {
    std::fprintf(stderr, "%s: the level has no grid to lay out\n", args[0].c_str());
    return EXIT_BAD_INPUT;
  }
  WarnAboutBoxesWithoutAnts(args[0], *level);

  // The fixed seed keeps the random numbers the same from run to run.
  Random random(0);
  CakeSystem cake(random);
  cake.Init(level->Grid, std::make_shared<const Palette>(level->Palette));
  WarnWhenWiderThanCanvas(args[0], cake);

  // Created as an object so that a level without cubes prints {} and not null. The ordered type
  // lists the colours in the order they are first met.
  ordered_json cubes = ordered_json::object();
  for (const Cube& cube : cake.Cubes()) {
    if (!cubes.contains(cube.Color)) cubes[cube.Color] = 0;
    cubes[cube.Color] = cubes[cube.Color].get<int>() + 1;
  }
  ordered_json ants = ordered_json::object();
  for (const AntStack& stack : level->AntStacks)
    for (const AntBox& box : stack) {
      // As in play: boxes without ants are left out.
      if (box.Color.empty() || box.Count <= 0) continue;
      if (!ants.contains(box.Color)) ants[box.Color] = 0;
      // Counts come from the level file and are added up per colour, so they are summed in a long
      // long.
      ants[box.Color] = ants[box.Color].get<long long>() + box.Count;
    }
  // Counted on the layout as Init leaves it, before a cube has been taken.
  int reachable = 0;
  for (int r = 0; r < cake.GridRows(); ++r)
    for (int c = 0; c < cake.GridCols(); ++c)
      if (cake.IsReachable(r, c)) ++reachable;

  // The hole lies midway between the picture's bottom and the slot row; halves
  // go to the even neighbour, so a bottom edge at 401 puts it at 494.
  const int holeY = RoundToInt((static_cast<double>(cake.GetBottomY()) + AntBoxSystem::SLOT_ROW_Y) / 2.0);

  ordered_json j;
  j["file"] = fs::path(args[0]).stem().string();
  j["rows"] = cake.GridRows();
  j["cols"] = cake.GridCols();
  // The JSON library stores doubles, and a float 0.1 widened directly would print as
  // 0.10000000149011612; the layout values therefore go through ShortestDouble first.
  j["CubeSize"] = ShortestDouble(cake.CubeSize());
  j["Gap"] = ShortestDouble(cake.Gap());
  j["CellSize"] = ShortestDouble(cake.CellSize());
  j["startX"] = ShortestDouble(cake.StartX());
  j["offsetY"] = ShortestDouble(cake.OffsetY());
  j["topY"] = ShortestDouble(cake.GetTopY());
  j["bottomY"] = ShortestDouble(cake.GetBottomY());
  // The x of the hole is a constant here; y is what depends on the level. The library reads a list
  // of pairs that begin with strings as an object.
  j["hole"] = {{"x", 195}, {"y", holeY}};
  j["cubesPerColor"] = std::move(cubes);
  j["antsPerColor"] = std::move(ants);
  j["waterCells"] = cake.WaterPositions().size();
  j["reachableCells"] = reachable;
  std::cout << j.dump(2, ' ', false, nlohmann::json::error_handler_t::replace) << "\n";
  return EXIT_OK;
}

}  // namespace

int main(int argc, char** argv) {
  std::string dataDir;
#ifdef CAKEANTS_SOURCE_ASSETS
  dataDir = CAKEANTS_SOURCE_ASSETS;
#endif
  dataDir = EnvOr("CAKEANTS_DATA_DIR", dataDir);
  std::string persistentDir = EnvOr("CAKEANTS_PERSISTENT_DIR", "");
  bool dataDirGiven = std::getenv("CAKEANTS_DATA_DIR") != nullptr;

  std::vector<std::string> args;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--data-dir" || arg == "--persistent-dir") {
      if (i + 1 >= argc) return UsageError(arg + " needs a folder");
      (arg == "--data-dir" ? dataDir : persistentDir) = argv[++i];
      dataDirGiven = dataDirGiven || arg == "--data-dir";
    } else if (arg == "-h" || arg == "--help") {
      std::cout << USAGE;
      return EXIT_OK;
    } else {
      args.push_back(arg);
    }
  }
  if (args.empty()) return UsageError("no command given");
  // A mistyped data folder would otherwise test the packaged copy and pass.
  std::error_code ec;
  if (const std::string why = dataDirGiven ? WhyNotAFolder(dataDir) : ""; !why.empty()) {
    std::fprintf(stderr, "cakeants-levels: the data folder %s %s\n", OneLine(dataDir).c_str(), why.c_str());
    return EXIT_BAD_INPUT;
  }

  LevelStorePaths paths;
#ifdef CAKEANTS_PACKAGED_DIR
  paths.PackagedRoot = CAKEANTS_PACKAGED_DIR;
#endif
  paths.DataDir = dataDir;
  paths.PersistentDir = persistentDir;
  LevelFileStore::Configure(paths);
  // Information lines would mix with the results; warnings and errors go to stderr.
  Log::SetStderrLevel(LogLevel::Warning);

  const std::string command = args.front();
  const std::vector<std::string> rest(args.begin() + 1, args.end());
  if (command == "test") return RunTest(rest);
  if (command == "preview") return RunPreview(rest);
  if (command == "difficulty")
    return RunDifficulty(rest, static_cast<int>(std::max(1u, std::thread::hardware_concurrency())));
  if (command == "inspect") return RunInspect(rest);
  if (command == "generate") return RunGenerate(rest);
  if (command == "check") return RunCheck(rest);
  if (command == "edit") return RunEdit(rest);
  if (command == "sequence") return RunSequence(rest);
  if (command == "move") return RunMove(rest);
  return UsageError("unknown command " + command);
}
