/*
 * Holds the composer's document and carries out what its screen asks for: edits, undo, saving,
 * testing, playing and leaving. Edits push a snapshot first and then change the document, after
 * which the panels and the grid editor are brought up to date. Levels and kept sessions come and
 * go through the shared composer bridge: Start reads it, and OnPlay and OnAutoPlay fill it before
 * the scene changes. Start must run before DelayedBuildGrid, which finishes a restored level and
 * sets the state that later counts as unchanged. Leaving with unsaved changes goes through a
 * question whose answer decides what happens next.
 */
#include "composer/ComposerManager.h"

#include <algorithm>
#include <unordered_set>

#include "composer/ColorHex.h"
#include "composer/LevelFileSave.h"
#include "composer/WaterPresets.h"
#include "core/DurableFile.h"
#include "core/Log.h"
#include "core/Numbers.h"
#include "core/Random.h"
#include "levels/LevelJsonSerializer.h"
#include "model/ComposerBridge.h"

namespace cakeants {

ComposerManager::ComposerManager(ComposerHooks composerHooks) : hooks(std::move(composerHooks)) {
  gridEditor.Init(this);
  palettePanel.Init(this);
  boardTools.Init(this);
  stackActions.Init(this);
  // The document starts with a size but no cells, so this fills the grid to match. The qualifier
  // picks the free function over the member of the same name.
  cakeants::InitGrid(doc, doc.Rows, doc.Cols);
  WriteSizeFields();
  idField = levelId;
}

Random& ComposerManager::Rng() {
  return hooks.random ? *hooks.random : EngineRandom();
}

// Takes over what the bridge holds and empties it, so that nothing is picked up twice. There are
// three ways through: a kept session that belongs to the level is resumed whole, a readable level
// without one is restored, and otherwise a new document with a fresh id is made.
void ComposerManager::Start() {
  ComposerBridgeState& bridge = ComposerBridge();
  bridge.ReturnScene.clear();
  bool restored = false;
  // A copy, because the bridge's text is cleared below while ResumeSession still needs it to find
  // the matching session.
  const std::string handedJson = bridge.SavedComposerJson;
  if (!bridge.SavedComposerJson.empty()) {
    std::string error;
    std::optional<LevelDef> level = LevelJsonSerializer::TryDeserialize(bridge.SavedComposerJson, &error);
    bridge.SavedComposerJson.clear();
    if (level && level->Rows() > 0) {
      RestoreFromLevel(*level);
      restored = true;
      saved.forcedDirty = bridge.SavedComposerUnsaved;
    } else {
      Log::Warning("The level handed to the composer could not be read: " + error);
    }
  }
  bridge.SavedComposerUnsaved = false;
  // The session must be looked up before the reset on the next line throws it away.
  const bool resumed = restored && ResumeSession(handedJson);
  bridge.ComposerSession.reset();
  if (resumed) return;
  if (!restored) {
    levelId = GenerateLevelId("custom");
    doc = ComposerDocument{};
    InitGrid(doc.Rows, doc.Cols);
  }
  idField = levelId;
  WriteSizeFields();
  // The screen's defaults; a restored level replaces them in DelayedBuildGrid.
  palettePanel.SetColors(DefaultPalette());
  SetStacks(DefaultStacks());
  // The set-up above is not something the user can undo.
  history.Clear();
}

// Second step of opening. RestoreFromLevel has already set the grid and layout numbers, so only
// the palette and stacks are taken from the level here. After a resumed session or for a new
// document there is no restored level, and just the grid editor is built and the opened state
// marked.
void ComposerManager::DelayedBuildGrid() {
  if (restoredLevel) {
    ComposerDocument fromLevel = DocumentFromLevel(*restoredLevel);
    palettePanel.SetColors(std::move(fromLevel.Palette));
    SetStacks(std::move(fromLevel.Stacks));
    idField = levelId;
    WriteSizeFields();
    restoredLevel.reset();
  }
  RebuildGridEditor();
  saved.MarkOpened(doc, levelId);
}

// Runs once per frame. A finished background test is picked up here, and the stroke ends on
// release even while a question is open, so the next drag starts a new undo step.
void ComposerManager::Update(float deltaTime, const ComposerKeys& keys) {
  if (std::optional<AutoTestResult> result = autoTest.TakeResult()) popup = std::move(*result);
  const bool modifier = keys.controlHeld || keys.commandHeld;
  if (question) {
    // The question holds the keys: Escape answers "Cancel".
    if (keys.escapePressed) AnswerQuestion(UnsavedAnswer::Cancel);
  } else {
    RunShortcuts(keys, modifier);
  }
  if (keys.primaryReleased) EndStroke();
  if (notification && notificationFade > 0.0f) {
    notificationFade -= deltaTime;
    if (notificationFade <= 0.0f) {
      notification.reset();
      notificationFade = 0.0f;
    }
  }
}

// The checks are independent, so several can act in one frame; only undo and redo exclude each
// other. Fit and the tool keys need the modifier to be up, so a letter that also belongs to a
// shortcut does one thing at a time.
void ComposerManager::RunShortcuts(const ComposerKeys& keys, bool modifier) {
  if (modifier && keys.sPressed) OnSave();
  if (keys.fitPressed && !modifier) gridEditor.FitView();
  if (modifier && keys.cPressed) boardTools.Copy();
  if (modifier && keys.xPressed) boardTools.Cut();
  if (modifier && keys.vPressed) boardTools.Paste(keys.pointerCell);
  if (modifier && keys.aPressed) boardTools.SelectAll();
  if (keys.deletePressed) boardTools.DeleteSelection();
  if (keys.escapePressed) boardTools.Cancel();
  if (keys.toolKey && !modifier) boardTools.SetTool(*keys.toolKey);
  if (modifier && keys.zPressed) {
    if (keys.shiftHeld)
      Redo();
    else
      Undo();
  } else if (modifier && keys.yPressed) {
    Redo();
  }
}

// Call this before changing the document: the snapshot is what Undo goes back to.
void ComposerManager::PushUndo() {
  history.Push(doc);
}

void ComposerManager::Undo() {
  if (std::optional<Snapshot> s = history.Undo(doc)) ReplaceDocument(std::move(*s));
}

void ComposerManager::Redo() {
  if (std::optional<Snapshot> s = history.Redo(doc)) ReplaceDocument(std::move(*s));
}

// Shows a snapshot from the history. The palette and stacks are moved out first and go back
// through SetColors and SetStacks, so that the panels follow them; the grid editor is rebuilt
// last, when size and colours are in place. The level id is not part of a snapshot and stays as it
// is.
void ComposerManager::ReplaceDocument(Snapshot snapshot) {
  std::vector<PaletteColor> palette = std::move(snapshot.Palette);
  std::vector<AntStackEdit> stacks = std::move(snapshot.Stacks);
  doc = std::move(snapshot);
  WriteSizeFields();
  palettePanel.SetColors(std::move(palette));
  SetStacks(std::move(stacks));
  RebuildGridEditor();
}

void ComposerManager::WriteSizeFields() {
  rowsField = std::to_string(doc.Rows);
  colsField = std::to_string(doc.Cols);
}

void ComposerManager::RebuildGridEditor() {
  gridEditor.BuildGrid(doc.Rows, doc.Cols, doc.Grid);
}

void ComposerManager::RebuildEditors() {
  RebuildGridEditor();
  stackEditor.ResetSplitFields();
}

void ComposerManager::RefreshEditors() {
  gridEditor.RefreshAllCells();
  stackEditor.ResetSplitFields();
}

void ComposerManager::InitGrid(int rows, int cols) {
  cakeants::InitGrid(doc, rows, cols);
}

// Sizes out of range are clamped here, while OnApplyClicked refuses them. The one snapshot covers
// both the resize and the new cube size: 40 x 30 gives cubes of 8.
void ComposerManager::ApplyGridSize(int rows, int cols) {
  rows = std::clamp(rows, MIN_GRID_SIZE, MAX_COMPOSER_GRID_SIZE);
  cols = std::clamp(cols, MIN_GRID_SIZE, MAX_COMPOSER_GRID_SIZE);
  PushUndo();
  InitGrid(rows, cols);
  WriteSizeFields();
  doc.CubeSize = AutoCubeSize(rows, cols);
  RebuildGridEditor();
}

void ComposerManager::OnApplyClicked() {
  const std::optional<int> rows = ParseInteger<int>(rowsField);
  const std::optional<int> cols = ParseInteger<int>(colsField);
  // Text that isn't a number is left in the field without a message; a number out of range gets
  // one, and the fields return to the current size.
  if (!rows || !cols) return;
  auto inRange = [](int v) { return v >= MIN_GRID_SIZE && v <= MAX_COMPOSER_GRID_SIZE; };
  if (!inRange(*rows) || !inRange(*cols)) {
    ShowNotification("Grid size must be " + std::to_string(MIN_GRID_SIZE) + " to " +
                     std::to_string(MAX_COMPOSER_GRID_SIZE));
    WriteSizeFields();
    return;
  }
  ApplyGridSize(*rows, *cols);
}

// Sets the id, grid and layout numbers at once and keeps a copy of the level, from which
// DelayedBuildGrid takes the palette and stacks.
void ComposerManager::RestoreFromLevel(const LevelDef& level) {
  levelId = level.Id;
  doc.OffsetY = level.OffsetY;
  doc.CubeSize = level.CubeSize;
  doc.Gap = level.Gap;
  doc.Grid = level.Grid;
  doc.Rows = level.Rows();
  doc.Cols = level.Cols();
  restoredLevel = level;
}

// Makes the typed id the level's id. An unchanged one passes without a check; an invalid one is
// reported, the field goes back to the last good id and the result is false.
bool ComposerManager::CommitIdField() {
  if (idField == levelId) return true;
  if (!IsValidLevelId(idField)) {
    ShowNotification(
        IsTemporaryFileName(idField)
            ? "Invalid level id: it ends like a save's temporary file (\".tmp-1-2\")"
            : "Invalid level id: it names the file, so it cannot be empty, \".\", \"..\" or hold / or \\");
    idField = levelId;
    return false;
  }
  levelId = idField;
  return true;
}

LevelDef ComposerManager::BuildLevelDef() {
  // The result may be ignored: after a refused id, levelId still holds the previous one.
  CommitIdField();
  return cakeants::BuildLevelDef(doc, levelId);
}

void ComposerManager::OnPlay() {
  // Built first, because it commits the typed id, which both IsDirty and the kept session then
  // use.
  LevelDef level = BuildLevelDef();
  const bool unsaved = IsDirty();
  SendToPlay(ComposerBridge(), std::move(level), unsaved, SessionToKeep());
  if (hooks.LoadScene) hooks.LoadScene("Gameplay");
}

bool ComposerManager::OnSave() {
  if (!CommitIdField()) return false;
  ComposerBridgeState& bridge = ComposerBridge();
  const LevelFileSave result = SaveLevelFile(cakeants::BuildLevelDef(doc, levelId), bridge.SourceFilePath);
  ShowNotification(result.message);
  // After a failed save the document stays marked as changed and the file path as it was.
  if (!result.saved) return false;
  // A new level keeps its file from now on, even when the id changes.
  bridge.SourceFilePath = result.path;
  saved.MarkSaved(doc, levelId);
  return true;
}

void ComposerManager::OnBack() {
  if (IsDirty())
    AskBefore(Leave::Back);
  else
    LeaveNow(Leave::Back);
}

// True lets the window close now. False holds it open for the question, and a later answer closes
// it through the Quit hook.
bool ComposerManager::OnCloseRequested() {
  if (!IsDirty()) return true;
  AskBefore(Leave::Close);
  return false;
}

void ComposerManager::AskBefore(Leave leave) {
  pendingLeave = leave;
  UnsavedQuestion q;
  q.message = "\"" + levelId + "\" has changes that are not saved. Save them before " +
              (leave == Leave::Back ? "leaving the composer?" : "closing?");
  question = std::move(q);
}

void ComposerManager::AnswerQuestion(UnsavedAnswer answer) {
  if (!question) return;
  // Cleared before the save, so a save that fails returns to the composer with the question gone
  // and its message showing.
  question.reset();
  switch (answer) {
    case UnsavedAnswer::Cancel: return;
    case UnsavedAnswer::Save:
      // A failed save shows its reason and leaves nothing behind.
      if (!OnSave()) return;
      break;
    case UnsavedAnswer::Discard: break;
  }
  LeaveNow(pendingLeave);
}

void ComposerManager::LeaveNow(Leave leave) {
  if (leave == Leave::Close) {
    if (hooks.Quit) hooks.Quit();
    return;
  }
  const std::string& target = ComposerBridge().ReturnScene;
  // Without a scene to return to, the level list is opened.
  if (hooks.LoadScene) hooks.LoadScene(target.empty() ? std::string_view("LevelComposerLevels") : target);
}

KeptSession ComposerManager::SessionToKeep() const {
  return KeptSession{{}, doc, levelId, history, saved, palettePanel.SelectedIndex()};
}

// Continues the session kept when play began, if it belongs to the handed level. Its document,
// history and saved state are moved out, so a kept session can be resumed once. False leaves
// everything untouched.
bool ComposerManager::ResumeSession(const std::string& handedJson) {
  // Another document (a card's Edit, a new level) starts a session of its own.
  KeptSession* kept = FindKeptSession(ComposerBridge(), handedJson);
  if (!kept) return false;
  restoredLevel.reset();
  levelId = kept->levelId;
  idField = levelId;
  doc = std::move(kept->doc);
  std::vector<PaletteColor> palette = doc.Palette;
  palettePanel.SetColors(std::move(palette));
  palettePanel.Select(kept->selectedIndex);
  if (kept->selectedIndex < 0) palettePanel.SelectEraser();
  SetStacks(doc.Stacks);
  WriteSizeFields();
  // Put back after the panels are filled, so that the kept history and saved state stand whatever
  // those steps did.
  history = std::move(kept->history);
  saved = std::move(kept->saved);
  return true;
}

// Puts a generated picture into a square grid as one undo step. A smaller picture leaves empty
// cells to the right and below, a larger one is cut off, and the stacks are not changed.
void ComposerManager::ApplyGeneratedResult(int size, const cakeants::Grid& newGrid,
                                           const std::vector<PaletteColor>& palette,
                                           const std::string& prefix) {
  size = std::clamp(size, MIN_GRID_SIZE, MAX_COMPOSER_GRID_SIZE);
  PushUndo();
  cakeants::Grid grid(static_cast<std::size_t>(size),
                      std::vector<std::string>(static_cast<std::size_t>(size)));
  for (std::size_t r = 0; r < grid.size() && r < newGrid.size(); ++r)
    for (std::size_t c = 0; c < grid[r].size() && c < newGrid[r].size(); ++c) grid[r][c] = newGrid[r][c];
  doc.Grid = std::move(grid);
  doc.Rows = doc.Cols = size;
  WriteSizeFields();
  doc.CubeSize = AutoCubeSize(size, size);
  // A level that already has a file keeps its id; only one without a file gets a new id from the
  // prefix.
  if (ComposerBridge().SourceFilePath.empty()) {
    levelId = GenerateLevelId(prefix);
    idField = levelId;
  }
  palettePanel.SetColors(palette);
  RebuildEditors();
}

void ComposerManager::SetGridCell(int row, int col, const std::string& key) {
  if (row < 0 || col < 0 || row >= doc.Rows || col >= doc.Cols) return;
  // Only the first cell of a stroke takes a snapshot, so dragging over 12 cells is undone in one
  // step. Cells outside the grid are ignored before this and take none.
  if (!StrokeInProgress()) PushUndo();
  lastPaintRow = row;
  lastPaintCol = col;
  doc.Grid[static_cast<std::size_t>(row)][static_cast<std::size_t>(col)] = key;
}

void ComposerManager::WaterPresetBorder() {
  PushUndo();
  // The qualifier is needed: the member of the same name would otherwise hide the free function.
  // The other presets do the same.
  cakeants::WaterPresetBorder(doc.Grid, doc.Rows, doc.Cols);
  gridEditor.RefreshAllCells();
}

void ComposerManager::WaterPresetHLine() {
  PushUndo();
  cakeants::WaterPresetHLine(doc.Grid, doc.Rows, doc.Cols);
  gridEditor.RefreshAllCells();
}

void ComposerManager::WaterPresetVLine() {
  PushUndo();
  cakeants::WaterPresetVLine(doc.Grid, doc.Rows, doc.Cols);
  gridEditor.RefreshAllCells();
}

void ComposerManager::WaterPresetRiver() {
  PushUndo();
  cakeants::WaterPresetRiver(doc.Grid, doc.Rows, doc.Cols, Rng());
  gridEditor.RefreshAllCells();
}

void ComposerManager::WaterClearAll() {
  PushUndo();
  cakeants::WaterClearAll(doc.Grid);
  gridEditor.RefreshAllCells();
}

void ComposerManager::WaterSizeDown() {
  // Steps of 2 between 1 and 9 keep an odd size odd.
  WaterBrushSize = std::max(1, WaterBrushSize - 2);
}

void ComposerManager::WaterSizeUp() {
  WaterBrushSize = std::min(9, WaterBrushSize + 2);
}

void ComposerManager::SwitchTab(int tab) {
  activeTab = std::clamp(tab, static_cast<int>(TAB_STACKS), static_cast<int>(TAB_WATER));
}

// Does both steps of opening at once and then clears the history, so Undo can't lead back into the
// level that was open before.
void ComposerManager::OpenLevel(const LevelDef& level) {
  RestoreFromLevel(level);
  idField = levelId;
  DelayedBuildGrid();
  history.Clear();
}

// Replaces all stacks, and resets the split fields because they belong to the stacks that were
// there before.
void ComposerManager::SetStacks(std::vector<AntStackEdit> stacks) {
  doc.Stacks = std::move(stacks);
  EnsureMinimumStacks(doc.Stacks);
  stackEditor.ResetSplitFields();
}

// Runs the test on the calling thread. A background test is stopped first, so that its result
// doesn't replace this one later.
void ComposerManager::OnAutoTest() {
  autoTest.Stop();
  popup = RunAutoTest(doc.Grid, doc.Stacks);
}

// The old popup goes at once; the new one appears when Update finds the result.
void ComposerManager::StartAutoTest() {
  popup.reset();
  autoTest.Start(doc.Grid, doc.Stacks);
}

void ComposerManager::WaitAutoTest() {
  autoTest.Wait();
  if (std::optional<AutoTestResult> result = autoTest.TakeResult()) popup = std::move(*result);
}

void ComposerManager::OnAutoPlay() {
  if (!popup || !popup->Success || popup->AutoPlayPath.empty()) return;
  // A copy, because the path lives in the popup that the next line destroys.
  const std::vector<int> path = popup->AutoPlayPath;
  popup.reset();
  LevelDef level = BuildLevelDef();
  const bool unsaved = IsDirty();
  SendToPlay(ComposerBridge(), std::move(level), unsaved, SessionToKeep(), &path);
  if (hooks.LoadScene) hooks.LoadScene("Gameplay");
}

void ComposerManager::OnPaletteChanged() {
  paletteTabLabel = "Colors (" + std::to_string(doc.Palette.size()) + ")";
  gridEditor.RefreshAllCells();
}

// Empties the cells of the removed colour. It takes no snapshot, and boxes of that colour stay in
// the stacks.
void ComposerManager::OnColorRemoved(const std::string& key) {
  for (auto& row : doc.Grid)
    for (std::string& cell : row)
      if (cell == key) cell.clear();
  gridEditor.RefreshAllCells();
}

// Only the grid counts as use: a colour that appears just in the stacks is dropped from the
// palette.
void ComposerManager::RemoveUnusedColors() {
  std::unordered_set<std::string> used;
  for (const auto& row : doc.Grid)
    for (const std::string& cell : row)
      if (IsCubeCell(cell)) used.insert(cell);
  std::erase_if(doc.Palette, [&](const PaletteColor& pc) { return !used.contains(pc.Key); });
  OnPaletteChanged();
}

// The key that painting writes into a cell. Empty means erase, and it is also the answer when no
// colour is selected; on the Water tab the palette's selection has no say.
std::string ComposerManager::GetSelectedColorKey() const {
  if (activeTab == TAB_WATER) return WaterBrushActive ? std::string(WATER_KEY) : std::string();
  return palettePanel.GetSelectedKey().value_or(std::string());
}

Color ComposerManager::GetPaletteFillColor(const std::string& key) const {
  if (key == WATER_KEY) return WATER_COLOR;
  return palettePanel.GetFillColor(key);
}

void ComposerManager::ShowNotification(const std::string& message) {
  notification = message;
  notificationFade = NOTIFICATION_SECONDS;
}

const std::string& ComposerManager::NotificationText() const {
  // The result is a reference, so the empty text has to outlive the call.
  static const std::string none;
  return notification ? *notification : none;
}

float ComposerManager::NotificationOpacity() const {
  if (!notification) return 0.0f;
  // Full until the last half second, then down in a straight line: 0.25 seconds left gives 0.5.
  return notificationFade < 0.5f ? notificationFade * 2.0f : 1.0f;
}

// The id is compared along with the document, so a changed id alone counts as unsaved.
bool ComposerManager::IsDirty() const {
  return saved.IsDirty(doc, levelId);
}

std::string ComposerManager::TitleId() const {
  return IsDirty() ? levelId + " *" : levelId;
}

}  // namespace cakeants
