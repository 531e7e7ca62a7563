// The game's process in this test's own process: each step finds the ones it
// needs already made, and whichever way the run ends (its end, an unknown
// first scene, a refused play run) the steps are undone in reverse and nothing
// process-wide is left bound.
#include "GameProcess.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "core/HttpClient.h"
#include "core/Log.h"
#include "core/Scene.h"
#include "process/AudioManager.h"
#include "process/GameSettings.h"
#include "process/Haptics.h"
#include "process/VarnetConfig.h"
#include "services/Varnet.h"
#include "support/ProcessState.h"
#include "support/ScratchDir.h"

namespace cakeants {
namespace {

namespace fs = std::filesystem;

// SetUp writes this value into the data folder's sequence file, and Seen::Note looks for it to
// tell whether the sequence has been loaded.
constexpr const char* SHIPPED_SEQUENCE = "pizza,heart";

// What was made and bound when a step ran or an object went.
struct Seen {
  // The settings block's own store, which it uses while unbound.
  const PreferenceStore* unbound = &GameSettings::Store();
  std::vector<std::string> log;

  // The markers are added in a fixed order, so a line can be compared as text: "http: settings
  // sequence" means the store was bound and the sequence loaded, but no services or audio existed
  // yet.
  void Note(const std::string& step) {
    std::string line = step + ":";
    // A bound store is known by its address differing from the one taken when Seen was built. Seen
    // must therefore be created while nothing is bound.
    if (&GameSettings::Store() != unbound) line += " settings";
    if (VarnetConfig::remoteConfig.levelSequence == SHIPPED_SEQUENCE) line += " sequence";
    if (Varnet::Manager()) line += " services";
    if (AudioManager::Instance()) line += " audio";
    log.push_back(line);
  }
};

// Get answers with a transfer that has already finished and failed, so no step waits for a
// network. The destructor records what still exists when the client goes.
class NoHttp : public HttpClient {
 public:
  explicit NoHttp(Seen& seen) : seen(seen) {}
  ~NoHttp() override { seen.Note("http freed"); }
  std::shared_ptr<HttpTransfer> Get(const HttpRequest&) override {
    HttpResponse failed;
    failed.error = "no network in this test";
    return std::make_shared<FinishedHttpTransfer>(failed);
  }
  // Held by reference and used in the destructor, so the Seen has to outlive the game that owns
  // this client.
  Seen& seen;
};

class CountingHaptics : public HapticsDevice {
 public:
  explicit CountingHaptics(Seen& seen) : seen(seen) {}
  // The destructor sends one more impact as a probe. If this device were still bound it would
  // receive it and impulses would go from 1 to 2; unbound, it stays at the 1 from registerScenes.
  ~CountingHaptics() override {
    Haptics::LightImpact();
    seen.Note(impulses == 1 ? "haptics freed unbound" : "haptics freed still bound");
  }
  void LightImpulse() override { ++impulses; }
  Seen& seen;
  int impulses = 0;
};

class IdleScene : public Scene {
 public:
  using Scene::Scene;
};

class GameProcessTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The level is process-wide, so TearDown sets it back to Info for the tests that follow.
    Log::SetStderrLevel(LogLevel::Error);
    fs::create_directories(dir / "data" / "Resources");
    std::ofstream(dir / "data" / "Resources" / "LevelSequence.txt")
        << "levelSequence = \"" << SHIPPED_SEQUENCE << "\"\n";
    options.headless = true;
    options.noRender = true;
    // Two frames are enough to get through Run, which would otherwise have no end with an idle
    // scene.
    options.frames = 2;
    options.dataDir = (dir / "data").string();
    options.persistentDir = (dir / "persistent").string();
  }
  void TearDown() override { Log::SetStderrLevel(LogLevel::Info); }

