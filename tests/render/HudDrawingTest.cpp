/*
 * Runs the play controller and a real renderer against a recording backend, then checks what one
 * drawn frame left behind: texts, coloured vertices, textured rectangles and the renderer's own
 * text queue. Two plain tests cover the formatting and finger placement functions without that
 * setup. The rest follow one path: set the configuration or stored values, call Make to build the
 * controller and renderer, change the controller's state, Draw, and then query. State is often set
 * directly rather than reached by play, so a case can isolate one drawing rule. Draw clears the
 * recording first, so the queries describe the latest frame alone.
 */
#include "render/HudDrawing.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/Clock.h"
#include "core/Input.h"
#include "core/RecordingDrawBackend.h"
#include "game/DebugOverlay.h"
#include "game/GameManager.h"
#include "model/ComposerBridge.h"
#include "render/PlayRenderer.h"
#include "support/GameTestFixture.h"
#include "support/PlayHarness.h"

namespace cakeants {
namespace {

TEST(HudFormatting, CountdownShowsWholeMinutesAndTwoDigitSeconds) {
  struct Case {
    float seconds;
    const char* text;
  };
  // Seconds are cut down, not rounded, so 65.9 reads 1:05 and 59.99 stays below a minute; negative
  // and NaN input both read as zero.
  const Case cases[] = {
      {65.9f, "1:05"},  {9.2f, "0:09"},  {0.0f, "0:00"},  {600.0f, "10:00"}, {90.7f, "1:30"},
      {59.99f, "0:59"}, {60.0f, "1:00"}, {-3.0f, "0:00"}, {NAN, "0:00"},
  };
  for (const Case& c : cases) EXPECT_EQ(FormatCountdown(c.seconds), c.text) << c.seconds;
  EXPECT_EQ(LevelLabelText(0), "LEVEL 1");
  EXPECT_EQ(LevelLabelText(-1), "LEVEL 0");  // a custom level
}

TEST(HudFormatting, TutorialFingerTapsOverColumnZeroEveryPeriod) {
  struct Case {
    float time;
    float bob;
  };
  // A quick 8-unit dip in the first 0.48 s of each 1.2 s, at rest otherwise.
  const Case cases[] = {{0.0f, 0.0f}, {0.24f, 8.0f}, {0.6f, 0.0f}, {1.44f, 8.0f}, {1.19f, 0.0f}};
  // 0.24 is the middle of the dip, and 1.44 is that same point one period later.
  for (const Case& c : cases) {
    // 91 is the left edge of the first column and 1.5 the image's height over its width, hence 48
    // x 72.
    const FingerPlacement p = PlaceTutorialFinger(91.0f, 1.5f, c.time);
    EXPECT_FLOAT_EQ(p.W, 48.0f);
    EXPECT_FLOAT_EQ(p.H, 72.0f);
    // Fingertip 30 % in from the left over the column centre 91 + 32.
    EXPECT_FLOAT_EQ(p.CenterX - 24.0f + 0.3f * 48.0f, 123.0f) << c.time;
    // Top 10 % of the height above the middle of the top box (686).
    EXPECT_NEAR(p.CenterY - 36.0f + 7.2f, 686.0f + c.bob, 1e-3f) << c.time;
    // The opacity swings between 0.7 and 1.0 on its own sine, independent of the tap period.
    EXPECT_NEAR(p.Tint.a, 0.85f + 0.15f * std::sin(3.0f * c.time), 1e-6f) << c.time;
  }
}

LevelDef SmallLevel() {
  LevelDef level;
  level.Grid = {{"R", "R"}, {"B", "B"}};
  level.AntStacks = {{AntBox{"R", 2, false, 0}}, {AntBox{"B", 2, false, 0}}};
  level.Palette.Set("R", ColorData{});
  level.Palette.Set("B", ColorData{});
  return level;
}

constexpr Color SPEED_ON_TEXT{0.15f, 0.12f, 0.0f, 1.0f};
// The recording holds vertices but not what they depict, so filled shapes are found by their
// colours. These must pack to the same bytes as the colours the renderer draws, or the search
// finds nothing.
constexpr Color AD_BADGE_FILL{0.7f, 0.3f, 0.8f, 1.0f};
constexpr Color BACK_FILL{0.5f, 0.35f, 0.6f, 0.75f};
constexpr Color NOTCH_FILL{0.0f, 0.0f, 0.0f, 0.5f};
constexpr Color DEBUG_SHADE{0.0f, 0.0f, 0.0f, 0.8f};
constexpr Color SPEED_CHOICE_ON{0.3f, 0.6f, 0.3f, 1.0f};

struct Bounds {
  // The edges start inside out, so the first vertex sets all four, and a box that met none still
  // has x0 above x1.
  float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
  bool Empty() const { return x0 > x1; }
};

// The play scene's controller on a five-level sequence with a real renderer
// over a recording backend of exactly the canvas size (scale 1, no bars).
class HudDrawingTest : public GameTestFixture, public test::PlayHarness {
 protected:
  HudDrawingTest() : PlayHarness(5) {}
  void SetUp() override {
    GameTestFixture::SetUp();
    VarnetConfig::remoteConfig.levelSequence = "a,b,c,d,e";
    configSource = &VarnetConfig::remoteConfig;
    prefs = &store;
    // The name is ignored, so every entry in the sequence yields the same level. The flag is read
    // at each call, so a test can flip it between two Makes.
    loadLevel = [this](const std::string&) -> std::optional<LevelDef> {
      if (!levelsReadable) return std::nullopt;
      return SmallLevel();
    };
  }
  void TearDown() override {
    // The renderer was built on a reference to the manager, so it goes first.
    renderer.reset();
    manager.reset();
    GameTestFixture::TearDown();
  }

