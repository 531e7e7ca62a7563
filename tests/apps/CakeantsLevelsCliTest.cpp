/*
 * Runs the cakeants-levels executable as a separate process and checks what a caller sees of it:
 * exit status, stdout lines, stderr text and written files. A test builds an argument list, hands
 * it to the fixture's Tool and compares the returned ToolRun. The test command prints one line per
 * level and then a summary line, which is why many checks treat the last line apart from the rest.
 * Status 0 means success, 1 a level that was read but is not OK, and 2 a usage error or input that
 * could not be read. Input comes from the test data folder, and generated files go to the scratch
 * folder of the fixture.
 */
#include <gtest/gtest.h>

#include "ProcessRun.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "levels/LevelJsonSerializer.h"
#include "support/ScratchDir.h"

namespace {

namespace fs = std::filesystem;

const fs::path TOOL = fs::path(CAKEANTS_BIN_DIR) / "cakeants-levels";
const fs::path DATA = fs::path(CAKEANTS_TEST_DATA) / "levels";

using ToolRun = cakeants::testing::ProcessResult;

using cakeants::test::ReadText;

class CakeantsLevelsCliTest : public ::testing::Test {
 protected:
  // The stderr file has the same name on each call, so its content belongs to the latest run; read
  // the err field of the returned result, not the file, when a test makes several runs.
  ToolRun Tool(const std::vector<std::string>& args) const {
    return cakeants::testing::RunProcess(TOOL, args, scratch / "stderr.txt");
  }

  // Must stay declared above the reference below it: members are initialised in declaration order,
  // and scratch is bound to what scratchDir returns.
  cakeants::test::ScratchDir scratchDir{"cakeants_cli"};
  const fs::path& scratch = scratchDir.Path();
};

// The summary line; returns passed + failed.
int CheckSummary(const ToolRun& run) {
  // Anchored at both ends, so extra text on the summary line fails the match. Static, so the
  // pattern is compiled once for all callers.
  static const std::regex summary(R"(^(\d+) passed, (\d+) failed$)");
  std::smatch m;
  EXPECT_FALSE(run.lines.empty());
  // EXPECT_FALSE above does not stop the function, so the empty case is tested again before back()
  // is called.
  if (run.lines.empty() || !std::regex_match(run.lines.back(), m, summary)) {
    ADD_FAILURE() << "no summary line";
    // No sum of the two matched counts can be -1, and ADD_FAILURE has already failed the test
    // whatever the caller compares this with.
    return -1;
  }
  return std::stoi(m[1]) + std::stoi(m[2]);
}

TEST_F(CakeantsLevelsCliTest, TestsTheShippedLevelsFolder) {
  const ToolRun run = Tool({"test", "Levels"});
  EXPECT_EQ(run.status, 0) << run.err;
  // At least one level line and the summary. The assertion stops here on less output, because the
  // checks below use back() and size() - 1.
  ASSERT_GE(run.lines.size(), 2u);
  EXPECT_EQ(CheckSummary(run), static_cast<int>(run.lines.size()) - 1);
  static const std::regex ok(R"(^.+: OK  \d+ cubes  \d+ moves$)");
  int passed = 0;
  for (std::size_t i = 0; i + 1 < run.lines.size(); ++i) {
    EXPECT_NE(run.lines[i].find(": "), std::string::npos) << run.lines[i];
    if (std::regex_match(run.lines[i], ok)) ++passed;
  }
  // rfind with start position 0 is a prefix test. It ties the summary to the lines: with 3 lines
  // matching ok, the summary has to begin with "3 passed, ", so a level counted as passed must
  // also have printed an OK line.
  EXPECT_EQ(run.lines.back().rfind(std::to_string(passed) + " passed, ", 0), 0u) << run.lines.back();
}

TEST_F(CakeantsLevelsCliTest, JsonLinesCarryTheWholeResult) {
  const ToolRun run = Tool({"test", "--json", "Levels"});
  EXPECT_EQ(run.status, 0) << run.err;
  ASSERT_GE(run.lines.size(), 2u);
  EXPECT_EQ(CheckSummary(run), static_cast<int>(run.lines.size()) - 1);
  // The order counts as well as the names, since the vectors are compared element by element.
  const std::vector<std::string> keys{"file", "solvable", "info", "solutionPath", "explored", "totalCubes"};
  for (std::size_t i = 0; i + 1 < run.lines.size(); ++i) {
    SCOPED_TRACE(run.lines[i]);
    // ordered_json keeps the keys as they stand in the text. Plain nlohmann::json would sort them,
    // and the comparison with keys could no longer see the printed order.
    const nlohmann::ordered_json j = nlohmann::ordered_json::parse(run.lines[i]);
    std::vector<std::string> got;
    for (const auto& item : j.items()) got.push_back(item.key());
    EXPECT_EQ(got, keys);
    if (j["solvable"].get<bool>()) {
      EXPECT_EQ(j["info"], "OK");
      EXPECT_TRUE(j["solutionPath"].is_array());
      EXPECT_GE(j["explored"].get<int>(), 1);
    } else {
      // An unsolved level still carries the key, with null as its value, so the key list is the
      // same in both branches.
      EXPECT_TRUE(j["solutionPath"].is_null());
    }
  }
}

TEST_F(CakeantsLevelsCliTest, NamedFilesAndUnreadableOnes) {
  const std::string heart = (DATA / "heart.json").string();
  const std::string castle = (DATA / "castle.json").string();
  const std::string broken = (DATA / "malformed" / "short_grid.json").string();

  ToolRun run = Tool({"test", heart, castle});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.lines, (std::vector<std::string>{"heart: OK  55 cubes  7 moves",
                                                 "castle: OK  74 cubes  7 moves", "2 passed, 0 failed"}));

