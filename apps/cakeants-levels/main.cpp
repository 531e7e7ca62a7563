// cakeants-levels: command line for level makers. Tests level files with the
// auto-tester, renders their browser previews as PNG and prints the layout the
// game computes for a level.
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "GenerateCommand.h"
#include "core/Log.h"
#include "core/Rounding.h"
#include "levels/LevelAutoTester.h"
#include "levels/LevelJsonSerializer.h"
#include "levels/LevelPreview.h"
#include "platform/PngFile.h"
#include "sim/AntBoxSystem.h"
#include "sim/CakeSystem.h"

namespace {

using namespace cakeants;
namespace fs = std::filesystem;
using ordered_json = nlohmann::ordered_json;

constexpr int EXIT_OK = 0;
constexpr int EXIT_BAD_INPUT = 2;  // usage errors and unreadable files

const char* const USAGE =
    "usage:\n"
    "  cakeants-levels test [--json] (FOLDER_NAME | FILE.json ...)\n"
    "      FOLDER_NAME is a folder of the level tree (Levels, Generated, Deleted);\n"
    "      the packaged copy is used when the folder is not on disk.\n"
    "  cakeants-levels preview FILE.json --out PICTURE.png [--max W H]\n"
    "  cakeants-levels inspect FILE.json\n" CAKEANTS_GENERATE_USAGE
    "options (anywhere):\n"
    "  --data-dir DIR        level folder tree is DIR/Resources/<folder> (env CAKEANTS_DATA_DIR)\n"
    "  --persistent-dir DIR  user levels are DIR/Levels (env CAKEANTS_PERSISTENT_DIR)\n"
    "exit status: 0 when every level was read, 2 on usage errors or unreadable files\n";

int UsageError(const std::string& problem) {
  std::fprintf(stderr, "cakeants-levels: %s\n%s", problem.c_str(), USAGE);
  return EXIT_BAD_INPUT;
}

std::string EnvOr(const char* name, const std::string& fallback) {
  const char* value = std::getenv(name);
  return value && *value ? std::string(value) : fallback;
}

bool ParseInt(const std::string& text, int& out) {
  try {
    std::size_t used = 0;
    const int value = std::stoi(text, &used);
    if (used != text.size()) return false;
    out = value;
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

// A float as the shortest decimal that reads back to it (139.4, not 139.39999389648438).
double Shortest(float value) {
  char buffer[64] = {};
  const auto res = std::to_chars(buffer, buffer + sizeof(buffer) - 1, value);
  *res.ptr = '\0';
  return std::strtod(buffer, nullptr);
}

// An argument naming a file rather than a folder of the level tree.
bool IsFileArgument(const std::string& arg) {
  return fs::path(arg).extension() == ".json" || arg.find('/') != std::string::npos;
}

struct TestLine {
  std::string name;
  bool read = false;
  LevelAutoTester::Result result;
};

void PrintTestLine(const TestLine& line, bool asJson) {
  const LevelAutoTester::Result& r = line.result;
  if (asJson) {
    ordered_json j;
    j["file"] = line.name;
    j["solvable"] = r.Solvable;
    j["info"] = r.Info;
    j["solutionPath"] = r.SolutionPath ? ordered_json(*r.SolutionPath) : ordered_json(nullptr);
    j["explored"] = r.Explored;
    j["totalCubes"] = r.TotalCubes;
    std::cout << j.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) << "\n";
    return;
  }
  if (r.Solvable) {
    const std::size_t moves = r.SolutionPath ? r.SolutionPath->size() : 0;
    std::cout << line.name << ": OK  " << r.TotalCubes << " cubes  " << moves << " moves\n";
  } else {
    std::cout << line.name << ": " << r.Info << "\n";
  }
}

int RunTest(const std::vector<std::string>& args) {
  bool asJson = false;
  std::vector<std::string> targets;
  for (const std::string& arg : args) {
    if (arg == "--json")
      asJson = true;
    else if (arg.rfind("--", 0) == 0)
      return UsageError("unknown option " + arg);
    else
      targets.push_back(arg);
  }
  if (targets.empty()) return UsageError("test needs a folder name or level files");

  int passed = 0;
  int failed = 0;
  bool allRead = true;
  auto report = [&](TestLine line) {
    if (!line.read) {
      allRead = false;
      line.result = LevelAutoTester::Test(nullptr);  // an unreadable file answers like a missing grid
    }
    PrintTestLine(line, asJson);
    if (line.result.Solvable)
      ++passed;
    else
      ++failed;
  };

  for (const std::string& target : targets) {
    if (IsFileArgument(target)) {
      TestLine line;
      line.name = fs::path(target).stem().string();
      std::string error;
      std::optional<LevelDef> level = LevelJsonSerializer::LoadFromPath(target, &error);
      if (level) {
        line.read = true;
        line.result = LevelAutoTester::Test(*level);
      } else {
        std::fprintf(stderr, "%s\n", error.c_str());
      }
      report(std::move(line));
      continue;
    }
    if (!LevelJsonSerializer::IsSafeName(target)) return UsageError("not a folder name: " + target);
    for (const std::string& name : LevelJsonSerializer::ListResourceLevels(target)) {
      TestLine line;
      line.name = name;
      // The store logs why a file cannot be read.
      std::optional<LevelDef> level = LevelJsonSerializer::LoadFromResourceFolder(target, name);
      if (level) {
        line.read = true;
        line.result = LevelAutoTester::Test(*level);
      }
      report(std::move(line));
    }
  }
  std::cout << passed << " passed, " << failed << " failed\n";
  return allRead ? EXIT_OK : EXIT_BAD_INPUT;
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

  std::string error;
  std::optional<LevelDef> level = LevelJsonSerializer::LoadFromPath(file, &error);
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
  if (args.size() != 1 || args[0].rfind("--", 0) == 0) return UsageError("inspect takes one level file");
  std::string error;
  std::optional<LevelDef> level = LevelJsonSerializer::LoadFromPath(args[0], &error);
  if (!level) {
    std::fprintf(stderr, "%s\n", error.c_str());
    return EXIT_BAD_INPUT;
  }
  if (level->Grid.empty() || level->Cols() == 0) {
    std::fprintf(stderr, "%s: the level has no grid to lay out\n", args[0].c_str());
    return EXIT_BAD_INPUT;
  }

  Random random(0);
  CakeSystem cake(random);
  cake.Init(level->Grid, std::make_shared<const Palette>(level->Palette));

  ordered_json cubes = ordered_json::object();
  for (const Cube& cube : cake.Cubes()) {
    if (!cubes.contains(cube.Color)) cubes[cube.Color] = 0;
    cubes[cube.Color] = cubes[cube.Color].get<int>() + 1;
  }
  ordered_json ants = ordered_json::object();
  for (const AntStack& stack : level->AntStacks)
    for (const AntBox& box : stack) {
      if (box.Color.empty()) continue;
      if (!ants.contains(box.Color)) ants[box.Color] = 0;
      ants[box.Color] = ants[box.Color].get<long long>() + box.Count;
    }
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
  j["CubeSize"] = Shortest(cake.CubeSize());
  j["Gap"] = Shortest(cake.Gap());
  j["CellSize"] = Shortest(cake.CellSize());
  j["startX"] = Shortest(cake.StartX());
  j["offsetY"] = Shortest(cake.OffsetY());
  j["topY"] = Shortest(cake.GetTopY());
  j["bottomY"] = Shortest(cake.GetBottomY());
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

  std::vector<std::string> args;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--data-dir" || arg == "--persistent-dir") {
      if (i + 1 >= argc) return UsageError(arg + " needs a folder");
      (arg == "--data-dir" ? dataDir : persistentDir) = argv[++i];
    } else if (arg == "-h" || arg == "--help") {
      std::cout << USAGE;
      return EXIT_OK;
    } else {
      args.push_back(arg);
    }
  }
  if (args.empty()) return UsageError("no command given");

  LevelStorePaths paths;
#ifdef CAKEANTS_PACKAGED_DIR
  paths.PackagedRoot = CAKEANTS_PACKAGED_DIR;
#endif
  paths.DataDir = dataDir;
  paths.PersistentDir = persistentDir;
  LevelJsonSerializer::Configure(paths);
  // Information lines would mix with the results; warnings and errors go to stderr.
  Log::SetStderrLevel(LogLevel::Warning);

  const std::string command = args.front();
  const std::vector<std::string> rest(args.begin() + 1, args.end());
  if (command == "test") return RunTest(rest);
  if (command == "preview") return RunPreview(rest);
  if (command == "inspect") return RunInspect(rest);
  if (command == "generate") return RunGenerate(rest);
  return UsageError("unknown command " + command);
}
