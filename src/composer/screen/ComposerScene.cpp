/*
 * Runs the level composer as a scene: every Update computes the layout for the current screen
 * size, passes the panel's size to the grid editor, turns input into ComposerKeys for the manager
 * and then draws the whole screen. Widgets report a press from the same call that draws them, so
 * drawing is also where most edits start; presses that could change a list being walked are held
 * back until the walk is over. Rectangles are in layout units, which Px turns into pixels and
 * Units turns back. Half-typed text of the stack and palette fields lives in the scene, apart from
 * the document, until the edit ends.
 */
#include "composer/screen/ComposerScene.h"

#include <imgui.h>
#include <imgui_stdlib.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <functional>
#include <string>

#include "composer/ColorHex.h"
#include "composer/screen/ComposerWidgets.h"
#include "composer/screen/ToolFonts.h"
#include "core/Clock.h"
#include "core/DrawBackend.h"
#include "core/ImmediateUi.h"
#include "core/Input.h"
#include "core/Log.h"
#include "core/Numbers.h"
#include "core/SceneManager.h"
#include "model/ComposerBridge.h"

namespace cakeants {
namespace {

constexpr Color BACKGROUND{0.12f, 0.12f, 0.14f, 1};
constexpr Color BAR{0.18f, 0.18f, 0.2f, 1};
constexpr Color SCROLL_BG{0.13f, 0.13f, 0.15f, 1};
constexpr Color TAB_ACTIVE{0.3f, 0.3f, 0.35f, 1};
constexpr Color TAB_IDLE{0.15f, 0.15f, 0.18f, 1};
constexpr Color NOTIFICATION_BG{0.15f, 0.4f, 0.2f, 0.95f};
constexpr float ROW_TEXT_SIZE = 10.0f;  // the stack editor's box rows

// What each footer button does, in the layout's order.
constexpr const char* PICTURE_TIPS[] = {
    "Center: move the picture to the middle of the grid",
    "Fill BG: every empty cell takes the selected colour",
    "Outline: the empty cells touching the picture take the selected colour",
    "Frame: a frame as wide as the field beside it round the grid's edge, in the selected colour",
};
// A tip's index is that of its button in `layout.fillerButtons` and of the press DrawFooter
// handles, so a filler added or moved in one place has to follow in the others.
constexpr const char* FILLER_TIPS[] = {
    "Sym: fill the empty cells with a symmetric pattern (the Generate tab's symmetry and seed)",
    "Geo: fill the empty cells with a geometric pattern (the Generate tab's seed)",
    "Tribal: fill the empty cells with tribal bands (the Generate tab's seed)",
    "Mosaic: fill the empty cells with a mosaic (the Generate tab's seed)",
    "Pixel: fill the empty cells with pixel noise (the Generate tab's seed)",
    "Maze: fill the empty cells with a maze (the Generate tab's seed)",
    "Spiral: fill the empty cells with a spiral (the Generate tab's seed)",
    "Wave: fill the empty cells with waves (the Generate tab's seed)",
    "Fractal: fill the empty cells with a fractal (the Generate tab's seed)",
    "Celtic: fill the empty cells with Celtic knots (the Generate tab's seed)",
};

// More characters than the Auto Test popup's body box shows at any size.
constexpr std::size_t POPUP_BODY_CHARS = 8000;

// A scroll area's child window at the layout's scroll rectangle; its content
// is placed in units from the content's top-left.
bool BeginScrollArea(const char* id, const ComposerLayout& layout) {
  // The caller must call EndChild whatever this returns, which is why the tabs do so outside their
  // `if`.
  const ScreenRect& r = layout.scrollArea;
  ImGui::SetCursorScreenPos(ImVec2(layout.Px(r.x), layout.Px(r.y)));
  ImGui::PushStyleColor(ImGuiCol_ChildBg, ToVec4(SCROLL_BG));
  ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(0, 0));
  // Scrolled by the wheel; like the design's areas it shows no scrollbar.
  const bool open =
      ImGui::BeginChild(id, ImVec2(layout.Px(r.w), layout.Px(r.h)), false, ImGuiWindowFlags_NoScrollbar);
  // The child took its padding and background when it began, so both can be popped here; left
  // pushed, they would reach the widgets inside it.
  ImGui::PopStyleVar();
  ImGui::PopStyleColor();
  return open;
}

// The Auto Test popup's window at its place and in front, around what `body`
// draws in it (while it runs and once its result is in).
template <typename Body>
void AutoTestWindow(const ComposerLayout& layout, const PopupLayout& p, Body body) {
  // Position, size and focus apply to the next Begin only, so they are set again every frame. The
  // popup therefore follows a resized screen.
  ImGui::SetNextWindowPos(ImVec2(layout.Px(p.popup.x), layout.Px(p.popup.y)));
  ImGui::SetNextWindowSize(ImVec2(layout.Px(p.popup.w), layout.Px(p.popup.h)));
  ImGui::SetNextWindowFocus();
  ImGui::PushStyleColor(ImGuiCol_WindowBg, ToVec4({0.15f, 0.15f, 0.18f, 0.95f}));
  const ImGuiWindowFlags flags = ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoMove |
                                 ImGuiWindowFlags_NoSavedSettings | ImGuiWindowFlags_NoScrollWithMouse;
  // The popup's rectangles are already screen positions, so its widgets get no offset. End is due
  // even when Begin returns false.
  if (ImGui::Begin("AutoTestPopup", nullptr, flags)) body(Widgets(layout, 0, 0));
  ImGui::End();
  ImGui::PopStyleColor();
}
}  // namespace

// The hooks read `ctx` when they are called, not here; without a scene manager a request to load a
// scene does nothing. They capture `this`, so the scene must stay at its address while the manager
// can call them.
ComposerScene::ComposerScene(AppContext& context, bool autoTest)
    : Scene(context),
      manager(ComposerHooks{[this](std::string_view name) {
                              if (ctx.scenes) ctx.scenes->LoadScene(name);
                            },
                            nullptr, [this] { ctx.RequestQuit(); }}),
      autoTestPending(autoTest) {}

// Activation is only a request, so the result is read back into `uiReady`. If it failed, the
// manager still starts and updates, but nothing is drawn.
void ComposerScene::Start() {
  if (ctx.ui) {
    ctx.ui->SetActive(true);
    uiReady = ctx.ui->IsActive();
  }
  if (!uiReady) Log::Error("The level composer needs the tool UI, which could not be started");
  manager.Start();
}

