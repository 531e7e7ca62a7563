/*
 * Drives the consent popup through GdprManager the way a game frame would: link texts and the
 * stored consent choose a window, a made-up mouse press lands on one of its buttons, and the tests
 * read back the preferences, the opened addresses and the dialogs shown. GdprManager is static and
 * works on pointers to the fixture's members, so each test sets it up afresh and replaces that
 * environment at the end. Press only prepares the input and Frame delivers it, so they are called
 * in that order. The last test stands apart and checks how the test consent flow finds its
 * geography.
 */
#include "services/consent/GdprPopup.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/Input.h"
#include "core/PreferenceStore.h"
#include "core/RecordingDrawBackend.h"
#include "core/UrlOpener.h"
#include "services/config/VarnetLocalization.h"
#include "services/config/VarnetRemoteJSONConfig.h"
#include "services/consent/GdprManager.h"
#include "services/desktop/TestConsentFlow.h"

namespace cakeants {
namespace {

// Press lays the canvas out at this size and Frame passes the same size to Update, so a button's
// computed centre is where the popup looks for it.
constexpr int WIDTH = 390;
constexpr int HEIGHT = 844;

// Reports success without opening anything, and copies each address because the view need not
// outlive the call.
class RecordingUrlOpener : public UrlOpener {
 public:
  bool OpenUrl(std::string_view url) override {
    opened.emplace_back(url);
    return true;
  }
  std::vector<std::string> opened;
};

// The key is stored as the entry's code. Languages other than English and German keep their
// defaults.
LocalizationData Text(const std::string& key, const std::string& en, const std::string& de = "") {
  LocalizationData data;
  data.code = key;
  data.en = en;
  data.de = de;
  return data;
}

class GdprPopupTest : public ::testing::Test {
 protected:
  void SetUp() override { Configure({}); }
  // The static manager would otherwise keep pointers to members that are destroyed with the
  // fixture.
  void TearDown() override { GdprManager::Setup({}); }

  // May be called again within a test to change texts or language. The preferences are the same
  // object each time, so a stored consent survives the call.
  void Configure(const std::vector<LocalizationData>& texts,
                 VarnetLanguages language = VarnetLanguages::English) {
    localization.Setup(texts, language, "");
    GdprEnvironment env;
    env.prefs = &prefs;
    env.localization = &localization;
    env.consentFlow = &consentFlow;
    env.urlOpener = &opener;
    env.termOfUseLink = "https://varnet.example/terms";
    env.privacyPolicyLink = "https://varnet.example/privacy";
    GdprManager::Setup(std::move(env));
  }
  // A press this frame at the centre of the named button of the shown window.
  void Press(const std::string& button) {
    // A failed ASSERT_ in this helper leaves only Press, not the calling test, which then goes on
    // without a press.
    GdprPopup* popup = GdprPopup::Instance();
    ASSERT_NE(popup, nullptr);
    // The popup may have been opened without any frame run since, so it is laid out here before a
    // button's box is read.
    popup->Canvas().Layout(WIDTH, HEIGHT);
    UiWidget* window = popup->Window(*popup->ActiveWindow());
    ASSERT_NE(window, nullptr);
    UiWidget* widget = window->Find(button);
    ASSERT_NE(widget, nullptr) << button;
    const UiBox box = popup->Canvas().PixelBox(*widget);
    // The new frame is begun before the press is set, so that the press belongs to the frame that
    // Frame runs next.
    input.BeginFrame();
    input.screenHeight = HEIGHT;
    input.mouse.pressed = input.mouse.held = true;
    // Mouse positions count upwards from the bottom edge while boxes count down from the top,
    // hence the flip. A box with top 400 and height 40 has its centre at 420 from the top, which
    // is 844 - 420 = 424 here.
    input.mouse.position = {box.left + box.w * 0.5f, HEIGHT - (box.top + box.h * 0.5f)};
  }
  bool Frame() {
    // The result is taken before the input moves on. Held is released by hand, so a press lasts a
    // single frame.
    const bool taken = GdprManager::Update(input, WIDTH, HEIGHT);
    input.BeginFrame();
    input.mouse.held = false;
    return taken;
  }