  run = Tool({"test", heart, broken});
  // One unreadable file sets the status for the whole run, although heart was still tested and
  // printed its OK line.
  EXPECT_EQ(run.status, 2);
  EXPECT_EQ(run.lines, (std::vector<std::string>{"heart: OK  55 cubes  7 moves", "short_grid: No grid",
                                                 "1 passed, 1 failed"}));
  // stdout names the file by its stem only; the full path has to appear on stderr.
  EXPECT_NE(run.err.find(broken), std::string::npos) << run.err;

  run = Tool({"test", "--json", broken});
  EXPECT_EQ(run.status, 2);
  ASSERT_EQ(run.lines.size(), 2u);
  // Compared as parsed values, so spacing and key order do not matter here.
  EXPECT_EQ(nlohmann::json::parse(run.lines[0]),
            nlohmann::json::parse(R"({"file": "short_grid", "solvable": false, "info": "No grid",
                                      "solutionPath": null, "explored": 0, "totalCubes": 0})"));
  EXPECT_EQ(run.lines[1], "0 passed, 1 failed");
}

TEST_F(CakeantsLevelsCliTest, ParallelRunsKeepTheArgumentOrder) {
  // Every file twice, in an order unlike the folder's, an unreadable one among them.
  std::vector<std::string> files;
  for (const char* name : {"walled_blue", "short_of_ants", "heart", "castle", "no_palette_no_stacks"})
    files.push_back((DATA / (std::string(name) + ".json")).string());
  files.push_back((DATA / "malformed" / "short_grid.json").string());
  // A separate copy, because a vector may not insert a range of its own elements: growing it would
  // invalidate the iterators being read. The 6 names become 12, with the unreadable file in the
  // two middle places.
  const std::vector<std::string> reversed(files.rbegin(), files.rend());
  files.insert(files.end(), reversed.begin(), reversed.end());

  // The single-job run is the reference that the parallel runs are compared with.
  std::vector<std::string> args{"test", "-j", "1"};
  args.insert(args.end(), files.begin(), files.end());
  const ToolRun one = Tool(args);
  EXPECT_EQ(one.status, 2);
  // 12 files and the summary make 13 lines. The assertion protects the indexing in the loop below.
  ASSERT_EQ(one.lines.size(), files.size() + 1);
  for (std::size_t i = 0; i < files.size(); ++i)
    EXPECT_EQ(one.lines[i].substr(0, one.lines[i].find(':')), fs::path(files[i]).stem().string());

  // Two spellings of the option with different job counts; the empty string stands for a run
  // without the option, which uses the tool's own default.
  for (const std::string& jobs : {std::string("-j8"), std::string("--jobs=3"), std::string("")}) {
    std::vector<std::string> parallel{"test"};
    if (!jobs.empty()) parallel.push_back(jobs);
    parallel.insert(parallel.end(), files.begin(), files.end());
    const ToolRun run = Tool(parallel);
    EXPECT_EQ(run.status, one.status) << jobs;
    EXPECT_EQ(run.lines, one.lines) << jobs;
    // stderr is no terminal here: only the reader's errors, no progress line.
    EXPECT_EQ(run.err.find('\r'), std::string::npos) << jobs;
  }

  // Zero, a non-number and a negative count are usage errors, not values to be clamped.
  for (const char* bad : {"-j0", "-jx", "--jobs=-2"}) {
    const ToolRun run = Tool({"test", bad, files[0]});
    EXPECT_EQ(run.status, 2) << bad;
    EXPECT_NE(run.err.find("usage:"), std::string::npos) << bad;
  }
  // Here -j is the last argument, so it has no value to take.
  const ToolRun missing = Tool({"test", files[0], "-j"});
  EXPECT_EQ(missing.status, 2);
}