void ComposerScene::OnUnload() {
  if (ctx.ui) ctx.ui->SetActive(false);
}

// Builds the frame's keys in layers, each early return leaving the remaining fields at their
// defaults: no input at all, typing in a text field, an open question, and last the full set of
// shortcuts.
ComposerKeys ComposerScene::ReadKeys() {
  ComposerKeys keys;
  if (!ctx.input) return keys;
  const InputState& in = *ctx.input;
  // Set before the early returns, so that the manager hears of a released mouse button even while
  // a text field has the keyboard or a question is open.
  keys.primaryReleased = in.mouse.released;
  // Shortcuts stay with a text field while one is being typed in.
  if (uiReady && ImGui::GetCurrentContext() && ImGui::GetIO().WantTextInput) return keys;
  if (manager.Question()) {
    // Escape answers "Cancel"; nothing else reaches the screen behind it.
    keys.escapePressed = in.escapePressed || in.KeyPressed("Escape");
    return keys;
  }
  // The modifiers of the shortcut's own key press, not those still held at
  // the end of the frame: Ctrl+Z pressed and released within one frame undoes.
  const KeyPress* shortcut = nullptr;
  // Keeps the first press found in the order of the calls below, not in order of time. With both Z
  // and S pressed in one frame, the modifiers of Z count for both.
  auto press = [&](const char* name) {
    const KeyPress* p = in.FindKeyPress(name);
    if (p && !shortcut) shortcut = p;
    return p != nullptr;
  };
  keys.zPressed = press("Z");
  keys.yPressed = press("Y");
  keys.sPressed = press("S");
  keys.cPressed = press("C");
  keys.xPressed = press("X");
  keys.vPressed = press("V");
  keys.aPressed = press("A");
  keys.fitPressed = press("F");
  // Every tool key is looked up, and with several pressed in one frame the last in DRAW_TOOLS
  // wins.
  for (const DrawToolInfo& info : DRAW_TOOLS)
    if (press(info.key)) keys.toolKey = info.tool;
  // These bypass `press`, so they never supply the modifiers.
  keys.deletePressed = in.KeyPressed("Delete") || in.KeyPressed("Backspace");
  keys.escapePressed = in.escapePressed || in.KeyPressed("Escape");
  // With no shortcut pressed the modifiers held now are reported.
  const KeyModifiers mods = shortcut ? shortcut->modifiers : in.HeldModifiers();
  keys.controlHeld = mods.control;
  keys.commandHeld = mods.command;
  keys.shiftHeld = mods.shift;
  if (ImGui::GetCurrentContext()) {
    // The mouse is in pixels of the screen, while CellUnder takes units from the grid panel's
    // top-left corner.
    const ImVec2 mouse = ImGui::GetIO().MousePos;
    const auto [row, col] = manager.GetGridEditor().CellUnder(layout.Units(mouse.x) - layout.gridPanel.x,
                                                              layout.Units(mouse.y) - layout.gridPanel.y);
    keys.pointerCell = {row, col};
  }
  return keys;
}

// The order counts: layout first, since the grid editor, the pointer cell and all drawing depend
// on it; then the grid; then the manager with this frame's keys; drawing last, so that it shows
// what the keys changed.
void ComposerScene::Update() {
  const float dt = ctx.clock ? ctx.clock->UnscaledDeltaTime() : 1.0f / 60.0f;
  const int sw = ctx.draw ? ctx.draw->ScreenWidth() : static_cast<int>(ComposerLayout::REFERENCE_WIDTH);
  const int sh = ctx.draw ? ctx.draw->ScreenHeight() : static_cast<int>(ComposerLayout::REFERENCE_HEIGHT);
  // Recomputed each frame, so a resize needs no event of its own. The editor gets the container
  // size before any BuildGrid below.
  layout = ComputeComposerLayout(sw, sh);
  manager.GetGridEditor().SetContainerSize(layout.gridPanel.w, layout.gridPanel.h);
  // The strips of the panel above and below the free grid area. With a panel at y 0 of height 600
  // and an area at y 50 of height 520, the insets are 50 and 0 + 600 - 50 - 520 = 30.
  manager.GetGridEditor().SetFitInsets(
      layout.gridArea.y - layout.gridPanel.y,
      layout.gridPanel.y + layout.gridPanel.h - layout.gridArea.y - layout.gridArea.h);

  elapsed += dt;
  // The first build waits until GRID_BUILD_DELAY seconds have passed, and a requested Auto Test
  // starts only after it. The panel size is remembered so that the branch below can tell a later
  // resize from this build.
  if (!gridBuilt && elapsed >= GRID_BUILD_DELAY) {
    manager.DelayedBuildGrid();
    gridBuilt = true;
    builtWidth = layout.gridPanel.w;
    builtHeight = layout.gridPanel.h;
    if (autoTestPending) manager.StartAutoTest();
    autoTestPending = false;
  } else if (gridBuilt && (builtWidth != layout.gridPanel.w || builtHeight != layout.gridPanel.h)) {
    // A window of another shape: lay the same cells out again.
    manager.GetGridEditor().BuildGrid(manager.GetGridRows(), manager.GetGridCols(), manager.GetGrid());
    builtWidth = layout.gridPanel.w;
    builtHeight = layout.gridPanel.h;
  }

  // The live check sees the document after the keys were handled. Edits made by buttons in
  // DrawScreen come later in the frame and reach it in the next one.
  manager.Update(dt, ReadKeys());
  liveCheck.Update(manager.Document(), elapsed);
  if (uiReady && ImGui::GetCurrentContext()) DrawScreen();
}

