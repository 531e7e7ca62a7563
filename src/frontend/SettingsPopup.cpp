/*
 * Builds a panel on demand and takes it down again on closing. The slot's open pointer is what
 * tells whether this popup is open: Show claims it and builds the widgets, Close releases it and
 * drops the widgets, the switches and the restart action. While open, Update lays out the canvas,
 * passes on the press and tells the scene whether to ignore it. The switches read their state from
 * the services when built and write changes straight back.
 */
#include "frontend/SettingsPopup.h"

#include <utility>

#include "game/PlayContext.h"

namespace cakeants {

namespace {

// The rows are placed 45 apart, which leaves 5 between them; a greater height needs wider steps in
// Build.
constexpr float ROW_HEIGHT = 40.0f;
constexpr Vec2 TOGGLE_SIZE{100.0f, 30.0f};

void AddOutline(UiWidget& label) {
  label.outline = SettingsPopup::OUTLINE_WIDTH;
  label.outlineColor = SettingsPopup::OUTLINE_COLOR;
}

void StyleButton(UiWidget& button, Color color, float radius, float bevel) {
  button.shape = UiShape::Rounded;
  button.color = color;
  button.radius = radius;
  button.bevel = bevel;
  button.gloss = 0.22f;
  button.shadowBlur = 4.0f;
  button.shadowOffset = {0.0f, -2.0f};
  button.shadowColor = {0.1f, 0.2f, 0.3f, 0.3f};
}

}  // namespace

// Only "OpenSans" is mapped, to "OpenSansRegular"; another name comes back unchanged.
std::string RegularFont(const std::string& font) {
  return font == "OpenSans" ? "OpenSansRegular" : font;
}

SettingsPopup::SettingsPopup() : canvas({390.0f, 844.0f}, 1.0f) {}

// Releases the slot, which would otherwise keep pointing at a destroyed popup and block the others
// that share it.
SettingsPopup::~SettingsPopup() {
  Close();
}

// Closes first, while slot still names the old one; after the switch the old slot could no longer
// be released from here.
void SettingsPopup::SetSlot(PopupSlot* shared) {
  Close();
  slot = shared ? shared : &ownSlot;
}

// The restart action is stored only after the slot check, so a refused call leaves the action of a
// popup that is already open untouched.
bool SettingsPopup::Show(bool withRestart, std::function<void()> restart, std::string font) {
  if (slot->AnyOpen()) return false;
  slot->open = this;
  onRestart = std::move(restart);
  Build(withRestart, font);
  return true;
}

// Does nothing unless this popup holds the slot, so repeated calls are harmless and another
// popup's claim is never cleared.
void SettingsPopup::Close() {
  if (slot->open != this) return;
  slot->open = nullptr;
  canvas.Clear();
  toggles.clear();
  onRestart = {};
}

// Takes the action out before Close, which empties onRestart, and runs it afterwards, when the
// slot is already free again.
void SettingsPopup::Restart() {
  std::function<void()> restart = std::move(onRestart);
  Close();
  if (restart) restart();
}

void SettingsPopup::SetScreenSize(int width, int height) {
  screenWidth = width;
  screenHeight = height;
}

// The answer comes from the input and not from IsOpen, because HandlePress may just have closed
// the popup. The press that closes it is thus still reported as taken and does not reach the scene
// beneath.
bool SettingsPopup::Update(const InputState& input) {
  if (!IsOpen()) return false;
  canvas.Layout(screenWidth, screenHeight);
  canvas.HandlePress(input);
  Vec2 position;
  return UiCanvas::PressPosition(input, position);
}

// Stores the screen size even while closed, so the first Update after opening already lays out for
// the real screen.
void SettingsPopup::Draw(DrawBackend& backend) {
  SetScreenSize(backend.ScreenWidth(), backend.ScreenHeight());
  if (IsOpen()) canvas.Draw(backend);
}

// x and y count from the parent's top centre and are used only when fill is off.
UiWidget& SettingsPopup::CreateLabel(UiWidget& parent, const std::string& font, float x, float y,
                                     const std::string& text, float fontSize, Color color, bool fill) {
  UiWidget& label = parent.Add("Label");
  if (fill)
    label.Fill();
  else
    label.Place(UI_TOP_CENTER, UI_TOP_CENTER, {x, y}, {300.0f, 30.0f});
  label.shape = UiShape::None;
  label.text = text;
  label.font = font;
  label.fontSize = fontSize;
  label.textColor = color;
  AddOutline(label);
  return label;
}

// y is the offset of the row's top edge from the parent's top, so it is negative going down.
void SettingsPopup::CreateToggleRow(UiWidget& parent, const std::string& font, float y,
                                    const std::string& label, bool initialValue,
                                    std::function<void(bool)> onToggle) {
  UiWidget& row = parent.Add("Row_" + label);
  row.anchorMin = {0.0f, 1.0f};
  row.anchorMax = {1.0f, 1.0f};
  row.pivot = {0.5f, 1.0f};
  row.position = {0.0f, y};
  row.size = {0.0f, ROW_HEIGHT};

  UiWidget& name = row.Add("Label");
  // The left half of the row, its text 24 in from the left edge.
  name.Fill();
  name.anchorMax = {0.5f, 1.0f};
  name.textInset = 24.0f;
  name.shape = UiShape::None;
  name.text = label;
  name.font = font;
  name.fontSize = 18.0f;
  name.align = UiTextAlign::Left;
  AddOutline(name);

  UiWidget& track = row.Add("ToggleBg");
  track.Place(UI_MIDDLE_RIGHT, UI_MIDDLE_RIGHT, {-20.0f, 0.0f}, TOGGLE_SIZE);
  track.shadowBlur = 3.0f;
  track.shadowOffset = {0.0f, -1.5f};
  track.shadowColor = {0.1f, 0.2f, 0.3f, 0.35f};
  UiToggleLook look;
  look.font = font;
  // The popup owns the switch objects, which must live on after this call; Close and the next
  // Build drop them.
  toggles.push_back(std::make_unique<UiToggle>(track, initialValue, std::move(onToggle), look));
}

void SettingsPopup::Build(bool withRestart, const std::string& font) {
  canvas.Clear();
  toggles.clear();
  UiWidget& root = canvas.Root();

  // The panel has no action, so a press on it outside its buttons falls
  // through to the backdrop and closes the popup too.
  UiWidget& backdrop = root.Add("SettingsPopup");
  backdrop.Fill();
  backdrop.color = {0.0f, 0.0f, 0.0f, 0.6f};
  backdrop.onClick = [this] { Close(); };

  UiWidget& panel = backdrop.Add("Panel");
  panel.Place(UI_CENTER, UI_CENTER, {},
              {PANEL_WIDTH, withRestart ? PANEL_HEIGHT_WITH_RESTART : PANEL_HEIGHT});
  panel.shape = UiShape::Rounded;
  panel.radius = 22.0f;
  panel.color = PANEL_COLOR;
  panel.bevel = 6.0f;
  panel.bevelColor = Color{0.36f, 0.62f, 0.78f, 1.0f};
  panel.shadowBlur = 18.0f;
  panel.shadowOffset = {0.0f, -6.0f};
  panel.shadowColor = {0.0f, 0.0f, 0.0f, 0.35f};

  // A lighter inner field behind the switches keeps the rows together.
  UiWidget& field = panel.Add("Field");
  field.anchorMin = {0.0f, 1.0f};
  field.anchorMax = {1.0f, 1.0f};
  field.pivot = {0.5f, 1.0f};
  // Frames the three rows: it reaches from 52 to 190 below the panel's top, while the rows cover
  // 55 to 185. The size.x of -24 leaves 12 free on either side.
  field.position = {0.0f, -52.0f};
  field.size = {-24.0f, 138.0f};
  field.shape = UiShape::Rounded;
  field.radius = 14.0f;
  field.color = {1.0f, 1.0f, 1.0f, 0.18f};

  CreateLabel(panel, font, 0.0f, -16.0f, "SETTINGS", 22.0f, WHITE, false);

  UiWidget& close = panel.Add("CloseBtn");
  close.Place(UI_TOP_RIGHT, UI_TOP_RIGHT, {-10.0f, -10.0f}, {32.0f, 32.0f});
  StyleButton(close, {0.9f, 0.25f, 0.25f, 1.0f}, 9.0f, 3.0f);
  close.onClick = [this] { Close(); };
  CreateLabel(close, font, 0.0f, 0.0f, "X", 18.0f, WHITE, true).Fill(0.0f, close.bevel, 0.0f, 0.0f);

  // The switches capture this pointer by value, so services set later take effect only when the
  // popup is opened again. Without services the switches start off and change nothing.
  MenuServices* menu = services;
  CreateToggleRow(panel, font, -55.0f, "Music", menu && menu->MusicEnabled(), [menu](bool on) {
    if (menu) menu->SetMusicEnabled(on);
  });
  CreateToggleRow(panel, font, -100.0f, "Sounds", menu && menu->SoundsEnabled(), [menu](bool on) {
    if (menu) menu->SetSoundsEnabled(on);
  });
  CreateToggleRow(panel, font, -145.0f, "Haptic", menu && menu->HapticEnabled(), [menu](bool on) {
    if (menu) menu->SetHapticEnabled(on);
  });

  if (withRestart) {
    UiWidget& restart = panel.Add("RestartBtn");
    // Starts 15 below the field, which ends at 190.
    restart.Place(UI_TOP_CENTER, UI_TOP_CENTER, {0.0f, -205.0f}, {200.0f, 38.0f});
    StyleButton(restart, {0.9f, 0.55f, 0.2f, 1.0f}, 12.0f, 4.0f);
    restart.onClick = [this] { Restart(); };
    CreateLabel(restart, font, 0.0f, 0.0f, "RESTART", 18.0f, WHITE, true)
        .Fill(0.0f, restart.bevel, 0.0f, 0.0f);
  }

  UiWidget& version = panel.Add("Version");
  version.Place(UI_BOTTOM_CENTER, UI_BOTTOM_CENTER, {0.0f, 8.0f}, {300.0f, 24.0f});
  version.shape = UiShape::None;
  version.text = "v" + (menu ? menu->AppVersion() : std::string());
  version.font = RegularFont(font);
  version.fontSize = 12.0f;
  version.textColor = {1.0f, 1.0f, 1.0f, 0.7f};
  AddOutline(version);
}

}  // namespace cakeants