TEST_F(CakeantsLevelsCliTest, TensOfThousandsOfBoxesAreTestedWithoutCrashing) {
  // One move per box and 25 000 boxes: the search goes 25 000 moves deep.
  cakeants::LevelDef level;
  level.Id = "deep";
  // 125 rows of 200 cells give 25 000 cubes of one colour.
  level.Grid.assign(125, std::vector<std::string>(200, "a"));
  // A single stack with one ant per box leaves one possible move at a time, so the solution is as
  // long as the stack. Larger counts or more stacks would make the search shallower or wider and
  // lose the point of the test.
  level.AntStacks.push_back(cakeants::AntStack(125 * 200, cakeants::AntBox{"a", 1, false, 0}));
  const fs::path file = scratch / "deep.json";
  // The temporary stream is destroyed at the end of this statement, which flushes and closes the
  // file before the tool opens it.
  std::ofstream(file) << cakeants::LevelJsonSerializer::Serialize(level);
  const ToolRun run = Tool({"test", file.string()});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.lines,
            (std::vector<std::string>{"deep: OK  25000 cubes  25000 moves", "1 passed, 0 failed"}));
}

TEST_F(CakeantsLevelsCliTest, TestExitStatusSaysWhetherEveryLevelIsOk) {
  const std::string good = (DATA / "heart.json").string();
  const std::string unsolvable = (DATA / "short_of_ants.json").string();
  const std::string noGrid = (DATA / "no_grid.json").string();
  const std::string missing = (scratch / "missing.json").string();
  // A folder whose name ends like a level file: it exists, but cannot be read as one.
  fs::create_directories(scratch / "folder.json");
  struct Case {
    std::vector<std::string> args;
    int status;
    std::string err;  // a part of stderr, when not empty
  };
  // The larger status wins: an unsolvable level alone gives 1, and together with a missing file
  // gives 2. A level in which no grid is found can still count as read, so no_grid.json gives 1,
  // unlike malformed/short_grid.json in the tests above.
  const Case cases[] = {
      {{"test", good}, 0, ""},
      {{"test", good, unsolvable}, 1, ""},
      {{"test", "--json", noGrid}, 1, ""},
      {{"test", unsolvable, missing}, 2, missing},
      {{"test", (scratch / "folder.json").string()}, 2, (scratch / "folder.json").string()},
      {{"test", "NoSuchFolder"}, 2, "no level folder NoSuchFolder"},
      {{"test", "Levels", "NoSuchFolder"}, 2, "NoSuchFolder"},
  };
  for (const Case& c : cases) {
    std::string shown;
    for (const std::string& a : c.args) shown += a + " ";
    const ToolRun run = Tool(c.args);
    EXPECT_EQ(run.status, c.status) << shown << "\n" << run.err;
    if (!c.err.empty()) {
      EXPECT_NE(run.err.find(c.err), std::string::npos) << shown << "\n" << run.err;
    }
  }
}