// Draws the main window first, then the popup and the question as windows of their own after its
// End. The notification comes last, while the font is still pushed, because it measures its text
// with it.
void ComposerScene::DrawScreen() {
  ImGuiIO& io = ImGui::GetIO();
  // Text of 12 units, from the face rasterised nearest that size.
  const float textPixels = layout.Px(TEXT_SIZE * LINE_HEIGHT_PER_EM);
  ImFont* face = ToolFont(textPixels);
  // Scales the chosen face to the exact size wanted: 18 pixels from a face of 16 gives 1.125. The
  // lower limit of 1 avoids a division by zero.
  io.FontGlobalScale = textPixels / std::max(face->FontSize, 1.0f);
  ImGui::PushFont(face);
  ImGui::SetNextWindowPos(ImVec2(0, 0));
  ImGui::SetNextWindowSize(io.DisplaySize);
  ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(0, 0));
  ImGui::PushStyleVar(ImGuiStyleVar_WindowBorderSize, 0.0f);
  ImGui::PushStyleVar(ImGuiStyleVar_FrameRounding, 0.0f);
  ImGui::PushStyleColor(ImGuiCol_WindowBg, ToVec4(BACKGROUND));
  ImGui::PushStyleColor(ImGuiCol_Text, ImVec4(1, 1, 1, 1));
  const ImGuiWindowFlags flags = ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoMove |
                                 ImGuiWindowFlags_NoSavedSettings | ImGuiWindowFlags_NoBringToFrontOnFocus |
                                 ImGuiWindowFlags_NoScrollWithMouse;
  if (ImGui::Begin("Level Composer", nullptr, flags)) {
    gridPanel.Draw(layout, manager, ctx.input);
    DrawTopBar();
    DrawFooter();
    DrawTabs();
  }
  ImGui::End();
  DrawPopup();
  DrawQuestion();
  // Popped only after the popup and the question, so that they share the white text and square
  // corners. The counts must match the two colours and three variables pushed above.
  ImGui::PopStyleColor(2);
  ImGui::PopStyleVar(3);
  DrawNotification();
  ImGui::PopFont();
}

// The fields write straight into the manager's texts. The ID is committed when its edit ends,
// whereas rows and columns wait for Apply, which is why their results are ignored.
void ComposerScene::DrawTopBar() {
  const Widgets ui(layout, 0, 0);
  ui.Fill(layout.topBar, BAR);
  if (ui.Button("back", "< Back", layout.back, {0.4f, 0.35f, 0.5f, 1})) manager.OnBack();
  ui.Label("ID:", layout.idLabel);
  if (ui.Field("id", manager.idField, layout.idField)) manager.CommitIdField();
  if (manager.IsDirty()) ui.Label("*", layout.unsavedMark, 1.0f);
  // The size serves as both label and id, so 30 would read "30x30"; the grid is set square.
  for (int i = 0; i < ComposerLayout::SIZE_BUTTONS; ++i) {
    const int n = SIZE_BUTTON_SIZES[static_cast<std::size_t>(i)];
    const std::string label = std::to_string(n) + "x" + std::to_string(n);
    if (ui.Button(label.c_str(), label, layout.sizeButtons[static_cast<std::size_t>(i)]))
      manager.ApplyGridSize(n, n);
  }
  ui.Label("R:", layout.rowsLabel);
  ui.Field("rows", manager.rowsField, layout.rowsField, ImGuiInputTextFlags_CharsDecimal);
  ui.Label("C:", layout.colsLabel);
  ui.Field("cols", manager.colsField, layout.colsField, ImGuiInputTextFlags_CharsDecimal);
  if (ui.Button("apply", "Apply", layout.apply)) manager.OnApplyClicked();
  if (ui.Button("undo", "Undo", layout.undo, {0.55f, 0.45f, 0.3f, 1})) manager.Undo();
  if (ui.Button("redo", "Redo", layout.redo, {0.45f, 0.45f, 0.3f, 1})) manager.Redo();
  if (ui.Button("autotest", "Auto Test", layout.autoTest, {0.6f, 0.5f, 0.2f, 1})) manager.StartAutoTest();
  if (ui.Button("save", "Save", layout.save, {0.3f, 0.5f, 0.7f, 1})) manager.OnSave();
  if (ui.Button("play", "Play", layout.play, {0.2f, 0.65f, 0.3f, 1})) manager.OnPlay();
  // The live verdict sits under the right-hand buttons, in the bar's free row.
  const ScreenRect verdict{layout.redo.x, layout.autoTest.y + layout.autoTest.h + 6.0f,
                           layout.play.x + layout.play.w - layout.redo.x, layout.autoTest.h};
  const std::string verdictText = liveCheck.Verdict();
  // The colour-matcher's band follows the verdict once it is in.
  const std::string band = liveCheck.Band();
  ui.Label(band.empty() ? verdictText : verdictText + "   " + band, verdict, 0.9f);
  // "Short: <key>": the colour's swatch beside the key, for keys that read alike.
  if (const std::string key = liveCheck.ShortKey(); !key.empty()) {
    // The swatch is 0.7 of the line's height and centred in it: for a height of 20 it is 14 units
    // high and starts 3 below the top.
    const float side = verdict.h * 0.7f;
    // CalcTextSize answers in pixels; dividing by the pixels of one unit turns the width back into
    // units for the rectangle.
    const float textUnits = ImGui::CalcTextSize(verdictText.c_str()).x / layout.Px(1.0f);
    const ScreenRect swatch{verdict.x + textUnits + 6.0f, verdict.y + (verdict.h - side) * 0.5f, side, side};
    ui.Fill(swatch, WHITE);
    // Inset by one unit on every side, which leaves the white below it as a border that keeps a
    // dark colour visible.
    ui.Fill({swatch.x + 1, swatch.y + 1, swatch.w - 2, swatch.h - 2}, manager.GetPaletteFillColor(key));
  }
}