  // The makers keep references to seen and to this fixture, so both must live until the game is
  // destroyed. The refusal is what preparePlayRun returns: 0 lets the start go on.
  GameProcessParts Parts(Seen& seen, int refusal) {
    GameProcessParts parts;
    parts.packagedLevels = std::string(CAKEANTS_ASSETS_DIR) + "/Resources";
    parts.ads = AdsMode::None;
    parts.workerThreads = false;
    parts.makeHttp = [&seen] {
      seen.Note("http");
      return std::make_unique<NoHttp>(seen);
    };
    parts.preparePlayRun = [&seen, refusal](const AppOptions&) {
      seen.Note("play run");
      return refusal;
    };
    parts.makeHaptics = [this, &seen] {
      seen.Note("haptics");
      auto made = std::make_unique<CountingHaptics>(seen);
      // Ownership goes to the caller with the return, so this is only a view for registerScenes to
      // look through. It dangles once the game is gone.
      device = made.get();
      return made;
    };
    parts.registerScenes = [this, &seen](SceneManager& scenes, AppContext&, const AppOptions&,
                                         GameplayReport*) {
      GameSettings::SetHapticEnabled(true);
      // Exactly one impact is sent here. The device's destructor counts on it, so a second one
      // would make it report itself as still bound.
      Haptics::LightImpact();
      seen.Note(device && device->impulses == 1 ? "scenes, haptics bound" : "scenes, haptics unbound");
      scenes.Register("Idle", [](AppContext& c) { return std::make_unique<IdleScene>(c); });
    };
    return parts;
  }

  test::ProcessState processState;
  test::ScratchDir scratch{"cakeants_game_process"};
  // This refers into scratch, so it has to be declared after it.
  const fs::path& dir = scratch.Path();
  AppOptions options;
  CountingHaptics* device = nullptr;
};

TEST_F(GameProcessTest, StepsFindWhatTheyNeedAndEveryEndingUndoesThemInReverse) {
  // What each step finds made, then what each undoing leaves.
  const std::vector<std::string> started = {
      "http: settings sequence",
      "play run: settings sequence services",
      "haptics: settings sequence services audio",
      "scenes, haptics bound: settings sequence services audio",
  };
  // The order is the reverse of the making: haptics goes while services and audio still exist, and
  // the HTTP client goes after both, with only the settings and sequence left.
  const std::vector<std::string> undone = {
      "haptics freed unbound: settings sequence services audio",
      "http freed: settings sequence",
  };
  struct Case {
    const char* ending;
    int refusal;
    const char* first;
    int status;
  };
  const Case cases[] = {
      {"the end of the run", 0, "Idle", 0},
      {"an unknown first scene", 0, "Nope", 2},
      {"a refused play run", 2, "Idle", 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.ending);
    // The reset comes before Seen is built, so that the store it remembers is the unbound one.
    test::ProcessState::Reset();
    fs::remove_all(dir / "persistent");
    Seen seen;
    device = nullptr;
    {
      // The inner block destroys the game before the log is compared, which is what adds the
      // "freed" lines.
      GameProcess game(options, Parts(seen, c.refusal));
      EXPECT_EQ(game.StartStatus(), c.refusal);
      // Run is called even after a refused start and then returns the refusal's status. An unknown
      // first scene shows only here: StartStatus is still 0 and Run gives 2.
      EXPECT_EQ(game.Run(c.first), c.status);
      // This marker separates what happened up to the end of Run from what the destructor undoes.
      seen.log.push_back("run");
    }
    std::vector<std::string> expected;
    if (c.refusal == 0) {
      expected = started;
      expected.push_back("run");
      expected.insert(expected.end(), undone.begin(), undone.end());
    } else {
      // Neither sound nor haptics nor the scenes were made.
      expected = {started[0], started[1], "run", undone[1]};
    }
    EXPECT_EQ(seen.log, expected);
    EXPECT_EQ(AudioManager::Instance(), nullptr);
    EXPECT_EQ(&GameSettings::Store(), seen.unbound) << "the settings block is unbound";
  }
}

}  // namespace
}  // namespace cakeants