TEST_F(CakeantsLevelsCliTest, BoxesWithoutAntsAreNamedAndLeftOut) {
  const std::string file = (DATA / "boxes_without_ants.json").string();
  // Boxes are named by their position in the file, counted from 0: the second one is still box 1
  // although box 0 has been left out.
  const std::vector<std::string> warnings = {
      "warning: " + file + ": stack 1, box 0 has a count of 0 and is left out",
      "warning: " + file + ": stack 1, box 1 has a count of -1 and is left out",
  };
  ToolRun run = Tool({"test", file});
  // The warnings do not change the status; what remains of the level is solvable.
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.lines.front(), "boxes_without_ants: OK  2 cubes  1 moves");
  for (const std::string& w : warnings) EXPECT_NE(run.err.find(w), std::string::npos) << run.err;

  run = Tool({"inspect", file});
  EXPECT_EQ(run.status, 0) << run.err;
  for (const std::string& w : warnings) EXPECT_NE(run.err.find(w), std::string::npos) << run.err;
  // The lines are joined again because the JSON text of inspect may span several of them.
  std::string text;
  for (const std::string& line : run.lines) text += line + "\n";
  // Only the boxes that were kept are counted, which gives 2 ants for the 2 cubes reported by the
  // test command.
  EXPECT_EQ(nlohmann::json::parse(text)["antsPerColor"], nlohmann::json::parse(R"({"R": 2})"));
}

TEST_F(CakeantsLevelsCliTest, HostileFilesAreRefusedWithStatusTwoAndNoAbort) {
  const fs::path overflow = DATA / "malformed" / "number_beyond_double.json";
  struct Case {
    std::string file;
    const char* problem;
  };
  // /dev/zero never reaches an end, so a reader that did not look at the file type first would
  // read on without limit. The trailing slash makes the last case a folder.
  const Case cases[] = {
      {overflow.string(), "not valid JSON"},
      {(DATA / "malformed" / "count_beyond_double.json").string(), "not valid JSON"},
      {"/dev/zero", "cannot be read: it is not a regular file"},
      {scratch.string() + "/", "cannot be read: it is not a regular file"},
  };
  for (const Case& c : cases) {
    // The same refusal is expected from three commands. The first list is spelled with its type so
    // that the element type of the braced range can be deduced; the other two follow it.
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"test", c.file},
          {"inspect", c.file},
          {"preview", c.file, "--out", (scratch / "p.png").string()}}) {
      const ToolRun run = Tool(args);
      EXPECT_EQ(run.status, 2) << args[0] << " " << c.file << ": " << run.err;
      EXPECT_NE(run.err.find(c.problem), std::string::npos) << args[0] << " " << c.file << ": " << run.err;
    }
  }
  // One such file in a folder: every other level is still tested.
  fs::create_directories(scratch / "Resources" / "Levels");
  // A data folder holds its levels under Resources/Levels, while the command line names only the
  // last part.
  fs::copy_file(DATA / "castle.json", scratch / "Resources" / "Levels" / "castle.json");
  fs::copy_file(overflow, scratch / "Resources" / "Levels" / "overflow.json");
  const ToolRun run = Tool({"--data-dir", scratch.string(), "test", "Levels"});
  EXPECT_EQ(run.status, 2);
  EXPECT_EQ(run.lines, (std::vector<std::string>{"castle: OK  74 cubes  7 moves", "overflow: No grid",
                                                 "1 passed, 1 failed"}));
}

TEST_F(CakeantsLevelsCliTest, GridsWiderThanTheCanvasAreWarnedAboutNotRefused) {
  // 200 columns at the smallest cube (2 + 0.5 gap) are 499.5 units wide.
  nlohmann::ordered_json level = nlohmann::json::parse(ReadText(DATA / "castle.json"));
  // The grid is stored as one flat array, so rows times columns has to equal its length: 1 x 200 =
  // 200 strings.
  level["gridRows"] = 1;
  level["gridCols"] = 200;
  level["grid"] = std::vector<std::string>(200, "stone");
  // 200 ants for the 200 stone cells keep the level solvable, so the width alone is under test and
  // the status stays 0.
  level["antStacks"] = nlohmann::json::parse(
      R"([{"boxes": [{"color": "stone", "count": 200, "secret": false, "group": 0}]}])");
  const fs::path wide = scratch / "wide.json";
  std::ofstream(wide) << level.dump();
  for (const char* command : {"test", "inspect"}) {
    const ToolRun run = Tool({command, wide.string()});
    EXPECT_EQ(run.status, 0) << command << ": " << run.err;
    EXPECT_NE(run.err.find("warning: " + wide.string() + ": the grid is 200 cells wide, 499.5 units"),
              std::string::npos)
        << command << ": " << run.err;
  }
  const ToolRun castle = Tool({"test", (DATA / "castle.json").string()});
  // The counterpart: a level that fits leaves stderr completely empty.
  EXPECT_EQ(castle.err, "");
}

