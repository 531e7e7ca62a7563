// A services manager on in-memory preferences, a scripted HTTP client, the
// desktop native layer with its events captured, a hand-stepped clock and a
// fresh persistent folder. Shared by the services tests.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/Clock.h"
#include "core/HttpClient.h"
#include "core/Log.h"
#include "core/PreferenceStore.h"
#include "core/Random.h"
#include "core/Routine.h"
#include "services/VarnetManager.h"
#include "services/attribution/AttributionSdk.h"
#include "services/config/IRemoteGameConfig.h"
#include "services/desktop/DesktopVarnetNative.h"

namespace cakeants::testing {

// Used for the build settings, for Init and in the local copy's file name, which have to agree.
inline constexpr const char* GAME_ID = "01JGCAKEANTS5QRZ8X4M2N7WVB";
inline constexpr const char* APP_VERSION = "0.1.0";

// Keeps one entry for each call in order, so a test can tell a config applied twice from one
// applied once, or none.
class RecordingGameConfig : public IRemoteGameConfig {
 public:
  void ApplyJson(const nlohmann::json& gameConfig) override { applied.push_back(gameConfig); }
  std::vector<nlohmann::json> applied;
};

// The parsed form suits checks of single members, the text checks of the exact bytes.
struct SentEvent {
  std::string name;
  nlohmann::json payload;
  std::string text;  // the payload as sent
};

class ServicesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Process id and test name keep parallel runs and the tests of one suite apart. The name
    // leaves out the suite, so equal test names in two suites share a path within one process;
    // clearing it first removes any leftovers.
    dir = std::filesystem::temp_directory_path() /
          ("cakeants-services-" + std::to_string(::getpid()) + "-" +
           ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir / "persistent");
    std::filesystem::create_directories(dir / "data" / "Resources");
    // The clock asks for unixNow through this, so a test moves the wall time by assigning the
    // member; Frame does not change it.
    clock.SetUnixTimeSource([this] { return unixNow; });
    listener =
        Log::AddListener([this](LogLevel level, std::string_view line) { logged.emplace_back(level, line); });
    build.gameId = GAME_ID;
    build.appToken = "test-token-0000";
    build.configEndpoint = "http://127.0.0.1:9";
    build.installStore = "com.example.store";
    build.appSignatureHash = "AB12CD";
  }
  void TearDown() override {
    // The manager goes first, while the listener and the folder that it may still use exist. The
    // listener captures the fixture and must be removed before the fixture dies.
    manager.reset();
    Log::RemoveListener(listener);
    // With an error code a failed clean-up does not throw out of the teardown.
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
  }

  // A manager on this fixture's pieces (a fresh one each call: a new process).
  VarnetManager& MakeManager() {
    // The old manager holds a raw pointer to the native layer, so it is destroyed before that
    // layer is replaced.
    manager.reset();
    native = std::make_unique<DesktopVarnetNative>(build, 42, nativeLanguage);
    native->SetEventSink([this](std::string_view name, std::string_view payload, std::string_view) {
      // Parsing throws on a payload that is not valid JSON, so a malformed event does not pass
      // unnoticed. The views are copied because the events are read later.
      events.push_back({std::string(name), nlohmann::json::parse(payload), std::string(payload)});
    });
    VarnetEnvironment env;
    env.prefs = &prefs;
    env.native = native.get();
    env.attribution = attributionSdk;
    env.http = &http;
    env.routines = &routines;
    env.clock = &clock;
    env.random = &random;
    env.persistentDir = (dir / "persistent").string();
    env.dataDir = (dir / "data").string();
    env.applicationVersion = APP_VERSION;
    env.deviceModel = "Test Device";
    env.deviceOS = "Test OS";
    env.uniqueDeviceId = "device-1";
    env.systemLanguage = systemLanguage;
    env.build = build;
    manager = std::make_unique<VarnetManager>(std::move(env));
    return *manager;
  }

  // Time moves first, so the manager and the routines see the same new time; end-of-frame work
  // runs last.
  void Frame() {
    clock.Advance(1.0 / 60.0);
    if (manager) manager->Update();
    routines.StepFrame();
    routines.StepEndOfFrame();
  }
  // Init, then frames until the services report started (at most 10 s of frames).
  bool StartServices() {
    // An existing manager is kept, so a test can call MakeManager first and adjust things before
    // the start.
    VarnetManager& m = manager ? *manager : MakeManager();
    m.Init(GAME_ID, &gameConfig);
    for (int i = 0; i < 600 && !m.initialized; ++i) Frame();
    Frame();  // deferred events go out on the next frame
    return m.initialized;
  }

  // The name holds the game id and the version, ending in _0.1.0 here, so a copy stored under
  // another version is a different file.
  std::string LocalCopyPath() const {
    return (dir / "persistent" / (std::string("GameConfig_") + GAME_ID + "_" + APP_VERSION)).string();
  }
  static void WriteFile(const std::filesystem::path& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
  }
  static std::string ReadFile(const std::filesystem::path& path) {
    // A missing file reads as an empty string, the same as an empty one.
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  // The pointers lead into the events vector and are good only until another event is added, which
  // may move its elements. Ask again after running more frames.
  std::vector<const SentEvent*> Events(std::string_view name) const {
    std::vector<const SentEvent*> out;
    for (const SentEvent& e : events) {
      if (e.name == name) out.push_back(&e);
    }
    return out;
  }
  // The level must match exactly, while the text may stand anywhere in the line.
  bool Logged(LogLevel level, std::string_view part) const {
    for (const auto& [l, line] : logged) {
      if (l == level && line.find(part) != std::string::npos) return true;
    }
    return false;
  }
  // The first-stage answer pointing at a second-stage address.
  static std::string FirstStage(const std::string& country = "DE", const std::string& extra = "") {
    return R"({"version":"","debug":false,"mediation_debugger":false,"gdpr":false,"country":")" + country +
           R"(","country_code":")" + country + R"(",)" + extra + R"("url":"http://127.0.0.1:9/config"})";
  }

  std::filesystem::path dir;
  MemoryPreferenceStore prefs;
  ScriptedHttpClient http;
  Clock clock;
  double unixNow = 1'700'000'000.0;
  RoutineRunner routines{&clock};
  // A fixed seed makes each run draw the same numbers.
  Random random{7};
  VarnetBuildSettings build;
  // Both languages are read by MakeManager, so a change has no effect on a manager already made.
  std::string nativeLanguage = "en";
  VarnetLanguages systemLanguage = VarnetLanguages::English;
  std::unique_ptr<DesktopVarnetNative> native;
  AttributionSdk* attributionSdk = nullptr;  // set before MakeManager to forward attribution
  std::unique_ptr<VarnetManager> manager;
  RecordingGameConfig gameConfig;
  std::vector<SentEvent> events;
  std::vector<std::pair<LogLevel, std::string>> logged;
  Log::ListenerId listener = 0;
};

}  // namespace cakeants::testing