void ComposerScene::DrawFooter() {
  const Widgets ui(layout, 0, 0);
  ui.Fill(layout.footer, BAR);
  // Presses are acted on after drawing the row.
  int picturePressed = -1;
  // The index ties the button to its tip and to the `switch` below. Tip follows its button
  // directly, as it belongs to the widget drawn just before it.
  for (int i = 0; i < static_cast<int>(layout.pictureButtons.size()); ++i) {
    const FooterButton& b = layout.pictureButtons[static_cast<std::size_t>(i)];
    if (ui.Button(b.label, b.label, b.rect, b.color, 11.0f)) picturePressed = i;
    Tip(PICTURE_TIPS[i]);
  }
  ui.Label("W:", layout.frameSizeLabel);
  ui.Field("framesize", manager.frameSizeField, layout.frameSizeField, ImGuiInputTextFlags_CharsDecimal);
  Tip("Frame width in cells");
  // The colour is chosen before the press is known, so a toggle shows from the next frame.
  const Color newColor = manager.UseNewColor ? Color{0.3f, 0.7f, 0.4f, 1} : Color{0.35f, 0.35f, 0.4f, 1};
  if (ui.Button("newcolor", "New Color", layout.newColor, newColor, 10.0f))
    manager.UseNewColor = !manager.UseNewColor;
  Tip("New Color: the picture tools paint with a new palette colour each time");
  int fillerPressed = -1;
  for (int i = 0; i < static_cast<int>(layout.fillerButtons.size()); ++i) {
    const FooterButton& b = layout.fillerButtons[static_cast<std::size_t>(i)];
    if (ui.Button(b.label, b.label, b.rect, b.color, 11.0f)) fillerPressed = i;
    Tip(FILLER_TIPS[i]);
  }

  // Case numbers follow the order of `layout.pictureButtons`; -1, for no press, falls to the
  // default.
  switch (picturePressed) {
    case 0: manager.CenterObject(); break;
    case 1: manager.FillBackground(); break;
    case 2: manager.AddOutlineToObject(); break;
    case 3: manager.AddFrame(); break;
    default: break;
  }
  // The fillers take the generate panel's symmetry and seed.
  const GeneratePanel& panel = manager.GetGeneratePanel();
  // Holds the names for fillers 3 to 9, as the first three have calls of their own. Button 3 gives
  // index 0, "mosaic", and button 9 gives index 6, "celtic".
  static constexpr const char* PATTERN_FILLS[] = {"mosaic", "pixel",   "maze",  "spiral",
                                                  "wave",   "fractal", "celtic"};
  if (fillerPressed == 0)
    manager.FillEmptyCells(panel.GetSymmetryOrder());
  else if (fillerPressed == 1)
    manager.FillEmptyCellsGeo(GeoPattern::Random, panel.GetSeed());
  else if (fillerPressed == 2)
    manager.FillEmptyCellsTribal(panel.GetSeed());
  else if (fillerPressed >= 3 && fillerPressed < 10)
    manager.FillEmptyCellsPattern(PATTERN_FILLS[fillerPressed - 3], panel.GetSeed());
}

// The position in `labels` is the number SwitchTab receives, so it has to agree with the TAB_
// constants in the `switch` below.
void ComposerScene::DrawTabs() {
  const Widgets ui(layout, 0, 0);
  const std::string labels[4] = {"Stacks", manager.PaletteTabLabel(), "Generate", "Water"};
  for (int i = 0; i < 4; ++i) {
    const bool active = manager.ActiveTab() == i;
    const ScreenRect& r = layout.tabs[static_cast<std::size_t>(i)];
    // Pushed around the one button, so that inactive tabs get half-transparent text without
    // dimming the tab's content.
    ImGui::PushStyleColor(ImGuiCol_Text, ImVec4(1, 1, 1, active ? 1.0f : 0.5f));
    if (ui.Button(("tab" + std::to_string(i)).c_str(), labels[i], r, active ? TAB_ACTIVE : TAB_IDLE))
      manager.SwitchTab(i);
    ImGui::PopStyleColor();
  }
  // The active tab is asked for again after the row of buttons, so a switch shows the new content
  // in the same frame, while the highlight follows in the next.
  switch (manager.ActiveTab()) {
    case TAB_STACKS: DrawStacksTab(); break;
    case TAB_COLORS: DrawPaletteTab(); break;
    case TAB_GENERATE: DrawGenerateTab(); break;
    default: DrawWaterTab(); break;
  }
}

// `widgets` must point to a Widgets object. `id` has to be unique over all tabs, since the stored
// texts are keyed by it alone. `typed` receives the current text on every call, but callers should
// take it over only when this returns true, at the end of an edit.
bool ComposerScene::PersistentField(const void* widgets, const std::string& id, const std::string& value,
                                    const ScreenRect& rect, std::string& typed, int flags) {
  const Widgets& ui = *static_cast<const Widgets*>(widgets);
  std::string& text = fieldTexts[id];
  // While the field is not being edited it follows the document, so an undo shows at once. During
  // an edit the typed text is kept. On the frame the edit ends the id is still listed, so the text
  // survives to be returned; the next frame shows the document's value again, including when the
  // text was rejected.
  if (!editingFields.contains(id)) text = value;
  // The box rows are narrow: their text sits closer to the edges.
  const bool ended = ui.Field(id.c_str(), text, rect, flags, rect.h < 24.0f && rect.w < 40.0f ? 1.0f : 4.0f);
  // Refers to the widget submitted last, so nothing may be drawn between the field and this check.
  if (ImGui::IsItemActive())
    editingFields.insert(id);
  else
    editingFields.erase(id);
  typed = text;
  return ended;
}

// Returns true only when an edit ended with an integer; otherwise `typed` keeps what the caller
// had in it. An emptied field thus changes nothing, and the old number reappears. No range is
// checked here, so limits are up to whoever takes the value.
bool ComposerScene::IntField(const void* widgets, const std::string& id, int value, const ScreenRect& rect,
                             int& typed) {
  std::string text;
  if (!PersistentField(widgets, id, std::to_string(value), rect, text, ImGuiInputTextFlags_CharsDecimal))
    return false;
  // Text that is not an integer leaves the value as it was.
  const std::optional<int> parsed = ParseInteger<int>(text);
  if (!parsed) return false;
  typed = *parsed;
  return true;
}