TEST_F(CakeantsLevelsCliTest, FolderFallsBackToThePackagedCopy) {
  // No Levels folder under the data dir: the build's packaged copy is listed.
  std::size_t packaged = 0;
  for (const auto& entry : fs::directory_iterator(fs::path(CAKEANTS_PACKAGED_DIR) / "Levels"))
    if (entry.path().extension() == ".json") ++packaged;
  // This run has to come before the Levels folder is created below, because an existing folder,
  // even an empty one, ends the fallback.
  ToolRun run = Tool({"--data-dir", scratch.string(), "test", "Levels"});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(CheckSummary(run), static_cast<int>(packaged));

  // An existing folder without level files lists nothing.
  fs::create_directories(scratch / "Resources" / "Levels");
  // The option is accepted after the command as well as before it.
  run = Tool({"test", "Levels", "--data-dir", scratch.string()});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.lines, (std::vector<std::string>{"0 passed, 0 failed"}));

  // The environment names the folder too.
  fs::copy_file(DATA / "castle.json", scratch / "Resources" / "Levels" / "castle.json");
  // The child process inherits the environment of the test process. The variable is removed right
  // after the run, before the expectations, so that it does not leak into later runs.
  setenv("CAKEANTS_DATA_DIR", scratch.c_str(), 1);
  run = Tool({"test", "Levels"});
  unsetenv("CAKEANTS_DATA_DIR");
  EXPECT_EQ(run.lines, (std::vector<std::string>{"castle: OK  74 cubes  7 moves", "1 passed, 0 failed"}));
}

TEST_F(CakeantsLevelsCliTest, AMissingDataFolderIsRefusedNotReplacedByThePackagedCopy) {
  const std::string missing = (scratch / "no_such_data").string();
  // Differs from the fallback case in one point: there the data folder exists and only its Levels
  // folder is absent, here the data folder itself is absent.
  ToolRun run = Tool({"--data-dir", missing, "test", "Levels"});
  EXPECT_EQ(run.status, 2) << run.err;
  EXPECT_NE(run.err.find("the data folder " + missing + " does not exist"), std::string::npos) << run.err;
  // The streamed message is evaluated only when the expectation fails, that is when lines is not
  // empty, so back() has an element.
  EXPECT_TRUE(run.lines.empty()) << run.lines.back();

  setenv("CAKEANTS_DATA_DIR", missing.c_str(), 1);
  // The level is given by its full path, yet the bad data folder is still refused.
  run = Tool({"check", (DATA / "castle.json").string()});
  unsetenv("CAKEANTS_DATA_DIR");
  EXPECT_EQ(run.status, 2) << run.err;
}

TEST_F(CakeantsLevelsCliTest, UsageErrorsExitWithTwo) {
  // The list starts with no arguments at all. Among the rest, the folder name ".." is refused,
  // --max lacks its second number, and an output name must not end in .jpg.
  const std::vector<std::vector<std::string>> cases = {
      {},
      {"frobnicate"},
      {"test"},
      {"test", "--verbose", "Levels"},
      {"test", ".."},
      {"preview", (DATA / "heart.json").string()},
      {"preview", (DATA / "heart.json").string(), "--out", "x.png", "--max", "10"},
      {"preview", (DATA / "heart.json").string(), "--out", (scratch / "p.jpg").string()},
      {"inspect"},
      {"--data-dir"},
  };
  for (const auto& args : cases) {
    std::string shown;
    for (const std::string& a : args) shown += a + " ";
    const ToolRun run = Tool(args);
    EXPECT_EQ(run.status, 2) << shown;
    EXPECT_NE(run.err.find("usage:"), std::string::npos) << shown;
  }
  EXPECT_FALSE(fs::exists(scratch / "p.jpg")) << "PNG bytes under another name";
}

