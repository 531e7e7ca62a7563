/*
 * Runs the whole application without a window: options are filled in, Init is called, scenes are
 * registered by name, and Run plays a fixed number of frames and returns an exit code. A probe
 * scene paints the screen in one colour and writes what happens to it into a record owned by the
 * test. The tests read such records, captured images and files after Run has returned, and so
 * check the order of start, input, drawing, capture and unloading.
 */
#include "platform/App.h"

#include <gtest/gtest.h>
#include <imgui.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "core/DrawBackend.h"
#include "core/ImmediateUi.h"
#include "core/Log.h"
#include "core/PreferenceStore.h"
#include "core/ScreenCapture.h"
#include "support/ScratchDir.h"

namespace cakeants {
namespace {

namespace fs = std::filesystem;

// A scene that paints the screen one colour and records what it sees.
struct ProbeScene : Scene {
  // Lives outside the scene, because the tests read it after Run, when the scene has already been
  // unloaded.
  struct Record {
    std::vector<std::string> events;
    std::vector<Vec2> presses;
    Image endOfFrameCapture;
  };
  ProbeScene(AppContext& c, Color color, Record& record) : Scene(c), color(color), record(record) {}

  void Start() override {
    record.events.push_back("start " + std::to_string(ctx.clock->FrameCount()));
    routines.Start(CaptureAtEndOfFirstFrame());
  }
  void Update() override {
    if (ctx.input->mouse.pressed) record.presses.push_back(ctx.input->mouse.position);
  }
  // Two triangles sharing the diagonal from a to d cover the whole screen, so any pixel can be
  // sampled for the colour.
  void AfterRender() override {
    const float w = static_cast<float>(ctx.draw->ScreenWidth());
    const float h = static_cast<float>(ctx.draw->ScreenHeight());
    const VertexColor p = PackColor(color);
    const Vertex a{0, 0, p}, b{w, 0, p}, d{w, h, p}, e{0, h, p};
    const Vertex quad[] = {a, b, d, a, d, e};
    ctx.draw->DrawTriangles(quad);
  }
  void OnUnload() override { record.events.push_back("unload " + std::to_string(ctx.clock->FrameCount())); }

  // Start launches this before anything is drawn. Waiting for the end of the frame lets
  // AfterRender paint first, so the image holds the scene's colour.
  Routine CaptureAtEndOfFirstFrame() {
    co_await EndOfFrame{};
    ctx.capture->CaptureFrame(record.endOfFrameCapture);
  }