void ComposerScene::DrawStacksTab() {
  if (BeginScrollArea("##stacks", layout)) {
    // The content's top-left moves up as the area is scrolled, so widgets placed from it scroll
    // along without further work.
    const ImVec2 origin = ImGui::GetCursorScreenPos();
    const Widgets ui(layout, layout.Units(origin.x), layout.Units(origin.y));
    AntStackEditor& editor = manager.GetStackEditor();
    StackActions& buttons = manager.GetStackActions();
    std::vector<AntStackEdit>& stacks = manager.GetStacks();
    const StacksTabLayout tab = ComputeStacksTabLayout(layout.scrollArea.w, static_cast<int>(stacks.size()));
    // Shared by the fields below, each of which uses it only in the branch where its own edit has
    // just ended.
    int v = 0;
    std::string typed;
    if (ui.Button("autofill", "Auto-fill from grid", tab.autoFill, {0.3f, 0.55f, 0.35f, 1}))
      buttons.AutoFill();
    ui.Label("Max:", tab.maxLabel);
    if (IntField(&ui, "max", editor.autoFillMaxPerColor, tab.maxField, v)) editor.SetAutoFillMax(v);
    Tip("Most ants in a box of the capped auto-fill");
    if (ui.Button("autofillmax",
                  "Auto-fill from grid MAX (" + std::to_string(editor.autoFillMaxPerColor) + ")",
                  tab.autoFillCapped, {0.3f, 0.5f, 0.4f, 1}))
      buttons.AutoFillCapped();
    ui.Label("Chk:", tab.chunkLabel);
    if (IntField(&ui, "chunk", editor.reorderChunk, tab.chunkField, v)) editor.SetReorderChunk(v);
    Tip("Reorder Boxes shuffles each stack within chunks of this many boxes");
    if (ui.Button("reorder", "Reorder Boxes", tab.reorder)) buttons.Reorder();
    ui.Label("%:", tab.secretLabel);
    if (IntField(&ui, "secretpct", editor.secretPercent, tab.secretField, v)) editor.SetSecretPercent(v);
    Tip("Chance in percent that a box below the top becomes secret");
    if (ui.Button("secret", "Secret Boxes (?)", tab.secret)) buttons.Secret();
    ui.Label("Color:", tab.colorLabel);
    // The filter is replaced only when the edit ends, so Split and Merge never work with a
    // half-typed key.
    if (PersistentField(&ui, "filter", editor.splitMergeColorFilter, tab.colorField, typed))
      editor.splitMergeColorFilter = typed;
    Tip("Split and Merge only boxes of this colour key (empty: every colour)");
    ui.Label("%:", tab.splitLabel);
    if (IntField(&ui, "splitpct", editor.splitPercent, tab.splitField, v)) editor.SetSplitPercent(v);
    Tip("Share in percent of the first part when a box is split");
    if (ui.Button("split", "Split Colors", tab.split)) buttons.Split();
    if (ui.Button("merge", "Merge Colors", tab.merge)) buttons.Merge();
    ui.Label("%:", tab.groupPercentLabel);
    if (IntField(&ui, "grouppct", editor.groups.percent, tab.groupPercentField, v)) editor.SetGroupPercent(v);
    Tip("Chance in percent that a box starts a group of connected boxes");
    ui.Label("Sz:", tab.sizeLabel);
    if (IntField(&ui, "groupmin", editor.groups.minSize, tab.groupMinField, v)) editor.SetGroupMin(v);
    Tip("Smallest group (2 or 3 boxes)");
    if (IntField(&ui, "groupmax", editor.groups.maxSize, tab.groupMaxField, v)) editor.SetGroupMax(v);
    Tip("Largest group (2 or 3 boxes)");
    ui.Label("Row:", tab.rowLabel);
    if (IntField(&ui, "rowdiff", editor.groups.rowDiff, tab.rowField, v)) editor.SetGroupRowDiff(v);
    Tip("Largest difference in depth between the boxes of a group");
    if (ui.Button("groups", "Connected Boxes", tab.groups)) buttons.Groups();
    if (ui.Button("ungroup", "X", tab.clearGroups, {0.6f, 0.25f, 0.25f, 1})) buttons.ClearGroups();
    Tip("Take every box out of its group");

    const int count = static_cast<int>(stacks.size());
    ImGui::BeginDisabled(count <= MIN_STACKS);
    if (ui.Button("removestack", "-", tab.removeStack)) buttons.RemoveStack();
    Tip("Remove the last stack and its boxes (at least 2 stay)");
    ImGui::EndDisabled();
    ui.CenteredText("Cols: " + std::to_string(count), tab.stackCountLabel, WHITE);
    ImGui::BeginDisabled(count >= MAX_STACKS);
    if (ui.Button("addstack", "+", tab.addStack)) buttons.AddStack();
    Tip("Add an empty stack (at most 5)");
    ImGui::EndDisabled();

    // One deferred action per frame: the buttons below may change the lists.
    std::function<void()> action;
    // The longest column decides how far the area can scroll, so it is taken from the full stack
    // sizes, not from the rows drawn.
    std::size_t longest = 0;
    // Only the rows in view are drawn: a column may hold a hundred thousand boxes.
    const float viewTop = layout.Units(ImGui::GetWindowPos().y - origin.y);
    const float viewBottom = viewTop + layout.Units(ImGui::GetWindowHeight());
    for (int s = 0; s < count; ++s) {
      const AntStackEdit& stack = stacks[static_cast<std::size_t>(s)];
      longest = std::max(longest, stack.size());
      ui.CenteredText("Col " + std::to_string(s + 1), tab.ColumnTitle(s), {1, 1, 1, 0.8f});
      // A half-open range: `endBox` itself is not drawn.
      const auto [firstBox, endBox] = tab.BoxesWithin(viewTop, viewBottom, static_cast<int>(stack.size()));
      for (int b = firstBox; b < endBox; ++b) {
        const AntBoxEdit& box = stack[static_cast<std::size_t>(b)];
        const StackBoxRowLayout row = tab.BoxRow(s, b);
        // Made of stack and box position, so a text being edited belongs to the place in the
        // column and not to the box that stands there.
        const std::string id = std::to_string(s) + "_" + std::to_string(b);
        // The top box gets no up arrow and the last no down arrow, since they have no neighbour to
        // swap with.
        if (b > 0) {
          // The lambda copies the two positions and, in the fields below, the typed value, because
          // these variables are reused or gone by the time it runs. Only `buttons`, which belongs
          // to the manager, is kept by reference.
          if (ui.Arrow("up" + id, row.up, true)) action = [=, &buttons] { buttons.BoxUp(s, b); };
          Tip("Move the box up");
        }
        if (b + 1 < static_cast<int>(stack.size())) {
          if (ui.Arrow("down" + id, row.down, false)) action = [=, &buttons] { buttons.BoxDown(s, b); };
          Tip("Move the box down");
        }
        ui.Fill(row.swatch, manager.GetPaletteFillColor(box.Color));
        // Held in an optional so that the small text can be ended by hand after the two fields;
        // the buttons that follow are given their size directly.
        std::optional<ScopedTextSize> rowText(std::in_place, layout.Px(ROW_TEXT_SIZE * LINE_HEIGHT_PER_EM));
        if (PersistentField(&ui, "color" + id, box.Color, row.color, typed))
          action = [=, &buttons] { buttons.SetBoxColor(s, b, typed); };
        Tip("The box's colour key");
        int typedCount = 0;
        if (IntField(&ui, "count" + id, box.Count, row.count, typedCount))
          action = [=, &buttons] { buttons.SetBoxCount(s, b, typedCount); };
        Tip("Ants in the box");
        rowText.reset();
        const Color secretColor = box.Secret ? Color{0.6f, 0.45f, 0.2f, 1} : DEFAULT_BUTTON;
        if (ui.Button(("secret" + id).c_str(), "S", row.secret, secretColor, ROW_TEXT_SIZE))
          action = [=, &buttons] { buttons.BoxSecret(s, b); };
        Tip("S: secret, the box's colour stays hidden until it is on top");
        // Group 0 means no group and shows a bare "G"; group 3 shows "G3".
        const std::string groupLabel = box.Group > 0 ? "G" + std::to_string(box.Group) : "G";
        if (ui.Button(("group" + id).c_str(), groupLabel, row.group, GroupButtonColor(box.Group),
                      ROW_TEXT_SIZE))
          action = [=, &buttons] { buttons.BoxGroup(s, b); };
        Tip("G: the box's group (boxes of one group are tapped together); a click gives the next number");
        if (ui.Button(("x" + id).c_str(), "X", row.remove, {0.6f, 0.25f, 0.25f, 1}, ROW_TEXT_SIZE))
          action = [=, &buttons] { buttons.BoxDelete(s, b); };
        Tip("X: delete the box");
      }
      if (ui.Button(("addbox" + std::to_string(s)).c_str(), "+ Box",
                    tab.AddBox(s, static_cast<int>(stack.size()))))
        action = [=, &buttons] { buttons.BoxAdd(s); };
    }
    // Runs after both loops, when the references to stacks and boxes are no longer used. An
    // operation that erases or moves boxes earlier would leave them dangling.
    if (action) action();
    // Rows out of view are never submitted, so the content's height has to be claimed explicitly.
    // The one-pixel Dummy at the bottom does that; moving the cursor alone is not enough to extend
    // the scroll range.
    ImGui::SetCursorPos(ImVec2(0, layout.Px(tab.ContentHeight(static_cast<int>(longest)))));
    ImGui::Dummy(ImVec2(1, 1));
  }
  ImGui::EndChild();
}

