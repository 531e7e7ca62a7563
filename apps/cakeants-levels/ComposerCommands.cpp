/*
 * Runs the composer's automatic test and its editing actions on level files from the command line.
 * RunCheck loads each file, opens it in a ComposerManager of its own, triggers the test and prints
 * what the popup holds. RunEdit first turns the whole command line into a list of closures, then
 * loads the level, asks whether the output may be written, runs the closures in order on one open
 * document and saves the result. The closures share one problem string, which is looked at before
 * saving, so a failed operation leaves the output unwritten.
 */
#include "ComposerCommands.h"

#include <charconv>
#include <cstdio>
#include <functional>
#include <iostream>
#include <nlohmann/json.hpp>
#include <optional>
#include <random>

#include "OutputFile.h"
#include "SeedOption.h"
#include "composer/ComposerManager.h"
#include "composer/PictureToolOps.h"
#include "core/Numbers.h"
#include "core/Random.h"
#include "levels/LevelFileStore.h"

namespace cakeants {
namespace {

constexpr int EXIT_OK = 0;
constexpr int EXIT_CHECK_FAILED = 1;
// When a check meets both an unreadable file and a level that is not completable, this status wins
// over EXIT_CHECK_FAILED.
constexpr int EXIT_BAD_INPUT = 2;

// Hands back the exit status so that a caller can print the problem and leave in one return
// statement.
int Usage(const std::string& command, const std::string& problem) {
  std::fprintf(stderr, "cakeants-levels %s: %s\nusage:\n%s", command.c_str(), problem.c_str(),
               CAKEANTS_COMPOSER_USAGE);
  return EXIT_BAD_INPUT;
}
std::vector<std::string> SplitColons(const std::string& word) {
  std::vector<std::string> parts;
  std::size_t start = 0;
  while (true) {
    const std::size_t colon = word.find(':', start);
    // For the last part colon is npos, and npos - start still reaches past the end, so substr
    // takes the rest of the word. "split:50:red" gives split, 50 and red; "merge:" gives merge and
    // an empty string, which lets callers tell an empty value from a missing one.
    parts.push_back(word.substr(start, colon - start));
    if (colon == std::string::npos) break;
    start = colon + 1;
  }
  return parts;
}

// A document opened from a file as the composer opens one.
struct OpenedDocument {
  // The manager is handed the generator's address, so the Random has to outlive the document. Both
  // callers declare it first for that reason.
  explicit OpenedDocument(Random& random) : manager(ComposerHooks{nullptr, &random}) {}
  ComposerManager manager;
};

// A colour filter naming no box would leave the level as it was; a typo then
// looked like a done edit.
bool AnyBoxHasColor(ComposerManager& m, const std::string& color) {
  for (const auto& stack : m.GetStacks())
    for (const auto& box : stack)
      if (box.Color == color) return true;
  return false;
}

}  // namespace

int RunCheck(const std::vector<std::string>& args) {
  bool json = false;
  std::vector<std::string> files;
  for (const std::string& arg : args) {
    // Options and files may be mixed in any order. With a start of 0, rfind can match only at the
    // beginning, so the next test is a prefix test; a word with a single dash counts as a file.
    if (arg == "--json")
      json = true;
    else if (arg.rfind("--", 0) == 0)
      return Usage("check", "unknown option " + arg);
    else
      files.push_back(arg);
  }
  if (files.empty()) return Usage("check", "check needs level files");

  bool unreadable = false;
  bool allCompletable = true;
  bool first = true;
  // One generator serves the documents of the whole run and is declared outside the loop, so it
  // outlives each of them.
  Random random;
  for (const std::string& file : files) {
    std::string error;
    const std::optional<LevelDef> level = LevelFileStore::LoadFromPath(file, &error);
    // An unreadable file is reported and remembered, but the remaining files are still tested.
    if (!level) {
      std::fprintf(stderr, "cakeants-levels: %s\n", error.c_str());
      unreadable = true;
      continue;
    }
    // A new manager for each file keeps one level's popup and edits away from the next.
    OpenedDocument doc(random);
    doc.manager.OpenLevel(*level);
    doc.manager.OnAutoTest();
    // The outcome is read from the popup, so the order is fixed: open the level, run the test,
    // then read.
    const AutoTestResult& result = *doc.manager.Popup();
    allCompletable = allCompletable && result.Success;
    if (json) {
      nlohmann::ordered_json line = {
          {"file", file}, {"success", result.Success}, {"message", result.Message}};
      // Both branches are wrapped in the JSON type because the conditional operator needs a common
      // one; a level that failed gets null instead of a path.
      line["sample"] =
          result.Success ? nlohmann::ordered_json(result.AutoPlayPath) : nlohmann::ordered_json(nullptr);
      std::cout << line.dump() << "\n";
    } else {
      // The blank line goes between blocks only. Since unreadable files skip the end of the loop,
      // the first block actually printed has none before it.
      std::cout << (first ? "" : "\n") << "== " << file << "\n" << result.Message << "\n";
    }
    first = false;
  }
  std::cout.flush();
  if (unreadable) return EXIT_BAD_INPUT;
  return allCompletable ? EXIT_OK : EXIT_CHECK_FAILED;
}

// Files are touched only after every argument has been parsed, so a malformed word stops the run
// before any loading.
int RunEdit(const std::vector<std::string>& args) {
  std::string file;
  std::string out;
  std::optional<std::uint32_t> seed;
  // Each entry waits for the opened document. Some capture locals of this function by reference,
  // which holds because they are run before it returns.
  std::vector<std::function<void(ComposerManager&)>> ops;
  // A picture tool whose KEY is not in the palette, or a colour no box has, is
  // found only once the level is open; it stops the run before anything is written.
  std::string pictureProblem;
  bool force = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (arg == "--force") {
      force = true;
      continue;
    }
    if (arg == "--out" || arg == "--seed") {
      if (i + 1 >= args.size()) return Usage("edit", arg + " needs a value");
      const std::string& value = args[++i];
      if (arg == "--out") {
        out = value;
      } else {
        std::string problem;
        seed = ParseSeedOption(value, &problem);
        if (!seed) return Usage("edit", problem);
      }
      continue;
    }
    if (arg.rfind("--", 0) == 0) return Usage("edit", "unknown option " + arg);
    // The first plain word is the level file and later ones are operations, so the file has to
    // come before them; options may stand anywhere.
    if (file.empty()) {
      file = arg;
      continue;
    }
    if (IsDocumentOp(arg)) {
      std::string problem;
      std::optional<DocumentOp> op = ParseDocumentOp(arg, &problem);
      if (!op) return Usage("edit", problem);
      // Once a problem is recorded, later document and picture operations do nothing, which keeps
      // the first message. Stack operations may still run, but their result is never saved.
      ops.push_back([arg, run = std::move(*op), &pictureProblem](ComposerManager& m) {
        if (!pictureProblem.empty()) return;
        if (std::optional<std::string> why = run(m)) pictureProblem = "operation " + arg + ": " + *why;
      });
      continue;
    }
    if (IsPictureToolOp(arg)) {
      // The fillers take --seed as the composer's fill buttons take the panel's seed (none: the clock).
      ops.push_back([arg, &seed, &pictureProblem](ComposerManager& m) {
        if (!pictureProblem.empty()) return;
        // -1 stands for no seed. A 32-bit seed widened to 64 bits is never negative, so the two
        // cannot be confused.
        const std::int64_t fillSeed = seed ? static_cast<std::int64_t>(*seed) : -1;
        if (std::optional<std::string> problem = ApplyPictureToolOp(m.Document(), arg, fillSeed))
          pictureProblem = "operation " + *problem;
      });
      continue;
    }
    // An operation: a word and its values after colons.
    const std::vector<std::string> parts = SplitColons(arg);
    const std::string& name = parts[0];
    std::vector<int> values;
    std::string notInteger;  // the first value that is not one
    for (std::size_t p = 1; p < parts.size(); ++p) {
      // Colours stay out of the integer list: "split:50:red" leaves values holding just 50, and
      // "merge:red" leaves it empty.
      const bool colorArg = (name == "split" && p == 2) || (name == "merge" && p == 1);
      if (colorArg) continue;
      const std::optional<int> v = ParseInteger<int>(parts[p]);
      if (!v && notInteger.empty()) notInteger = parts[p];
      values.push_back(v.value_or(0));
    }
    // The number of values is checked first: "merge:red:x" has one too many,
    // whatever "x" is. Then every value must be an integer.
    bool countRight = false;
    // Records whether the count was right as well as returning the verdict, because malformed
    // picks its message from that record. It must therefore be called first.
    auto arity = [&](std::size_t lo, std::size_t hi) {
      countRight = parts.size() - 1 >= lo && parts.size() - 1 <= hi;
      return countRight && notInteger.empty();
    };
    // "reorder:x" has the right count and is reported as not an integer; "reorder:1:2" is reported
    // as having the wrong number of values.
    auto malformed = [&] {
      if (countRight) return Usage("edit", "operation " + arg + ": \"" + notInteger + "\" is not an integer");
      return Usage("edit", "operation " + arg + " has the wrong number of values");
    };
    if (name == "autofill") {
      if (!arity(0, 0)) return malformed();
      ops.push_back([](ComposerManager& m) { m.GetStackActions().AutoFill(); });
    } else if (name == "autofill-max") {
      if (!arity(1, 1)) return malformed();
      // The number is copied into the closure because values is gone by the time it runs. The
      // action takes no argument, so the limit is set on the editor beforehand.
      ops.push_back([n = values[0]](ComposerManager& m) {
        m.GetStackEditor().SetAutoFillMax(n);
        m.GetStackActions().AutoFillCapped();
      });
    } else if (name == "split") {
      if (!arity(1, 2)) return malformed();
      const std::string color = parts.size() > 2 ? parts[2] : std::string();
      // "split:50" means no colour filter, while "split:50:" names an empty one and is refused.
      if (parts.size() > 2 && color.empty())
        return Usage("edit", "operation " + arg + ": the colour is empty");
      ops.push_back([p = values[0], color, arg, &pictureProblem](ComposerManager& m) {
        // Looked up when the operation runs, so it sees the colours that earlier operations left.
        // The split goes ahead even if the colour is missing, but the recorded problem prevents
        // saving.
        if (!color.empty() && !AnyBoxHasColor(m, color) && pictureProblem.empty())
          pictureProblem = "operation " + arg + ": no box has the colour \"" + color + "\"";
        m.GetStackEditor().SetSplitPercent(p);
        // Set even when empty, so that in "split:50:red merge" the merge does not inherit the red
        // filter.
        m.GetStackEditor().splitMergeColorFilter = color;
        m.GetStackActions().Split();
      });
    } else if (name == "merge") {
      if (!arity(0, 1)) return malformed();
      const std::string color = parts.size() > 1 ? parts[1] : std::string();
      if (parts.size() > 1 && color.empty())
        return Usage("edit", "operation " + arg + ": the colour is empty");
      ops.push_back([color, arg, &pictureProblem](ComposerManager& m) {
        if (!color.empty() && !AnyBoxHasColor(m, color) && pictureProblem.empty())
          pictureProblem = "operation " + arg + ": no box has the colour \"" + color + "\"";
        m.GetStackEditor().splitMergeColorFilter = color;
        m.GetStackActions().Merge();
      });
    } else if (name == "secret") {
      if (!arity(1, 1)) return malformed();
      ops.push_back([p = values[0]](ComposerManager& m) {
        m.GetStackEditor().SetSecretPercent(p);
        m.GetStackActions().Secret();
      });
    } else if (name == "groups") {
      if (!arity(4, 4)) return malformed();
      // The four values keep the order of the command word: "groups:30:2:3:1" sets percent 30,
      // minimum 2, maximum 3 and row difference 1.
      ops.push_back([v = values](ComposerManager& m) {
        AntStackEditor& e = m.GetStackEditor();
        e.SetGroupPercent(v[0]);
        e.SetGroupMin(v[1]);
        e.SetGroupMax(v[2]);
        e.SetGroupRowDiff(v[3]);
        m.GetStackActions().Groups();
      });
    } else if (name == "reorder") {
      if (!arity(1, 1)) return malformed();
      ops.push_back([n = values[0]](ComposerManager& m) {
        m.GetStackEditor().SetReorderChunk(n);
        m.GetStackActions().Reorder();
      });
    } else if (name == "stacks") {
      if (!arity(1, 1)) return malformed();
      ops.push_back([n = values[0]](ComposerManager& m) {
        // As "+" and "-" do: one stack at a time, within 2 ... 5.
        while (static_cast<int>(m.GetStacks().size()) < std::min(n, MAX_STACKS))
          m.GetStackActions().AddStack();
        // At most one of the two loops has work. With 4 stacks, n = 3 removes one here; n = 0
        // stops at MIN_STACKS, and n = 9 ends the loop above at MAX_STACKS. Each loop ends because
        // its action changes the count.
        while (static_cast<int>(m.GetStacks().size()) > std::max(n, MIN_STACKS))
          m.GetStackActions().RemoveStack();
      });
    } else if (name == "ungroup") {
      if (!arity(0, 0)) return malformed();
      ops.push_back([](ComposerManager& m) { m.GetStackActions().ClearGroups(); });
    } else {
      // A second file name also ends up here, since only the first plain word is taken as the
      // file.
      return Usage("edit", "unknown operation " + arg);
    }
  }
  if (file.empty()) return Usage("edit", "edit needs a level file");
  if (out.empty()) return Usage("edit", "edit needs --out OUT.json");
  if (ops.empty()) return Usage("edit", "edit needs at least one operation");