TEST_F(CakeantsLevelsCliTest, PreviewWritesAPng) {
  struct Case {
    std::vector<std::string> extra;
    unsigned width, height;
  };
  // Within 20 x 20 the picture gets 2 pixels per cell, 9 * 2 = 18, since 3 per cell would need 27.
  const Case cases[] = {{{}, 62, 62}, {{"--max", "20", "20"}, 18, 18}};  // a 9 x 9 picture
  for (const Case& c : cases) {
    const fs::path png = scratch / "heart.png";
    std::vector<std::string> args{"preview", (DATA / "heart.json").string(), "--out", png.string()};
    args.insert(args.end(), c.extra.begin(), c.extra.end());
    const ToolRun run = Tool(args);
    ASSERT_EQ(run.status, 0) << run.err;
    const std::string bytes = ReadText(png);
    // Enough for the 8-byte signature, the 4-byte chunk length, the 4-byte type and the two 4-byte
    // sizes read below: 8 + 4 + 4 + 4 + 4 = 24.
    ASSERT_GE(bytes.size(), 24u);
    EXPECT_EQ(bytes.substr(0, 8), std::string("\x89PNG\r\n\x1a\n", 8));
    // PNG stores its numbers with the high byte first. Each char goes through unsigned char
    // because a signed one would spread its sign over the upper bits; the bytes 0, 0, 0, 62 give
    // 62.
    auto be32 = [&](std::size_t at) {
      return (static_cast<unsigned>(static_cast<unsigned char>(bytes[at])) << 24) |
             (static_cast<unsigned>(static_cast<unsigned char>(bytes[at + 1])) << 16) |
             (static_cast<unsigned>(static_cast<unsigned char>(bytes[at + 2])) << 8) |
             static_cast<unsigned>(static_cast<unsigned char>(bytes[at + 3]));
    };
    EXPECT_EQ(bytes.substr(12, 4), "IHDR");
    EXPECT_EQ(be32(16), c.width);
    EXPECT_EQ(be32(20), c.height);
    // Removed so that the next case cannot pass on the picture left by this one.
    fs::remove(png);
  }
  const ToolRun bad = Tool(
      {"preview", (DATA / "malformed" / "not_json.json").string(), "--out", (scratch / "x.png").string()});
  EXPECT_EQ(bad.status, 2);
  EXPECT_FALSE(fs::exists(scratch / "x.png"));
}

TEST_F(CakeantsLevelsCliTest, InspectPrintsTheLayout) {
  const ToolRun run = Tool({"inspect", (DATA / "castle.json").string()});
  ASSERT_EQ(run.status, 0) << run.err;
  std::string text;
  for (const std::string& line : run.lines) text += line + "\n";
  const nlohmann::json j = nlohmann::json::parse(text);
  // 10 x 10 cells of 15 + 1: 159 wide and high, placed a fifth of the free room below y = 80.
  EXPECT_EQ(j["rows"], 10);
  EXPECT_EQ(j["cols"], 10);
  EXPECT_EQ(j["CubeSize"], 15.0);
  EXPECT_EQ(j["Gap"], 1.0);
  EXPECT_EQ(j["CellSize"], 16.0);
  // The grid is centred on the x of the hole: 115.5 + 159 / 2 = 195.
  EXPECT_EQ(j["startX"], 115.5);
  // 139.4 has no exact binary form, hence the tolerance; 115.5 and the whole numbers above are
  // exact. The free room is 297, a fifth of it 59.4, and 80 + 59.4 = 139.4.
  EXPECT_NEAR(j["topY"].get<double>(), 139.4, 1e-4);
  EXPECT_NEAR(j["offsetY"].get<double>(), 139.4, 1e-4);
  EXPECT_NEAR(j["bottomY"].get<double>(), 298.4, 1e-4);
  EXPECT_EQ(j["hole"], nlohmann::json::parse(R"({"x": 195, "y": 442})"));  // (298.4 + 586) / 2 = 442.2
  // 6 + 58 + 4 + 6 = 74, the cube count that the test command prints for the same file.
  EXPECT_EQ(j["cubesPerColor"], nlohmann::json::parse(R"({"flag": 6, "stone": 58, "window": 4, "door": 6})"));
  EXPECT_EQ(j["antsPerColor"], j["cubesPerColor"]);
  EXPECT_EQ(j["waterCells"], 8);
  EXPECT_EQ(j["reachableCells"], 16);
}

}  // namespace