void ComposerScene::DrawPaletteTab() {
  if (BeginScrollArea("##palette", layout)) {
    const ImVec2 origin = ImGui::GetCursorScreenPos();
    const Widgets ui(layout, layout.Units(origin.x), layout.Units(origin.y));
    PalettePanel& panel = manager.GetPalettePanel();
    const PaletteTabLayout tab = ComputePaletteTabLayout(layout.scrollArea.w);
    if (ui.Button("add", "+ Add Color", tab.addColor, {0.3f, 0.7f, 0.3f, 1})) panel.AddColor();
    if (ui.Button("fetch", "Fetch Colors", tab.fetchColors, {0.4f, 0.5f, 0.6f, 1})) panel.FetchColors();
    // A negative index means that no colour is selected, which is how the panel represents the
    // eraser.
    const bool eraser = panel.SelectedIndex() < 0;
    if (ui.Button("eraser", "Eraser", tab.eraser,
                  eraser ? Color{0.8f, 0.4f, 0.4f, 1} : Color{0.5f, 0.5f, 0.5f, 1}))
      panel.SelectEraser();

    // Taken after the buttons above have acted, so a colour just added or fetched is already drawn
    // in this frame.
    std::vector<PaletteColor>& colors = panel.Colors();
    for (int i = 0; i < static_cast<int>(colors.size()); ++i) {
      const PaletteEntryLayout e = tab.Entry(i);
      const bool selected = panel.SelectedIndex() == i;
      // Lets every entry use the same button ids such as "auto" and "copy". The persistent fields
      // still carry the number in their id, because the scene's own text map knows nothing of this
      // scope.
      ImGui::PushID(i);
      // The entry's background is the select button; the controls on it take
      // their own clicks.
      ui.Place(e.entry);
      const bool entryClicked = ImGui::InvisibleButton("##entry", ui.Size(e.entry));
      ImGui::SetItemAllowOverlap();
      if (entryClicked) panel.Select(i);
      ImDrawList* draw = ImGui::GetWindowDrawList();
      // `selected` was read before the click, so the highlight moves to a newly chosen entry in
      // the next frame.
      draw->AddRectFilled(ui.Min(e.entry), ui.Max(e.entry), ToU32({1, 1, 1, selected ? 0.3f : 0.1f}));
      if (selected) draw->AddRect(ui.Min(e.entry), ui.Max(e.entry), ToU32(WHITE));

      PaletteColor& pc = colors[static_cast<std::size_t>(i)];
      ui.Fill(e.swatch, HtmlColorOrGrey(pc.FillHex));
      const std::string n = std::to_string(i);
      std::string typed;
      if (PersistentField(&ui, "key" + n, pc.Key, e.key, typed)) panel.SetKey(i, typed);
      ui.Label("F:", e.fillLabel);
      if (PersistentField(&ui, "fill" + n, pc.FillHex, e.fill, typed)) panel.SetFillHex(i, typed);
      ui.Label("D:", e.darkLabel);
      if (PersistentField(&ui, "dark" + n, pc.DarkHex, e.dark, typed)) panel.SetDarkHex(i, typed);
      ui.Label("L:", e.lightLabel);
      if (PersistentField(&ui, "light" + n, pc.LightHex, e.light, typed)) panel.SetLightHex(i, typed);
      const bool autoClicked = ui.Button("auto", "Auto", e.autoButton);
      const bool copyClicked = ui.Button("copy", "Copy", e.copy);
      const bool pasteClicked = ui.Button("paste", "Paste", e.paste);
      const bool randClicked = ui.Button("rand", "Rand", e.rand);
      const bool similarClicked = ui.Button("similar", "Similar", e.similar);
      const bool removeClicked = ui.Button("x", "X", e.remove, {0.6f, 0.25f, 0.25f, 1});
      Tip("X: remove the colour and empty its cells");
      // Comes before the actions, so that the `break` below cannot leave the id pushed.
      ImGui::PopID();
      // Actions after the widgets, since they may change the list.
      if (autoClicked) panel.Auto(i);
      if (copyClicked) panel.Copy(i);
      if (pasteClicked) panel.Paste(i);
      if (randClicked) panel.Rand(i);
      if (similarClicked) panel.Similar(i);
      // Handled last, and the walk stops here: the entries behind have moved down by one, so going
      // on to `i + 1` would skip one. The rest are drawn again in the next frame.
      if (removeClicked) {
        panel.Remove(i);
        break;
      }
    }
    ImGui::SetCursorPos(ImVec2(0, layout.Px(tab.ContentHeight(static_cast<int>(colors.size())))));
    ImGui::Dummy(ImVec2(1, 1));
  }
  ImGui::EndChild();
}

