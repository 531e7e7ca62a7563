// The consent popup over the main menu in the headless application: each of
// its four windows is captured (into CAKEANTS_DOCS_DIR when set, else a scratch
// folder), then the accept button is pressed through the frame's input.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "core/Input.h"
#include "core/Log.h"
#include "core/PreferenceStore.h"
#include "core/ScreenCapture.h"
#include "frontend/MainMenuScreen.h"
#include "services/Varnet.h"
#include "services/config/VarnetLocalization.h"
#include "services/config/VarnetRemoteJSONConfig.h"
#include "services/consent/GdprManager.h"
#include "services/consent/GdprPopup.h"
#include "support/ScratchDir.h"
#include "support/ScreenScript.h"
#include "support/ToolApp.h"

namespace cakeants {
namespace {

namespace fs = std::filesystem;

// Loops without end: each turn waits for the end of the frame and then paints the popup, so it
// lands over what the frame has already drawn. It stops only through the handle that Start
// returns, and the backend it refers to must outlive it.
Routine DrawPopup(DrawBackend& draw) {
  while (true) {
    co_await EndOfFrame{};
    GdprManager::Draw(draw);
  }
}

// Fills only the key and the English text, which is enough because the localization below is set
// up for English.
LocalizationData Link(const std::string& key, const std::string& address) {
  LocalizationData data;
  data.code = key;
  data.en = address;
  return data;
}

TEST(GdprPopupScreenTest, TheFourWindowsOverTheMainMenuAndAcceptByPress) {
  test::ScratchDir dir("gdpr_popup_screen");
  Log::SetStderrLevel(LogLevel::Error);
  test::ToolApp app({.persistentDir = dir / "persistent", .seed = 5, .width = 390, .height = 844});
  ASSERT_TRUE(app.Start());
  AppContext& ctx = app.Context();
  app.BindSettings();

  VarnetLocalization localization;
  // Sets the consent manager up anew for each case. The environment keeps a pointer to the
  // localization, so that object lives outside the lambda. With an empty text list only the two
  // fallback links are given, and the cases below then expect the Test windows instead of the
  // Release ones.
  auto configure = [&](bool releaseTexts) {
    std::vector<LocalizationData> texts;
    if (releaseTexts) {
      texts = {Link("gdpr_term_of_use_link", "https://publisher.example/terms"),
               Link("gdpr_privacy_policy_link", "https://publisher.example/privacy")};
    }
    localization.Setup(texts, VarnetLanguages::English, "");
    GdprEnvironment env;
    env.prefs = ctx.prefs;
    env.localization = &localization;
    env.termOfUseLink = "https://varnet.example/terms-of-use";
    env.privacyPolicyLink = "https://varnet.example/privacy-policy";
    GdprManager::Setup(std::move(env));
  };
  test::InputStatePointer pointer;
  std::function<void(InputState&)> press;
  // A press runs once: exchange empties the slot before the call, so an action set before RunFrame
  // acts in that one frame and not in later ones.
  app.SetInputInjector([&](InputState& in, std::int64_t) {
    if (press) std::exchange(press, {})(in);
  });
  const int frameToken = ctx.frameUpdate->Subscribe(
      [&] { GdprManager::Update(*ctx.input, ctx.draw->ScreenWidth(), ctx.draw->ScreenHeight()); });
  const RoutineHandle drawing = ctx.appRoutines->Start(DrawPopup(*ctx.draw));
  app.Scenes().Register("MainMenu", [](AppContext& c) { return std::make_unique<MainMenuScreen>(c); });
  app.Scenes().LoadScene("MainMenu");
  for (int i = 0; i < 5; ++i) app.RunFrame();

  const fs::path shots = test::ShotFolder(dir.Path());
  struct Case {
    bool releaseTexts;
    bool consent;
    GdprWindow window;
    const char* file;
  };
  // The texts decide between Release and Test, the consent between Accept and Close. For example,
  // no release texts with consent already given must show TestClose.
  const Case cases[] = {
      {true, false, GdprWindow::ReleaseAccept, "consent_release_accept.png"},
      {true, true, GdprWindow::ReleaseClose, "consent_release_close.png"},
      {false, false, GdprWindow::TestAccept, "consent_test_accept.png"},
      {false, true, GdprWindow::TestClose, "consent_test_close.png"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    configure(c.releaseTexts);
    GdprManager::SetGdprConsent(c.consent);
    GdprPopup::ShowPopup();
    ASSERT_NE(GdprPopup::Instance(), nullptr);
    EXPECT_EQ(GdprPopup::Instance()->ActiveWindow(), c.window);
    app.RunFrame();
    bool written = false;
    // The callback writes to a local of this loop turn, so the capture has to complete within the
    // two frames run below.
    ctx.capture->RequestCapture((shots / c.file).string(),
                                [&](bool ok, const std::string&) { written = ok; });
    app.RunFrame();
    app.RunFrame();
    EXPECT_TRUE(written);
    EXPECT_TRUE(fs::exists(shots / c.file));
  }

  // Accept through the frame's input, where the drawing put the button.
  configure(false);
  // The last case left consent at true. Without texts and without consent the setup matches the
  // TestAccept case, which is why the button is looked up in that window.
  GdprManager::SetGdprConsent(false);
  GdprManager::init();
  app.RunFrame();
  GdprPopup* popup = GdprPopup::Instance();
  ASSERT_NE(popup, nullptr);
  const UiWidget* accept = popup->Window(GdprWindow::TestAccept)->Find("AcceptButton");
  ASSERT_NE(accept, nullptr);
  const UiBox box = popup->Canvas().PixelBox(*accept);
  const float x = box.left + box.w * 0.5f, y = box.top + box.h * 0.5f;
  // Press and release go into separate frames, each used up by the RunFrame after it. Both aim at
  // the centre of the button's pixel box.
  press = [&](InputState& in) { pointer.Down(in, x, y); };
  app.RunFrame();
  press = [&](InputState& in) { pointer.Up(in, x, y); };
  app.RunFrame();
  EXPECT_TRUE(GdprManager::gdprConsent());
  EXPECT_EQ(ctx.prefs->GetInt("GDPRConsent"), 1);
  EXPECT_EQ(GdprPopup::Instance(), nullptr);

  // The subscription, the drawing routine and the consent environment refer to objects of this
  // test, so they are dropped before those go. The log level is global and is put back for later
  // tests.
  ctx.frameUpdate->Unsubscribe(frameToken);
  ctx.appRoutines->Stop(drawing);
  GdprManager::Setup({});
  Log::SetStderrLevel(LogLevel::Info);
}

}  // namespace
}  // namespace cakeants