  GameManager& Make(int levelIndex = 0, bool withTextures = false) {
    PlayHarness::Make(levelIndex);
    if (withTextures) {
      // The names are filled in before the renderer is built and are not cleared when withTextures
      // is false, so a test that wants them gone after an earlier Make must empty the list itself.
      backend.availableTextures = {"SettingsBg", "SettingsIcon",  "SpeedBg", "SpeedAdIcon",
                                   "UICoin",     "BtnGreen",      "BtnRed",  "BtnYellow",
                                   "SadAnt",     "TutorialFinger"};
    }
    renderer = std::make_unique<PlayRenderer>(backend, *manager, random);
    renderer->Start();
    return *manager;
  }

  // Runs the controller for one frame without a press, then draws it.
  void Step(double seconds = 1.0 / 60.0) {
    Frame(seconds);
    Draw();
  }
  void Draw(float time = 0.0f) {
    // Without this, texts and batches of earlier draws would add up and the exact text lists would
    // fail.
    backend.Clear();
    renderer->Render(1.0f / 60.0f, time);
  }

  std::vector<std::string> Texts() const {
    std::vector<std::string> out;
    for (const auto& t : backend.texts) out.push_back(t.text);
    return out;
  }
  bool Shows(std::string_view text) const {
    return std::any_of(backend.texts.begin(), backend.texts.end(),
                       [&](const auto& t) { return t.text == text; });
  }
  // Returns the first exact match, or null. The pointer leads into the recording, so it must not
  // be kept across another Draw.
  const RecordingDrawBackend::TextCall* Find(std::string_view text) const {
    for (const auto& t : backend.texts)
      if (t.text == text) return &t;
    return nullptr;
  }
  // Pixels covered by the untextured vertices of one colour.
  Bounds ColourBounds(Color c) const {
    // Shapes of the same colour are joined into one box, so an exact rectangle check needs a
    // colour drawn once. An unused colour gives an Empty box.
    Bounds b;
    const VertexColor packed = PackColor(c);
    for (const auto& batch : backend.batches) {
      if (batch.texture != 0) continue;
      for (const Vertex& v : batch.vertices) {
        if (!(v.color == packed)) continue;
        b.x0 = std::min(b.x0, v.x);
        b.y0 = std::min(b.y0, v.y);
        b.x1 = std::max(b.x1, v.x);
        b.y1 = std::max(b.y1, v.y);
      }
    }
    return b;
  }
  // Makes one rectangle per recorded batch, so quads merged into a batch count as one. Texture id
  // 0 stands for a missing image and gives no rectangles, rather than matching all the untextured
  // drawing.
  std::vector<Bounds> TextureQuads(TextureId tex) const {
    std::vector<Bounds> out;
    for (const auto& batch : backend.batches) {
      if (tex == 0 || batch.texture != tex) continue;
      Bounds b;
      for (const Vertex& v : batch.vertices) {
        b.x0 = std::min(b.x0, v.x);
        b.y0 = std::min(b.y0, v.y);
        b.x1 = std::max(b.x1, v.x);
        b.y1 = std::max(b.y1, v.y);
      }
      out.push_back(b);
    }
    return out;
  }
  static void ExpectRect(const Bounds& b, float x, float y, float w, float h, const char* what) {
    EXPECT_NEAR(b.x0, x, 1e-3f) << what;
    EXPECT_NEAR(b.y0, y, 1e-3f) << what;
    EXPECT_NEAR(b.x1, x + w, 1e-3f) << what;
    EXPECT_NEAR(b.y1, y + h, 1e-3f) << what;
  }
  // Sets the outcome by hand instead of playing to it; OverlayReady skips the delay that otherwise
  // precedes the overlay.
  void ShowOutcome(GameState state, int bonusSlots = 0, bool shuffleUsed = false) {
    manager->LevelManagerSystem().State = state;
    manager->Boxes().BonusSlots = bonusSlots;
    manager->Offers().ShuffleUsed = shuffleUsed;
    manager->OverlayReady = true;
  }

