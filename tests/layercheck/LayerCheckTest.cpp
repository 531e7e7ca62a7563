/*
 * Builds small source trees in scratch folders, runs CheckLayers over them and compares its
 * findings, written as file:line: message, with exact expected text. The first test parses the
 * shared RULES through Rules(), the second parses rules of its own that add holders, and the last
 * gives the parser bad text and checks the error it returns. Cases within a test share the parsed
 * rules but not the tree, so no finding can carry over from one case to the next.
 */
#include "layercheck/LayerCheck.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/ScratchDir.h"

namespace cakeants::layers {
namespace {

namespace fs = std::filesystem;
using test::WriteText;

// The rules of a tiny tree: sim above core, a tool screen with ImGui, a tool
// without SDL.
constexpr const char* RULES = R"(
group platform-libraries: SDL AL/ curl/ imgui_impl_   # outside headers
group imgui: imgui.h imgui_stdlib.h
core:
sim: core
render: sim core
tool: core
tool/screen: tool core imgui
platform: core platform-libraries imgui
apps/cli: sim core
)";

// Uses EXPECT because the ASSERT macros return without a value and so cannot stand in a function
// that returns one. When RULES does not parse, the failure is recorded with the parser's error and
// the caller goes on with empty rules.
LayerRules Rules() {
  std::string error;
  const std::optional<LayerRules> rules = ParseLayerRules(RULES, &error);
  EXPECT_TRUE(rules.has_value()) << error;
  return rules.value_or(LayerRules{});
}

// One file beside a clean tree of one header per folder; the check reports
// exactly `expected` (empty: none).
TEST(LayerCheckTest, AnIncludeAgainstTheRulesFailsTheCheck) {
  struct Case {
    const char* file;
    const char* text;
    const char* expected;  // "" when the include keeps the rules
  };
  const Case cases[] = {
      {"src/sim/Ok.cpp", "#include \"sim/A.h\"\n#include \"core/A.h\"\n#include <vector>\n", ""},
      {"src/sim/Up.cpp", "#include \"core/A.h\"\n#include \"render/A.h\"\n",
       "src/sim/Up.cpp:2: sim may not include render (\"render/A.h\")"},
      {"src/core/Up.h", "  #  include \"sim/A.h\"  // spaced out\n",
       "src/core/Up.h:1: core may not include sim (\"sim/A.h\")"},
      {"src/sim/Sdl.cpp", "#include <SDL.h>\n",
       "src/sim/Sdl.cpp:1: sim may not include platform-libraries headers (<SDL.h>)"},
      {"src/sim/Backend.cpp", "#include <imgui_impl_sdl.h>\n",
       "src/sim/Backend.cpp:1: sim may not include platform-libraries headers (<imgui_impl_sdl.h>)"},
      {"src/tool/screen/Panel.cpp", "#include <imgui.h>\n#include \"tool/A.h\"\n", ""},
      {"src/tool/Doc.cpp", "#include <imgui.h>\n",
       "src/tool/Doc.cpp:1: tool may not include imgui headers (<imgui.h>)"},
      {"src/tool/Doc2.cpp", "#include \"tool/screen/A.h\"\n",
       "src/tool/Doc2.cpp:1: tool may not include tool/screen (\"tool/screen/A.h\")"},
      {"src/platform/Window.cpp", "#include <SDL.h>\n#include <AL/al.h>\n#include <imgui_impl_sdl.h>\n", ""},
      {"apps/cli/main.cpp", "#include \"Local.h\"\n#include \"sim/A.h\"\n", ""},
      {"apps/cli/Png.cpp", "#include \"platform/A.h\"\n",
       "apps/cli/Png.cpp:1: apps/cli may not include platform (\"platform/A.h\")"},
      {"src/newlayer/X.cpp", "#include \"core/A.h\"\n",
       "src/newlayer/X.cpp:0: the folder newlayer has no rule in the layer rules"},
      {"src/sim/Commented.cpp", "// #include \"render/A.h\"\n", ""},
  };
  const LayerRules rules = Rules();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    test::ScratchDir tree("cakeants_layers");
    // These headers include <string>, which no group lists, so they add nothing to the findings.
    for (const char* folder : {"core", "sim", "render", "tool", "tool/screen", "platform"})
      WriteText(tree / "src" / folder / "A.h", "#include <string>\n");
    WriteText(tree / c.file, c.text);
    std::vector<std::string> got;
    for (const LayerViolation& v : CheckLayers(tree.Path(), rules))
      got.push_back(v.file + ":" + std::to_string(v.line) + ": " + v.message);
    if (*c.expected == '\0') {
      // The streamed message is evaluated only when the expectation fails, so front() is never
      // called on an empty vector.
      EXPECT_TRUE(got.empty()) << got.front();
    } else {
      // Comparing whole vectors also catches a second or repeated finding.
      EXPECT_EQ(got, std::vector<std::string>{c.expected});
    }
  }
}