  std::string error;
  const std::optional<LevelDef> level = LevelFileStore::LoadFromPath(file, &error);
  if (!level) {
    std::fprintf(stderr, "cakeants-levels: %s\n", error.c_str());
    return EXIT_BAD_INPUT;
  }
  // Asked before any operation runs, so a refusal costs no work. The input path goes along because
  // OUT may be the same file.
  if (std::optional<std::string> refusal = RefuseOutput(out, true, force, file)) {
    std::fprintf(stderr, "cakeants-levels: %s\n", refusal->c_str());
    return EXIT_BAD_INPUT;
  }
  // Without --seed the generator starts from the system's random source, so repeated runs may give
  // different levels.
  Random random(seed ? *seed : std::random_device{}());
  OpenedDocument doc(random);
  doc.manager.OpenLevel(*level);
  for (const auto& op : ops) op(doc.manager);
  // This return comes before the save, which is what keeps a failed operation from writing a
  // half-edited level.
  if (!pictureProblem.empty()) return Usage("edit", pictureProblem);
  if (!LevelFileStore::SaveToPath(doc.manager.BuildLevelDef(), out, &error)) {
    std::fprintf(stderr, "cakeants-levels: %s\n", error.c_str());
    return EXIT_BAD_INPUT;
  }
  std::cout << "wrote " << out << "\n";
  return EXIT_OK;
}

}  // namespace cakeants
