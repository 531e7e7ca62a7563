#include "composer/screen/ToolTextField.h"

#include <SDL.h>
#include <gtest/gtest.h>
#include <imgui.h>

#include <cstdlib>

#include <memory>
#include <string>
#include <vector>

#include "core/ImmediateUi.h"
#include "core/Scene.h"
#include "support/SceneHarness.h"

namespace cakeants {
namespace {

using test::SceneHarness;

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
  Vec2 FieldCentre() const { return {field.x + field.w / 2, field.y + field.h / 2}; }

  std::string text;
  ToolTextFieldResult field;
  std::vector<std::string> history;  // the text after each frame
};

class ToolTextFieldTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string error;
    ASSERT_TRUE(harness.Init(error)) << error;
    harness.Register("Field", [](AppContext& c) { return std::make_unique<TextFieldScene>(c); });
    ASSERT_TRUE(harness.Start("Field"));
    harness.Run(2);  // the field is laid out
    scene = harness.Active<TextFieldScene>();
    ASSERT_NE(scene, nullptr);
    ASSERT_GT(scene->field.w, 0.0f);
    harness.Tap(2, scene->FieldCentre());
  }

  SceneHarness harness;
  TextFieldScene* scene = nullptr;
};

TEST_F(ToolTextFieldTest, TypedTextAndCtrlZReachTheField) {
  harness.Type(4, "cake");
  harness.Type(6, "s");
  harness.Key(8, "Z", {.control = true});
  harness.RunTo(6);
  EXPECT_TRUE(scene->field.active) << "the tap gave the field the keyboard";
  harness.RunTo(8);
  EXPECT_EQ(scene->text, "cakes");
  harness.RunTo(12);
  EXPECT_EQ(scene->text, "cake") << "Ctrl+Z takes back the last typing";
  EXPECT_TRUE(harness.Context().ui->WantsKeyboard());
}

TEST_F(ToolTextFieldTest, NamedKeysEditTheText) {
  struct Case {
    const char* name;
    std::vector<std::string> keys;  // one per frame after typing "abcd"
    SceneHarness::Mods mods;
    const char* text;
    bool withinOneFrame = false;
  };
  const Case cases[] = {
      {"backspace", {"Backspace"}, {}, "abc"},
      {"left then backspace", {"Left", "Backspace"}, {}, "abd"},
      {"home then delete", {"Home", "Delete"}, {}, "bcd"},
      {"left, right, backspace", {"Left", "Right", "Backspace"}, {}, "abc"},
      {"shift+home selects, typing replaces", {"Home"}, {.shift = true}, "x"},
      {"ctrl+a selects all", {"A"}, {.control = true}, "x"},
      {"Z alone types nothing", {"Z"}, {}, "abcd"},
      // Down and up between two frames, as a fast key press arrives.
      {"backspace within one frame", {"Backspace"}, {}, "abc", true},
      // Ctrl down, A down and up, Ctrl up, all before the frame reads them.
      {"ctrl+a within one frame selects all", {"A"}, {.control = true}, "x", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The field is focused once (the fixture's tap); each case starts empty.
    std::int64_t at = harness.FramesRun() + 1;
    harness.Key(at, "A", {.control = true});
    harness.Key(at + 2, "Delete");
    harness.Type(at + 4, "abcd");
    at += 6;
    for (const std::string& key : c.keys) {
      if (c.withinOneFrame) {
        const KeyModifiers mods{c.mods.control, c.mods.shift, c.mods.alt, c.mods.command};
        harness.On(at, [key, mods](InputState& in) { PressKeyWith(in, key, mods); });
      } else {
        harness.Key(at, key, c.mods);
      }
      at += 2;
    }
    const bool replaces = std::string(c.text) == "x";
    if (replaces) harness.Type(at++, "x");
    harness.RunTo(at + 2);
    EXPECT_EQ(scene->text, c.text);
  }
}

// In a window the same keys arrive as SDL's events: a click, text events and
// Ctrl+Z as key events, pushed as the window system would send them.
TEST(ToolTextFieldWindowTest, SdlEventsReachTheFieldInAWindow) {
  if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display (scripts/run-tests.sh provides one)";
  SceneHarness harness({.window = true});
  std::string error;
  ASSERT_TRUE(harness.Init(error)) << error;
  harness.Register("Field", [](AppContext& c) { return std::make_unique<TextFieldScene>(c); });
  ASSERT_TRUE(harness.Start("Field"));
  harness.Run(2);
  TextFieldScene* scene = harness.Active<TextFieldScene>();
  ASSERT_NE(scene, nullptr);
  ASSERT_GT(scene->field.w, 0.0f);
  // The window is as large as its renderer's output (no high-DPI scaling under
  // Xvfb), so ImGui's pixels are window coordinates.
  const Vec2 at = scene->FieldCentre();
  auto button = [at](Uint32 type) {
    SDL_Event e{};
    e.type = type;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
    e.button.x = static_cast<int>(at.x);
    e.button.y = static_cast<int>(at.y);
    SDL_PushEvent(&e);
  };
  auto text = [](const char* typed) {
    SDL_Event e{};
    e.type = SDL_TEXTINPUT;
    SDL_strlcpy(e.text.text, typed, sizeof e.text.text);
    SDL_PushEvent(&e);
  };
  auto key = [](Uint32 type, SDL_Keycode k) {
    SDL_Event e{};
    e.type = type;
    e.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
    e.key.keysym.sym = k;
    e.key.keysym.scancode = SDL_GetScancodeFromKey(k);
    SDL_PushEvent(&e);
  };
  // Pushed at the end of one frame's input, read by the next frame.
  harness.On(2, [&](InputState&) { button(SDL_MOUSEBUTTONDOWN); });
  harness.On(3, [&](InputState&) { button(SDL_MOUSEBUTTONUP); });
  harness.On(5, [&](InputState&) { text("cake"); });
  harness.On(7, [&](InputState&) { text("s"); });
  harness.On(9, [&](InputState&) {
    key(SDL_KEYDOWN, SDLK_LCTRL);
    key(SDL_KEYDOWN, SDLK_z);
  });
  harness.On(10, [&](InputState&) {
    key(SDL_KEYUP, SDLK_z);
    key(SDL_KEYUP, SDLK_LCTRL);
  });
  harness.RunTo(9);
  EXPECT_EQ(scene->text, "cakes");
  harness.RunTo(14);
  EXPECT_EQ(scene->text, "cake") << "Ctrl+Z in the window";
}

}  // namespace
}  // namespace cakeants