void ComposerScene::DrawGenerateTab() {
  if (BeginScrollArea("##generate", layout)) {
    const ImVec2 origin = ImGui::GetCursorScreenPos();
    // The panel's own 8-unit margin inside the scroll area.
    constexpr float MARGIN = 8.0f;
    // The margin is part of the widgets' origin, so the panel's layout starts at zero and gets a
    // width reduced by the margin on both sides.
    const Widgets ui(layout, layout.Units(origin.x) + MARGIN, layout.Units(origin.y) + MARGIN);
    GeneratePanel& panel = manager.GetGeneratePanel();
    const GeneratePanelLayout tab = panel.Layout(layout.scrollArea.w - 2 * MARGIN);
    // Presses are acted on after drawing: each one rebuilds the panel.
    std::optional<GeneratorKind> selected;
    std::optional<GeneratePanelLayout::ChoiceButton> chosen;
    std::optional<GenerateField> edited;
    for (int i = 0; i < GENERATOR_KIND_COUNT; ++i) {
      // The button's index is the generator's enum value, so GENERATOR_NAMES has to keep the order
      // of GeneratorKind.
      const bool on = panel.State().generatorType == static_cast<GeneratorKind>(i);
      const std::string name(GENERATOR_NAMES[static_cast<std::size_t>(i)]);
      if (ui.Button(("gen" + name).c_str(), name, tab.generatorButtons[static_cast<std::size_t>(i)],
                    on ? GENERATE_SELECTED : GENERATE_UNSELECTED))
        selected = static_cast<GeneratorKind>(i);
    }
    for (const GeneratePanelLayout::Label& label : tab.labels)
      ui.Label(label.text, label.rect, GENERATE_LABEL_OPACITY);
    for (const GeneratePanelLayout::Field& field : tab.fields) {
      const std::string id = "genfield" + std::to_string(static_cast<int>(field.field));
      // The field edits the panel's text in place; only the end of the edit is noted, to be
      // handled after drawing.
      if (ui.Field(id.c_str(), panel.FieldText(field.field), field.rect)) edited = field.field;
    }
    for (const GeneratePanelLayout::ChoiceButton& choice : tab.choices) {
      // The id includes the kind of choice, because two rows may offer the same number and would
      // otherwise share one id.
      const std::string id =
          "genchoice" + std::to_string(static_cast<int>(choice.choice)) + "_" + std::to_string(choice.value);
      if (ui.Button(id.c_str(), std::to_string(choice.value), choice.rect,
                    choice.selected ? GENERATE_SELECTED : GENERATE_UNSELECTED))
        chosen = choice;
    }
    const bool generate = ui.Button("generate", panel.GenerateLabel(), tab.generate, GENERATE_BUTTON);
    const bool randomize = ui.Button("randomize", "Randomize", tab.randomize, RANDOMIZE_BUTTON);
    // Drawing began one margin down, so the content's bottom is at the panel's height plus that
    // margin: 400 gives 408.
    ImGui::SetCursorPos(ImVec2(0, layout.Px(tab.height + MARGIN)));
    ImGui::Dummy(ImVec2(1, 1));

    // A finished edit is applied before anything else, so a value typed just before Generate is
    // pressed counts for that run.
    if (edited) panel.EndEdit(*edited);
    if (selected) panel.SelectGenerator(*selected);
    if (chosen) panel.Choose(chosen->choice, chosen->value);
    if (generate) panel.OnGenerate(manager);
    if (randomize) panel.Randomize(manager, manager.Rng());
  }
  ImGui::EndChild();
}

void ComposerScene::DrawWaterTab() {
  if (BeginScrollArea("##water", layout)) {
    const ImVec2 origin = ImGui::GetCursorScreenPos();
    const Widgets ui(layout, layout.Units(origin.x), layout.Units(origin.y));
    const WaterTabLayout tab = ComputeWaterTabLayout(layout.scrollArea.w);
    const bool brush = manager.WaterBrushActive;
    const Color grey{0.5f, 0.5f, 0.5f, 1};
    // `brush` was read before either press, so both buttons show the same state within a frame,
    // and just one of the pair is coloured.
    if (ui.Button("brush", "Water Brush: ON", tab.brush, brush ? ComposerManager::WATER_COLOR : grey))
      manager.SetWaterBrushActive(true);
    if (ui.Button("erase", "Eraser", tab.eraser, brush ? grey : Color{0.7f, 0.35f, 0.35f, 1}))
      manager.SetWaterBrushActive(false);
    if (ui.Button("minus", "-", tab.minus)) manager.WaterSizeDown();
    Tip("A smaller water brush");
    ui.CenteredText("Size: " + std::to_string(manager.WaterBrushSize), tab.sizeLabel, WHITE);
    if (ui.Button("plus", "+", tab.plus)) manager.WaterSizeUp();
    Tip("A larger water brush");
    ui.CenteredText("\xE2\x80\x94 Presets \xE2\x80\x94", tab.presetsLabel, {1, 1, 1, 0.8f});
    // The presets act at once, unlike the box buttons of the Stacks tab, because this tab walks no
    // list that they could change.
    if (ui.Button("border", "Border", tab.presets[0])) manager.WaterPresetBorder();
    if (ui.Button("hline", "H-Line (Middle)", tab.presets[1])) manager.WaterPresetHLine();
    if (ui.Button("vline", "V-Line (Middle)", tab.presets[2])) manager.WaterPresetVLine();
    if (ui.Button("river", "River (Random)", tab.presets[3])) manager.WaterPresetRiver();
    if (ui.Button("clear", "Clear All Water", tab.presets[4])) manager.WaterClearAll();
    ImGui::SetCursorPos(ImVec2(0, layout.Px(tab.contentHeight)));
    ImGui::Dummy(ImVec2(1, 1));
  }
  ImGui::EndChild();
}

// While the Auto Test runs on its worker: the popup's frame with "Checking..."
// and a Cancel button in place of OK.
void ComposerScene::DrawCheckingPopup() {
  // Uses the result popup's window and the layout without an Auto Play button, so the result later
  // appears in the same place. Cancel goes through ClosePopup, the same call as OK.
  const PopupLayout p = ComputePopupLayout(layout, false);
  AutoTestWindow(layout, p, [&](const Widgets& ui) {
    ui.Fill(p.header, {0.35f, 0.35f, 0.4f, 1});
    ui.CenteredText("Checking...", p.header, WHITE);
    if (ui.Button("ok", "Cancel", p.ok, {0.35f, 0.35f, 0.4f, 1})) manager.ClosePopup();
  });
}