// Holder-free folders never name a process-wide object; other folders and
// comments may.
TEST(LayerCheckTest, AHolderNamedInAHolderFreeFolderFailsTheCheck) {
  // The holder-free line lists sim alone, yet findings are expected in sim/fast too: the ban
  // covers the folders below a listed one.
  constexpr const char* HOLDER_RULES = R"(
core:
sim: core
sim/fast: sim core
tool: sim core
holders: Settings:: Bridge()
holder-free: sim
)";
  struct Case {
    const char* file;
    const char* text;
    std::vector<std::string> expected;
  };
  const Case cases[] = {
      {"src/sim/Play.cpp",
       "int n = Settings::Level();\n",
       {"src/sim/Play.cpp:1: sim names the process-wide Settings::"}},
      {"src/sim/fast/Step.cpp",
       "auto& b = Bridge();\nSettings::Save(); Bridge().x = 1;\n",
       {"src/sim/fast/Step.cpp:1: sim/fast names the process-wide Bridge()",
        "src/sim/fast/Step.cpp:2: sim/fast names the process-wide Settings::",
        "src/sim/fast/Step.cpp:2: sim/fast names the process-wide Bridge()"}},
      {"src/tool/Panel.cpp", "int n = Settings::Level();\n", {}},
      {"src/sim/Comment.cpp", "int n = 0;  // once read Settings::Level()\n", {}},
      {"src/sim/Longer.cpp", "MySettings::Get(); OtherBridge();\nGameSettings::Level();\n", {}},
  };
  std::string error;
  const std::optional<LayerRules> rules = ParseLayerRules(HOLDER_RULES, &error);
  // Stops the test here, because the loop dereferences rules.
  ASSERT_TRUE(rules.has_value()) << error;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    test::ScratchDir tree("cakeants_layers");
    WriteText(tree / c.file, c.text);
    std::vector<std::string> got;
    for (const LayerViolation& v : CheckLayers(tree.Path(), *rules))
      got.push_back(v.file + ":" + std::to_string(v.line) + ": " + v.message);
    EXPECT_EQ(got, c.expected);
  }
}

TEST(LayerCheckTest, RulesThatDoNotParseNameTheLine) {
  struct Case {
    const char* text;
    const char* error;
  };
  // Line numbers start at 1. In the second case core is already known, so the message names
  // render, the first word that is not.
  const Case cases[] = {
      {"core:\nsim core\n", "line 2: expected \"FOLDER: ...\" or \"group NAME: ...\""},
      {"core:\nsim: core render\n", "line 2: \"render\" is neither a folder nor a group of this file"},
      {"core:\ncore:\n", "line 2: folder core given twice"},
      {"group g:\n", "line 1: group g lists no header prefixes"},
      {"a b: core\ncore:\n", "line 1: expected one folder name before ':'"},
      {"core:\nholders:\n", "line 2: holders lists no names"},
      {"core:\nholder-free: core sim\n", "line 2: \"sim\" is neither a folder nor a group of this file"},
  };
  for (const Case& c : cases) {
    std::string error;
    EXPECT_FALSE(ParseLayerRules(c.text, &error).has_value()) << c.text;
    EXPECT_EQ(error, c.error) << c.text;
  }
}

}  // namespace
}  // namespace cakeants::layers