  MemoryPreferenceStore prefs;
  VarnetLocalization localization;
  // With this geography init leads to the game's own popup; tests of the mediation's dialog change
  // it.
  TestConsentFlow consentFlow{ConsentFlowUserGeography::Other};
  RecordingUrlOpener opener;
  InputState input;
};

TEST_F(GdprPopupTest, TheWindowFollowsTheLinkTextsAndTheStoredConsent) {
  const LocalizationData terms = Text("gdpr_term_of_use_link", "https://publisher.example/terms");
  const LocalizationData privacy = Text("gdpr_privacy_policy_link", "https://publisher.example/privacy");
  struct Case {
    const char* name;
    std::vector<LocalizationData> texts;
    bool consent;
    GdprWindow window;
  };
  // The release windows need both link texts, so a single one still gives a test window. Within
  // each pair the stored consent decides between accepting and closing.
  const Case cases[] = {
      {"both links, no consent", {terms, privacy}, false, GdprWindow::ReleaseAccept},
      {"both links, consent", {terms, privacy}, true, GdprWindow::ReleaseClose},
      {"no links, no consent", {}, false, GdprWindow::TestAccept},
      {"no links, consent", {}, true, GdprWindow::TestClose},
      {"one link only", {terms}, false, GdprWindow::TestAccept},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Configure(c.texts);
    GdprManager::SetGdprConsent(c.consent);
    // ShowPopup is used because init shows nothing once consent is given, and two of the cases
    // need the popup with consent.
    GdprPopup::ShowPopup();
    GdprPopup* popup = GdprPopup::Instance();
    ASSERT_NE(popup, nullptr);
    EXPECT_TRUE(popup->IsShown());
    EXPECT_EQ(popup->ActiveWindow(), c.window);
    // All four windows exist at once, and exactly the active one may be visible.
    for (const GdprWindow w : {GdprWindow::ReleaseAccept, GdprWindow::ReleaseClose, GdprWindow::TestAccept,
                               GdprWindow::TestClose}) {
      ASSERT_NE(popup->Window(w), nullptr);
      EXPECT_EQ(popup->Window(w)->visible, w == c.window) << GdprPopup::WindowName(w);
    }
    // The two buttons exclude each other: a window that asks for consent has no way to close
    // without it.
    const bool accept = c.window == GdprWindow::ReleaseAccept || c.window == GdprWindow::TestAccept;
    EXPECT_EQ(popup->Window(c.window)->Find("AcceptButton") != nullptr, accept);
    EXPECT_EQ(popup->Window(c.window)->Find("CloseButton") != nullptr, !accept);
  }
}

TEST_F(GdprPopupTest, InitShowsThePopupOnlyWithoutConsent) {
  GdprManager::SetGdprConsent(true);
  GdprManager::init();
  EXPECT_EQ(GdprPopup::Instance(), nullptr);
  GdprManager::SetGdprConsent(false);
  GdprManager::init();
  ASSERT_NE(GdprPopup::Instance(), nullptr);
  // The fixture gives no link texts, so the test window is the one expected.
  EXPECT_EQ(GdprPopup::Instance()->ActiveWindow(), GdprWindow::TestAccept);
}

TEST_F(GdprPopupTest, UnderTheMediationGdprFlowItsOwnDialogIsShownInstead) {
  consentFlow.SetGeography(ConsentFlowUserGeography::Gdpr);
  GdprManager::init();
  EXPECT_EQ(GdprPopup::Instance(), nullptr);
  EXPECT_EQ(consentFlow.DialogsShown(), 1);
  // Showing the mediation's dialog does not by itself count as consent in the game's own setting.
  EXPECT_FALSE(GdprManager::gdprConsent());
  // An unknown geography is not treated as GDPR: the popup appears and the dialog count stays at
  // 1.
  consentFlow.SetGeography(ConsentFlowUserGeography::Unknown);
  GdprManager::init();
  EXPECT_NE(GdprPopup::Instance(), nullptr);
  EXPECT_EQ(consentFlow.DialogsShown(), 1);
}

TEST_F(GdprPopupTest, AcceptingStoresTheConsentAndDestroysThePopup) {
  GdprManager::init();
  // Comparing save counts shows that the consent was saved and not merely set in memory; how many
  // saves it takes is left open.
  const int savesBefore = prefs.SaveCount();
  Press("AcceptButton");
  EXPECT_TRUE(Frame());
  EXPECT_FALSE(input.mouse.pressed);  // the scene below never sees the press
  EXPECT_TRUE(GdprManager::gdprConsent());
  EXPECT_EQ(prefs.GetInt("GDPRConsent"), 1);
  EXPECT_GT(prefs.SaveCount(), savesBefore);
  EXPECT_EQ(GdprPopup::Instance(), nullptr);
  GdprManager::init();  // consent given: nothing more
  EXPECT_EQ(GdprPopup::Instance(), nullptr);
}

TEST_F(GdprPopupTest, ClosingLeavesTheConsentAsItWas) {
  // Consent is given first because only then does the shown window have a CloseButton.
  GdprManager::SetGdprConsent(true);
  GdprPopup::ShowPopup();
  Press("CloseButton");
  Frame();
  EXPECT_EQ(GdprPopup::Instance(), nullptr);
  EXPECT_TRUE(GdprManager::gdprConsent());
}

TEST_F(GdprPopupTest, APressBesideThePanelChangesNothing) {
  GdprManager::init();
  input.BeginFrame();
  input.mouse.pressed = input.mouse.held = true;
  // A point near the bottom left corner, clear of the panel. The frame still reports the press as
  // taken, so an open popup blocks the scene under it.
  input.mouse.position = {5.0f, 5.0f};
  EXPECT_TRUE(Frame());
  ASSERT_NE(GdprPopup::Instance(), nullptr);
  EXPECT_TRUE(GdprPopup::Instance()->IsShown());
  EXPECT_FALSE(GdprManager::gdprConsent());
}

TEST_F(GdprPopupTest, TheLinksOpenTheLocalisedOrTheBuiltInAddresses) {
  struct Case {
    const char* name;
    std::vector<LocalizationData> texts;
    VarnetLanguages language;
    std::vector<std::string> opened;  // terms, then privacy
  };
  // In the German case the terms have a German address and the privacy text has none, so the
  // latter falls back to English. In the last case the refused addresses are not replaced by the
  // built-in ones: nothing opens.
  const Case cases[] = {
      {"built-in",
       {},
       VarnetLanguages::English,
       {"https://varnet.example/terms", "https://varnet.example/privacy"}},
      {"localised",
       {Text("gdpr_term_of_use_link", "https://publisher.example/terms", "https://publisher.example/de/agb"),
        Text("gdpr_privacy_policy_link", "https://publisher.example/privacy")},
       VarnetLanguages::German,
       {"https://publisher.example/de/agb", "https://publisher.example/privacy"}},
      {"only http and https are opened",
       {Text("gdpr_term_of_use_link", "javascript:alert(1)"),
        Text("gdpr_privacy_policy_link", "file:///etc/passwd")},
       VarnetLanguages::English,
       {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The opener gathers addresses across cases, so the list is emptied before each.
    opener.opened.clear();
    Configure(c.texts, c.language);
    GdprManager::init();
    Press("TermsOfUseButton");
    Frame();
    Press("PrivacyPolicyButton");
    Frame();
    EXPECT_EQ(opener.opened, c.opened);
    ASSERT_NE(GdprPopup::Instance(), nullptr);
    EXPECT_TRUE(GdprPopup::Instance()->IsShown());  // a link leaves the popup open
  }
  EXPECT_EQ(GdprPopup::AddressOf("something_else"), "");
}

TEST_F(GdprPopupTest, DrawsOnlyTheActiveWindowAndOnlyWhileShown) {
  RecordingDrawBackend draw(WIDTH, HEIGHT);
  // Drawing before any popup exists must be harmless and leave no text.
  GdprManager::Draw(draw);
  EXPECT_TRUE(draw.texts.empty());
  GdprManager::init();
  GdprManager::Draw(draw);
  std::vector<std::string> texts;
  for (const auto& t : draw.texts) texts.push_back(t.text);
  EXPECT_NE(std::find(texts.begin(), texts.end(), "ACCEPT"), texts.end());
  EXPECT_NE(std::find(texts.begin(), texts.end(), "TEST"), texts.end());
  // CLOSE belongs to a window that is not active, so its absence shows that hidden windows are
  // skipped.
  EXPECT_EQ(std::find(texts.begin(), texts.end(), "CLOSE"), texts.end());
}

TEST(TestConsentFlowTest, GeographyFromTheTestAdNetworkSettings) {
  struct Case {
    const char* file;
    const char* env;
    ConsentFlowUserGeography geography;
  };
  // The names are matched without regard to case, as "GDPR" and "gdpr" show. In the second case
  // the result follows the environment's "other" and not the file's "unknown"; an unrecognised
  // name or a number ends as Other.
  const Case cases[] = {
      {R"({"testAdNetwork":{"consentFlowGeography":"GDPR"}})", nullptr, ConsentFlowUserGeography::Gdpr},
      {R"({"testAdNetwork":{"consentFlowGeography":"unknown"}})", "other", ConsentFlowUserGeography::Other},
      {R"({"testAdNetwork":{"consentFlowGeography":"eu"}})", nullptr, ConsentFlowUserGeography::Other},
      {R"({"testAdNetwork":{"consentFlowGeography":3}})", "nowhere", ConsentFlowUserGeography::Other},
      {R"({"testAdNetwork":{}})", "gdpr", ConsentFlowUserGeography::Gdpr},
  };
  const std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("cakeants-consent-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    // The temporary stream closes at the end of this statement, so the file is complete before
    // Override reads it.
    std::ofstream(dir / "VarnetBuildSettings.json", std::ios::trunc) << c.file;
    TestConsentFlow flow;
    // The lookup is passed in, so the real environment of the test run has no influence.
    flow.Override(dir.string(), [&](const char* name) -> const char* {
      return std::string(name) == TestConsentFlow::ENV ? c.env : nullptr;
    });
    EXPECT_EQ(flow.UserGeography(), c.geography);
  }
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace cakeants