// A finished result takes precedence over a running test; with neither, nothing is drawn.
void ComposerScene::DrawPopup() {
  const std::optional<AutoTestResult>& popup = manager.Popup();
  if (!popup && manager.AutoTestRunning()) {
    DrawCheckingPopup();
    return;
  }
  if (!popup) return;
  // Auto Play is offered only for a solved level that also has a path to play. The layout needs to
  // know, since it has to make room for the second button.
  const bool autoPlay = popup->Success && !popup->AutoPlayPath.empty();
  const PopupLayout p = ComputePopupLayout(layout, autoPlay);
  AutoTestWindow(layout, p, [&](const Widgets& ui) {
    ui.Fill(p.header, popup->Success ? Color{0.2f, 0.55f, 0.25f, 1} : Color{0.7f, 0.25f, 0.2f, 1});
    {
      // The braces end the larger heading text before the body is drawn.
      const ScopedTextSize heading(layout.Px(14.0f * LINE_HEIGHT_PER_EM), true);
      ui.CenteredText(popup->Success ? "COMPLETABLE" : "NOT COMPLETABLE", p.header, WHITE);
    }
    const std::string& message = popup->Message;
    // The message's first line is left out, as the header already gives the verdict. For "Yes\nTap
    // 1" the break is at 3 and the body starts at 4; a message without a break leaves the body
    // empty.
    const std::size_t lineBreak = message.find('\n');
    // The body box holds a few thousand characters; the sample of a level of
    // many boxes runs to hundreds of thousands, which the text layout would
    // otherwise wrap and reserve room for every frame.
    const std::size_t bodyAt = lineBreak == std::string::npos ? message.size() : lineBreak + 1;
    const char* body = message.c_str() + bodyAt;
    const std::size_t bodyChars = std::min(message.size() - bodyAt, POPUP_BODY_CHARS);
    // Passes a range of the message itself, without a copy, and wraps it at the body's width.
    ImGui::GetWindowDrawList()->AddText(ImGui::GetFont(), ImGui::GetFontSize(), ui.Min(p.body),
                                        ToU32({1, 1, 1, 0.9f}), body, body + bodyChars, layout.Px(p.body.w));
    if (ui.Button("ok", "OK", p.ok, {0.35f, 0.35f, 0.4f, 1})) manager.ClosePopup();
    // Tests the local flag instead of `popup`, which refers to the manager's own result and may
    // have been cleared by the OK button just above.
    if (autoPlay && ui.Button("autoplay", "Auto Play", p.autoPlay, {0.2f, 0.55f, 0.25f, 1}, 11.0f))
      manager.OnAutoPlay();
  });
}

// The manager's question decides whether the dialog shows. The popup is opened only when ImGui
// does not hold it open already, since opening it every frame would restart it.
void ComposerScene::DrawQuestion() {
  const std::optional<UnsavedQuestion>& question = manager.Question();
  constexpr const char* NAME = "Unsaved changes##question";
  if (!question) return;
  if (!ImGui::IsPopupOpen(NAME)) ImGui::OpenPopup(NAME);
  const UnsavedQuestionLayout q = ComputeUnsavedQuestionLayout(layout.width, layout.height);
  ImGui::SetNextWindowPos(ImVec2(layout.Px(q.box.x), layout.Px(q.box.y)));
  ImGui::SetNextWindowSize(ImVec2(layout.Px(q.box.w), layout.Px(q.box.h)));
  ImGui::PushStyleColor(ImGuiCol_PopupBg, ToVec4({0.15f, 0.15f, 0.18f, 0.98f}));
  const ImGuiWindowFlags flags = ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoMove |
                                 ImGuiWindowFlags_NoSavedSettings | ImGuiWindowFlags_NoScrollWithMouse;
  // Collected inside the popup and passed on only after EndPopup and the colour's pop: `question`
  // refers to the manager's state, which answering may clear or which may lead on to another
  // scene.
  std::optional<UnsavedAnswer> answer;
  if (ImGui::BeginPopupModal(NAME, nullptr, flags)) {
    const Widgets ui(layout, 0, 0);
    ui.Fill(q.header, {0.55f, 0.45f, 0.2f, 1});
    ui.CenteredText(question->title, q.header, WHITE);
    ImGui::GetWindowDrawList()->AddText(ImGui::GetFont(), ImGui::GetFontSize(), ui.Min(q.text),
                                        ToU32({1, 1, 1, 0.9f}), question->message.c_str(), nullptr,
                                        layout.Px(q.text.w));
    const Color colors[3] = {{0.3f, 0.5f, 0.7f, 1}, {0.6f, 0.25f, 0.25f, 1}, {0.35f, 0.35f, 0.4f, 1}};
    // A button's index is cast to the answer, so labels, colours and UnsavedAnswer must keep one
    // order: Save, Discard, Cancel.
    for (std::size_t i = 0; i < q.buttons.size(); ++i)
      if (ui.Button(UNSAVED_ANSWER_LABELS[i], UNSAVED_ANSWER_LABELS[i], q.buttons[i], colors[i]))
        answer = static_cast<UnsavedAnswer>(i);
    if (answer) ImGui::CloseCurrentPopup();
    ImGui::EndPopup();
  }
  ImGui::PopStyleColor();
  if (answer) manager.AnswerQuestion(*answer);
}

void ComposerScene::DrawNotification() {
  if (!manager.NotificationVisible()) return;
  const float alpha = manager.NotificationOpacity();
  const ScreenRect& r = layout.notification;
  // The foreground list lies above all windows, so the message stays visible over the popup and
  // the question.
  ImDrawList* draw = ImGui::GetForegroundDrawList();
  const ImVec2 min(layout.Px(r.x), layout.Px(r.y));
  const ImVec2 max(layout.Px(r.x + r.w), layout.Px(r.y + r.h));
  // The fade multiplies the background's own opacity: at half visibility 0.95 becomes 0.475.
  draw->AddRectFilled(min, max, ToU32(WithAlpha(NOTIFICATION_BG, NOTIFICATION_BG.a * alpha)));
  const std::string& text = manager.NotificationText();
  const ImVec2 size = ImGui::CalcTextSize(text.c_str());
  draw->PushClipRect(min, max, true);
  // Centres the text but never starts left of the box. In a box from 100 to 500, a text 300 wide
  // starts at 150; one 500 wide would start at 50, is moved to 100 and loses its end to the clip
  // rectangle.
  draw->AddText(ImVec2(std::max(min.x, (min.x + max.x - size.x) * 0.5f), (min.y + max.y - size.y) * 0.5f),
                ToU32({1, 1, 1, alpha}), text.c_str());
  draw->PopClipRect();
}

}  // namespace cakeants
