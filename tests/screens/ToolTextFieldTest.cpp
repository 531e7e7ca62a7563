#include "composer/screen/ToolTextField.h"

#include <SDL.h>
#include <gtest/gtest.h>
#include <imgui.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/ImmediateUi.h"
#include "core/Scene.h"
#include "support/ScratchDir.h"
#include "support/ScreenScript.h"
#include "support/ToolApp.h"

namespace cakeants {
namespace {

using test::ScreenScript;

// One ImGui window over the whole surface holding a single text field.
struct TextFieldScene : Scene {
  explicit TextFieldScene(AppContext& c) : Scene(c) {}
  void Start() override { ctx.ui->SetActive(true); }
  void Update() override {
    ImGui::SetNextWindowPos(ImVec2(0, 0));
    ImGui::SetNextWindowSize(ImVec2(390, 200));
    ImGui::Begin("Level", nullptr, ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoMove);
    field = ToolTextField("Name", text);
    ImGui::End();
    history.push_back(text);
  }
  // Top-left surface pixels: the surface is as large as the reference canvas.
  std::pair<float, float> FieldCentre() const { return {field.x + field.w / 2, field.y + field.h / 2}; }

  std::string text;
  ToolTextFieldResult field;
  std::vector<std::string> history;  // the text after each frame
};

// The field's scene in the App, 390 x 844, headless or in a real window.
struct FieldApp {
  explicit FieldApp(bool window)
      : app({.persistentDir = scratch / "persistent",
             .frames = 2000,
             .seed = 1,
             .window = window,
             .width = 390,
             .height = 844}),
        script(window) {}

  // Starts the App with the field's scene.
  ::testing::AssertionResult Start() {
    ::testing::AssertionResult started = app.Start();
    if (started) test::RegisterKept(app, "Field", scene);
    return started;
  }
  // The script's first steps: the field is laid out in two frames, then a tap
  // gives it the keyboard.
  void FocusTheField() {
    script.Wait(2);
    script.Check("the field is laid out", [this] { return scene->field.w > 0.0f; });
    script.Tap([this] { return scene->FieldCentre(); }, 0);
  }
  ::testing::AssertionResult RunScript() {
    script.Attach(app);
    if (app.Run("Field") != 0) return ::testing::AssertionFailure() << "the App did not run the scene";
    return script.Finished();
  }

  test::ScratchDir scratch{"cakeants_scene"};
  test::ToolApp app;
  ScreenScript script;
  TextFieldScene* scene = nullptr;
};

class ToolTextFieldTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(field.Start());
    field.FocusTheField();
  }
  const std::string& Text() const { return field.scene->text; }

  FieldApp field{false};
  ScreenScript& script = field.script;
};

TEST_F(ToolTextFieldTest, TypedTextAndCtrlZReachTheField) {
  script.Type("cake");
  script.Wait(1);
  script.Check("the tap gave the field the keyboard", [&] { return field.scene->field.active; });
  script.Type("s");
  script.Wait(1);
  script.Check("the typing reached the field", [&] { return Text() == "cakes"; });
  script.Key(SDLK_z, {.control = true});
  script.Wait(3);
  script.Check("Ctrl+Z takes back the last typing", [&] { return Text() == "cake"; });
  script.Check("the UI wants the keyboard", [&] { return field.app.Context().ui->WantsKeyboard(); });
  EXPECT_TRUE(field.RunScript());
}

TEST_F(ToolTextFieldTest, NamedKeysEditTheText) {
  struct Case {
    const char* name;
    std::vector<SDL_Keycode> keys;  // one every other frame after typing "abcd"
    KeyModifiers mods;
    const char* text;
    bool withinOneFrame = false;
  };
  const Case cases[] = {
      {"backspace", {SDLK_BACKSPACE}, {}, "abc"},
      {"left then backspace", {SDLK_LEFT, SDLK_BACKSPACE}, {}, "abd"},
      {"home then delete", {SDLK_HOME, SDLK_DELETE}, {}, "bcd"},
      {"left, right, backspace", {SDLK_LEFT, SDLK_RIGHT, SDLK_BACKSPACE}, {}, "abc"},
      {"shift+home selects, typing replaces", {SDLK_HOME}, {.shift = true}, "x"},
      {"ctrl+a selects all", {SDLK_a}, {.control = true}, "x"},
      {"Z alone types nothing", {SDLK_z}, {}, "abcd"},
      // Down and up between two frames, as a fast key press arrives.
      {"backspace within one frame", {SDLK_BACKSPACE}, {}, "abc", true},
      // Ctrl down, A down and up, Ctrl up, all before the frame reads them.
      {"ctrl+a within one frame selects all", {SDLK_a}, {.control = true}, "x", true},
  };
  for (const Case& c : cases) {
    // The field is focused once (the fixture's tap); each case starts empty.
    script.Key(SDLK_a, {.control = true});
    script.Wait(1);
    script.Key(SDLK_DELETE, {});
    script.Wait(1);
    script.Type("abcd");
    script.Wait(1);
    for (const SDL_Keycode key : c.keys) {
      if (c.withinOneFrame) {
        const KeyModifiers mods = c.mods;
        script.Do([key, mods](InputState& in) { PressKeyWith(in, SDL_GetKeyName(key), mods); });
      } else {
        script.Key(key, c.mods);
      }
      script.Wait(1);
    }
    const std::string expected = c.text;
    if (expected == "x") script.Type("x");
    script.Wait(2);
    script.Check(std::string(c.name) + ": the text is \"" + expected + "\"",
                 [this, expected] { return Text() == expected; });
  }
  EXPECT_TRUE(field.RunScript());
}

// In a window the same keys arrive as SDL's events: a click, text events and
// Ctrl+Z as key events, pushed as the window system would send them. The
// window is as large as its renderer's output (no high-DPI scaling under
// Xvfb), so ImGui's pixels are window coordinates.
TEST(ToolTextFieldWindowTest, SdlEventsReachTheFieldInAWindow) {
  if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display (scripts/run-tests.sh provides one)";
  FieldApp field(true);
  ASSERT_TRUE(field.Start());
  ScreenScript& script = field.script;
  field.FocusTheField();
  script.Wait(1);
  script.Type("cake");
  script.Wait(1);
  script.Type("s");
  script.Wait(2);
  script.Check("text events reached the field", [&] { return field.scene->text == "cakes"; });
  script.Key(SDLK_z, {.control = true});
  script.Wait(3);
  script.Check("Ctrl+Z in the window", [&] { return field.scene->text == "cake"; });
  EXPECT_TRUE(field.RunScript());
}

}  // namespace
}  // namespace cakeants