  Color color;
  Record& record;
};

class AppFixture : public ::testing::Test {
 protected:
  // The options must be complete before a test constructs its App from them. Only the data folder
  // is created here; the persistent one is left to the app, and the check for the preferences file
  // relies on that.
  void SetUp() override {
    options.headless = true;
    options.width = 120;
    options.height = 80;
    options.persistentDir = (dir / "persistent").string();
    options.dataDir = (dir / "data").string();
    fs::create_directories(options.dataDir);
    Log::SetStderrLevel(LogLevel::Error);
  }
  void TearDown() override { Log::SetStderrLevel(LogLevel::Info); }
  test::ScratchDir scratch{"cakeants_app"};
  // Refers into scratch, so it has to be declared after it: members are initialised in the order
  // of declaration.
  const fs::path& dir = scratch.Path();
  AppOptions options;
};

TEST_F(AppFixture, HeadlessLoopRunsScenesInputAndCaptures) {
  options.frames = 4;
  options.screenshotPath = (dir / "last.png").string();
  App app(options);
  std::string error;
  ASSERT_TRUE(app.Init(error)) << error;
  EXPECT_TRUE(app.Context().headless);
  EXPECT_EQ(app.Context().draw->ScreenWidth(), 120);
  EXPECT_EQ(app.Context().draw->ScreenHeight(), 80);

  ProbeScene::Record red, blue;
  app.Scenes().Register("Red", [&](AppContext& c) {
    return std::make_unique<ProbeScene>(c, Color{1, 0, 0, 1}, red);
  });
  app.Scenes().Register("Blue", [&](AppContext& c) {
    return std::make_unique<ProbeScene>(c, Color{0, 0, 1, 1}, blue);
  });
  // The pointer goes down in frame 1 and up in frame 2. The request for Blue also falls in frame
  // 2, while that frame is still in progress.
  app.SetInputInjector([&](InputState& input, std::int64_t frame) {
    if (frame == 1) PressPointer(input.mouse, {10, 70});
    if (frame == 2) {
      ReleasePointer(input.mouse, {10, 70});
      app.Scenes().LoadScene("Blue");
    }
  });
  app.Context().prefs->SetInt("Lives", 4);
  EXPECT_EQ(app.Run("Red"), 0);

  // Red still counts frame 2 when it is unloaded, and Blue starts at the same count, so the switch
  // takes no frame of its own. Blue is unloaded at 4, when the requested frames have run.
  EXPECT_EQ(red.events, (std::vector<std::string>{"start 0", "unload 2"}))
      << "the load waited for the frame's end";
  EXPECT_EQ(blue.events, (std::vector<std::string>{"start 2", "unload 4"}));
  // One entry, although Red lives on into the next frame: a press is reported when the pointer
  // goes down and not again.
  ASSERT_EQ(red.presses.size(), 1u);
  EXPECT_EQ(red.presses[0], (Vec2{10, 70})) << "bottom-left origin as injected";
  ASSERT_EQ(red.endOfFrameCapture.width, 120);
  EXPECT_EQ(red.endOfFrameCapture.Pixel(5, 5)[0], 255) << "the end-of-frame capture sees the drawn frame";
  ASSERT_EQ(blue.endOfFrameCapture.width, 120);
  EXPECT_EQ(blue.endOfFrameCapture.Pixel(5, 5)[2], 255);
  EXPECT_EQ(app.Context().clock->FrameCount(), 4);
  // Headless time moves by a fixed step for each frame, so the result does not depend on how fast
  // the machine is.
  EXPECT_DOUBLE_EQ(app.Context().clock->RealTime(), 4.0 * App::HEADLESS_FRAME_TIME);
  EXPECT_TRUE(fs::exists(dir / "last.png"));
  EXPECT_TRUE(fs::exists(dir / "persistent" / App::PREFERENCES_FILE)) << "preferences are saved on exit";
}

TEST_F(AppFixture, ToolUiDrawsHeadless) {
  options.frames = 3;
  App app(options);
  std::string error;
  ASSERT_TRUE(app.Init(error)) << error;
  struct UiScene : Scene {
    explicit UiScene(AppContext& c) : Scene(c) {}
    void Start() override { ctx.ui->SetActive(true); }
    void Update() override {
      ImGui::SetNextWindowPos(ImVec2(0, 0));
      ImGui::SetNextWindowSize(ImVec2(120, 80));
      ImGui::Begin("Tools");
      ImGui::Text("Levels");
      ImGui::End();
    }
    void AfterRender() override {
      if (ctx.clock->FrameCount() == 3) ctx.capture->CaptureFrame(image);
    }
    Image image;
  };
  // The app owns the scene. After Run this pointer is only compared with null, to prove that the
  // factory was called.
  UiScene* scene = nullptr;
  app.Scenes().Register("Ui", [&](AppContext& c) {
    auto s = std::make_unique<UiScene>(c);
    scene = s.get();
    return s;
  });
  Image captured;
  // The lambda captures nothing and gets its data as parameters. A coroutine keeps its parameters
  // in its own frame, while captures would live in the lambda object, a temporary that is gone
  // after this statement.
  app.Context().appRoutines->Start([](AppContext& c, Image& out) -> Routine {
    co_await WaitUntil{[&c] { return c.clock->FrameCount() == 3; }};
    co_await EndOfFrame{};
    c.capture->CaptureFrame(out);
  }(app.Context(), captured));
  EXPECT_EQ(app.Run("Ui"), 0);
  ASSERT_NE(scene, nullptr);
  ASSERT_EQ(captured.width, 120);
  // Counts pixels with noticeable red or blue. The window covers all 120 x 80 = 9600 pixels, so
  // 1000 is a low bar that does not depend on the exact theme colours.
  int lit = 0;
  for (int y = 0; y < 80; ++y)
    for (int x = 0; x < 120; ++x) lit += captured.Pixel(x, y)[0] > 20 || captured.Pixel(x, y)[2] > 20;
  EXPECT_GT(lit, 1000) << "the tool window is drawn over the frame";
}

TEST_F(AppFixture, AnUnknownFirstSceneIsAnError) {
  App app(options);
  std::string error;
  ASSERT_TRUE(app.Init(error)) << error;
  // The failure is expected, so its log output is kept out of the test output. Exit code 2 sets it
  // apart from a normal end with 0.
  Log::SetStderrEnabled(false);
  EXPECT_EQ(app.Run("Nowhere"), 2);
  Log::SetStderrEnabled(true);
}

}  // namespace
}  // namespace cakeants
