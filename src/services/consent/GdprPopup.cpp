/*
 * Builds four hidden windows in the constructor and shows one of them at a time by switching
 * visibility. ShowPopup picks the window from the link texts and the stored consent, unless the
 * SDK's own dialog takes over. A press comes in through Update, which lays out the canvas and lets
 * it run the button's action: store consent and hide, only hide, or open a link. Hiding does not
 * free the object; it sets a flag, and the holder is emptied later from outside. The one instance
 * sits in a static holder shared by ShowPopup, Instance and DestroyInstance.
 */
#include "services/consent/GdprPopup.h"

#include <utility>
#include <vector>

#include "core/Log.h"
#include "core/Url.h"
#include "core/UrlOpener.h"
#include "services/config/VarnetLocalization.h"
#include "services/consent/GdprManager.h"
#include "services/consent/MediationConsentFlow.h"

namespace cakeants {
namespace {

constexpr Color PANEL_COLOR{0.97f, 0.96f, 0.93f, 1.0f};
constexpr Color TEXT_COLOR{0.18f, 0.16f, 0.2f, 1.0f};
constexpr Color LINK_COLOR{0.2f, 0.5f, 0.85f, 1.0f};
constexpr Color ACCEPT_COLOR{0.3f, 0.72f, 0.36f, 1.0f};
constexpr Color CLOSE_COLOR{0.55f, 0.57f, 0.62f, 1.0f};
constexpr Color TEST_BADGE_COLOR{0.95f, 0.55f, 0.15f, 1.0f};

// Returns the holder by reference, so callers can fill or reset the one pointer. As a function
// static it is constructed on first use, whatever the order in which other globals start.
std::unique_ptr<GdprPopup>& Held() {
  static std::unique_ptr<GdprPopup> popup;
  return popup;
}

// This and HasAccept take apart the two choices that ChooseWindow combines: which texts, and which
// bottom button.
bool IsRelease(GdprWindow window) {
  return window == GdprWindow::ReleaseAccept || window == GdprWindow::ReleaseClose;
}

bool HasAccept(GdprWindow window) {
  return window == GdprWindow::ReleaseAccept || window == GdprWindow::TestAccept;
}

// y is measured from the parent's top edge and is negative going down. The box is 10 taller than
// the font size, so 16-point text takes 26.
UiWidget& Label(UiWidget& parent, const std::string& name, float y, const std::string& text, float fontSize,
                Color color) {
  UiWidget& label = parent.Add(name);
  label.Place(UI_TOP_CENTER, UI_TOP_CENTER, {0.0f, y}, {GdprPopup::PANEL_WIDTH - 30.0f, fontSize + 10.0f});
  label.shape = UiShape::None;
  label.text = text;
  label.font = GdprManager::Environment().font;
  label.fontSize = fontSize;
  label.textColor = color;
  return label;
}

// The same anchor is used on parent and button, so the sign of y depends on the edge: negative
// moves down from the top, positive moves up from the bottom.
UiWidget& Button(UiWidget& parent, const std::string& name, Vec2 anchor, float y, Vec2 size,
                 const std::string& text, Color color, std::function<void()> action) {
  UiWidget& button = parent.Add(name);
  button.Place(anchor, anchor, {0.0f, y}, size);
  button.shape = UiShape::Rounded;
  button.radius = 14.0f;
  button.color = color;
  button.bevel = 4.0f;
  button.gloss = 0.2f;
  button.shadowBlur = 4.0f;
  button.shadowOffset = {0.0f, -2.0f};
  button.text = text;
  button.font = GdprManager::Environment().font;
  button.fontSize = 19.0f;
  button.outline = 1.2f;
  button.outlineColor = {0.0f, 0.0f, 0.0f, 0.35f};
  button.onClick = std::move(action);
  return button;
}

}  // namespace

GdprPopup::GdprPopup() : canvas({390.0f, 844.0f}, 1.0f) {
  Build();
}

GdprPopup* GdprPopup::Instance() {
  return Held().get();
}

void GdprPopup::DestroyInstance() {
  Held().reset();
}

GdprWindow GdprPopup::ChooseWindow(bool releaseTexts, bool consentGiven) {
  if (releaseTexts) return consentGiven ? GdprWindow::ReleaseClose : GdprWindow::ReleaseAccept;
  return consentGiven ? GdprWindow::TestClose : GdprWindow::TestAccept;
}

// These are also the widget names: BuildWindow adds each window under its name and Window finds it
// again by the same name, so the four must stay different.
const char* GdprPopup::WindowName(GdprWindow window) {
  switch (window) {
    case GdprWindow::ReleaseAccept: return "ReleaseAcceptWindow";
    case GdprWindow::ReleaseClose: return "ReleaseCloseWindow";
    case GdprWindow::TestAccept: return "TestAcceptWindow";
    case GdprWindow::TestClose: return "TestCloseWindow";
  }
  // Reached only by a value outside the enumerators; the switch covers all four.
  return "ReleaseAcceptWindow";
}

void GdprPopup::ShowPopup() {
  const GdprEnvironment& env = GdprManager::Environment();
  if (env.consentFlow && env.consentFlow->UserGeography() == ConsentFlowUserGeography::Gdpr) {
    // The SDK keeps the answer to its own dialog. The callback is empty, so "GDPRConsent" is not
    // written from here, and no popup object is created on this path.
    env.consentFlow->ShowConsentDialogForExistingUser([] {});
    return;
  }
  std::unique_ptr<GdprPopup>& popup = Held();
  // A popup waiting to be destroyed is replaced by a fresh one.
  if (!popup || popup->destroyRequested) popup = std::make_unique<GdprPopup>();
  // One missing key is enough for the test texts. With a terms address but no privacy address and
  // no consent yet, releaseTexts ends false and the window is TestAccept.
  bool releaseTexts = env.localization != nullptr;
  for (const std::string_view key : _urls) {
    if (env.localization && env.localization->NoLocalizationKey(key)) releaseTexts = false;
  }
  popup->Activate(ChooseWindow(releaseTexts, GdprManager::gdprConsent()));
}

void GdprPopup::Activate(GdprWindow window) {
  // Goes through all four windows, so one left visible by an earlier ShowPopup is switched off
  // when another is chosen.
  for (const GdprWindow w :
       {GdprWindow::ReleaseAccept, GdprWindow::ReleaseClose, GdprWindow::TestAccept, GdprWindow::TestClose}) {
    if (UiWidget* widget = Window(w)) widget->visible = w == window;
  }
  active = window;
  shown = true;
}

// Runs inside a button's onClick, which belongs to this popup's own canvas. Destroying the popup
// here would free the action while it is still running, so only the flag is set.
void GdprPopup::Hide() {
  shown = false;
  active.reset();
  destroyRequested = true;
}

void GdprPopup::ClickAccept() {
  // Stored before hiding, so a ShowPopup after this press already finds consent given and chooses
  // a close window.
  GdprManager::SetGdprConsent(true);
  Hide();
}

void GdprPopup::ClickClose() {
  Hide();
}

std::string GdprPopup::AddressOf(std::string_view key) {
  const GdprEnvironment& env = GdprManager::Environment();
  // Each key falls back on its own: one link can use its localised address while the other uses
  // the built-in one.
  if (env.localization && !env.localization->NoLocalizationKey(key))
    return env.localization->GetLocalizedText(key);
  if (key == TERM_OF_USE_KEY) return GdprManager::gdprTermOfUseLink();
  if (key == PRIVACY_POLICY_KEY) return GdprManager::gdprPrivacyPolicyLink();
  return {};
}

void GdprPopup::OpenURL(std::string_view key) {
  const std::string address = AddressOf(key);
  // The localised texts come from the remote configuration: never hand the
  // system anything but a web page.
  if (!IsBrowserUrl(address)) {
    Log::Error("[Varnet] The address of " + std::string(key) + " is not an http or https address: \"" +
               address + "\"");
    return;
  }
  // Opening a page leaves the popup shown, so consent can still be given afterwards.
  UrlOpener* opener = GdprManager::Environment().urlOpener;
  if (!opener) {
    Log::Warning("[Varnet] No browser to open " + address);
    return;
  }
  opener->OpenUrl(address);
}

UiWidget* GdprPopup::Window(GdprWindow window) {
  return canvas.Root().Find(WindowName(window));
}

bool GdprPopup::Update(const InputState& input, int screenWidth, int screenHeight) {
  if (!shown) return false;
  // Layout comes before the press, so the press is matched against button positions for this
  // screen size and not those of an earlier one.
  canvas.Layout(screenWidth, screenHeight);
  canvas.HandlePress(input);
  // Also true in the frame whose press hid the popup, because shown was tested before the press
  // ran. That press is therefore still kept from the scene.
  return true;
}

void GdprPopup::Draw(DrawBackend& backend) {
  if (shown) canvas.Draw(backend);
}

void GdprPopup::Build() {
  canvas.Clear();
  UiWidget& root = canvas.Root();
  UiWidget& object = root.Add(std::string(OBJECT_NAME));
  object.Fill();
  for (const GdprWindow window :
       {GdprWindow::ReleaseAccept, GdprWindow::ReleaseClose, GdprWindow::TestAccept, GdprWindow::TestClose})
    BuildWindow(object, window);
}

void GdprPopup::BuildWindow(UiWidget& parent, GdprWindow window) {
  // The backdrop is a button without an effect: presses beside the panel go nowhere.
  UiWidget& backdrop = parent.Add(WindowName(window));
  // The backdrop, not the panel, carries the window's name, so Activate switches the dimming and
  // the panel inside it together.
  backdrop.Fill();
  backdrop.color = {0.0f, 0.0f, 0.0f, 0.6f};
  backdrop.onClick = [] {};
  backdrop.visible = false;

  UiWidget& panel = backdrop.Add("Panel");
  panel.Place(UI_CENTER, UI_CENTER, {}, {PANEL_WIDTH, PANEL_HEIGHT});
  panel.shape = UiShape::Rounded;
  panel.radius = 22.0f;
  panel.color = PANEL_COLOR;
  panel.bevel = 6.0f;
  panel.bevelColor = Color{0.78f, 0.74f, 0.66f, 1.0f};
  panel.shadowBlur = 10.0f;
  panel.shadowOffset = {0.0f, -4.0f};

  Label(panel, "Title", -30.0f, "Privacy and Terms", 25.0f, TEXT_COLOR);
  std::vector<std::string> lines;
  if (IsRelease(window)) {
    lines = {"We and our partners use device data", "to show ads and to improve the game.",
             "Please read and accept our", "Terms of Use and Privacy Policy."};
  } else {
    UiWidget& badge = panel.Add("TestBadge");
    badge.Place(UI_TOP_RIGHT, UI_TOP_RIGHT, {-12.0f, -8.0f}, {52.0f, 21.0f});
    badge.shape = UiShape::Rounded;
    badge.radius = 8.0f;
    badge.color = TEST_BADGE_COLOR;
    badge.text = "TEST";
    badge.font = GdprManager::Environment().font;
    badge.fontSize = 13.0f;
    lines = {"Test texts: the configuration has", "no localised page addresses,",
             "so the links below open the", "built-in pages."};
  }
  // Lines sit at -78, -104, -130 and -156. The step of 26 equals a line's height, so the fourth
  // ends at -182, above the terms button at -196. A fifth line would run into that button.
  float y = -78.0f;
  for (std::size_t i = 0; i < lines.size(); ++i, y -= 26.0f)
    Label(panel, "Line" + std::to_string(i + 1), y, lines[i], 16.0f, TEXT_COLOR);

  // Capturing this is sound because the actions live in the popup's own canvas and the popup
  // cannot be copied.
  Button(panel, "TermsOfUseButton", UI_TOP_CENTER, -196.0f, {260.0f, 46.0f}, "Terms of Use", LINK_COLOR,
         [this] { OpenURL(TERM_OF_USE_KEY); });
  Button(panel, "PrivacyPolicyButton", UI_TOP_CENTER, -252.0f, {260.0f, 46.0f}, "Privacy Policy", LINK_COLOR,
         [this] { OpenURL(PRIVACY_POLICY_KEY); });
  if (HasAccept(window)) {
    Button(panel, "AcceptButton", UI_BOTTOM_CENTER, 26.0f, {200.0f, 56.0f}, "ACCEPT", ACCEPT_COLOR,
           [this] { ClickAccept(); });
  } else {
    // Fits the gap between the buttons: the privacy button ends at -298, and the close button's
    // top is at -348 (430 - 26 - 56). This label covers -318 to -343.
    Label(panel, "Accepted", -318.0f, "You have accepted these terms.", 15.0f, {0.35f, 0.5f, 0.35f, 1.0f});
    Button(panel, "CloseButton", UI_BOTTOM_CENTER, 26.0f, {200.0f, 56.0f}, "CLOSE", CLOSE_COLOR,
           [this] { ClickClose(); });
  }
}

}  // namespace cakeants
