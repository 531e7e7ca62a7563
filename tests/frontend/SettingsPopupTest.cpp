#include "frontend/SettingsPopup.h"

#include <gtest/gtest.h>

#include <string>

#include "core/NullAudioDevice.h"
#include "core/RecordingDrawBackend.h"
#include "process/AudioManager.h"
#include "support/FrontendTest.h"
#include "wiring/ProcessPlay.h"

namespace cakeants {
namespace {

class SettingsPopupTest : public FrontendTest {
 protected:
  void SetUp() override {
    FrontendTest::SetUp();
    popup.SetScreenSize(1080, 2340);
    popup.SetServices(ProcessPlayContext().menu);
    popup.SetSlot(&slot);
  }
  // Lays the popup out and presses at a pixel; returns whether it took the press.
  bool Press(Vec2 topLeft) {
    popup.Canvas().Layout(1080, 2340);
    PressAt(input, popup.Canvas(), topLeft);
    return popup.Update(input);
  }
  bool PressWidget(const std::string& name) {
    popup.Canvas().Layout(1080, 2340);
    UiWidget* widget = popup.Canvas().Root().Find(name);
    EXPECT_NE(widget, nullptr) << name;
    return widget && Press(CenterOf(popup.Canvas(), *widget));
  }

  // The run's slot, which the scenes' popups share.
  PopupSlot& slot = *ProcessPlayContext().popupSlot;
  SettingsPopup popup;
};

TEST_F(SettingsPopupTest, PanelHeightAndRestartButtonFollowWhereItOpens) {
  struct Case {
    bool withRestart;
    float height;
  };
  // The width stays 320; opening with a restart button adds 50 to the height.
  for (const Case& c : {Case{true, 350.0f}, Case{false, 300.0f}}) {
    ASSERT_TRUE(popup.Show(c.withRestart));
    ASSERT_NE(popup.Panel(), nullptr);
    EXPECT_FLOAT_EQ(popup.Panel()->size.x, 320.0f);
    EXPECT_FLOAT_EQ(popup.Panel()->size.y, c.height);
    EXPECT_EQ(popup.Canvas().Root().Find("RestartBtn") != nullptr, c.withRestart);
    // Needed between the cases, since Show refuses while a popup is open.
    popup.Close();
    EXPECT_FALSE(popup.IsOpen());
    EXPECT_EQ(popup.Panel(), nullptr);
  }
}

TEST_F(SettingsPopupTest, AtMostOnePopupIsOpen) {
  ASSERT_TRUE(popup.Show(false));
  EXPECT_FALSE(popup.Show(true)) << "a second Show leaves the first popup as it was";
  EXPECT_EQ(popup.Canvas().Root().children.size(), 1u);
  EXPECT_EQ(popup.Canvas().Root().Find("RestartBtn"), nullptr);

  // Another scene's popup cannot open over it either.
  SettingsPopup other;
  other.SetSlot(&slot);
  EXPECT_FALSE(other.Show(true));
  EXPECT_FALSE(other.IsOpen());
  EXPECT_EQ(slot.open, &popup);

  // A popup handed no slot has one of its own.
  SettingsPopup alone;
  EXPECT_TRUE(alone.Show(false));
  EXPECT_EQ(slot.open, &popup);

  popup.Close();
  EXPECT_FALSE(slot.AnyOpen());
  EXPECT_TRUE(other.Show(true));
  EXPECT_EQ(slot.open, &other);
  // Moving to another slot closes the popup and frees the one it left.
  other.SetSlot(nullptr);
  EXPECT_FALSE(other.IsOpen());
  EXPECT_FALSE(slot.AnyOpen());
}

TEST_F(SettingsPopupTest, DestroyingTheOpenPopupClosesIt) {
  {
    SettingsPopup scoped;
    scoped.SetSlot(&slot);
    ASSERT_TRUE(scoped.Show(false));
  }
  EXPECT_FALSE(slot.AnyOpen());
}

TEST_F(SettingsPopupTest, TogglesStartFromAndStoreTheSettings) {
  // Ties a row widget to its preference key and its getter, so that widget, store and getter are
  // compared for the same switch.
  struct Row {
    const char* name;
    std::string_view key;
    bool (*read)();
  };
  const Row rows[] = {
      {"Row_Music", GameSettings::PREFS_MUSIC_ON, &GameSettings::MusicEnabled},
      {"Row_Sounds", GameSettings::PREFS_SOUNDS_ON, &GameSettings::SoundsEnabled},
      {"Row_Haptic", GameSettings::PREFS_HAPTIC_ON, &GameSettings::HapticEnabled},
  };
  // Set before Show, so the Sounds row has to read the stored value when it is built.
  GameSettings::SetSoundsEnabled(false);
  ASSERT_TRUE(popup.Show(false));
  for (const Row& row : rows) {
    UiWidget* rowWidget = popup.Canvas().Root().Find(row.name);
    ASSERT_NE(rowWidget, nullptr) << row.name;
    // Found once and used for both flips, so a press has to change the existing widgets rather
    // than rebuild the row.
    UiWidget* track = rowWidget->Find("ToggleBg");
    ASSERT_NE(track, nullptr);
    const bool before = row.read();
    EXPECT_EQ(rowWidget->Find("State")->text, before ? "ON" : "OFF") << row.name;

    // Two flips return to the start: Sounds begins off, flip 1 expects ON and a stored 1, flip 2
    // expects OFF and a stored 0.
    for (int flip = 1; flip <= 2; ++flip) {
      popup.Canvas().Layout(1080, 2340);
      PressAt(input, popup.Canvas(), CenterOf(popup.Canvas(), *track));
      EXPECT_TRUE(popup.Update(input));
      const bool expected = flip == 1 ? !before : before;
      EXPECT_EQ(row.read(), expected) << row.name << " flip " << flip;
      // The default of -1 matches neither state, so a key that was not written fails for OFF too.
      EXPECT_EQ(prefs.GetInt(row.key, -1), expected ? 1 : 0) << row.name;
      EXPECT_EQ(rowWidget->Find("State")->text, expected ? "ON" : "OFF");
      const Color trackColor = expected ? Color{0.9f, 0.75f, 0.2f, 1.0f} : Color{0.25f, 0.25f, 0.3f, 1.0f};
      EXPECT_EQ(track->color, trackColor);
      // The knob sits at the end of its state, 2 in from the edge.
      popup.Canvas().Layout(1080, 2340);
      const UiWidget* knob = rowWidget->Find("Knob");
      // Measured from the track's left edge: 100 - 28 - 2 = 70 when on, 2 when off.
      EXPECT_FLOAT_EQ(knob->rect.x - track->rect.x, expected ? 100.0f - 28.0f - 2.0f : 2.0f);
      EXPECT_TRUE(popup.IsOpen()) << "a switch press does not close the popup";
    }
  }
}

TEST_F(SettingsPopupTest, MusicSwitchStartsAndPausesTheMusicWithinAFrame) {
  NullAudioDevice device;
  // The manager works on this local device, so the instance is destroyed at the end of the test,
  // before the device goes out of scope.
  AudioManager::AutoCreate(device);
  ASSERT_NE(AudioManager::Instance(), nullptr);
  const VoiceId music = AudioManager::Instance()->MusicSource();
  ASSERT_FALSE(GameSettings::MusicEnabled());
  AudioManager::Instance()->Update();
  EXPECT_FALSE(device.IsPlaying(music));

  ASSERT_TRUE(popup.Show(false));
  EXPECT_TRUE(PressWidget("ToggleBg"));  // the first switch is the music
  AudioManager::Instance()->Update();
  EXPECT_TRUE(device.IsPlaying(music));

  // The popup is still open after the first press, so the same switch flips back without another
  // Show.
  EXPECT_TRUE(PressWidget("ToggleBg"));
  AudioManager::Instance()->Update();
  EXPECT_FALSE(device.IsPlaying(music));
  AudioManager::DestroyInstance();
}

TEST_F(SettingsPopupTest, BackdropPanelAndCloseButtonClose) {
  // The place is a function, because the panel's position is known only after the popup has been
  // shown and laid out.
  struct Case {
    const char* what;
    std::function<Vec2(SettingsPopup&)> where;
  };
  const Case cases[] = {
      {"backdrop corner",
       [](SettingsPopup&) {
         return Vec2{5.0f, 5.0f};
       }},
      {"panel away from its buttons",
       [](SettingsPopup& p) {
         const UiBox panel = p.Canvas().PixelBox(*p.Panel());
         return Vec2{panel.left + 10.0f, panel.Bottom() - 10.0f};
       }},
      {"close button",
       [](SettingsPopup& p) { return CenterOf(p.Canvas(), *p.Canvas().Root().Find("CloseBtn")); }},
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(popup.Show(true));
    // The argument c.where(popup) is evaluated before Press does its own layout, so the positions
    // have to exist already.
    popup.Canvas().Layout(1080, 2340);
    EXPECT_TRUE(Press(c.where(popup))) << c.what;
    EXPECT_FALSE(popup.IsOpen()) << c.what;
  }
  // A closed popup takes no presses.
  EXPECT_FALSE(Press({5.0f, 5.0f}));
}

TEST_F(SettingsPopupTest, RestartClosesThenRestarts) {
  // Starts as true, so the check fails both when the callback does not run and when it runs before
  // the popup has closed.
  bool openWhenRestarted = true;
  int restarts = 0;
  ASSERT_TRUE(popup.Show(true, [&] {
    ++restarts;
    openWhenRestarted = popup.IsOpen();
  }));
  EXPECT_TRUE(PressWidget("RestartBtn"));
  EXPECT_EQ(restarts, 1);
  EXPECT_FALSE(openWhenRestarted);
  EXPECT_FALSE(popup.IsOpen());
}

TEST_F(SettingsPopupTest, ShowsTitleVersionAndRowLabelsWithOutline) {
  RecordingDrawBackend backend(1080, 2340);
  ASSERT_TRUE(popup.Show(true, {}, "LilitaOne"));
  popup.Draw(backend);
  std::vector<std::string> texts;
  for (const RecordingDrawBackend::TextCall& t : backend.texts) {
    texts.push_back(t.text);
    if (t.text == "SETTINGS" || t.text == "Music" || t.text == "RESTART" || t.text == "v1.2.3") {
      EXPECT_GT(t.style.outlinePx, 0.0f) << t.text;
      EXPECT_EQ(t.style.outlineColor, SettingsPopup::OUTLINE_COLOR);
    }
  }
  // The outline checks above apply to texts that were drawn; this search is what makes a missing
  // label fail.
  for (const char* expected : {"SETTINGS", "X", "Music", "Sounds", "Haptic", "RESTART", "v1.2.3"}) {
    EXPECT_NE(std::find(texts.begin(), texts.end(), expected), texts.end()) << expected;
  }
}

}  // namespace
}  // namespace cakeants