  RecordingDrawBackend backend{390, 844};
  bool levelsReadable = true;
  std::unique_ptr<PlayRenderer> renderer;
};

// Drawing and taps read the controller's injected configuration, never the
// process-wide block behind it.
TEST_F(HudDrawingTest, SpeedButtonFollowsTheInjectedConfiguration) {
  struct Case {
    int injected;
    int processWide;
    bool shown;
  };
  // The two values are opposed in both rows, so reading the wrong block would flip each result.
  // Index 0 is level 1: a minimum of 1 shows the button and 99 hides it.
  const Case cases[] = {{1, 99, true}, {99, 1, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.injected);
    config.levelSequence = "a,b,c,d,e";
    config.speedBoostMinLevel = c.injected;
    VarnetConfig::remoteConfig.speedBoostMinLevel = c.processWide;
    configSource = &config;
    GameManager& gm = Make(0);
    Draw();
    EXPECT_EQ(Shows("X2"), c.shown);
    Frame(1.0 / 60.0, Centre(GameManager::speedBtn));
    EXPECT_EQ(gm.TimeScale() > 1.0f, c.shown) << "the tap does what the drawing shows";
  }
}

TEST_F(HudDrawingTest, SpeedButtonFollowsLevelBoostAndAdState) {
  enum class Boost { Free, Running, SwitchedOff, NeedsAd };
  struct Case {
    const char* name;
    int levelIndex;
    Boost boost;
    bool button;
    bool darkText;
    bool badge;
    const char* countdown;  // nullptr: none
  };
  // The last row keeps its countdown without a button: a running boost is reported even on levels
  // too low to offer it.
  const Case cases[] = {
      {"free boost on level 4", 3, Boost::Free, true, false, false, nullptr},
      {"running", 3, Boost::Running, true, true, false, "1:05"},
      {"switched off with time left", 3, Boost::SwitchedOff, true, false, false, nullptr},
      {"free boost used up", 3, Boost::NeedsAd, true, false, true, nullptr},
      {"below the minimum level", 2, Boost::NeedsAd, false, false, false, nullptr},
      {"running below the minimum level", 0, Boost::Running, false, false, false, "1:05"},
  };
  for (const Case& c : cases) {
    // The store outlives each Make, so a boost saved by the previous row would carry over.
    store.DeleteAll();
    if (c.boost == Boost::NeedsAd) store.SetInt("SpeedBoostUsed", 1);
    GameManager& gm = Make(c.levelIndex);
    if (c.boost == Boost::Running || c.boost == Boost::SwitchedOff) gm.ToggleSpeedBoost();
    if (c.boost == Boost::SwitchedOff) gm.ToggleSpeedBoost();
    // The boost lasts 180 s from the first toggle, so time moves after toggling. The 0.9 s above
    // 1:05 leaves room for the 1/60 s frame in Step.
    now += 180.0 - 65.9;  // 65.9 s left
    Step();

    EXPECT_EQ(Shows("X2"), c.button) << c.name;
    EXPECT_EQ(Shows("Speed"), c.button) << c.name;
    if (const auto* x2 = Find("X2")) {
      EXPECT_EQ(x2->style.color == SPEED_ON_TEXT, c.darkText) << c.name;
      EXPECT_FLOAT_EQ(x2->cx, 336.0f) << c.name;
      EXPECT_FLOAT_EQ(x2->cy, 35.0f) << c.name;
    }
    const Bounds badge = ColourBounds(AD_BADGE_FILL);
    EXPECT_EQ(!badge.Empty(), c.badge) << c.name;
    if (c.badge) ExpectRect(badge, 360, 23, 20, 16, c.name);
    const auto* countdown = Find("1:05");
    EXPECT_EQ(countdown != nullptr, c.countdown != nullptr) << c.name;
    if (countdown) {
      EXPECT_FLOAT_EQ(countdown->cx, 336.0f);
      EXPECT_FLOAT_EQ(countdown->cy, 72.0f);
    }
  }
}

TEST_F(HudDrawingTest, TexturedHudUsesTheImagesInTheirRectangles) {
  // With the free boost used up and none running, the button asks for an ad, which brings out the
  // badge.
  store.SetInt("SpeedBoostUsed", 1);
  GameManager& gm = Make(3, true);
  ASSERT_TRUE(gm.SpeedBoostNeedsAd());
  Draw();
  const RendererTextures& tex = renderer->Textures();
  ASSERT_EQ(TextureQuads(tex.settingsBgTex).size(), 1u);
  ExpectRect(TextureQuads(tex.settingsBgTex)[0], 14, 24, 36, 36, "settings background");
  ExpectRect(TextureQuads(tex.settingsIconTex)[0], 18, 28, 28, 28, "settings icon");
  EXPECT_FALSE(Shows("O")) << "the text stand-in is only for a missing image";
  ASSERT_EQ(TextureQuads(tex.speedBgTex).size(), 1u);
  ExpectRect(TextureQuads(tex.speedBgTex)[0], 296, 24, 80, 36, "speed background");
  ASSERT_EQ(TextureQuads(tex.speedAdIconTex).size(), 1u);
  ExpectRect(TextureQuads(tex.speedAdIconTex)[0], 366, 19, 16, 16, "ad badge");
  EXPECT_TRUE(ColourBounds(AD_BADGE_FILL).Empty());
}

TEST_F(HudDrawingTest, BackButtonOnlyForLevelsFromATool) {
  for (bool fromTool : {false, true}) {
    ComposerBridge().CameFromComposer = fromTool;
    Make(3);
    Draw();
    EXPECT_EQ(Shows("Back"), fromTool);
    EXPECT_EQ(!ColourBounds(BACK_FILL).Empty(), fromTool);
    if (fromTool) ExpectRect(ColourBounds(BACK_FILL), 56, 24, 80, 36, "back button");
    // A level from a tool has no level label.
    EXPECT_EQ(renderer->Texts().LevelLabel().Text, fromTool ? "" : "LEVEL 4");
    EXPECT_TRUE(Shows("O")) << "settings stand-in";
  }
}

TEST_F(HudDrawingTest, AnErrorShowsOnlyWhenNoLevelCouldBeLoaded) {
  for (bool readable : {true, false}) {
    levelsReadable = readable;
    // The unreadable case is expected to log its failure, so stderr is silenced just while Make
    // runs.
    Log::SetStderrEnabled(false);
    Make(0);
    Log::SetStderrEnabled(true);
    Step();
    EXPECT_EQ(Shows("NO LEVEL"), !readable);
    EXPECT_EQ(Shows("The level could not be loaded"), !readable);
  }
}

TEST_F(HudDrawingTest, LevelLabelSitsAtItsCanvasPointOnAWideScreen) {
  backend.SetScreenSize(1080, 1688);  // scale 2, 150-pixel bars left and right
  Make(1);
  Draw();
  const TextObject& label = renderer->Texts().LevelLabel();
  EXPECT_EQ(label.Text, "LEVEL 2");
  EXPECT_EQ(label.FontSizePx, 36);
  EXPECT_FLOAT_EQ(label.X, 150 + 195 * 2);
  // The label object counts Y from the bottom, 1552 here, while the recorded text counts from the
  // top, 136.
  EXPECT_FLOAT_EQ(label.Y, 1688 - 68 * 2);  // from the bottom
  ASSERT_NE(Find("LEVEL 2"), nullptr);
  EXPECT_FLOAT_EQ(Find("LEVEL 2")->cy, 68 * 2);
}

TEST_F(HudDrawingTest, HiddenUiKeepsTheNotchAndTheLastLabel) {
  GameManager& gm = Make(0);
  Draw();
  EXPECT_TRUE(ColourBounds(NOTCH_FILL).Empty());
  gm.Debug().NotchSimulation = true;
  gm.Debug().UIHidden = true;
  Draw();
  EXPECT_FALSE(ColourBounds(NOTCH_FILL).Empty());
  EXPECT_NEAR(ColourBounds(NOTCH_FILL).x1, 390, 1e-3f);
  EXPECT_NEAR(ColourBounds(NOTCH_FILL).y1, 59, 1e-3f);
  EXPECT_FALSE(Shows("O"));
  EXPECT_TRUE(Shows("LEVEL 1")) << "the label keeps its text";
}

TEST_F(HudDrawingTest, OutcomeOverlaysShowTheirTextsOnly) {
  struct Case {
    GameState state;
    std::vector<std::string> texts;
  };
  const Case cases[] = {
      {GameState::Won, {"LEVEL", "COMPLETED!", "+50", "CONTINUE"}},
      {GameState::Lost, {"LEVEL", "FAILED!", "CONTINUE", "+1 SLOT", "RESTART"}},
  };
  for (const Case& c : cases) {
    Make(3);
    ShowOutcome(c.state);
    Draw();
    EXPECT_EQ(Texts(), c.texts) << "HUD texts and the level label are hidden";
    EXPECT_EQ(renderer->Texts().LevelLabel().Text, "");
    for (const TextItem& item : renderer->TextRenderQueue()) {
      EXPECT_TRUE(item.UseBoxFont) << item.Text;
      EXPECT_TRUE(item.HasOutline) << item.Text;
      EXPECT_TRUE(item.Bold) << item.Text;
    }
  }
  // Before the delay ends the HUD stays.
  Make(3);
  ShowOutcome(GameState::Won);
  // Must follow ShowOutcome, which turns it on.
  manager->OverlayReady = false;
  Draw();
  EXPECT_FALSE(Shows("COMPLETED!"));
  EXPECT_TRUE(Shows("LEVEL 4"));
}

TEST_F(HudDrawingTest, OverlayTextsUseTheirColoursAndOutlines) {
  Make(3);
  ShowOutcome(GameState::Won);
  Draw();
  const std::vector<TextItem>& won = renderer->TextRenderQueue();
  // The indices follow drawing order: 0 LEVEL, 1 COMPLETED!, 2 +50, 3 CONTINUE. The reference
  // names the renderer's queue, so it is read before the next Draw refills it.
  ASSERT_EQ(won.size(), 4u);
  EXPECT_EQ(won[0].Color, (Color{1, 0.85f, 0.1f, 1}));
  EXPECT_EQ(won[0].OutlineColor, (Color{0.4f, 0.3f, 0, 1}));
  EXPECT_EQ(won[0].FontSize, 42);
  EXPECT_FLOAT_EQ(won[1].GameY, 248);
  EXPECT_EQ(won[2].OutlineColor, (Color{0.3f, 0.2f, 0, 1}));
  EXPECT_FLOAT_EQ(won[2].GameX, 230);
  EXPECT_FLOAT_EQ(won[3].GameY, 730);
  EXPECT_EQ(won[3].OutlineColor, (Color{0.1f, 0.35f, 0.05f, 1}));

  ShowOutcome(GameState::Lost);
  Draw();
  const std::vector<TextItem>& lost = renderer->TextRenderQueue();
  ASSERT_EQ(lost.size(), 5u);
  EXPECT_EQ(lost[1].Color, (Color{0.95f, 0.3f, 0.15f, 1}));
  EXPECT_EQ(lost[1].OutlineColor, (Color{0.35f, 0.1f, 0, 1}));
  // The offer text is centred at 207, 12 units right of the button's middle at 195, beside the ad
  // icon that ends at 127.
  EXPECT_FLOAT_EQ(lost[3].GameX, 207);
  EXPECT_FLOAT_EQ(lost[3].GameY, 665);
  EXPECT_FLOAT_EQ(lost[4].GameY, 750);
  EXPECT_EQ(lost[4].FontSize, 20);
}

TEST_F(HudDrawingTest, RescueRowOffersTwoSlotsThenOneShuffle) {
  struct Case {
    int bonusSlots;
    bool shuffleUsed;
    const char* offer;  // nullptr: no rescue row
  };
  // Slots come first, whatever the shuffle flag says: with one bonus slot the offer is still +1
  // SLOT. At two slots the shuffle is offered once, and after it the whole row goes while RESTART
  // stays.
  const Case cases[] = {
      {0, false, "+1 SLOT"}, {1, false, "+1 SLOT"}, {2, false, "SHUFFLE"},
      {2, true, nullptr},    {1, true, "+1 SLOT"},
  };
  for (const Case& c : cases) {
    Make(3, true);
    ShowOutcome(GameState::Lost, c.bonusSlots, c.shuffleUsed);
    Draw();
    const RendererTextures& tex = renderer->Textures();
    std::vector<std::string> expected{"LEVEL", "FAILED!"};
    if (c.offer) {
      expected.push_back("CONTINUE");
      expected.push_back(c.offer);
    }
    expected.push_back("RESTART");
    EXPECT_EQ(Texts(), expected) << c.bonusSlots << " " << c.shuffleUsed;
    EXPECT_EQ(TextureQuads(tex.btnYellowTex).size(), c.offer ? 1u : 0u);
    EXPECT_EQ(TextureQuads(tex.speedAdIconTex).size(), c.offer ? 1u : 0u);
    if (c.offer) {
      ExpectRect(TextureQuads(tex.btnYellowTex)[0], 95, 635, 200, 60, "offer button");
      ExpectRect(TextureQuads(tex.speedAdIconTex)[0], 107, 655, 20, 20, "ad icon");
    }
    ASSERT_EQ(TextureQuads(tex.btnRedTex).size(), 1u);
    ExpectRect(TextureQuads(tex.btnRedTex)[0], 115, 726, 160, 48, "restart button");
    ExpectRect(TextureQuads(tex.sadAntTex)[0], 105, 330, 180, 110, "sad ant");
  }
}

TEST_F(HudDrawingTest, WinOverlayImagesAndMissingImagesAreSkipped) {
  Make(3, true);
  ShowOutcome(GameState::Won);
  Draw();
  const RendererTextures& tex = renderer->Textures();
  ExpectRect(TextureQuads(tex.coinTex).at(0), 150, 380, 70, 70, "coin");
  ExpectRect(TextureQuads(tex.btnGreenTex).at(0), 95, 700, 200, 60, "continue button");

  // The next renderer finds no image at all, and the overlay must still keep its texts.
  backend.availableTextures.clear();
  Make(3);
  ShowOutcome(GameState::Won);
  Draw();
  for (const auto& batch : backend.batches) EXPECT_EQ(batch.texture, 0);
  EXPECT_EQ(Texts(), (std::vector<std::string>{"LEVEL", "COMPLETED!", "+50", "CONTINUE"}));
}

TEST_F(HudDrawingTest, DebugOverlayHidesHudTextsAndListsEveryRow) {
  GameManager& gm = Make(3);
  gm.Debug().DebugOverlayOpen = true;
  gm.Debug().SimSpeed = 3;
  Draw();
  EXPECT_FALSE(Shows("O"));
  EXPECT_FALSE(Shows("X2"));
  EXPECT_EQ(renderer->Texts().LevelLabel().Text, "");
  // The rows are listed in drawing order. The lone d is the fourth name of the level sequence,
  // matching Lv.4.
  const std::vector<std::string> rows = {
      "Debug",
      "X",
      "RESTART",
      "<",
      "Lv.4",
      ">",
      "d",
      "Grid: 2x2",
      "Colors: 2",
      "Ads: ON",
      "UI: ON",
      "Notch: OFF",
      "Bonus Slots: 0",
      "SCREENSHOT",
      "AUTO PLAY",
      "SHUFFLE",
      "Speed",
      "x1",
      "x2",
      "x3",
      "x4",
      "CLEAR DATA",
  };
  EXPECT_EQ(Texts(), rows);
  // The chosen speed is the green one of the four.
  const Bounds chosen = ColourBounds(SPEED_CHOICE_ON);
  ExpectRect(chosen, DebugOverlay::SimSpeedButtonX(2), 623, 36, 32, "chosen speed");

  // Each switch is turned over at once; the overlay still lists its rows although UIHidden is on.
  gm.Debug().UIHidden = true;
  gm.Debug().NotchSimulation = true;
  gm.Boxes().BonusSlots = 2;
  gm.AutoPlayer().Simulating = true;
  gm.Debug().ClearDataConfirm = true;
  gm.SetAdsDisabled(true);
  Draw();
  for (const char* text :
       {"Ads: OFF", "UI: OFF", "Notch: ON", "Bonus Slots: 2", "STOP AUTO PLAY", "Are you sure?", "YES", "NO"})
    EXPECT_TRUE(Shows(text)) << text;
  // Shows compares whole texts, so STOP AUTO PLAY does not count as AUTO PLAY. The confirmation
  // question takes the place of CLEAR DATA.
  EXPECT_FALSE(Shows("CLEAR DATA"));
  EXPECT_FALSE(Shows("AUTO PLAY"));
}

TEST_F(HudDrawingTest, DebugBackdropCoversTheBars) {
  backend.SetScreenSize(1080, 1688);  // 150-pixel bars left and right
  GameManager& gm = Make(0);
  gm.Debug().DebugOverlayOpen = true;
  Draw();
  // The canvas alone would span x 150 to 930, so a backdrop drawn in canvas bounds would fail
  // here.
  ExpectRect(ColourBounds(DEBUG_SHADE), 0, 0, 1080, 1688, "debug backdrop");
}

TEST_F(HudDrawingTest, LoseOverlayHidesTheDebugOverlay) {
  GameManager& gm = Make(3);
  gm.Debug().DebugOverlayOpen = true;
  // Two slots and a used shuffle remove the rescue row, leaving the shortest lose list; a debug
  // row would lengthen it.
  ShowOutcome(GameState::Lost, 2, true);
  Draw();
  EXPECT_EQ(Texts(), (std::vector<std::string>{"LEVEL", "FAILED!", "RESTART"}));
}

TEST_F(HudDrawingTest, TutorialFingerShowsOnlyWhileTheHintIsSetAndColumnZeroHasBoxes) {
  struct Case {
    const char* name;
    bool hint;
    bool emptyFirstColumn;
    bool visible;
  };
  const Case cases[] = {
      {"hint on the first level", true, false, true},
      {"hint cleared", false, false, false},
      {"first column empty", true, true, false},
  };
  for (const Case& c : cases) {
    GameManager& gm = Make(0, true);
    // Asserted first: the other rows prove something only if the hint was on before they change
    // it.
    ASSERT_TRUE(gm.ShowTutorialHint) << "the first level sets the hint";
    gm.ShowTutorialHint = c.hint;
    // The hint stays on here, so the empty column alone must hide the finger.
    if (c.emptyFirstColumn) gm.Boxes().Stacks[0].clear();
    Draw(0.6f);
    const TutorialFingerImage& img = renderer->TutorialFinger();
    EXPECT_EQ(img.Visible, c.visible) << c.name;
    EXPECT_EQ(TextureQuads(renderer->Textures().tutorialFingerTex).size(), c.visible ? 1u : 0u) << c.name;
    if (!c.visible) continue;
    // 64 x 64 image: 48 x 48 units at scale 1, at rest at 0.6 s.
    const float startX = gm.Boxes().StartX;
    // The fingertip lies 30 % into the 48-unit width, 14.4, and 24 is half the width, so the tip
    // lands on the column centre.
    EXPECT_FLOAT_EQ(img.X, startX + 32 - 14.4f + 24);
    // Y counts from the bottom; 4.8 is 10 % of the 48-unit height, so Y is 844 - 705.2 = 138.8.
    EXPECT_FLOAT_EQ(img.Y, 844 - (686 - 4.8f + 24));
    EXPECT_FLOAT_EQ(img.W, 48);
    EXPECT_FLOAT_EQ(img.H, 48);
    EXPECT_NEAR(img.Tint.a, 0.85f + 0.15f * std::sin(1.8f), 1e-6f);
  }
}

TEST_F(HudDrawingTest, FirstTapHidesTheTutorialFinger) {
  GameManager& gm = Make(0, true);
  Draw();
  EXPECT_TRUE(renderer->TutorialFinger().Visible);
  // The press is set after BeginFrame and before Update, so this one update sees it. It lands at
  // the middle of the top box in column zero, where the finger points.
  input.BeginFrame();
  input.mouse.pressed = true;
  input.mouse.position = {gm.Boxes().StartX + 32, 686};
  clock.Advance(1.0 / 60.0);
  gm.Update();
  Draw();
  EXPECT_FALSE(renderer->TutorialFinger().Visible);
}

}  // namespace
}  // namespace cakeants
