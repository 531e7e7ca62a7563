// The level composer's controller: owns the document and its undo and redo
// history, the editing state (level id, typed fields, tab, brush, stroke,
// notification), the grid, palette and stack editors, and the hand-off to
// play and to the level files. Plain C++: the ImGui screen is a thin view
// over it, and tests drive it without a window.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "composer/AntStackEditor.h"
#include "composer/AutoTestWorker.h"
#include "composer/BoardTools.h"
#include "composer/ComposerChecks.h"
#include "composer/ComposerDocument.h"
#include "composer/GeneratePanel.h"
#include "composer/GridEditor.h"
#include "composer/KeptSession.h"
#include "composer/PalettePanel.h"
#include "composer/SavedMark.h"
#include "composer/StackActions.h"
#include "composer/UndoHistory.h"
#include "composer/UnsavedQuestion.h"
#include "core/Color.h"
#include "generators/GeometricGenerator.h"
#include "model/LevelDef.h"

namespace cakeants {

class Random;

// Keys the composer reacts to in one frame (already filtered: nothing while a
// text field has the keyboard).
struct ComposerKeys {
  bool zPressed = false;
  bool yPressed = false;
  bool controlHeld = false;  // left or right Control
  bool commandHeld = false;  // left or right Command / GUI
  bool shiftHeld = false;
  bool sPressed = false;    // with Control or Command: save
  bool fitPressed = false;  // F: the whole board in view
  // With Control or Command: copy, cut, paste, select all.
  bool cPressed = false;
  bool xPressed = false;
  bool vPressed = false;
  bool aPressed = false;
  bool deletePressed = false;       // Delete or Backspace: the selection's cells emptied
  bool escapePressed = false;       // drops a paste, a shape or the selection
  std::optional<DrawTool> toolKey;  // a tool's letter (B, G, U, L, I, M)
  GridCellPos pointerCell;          // where a paste appears
  bool primaryReleased = false;     // the primary pointer button came up
};

struct ComposerHooks {
  // Loads a scene by name (Play, Back).
  std::function<void(std::string_view)> LoadScene;
  // The shared generator of the random actions; EngineRandom() when null.
  Random* random = nullptr;
  // Ends the application (the window's close button, once answered).
  std::function<void()> Quit;
};

enum ComposerTab { TAB_STACKS = 0, TAB_COLORS = 1, TAB_GENERATE = 2, TAB_WATER = 3 };

class ComposerManager {
 public:
  static constexpr int MAX_UNDO = UndoHistory::MAX_UNDO;
  static constexpr float NOTIFICATION_SECONDS = 2.5f;
  static constexpr Color WATER_COLOR{0.2f, 0.5f, 0.9f, 1.0f};

  explicit ComposerManager(ComposerHooks hooks = {});

  // Scene start: a fresh 21 x 21 document, or the one handed over in
  // ComposerBridge().SavedComposerJson (which is cleared). The screen then
  // calls DelayedBuildGrid once the grid panel has its size.
  void Start();
  void DelayedBuildGrid();
  // Shortcuts, end of stroke, notification fade.
  void Update(float deltaTime, const ComposerKeys& keys);

  // Document and history.
  void PushUndo();
  void RequestUndo() { PushUndo(); }
  void Undo();
  void Redo();
  int UndoCount() const { return history.UndoCount(); }
  int RedoCount() const { return history.RedoCount(); }
  void InitGrid(int rows, int cols);
  void ApplyGridSize(int rows, int cols);
  // "Apply": sizes from the R and C fields; nothing when either is not an
  // integer, refused with a notification outside 1 ... 200.
  void OnApplyClicked();
  void RestoreFromLevel(const LevelDef& level);
  LevelDef BuildLevelDef();
  static std::string GenerateLevelId(std::string_view prefix) { return cakeants::GenerateLevelId(prefix); }
  void OnPlay();
  // True when the level was written; a failed write shows the reason.
  bool OnSave();
  // Back, and the window's close button: with unsaved changes they ask
  // first ("Save", "Discard", "Cancel"). OnCloseRequested is true when the
  // window may close at once.
  void OnBack();
  bool OnCloseRequested();
  const std::optional<UnsavedQuestion>& Question() const { return question; }
  // Save leaves only when the level was written; Cancel stays.
  void AnswerQuestion(UnsavedAnswer answer);
  void ApplyGeneratedResult(int size, const Grid& newGrid, const std::vector<PaletteColor>& palette,
                            const std::string& prefix);
  void ApplyMandalaResult(int size, const Grid& newGrid, const std::vector<PaletteColor>& palette) {
    ApplyGeneratedResult(size, newGrid, palette, "mandala");
  }

  // The typed fields of the top bar. The ID field takes effect when editing
  // ends (CommitIdField); an id that cannot be a file name is refused.
  std::string idField;
  std::string rowsField;
  std::string colsField;
  std::string frameSizeField = "2";
  bool CommitIdField();

  // Painting and water.
  void SetGridCell(int row, int col, const std::string& key);
  void EndStroke() {
    lastPaintRow = lastPaintCol = -1;
    gridEditor.EndStroke();
  }
  bool StrokeInProgress() const { return lastPaintRow != -1 || lastPaintCol != -1; }
  void WaterPresetBorder();
  void WaterPresetHLine();
  void WaterPresetVLine();
  void WaterPresetRiver();
  void WaterClearAll();
  void SetWaterBrushActive(bool on) { WaterBrushActive = on; }
  void WaterSizeDown();
  void WaterSizeUp();
  bool WaterBrushActive = true;
  int WaterBrushSize = 3;
  bool UseNewColor = false;

  // Tabs.
  void SwitchTab(int tab);
  int ActiveTab() const { return activeTab; }
  const std::string& PaletteTabLabel() const { return paletteTabLabel; }

  // The stack editor: its typed values, and its buttons (each one undo step).
  AntStackEditor& GetStackEditor() { return stackEditor; }
  StackActions& GetStackActions() { return stackActions; }
  // Adopts the stacks (at least two) and resets the split fields.
  void SetStacks(std::vector<AntStackEdit> stacks);

  // Auto Test and its popup; Auto Play hands the level and the found taps to
  // the play scene, which comes back here when it is done.
  // OnAutoTest runs the check here and now (the command line); the screen
  // starts it on a worker instead, and Update hands the popup over once the
  // result is in. A run still going is cancelled by a new one or by closing.
  void OnAutoTest();
  void StartAutoTest();
  bool AutoTestRunning() const { return autoTest.Running(); }
  // Blocks until a started Auto Test has ended and hands its popup over (for tests).
  void WaitAutoTest();
  const std::optional<AutoTestResult>& Popup() const { return popup; }
  void ClosePopup() {
    autoTest.Stop();
    popup.reset();
  }
  void OnAutoPlay();

  // Opens a level as the screen does at start (without the hand-off record):
  // document, palette and stacks from the level, a fresh history.
  void OpenLevel(const LevelDef& level);

  // Palette side.
  void OnPaletteChanged();
  void OnColorRemoved(const std::string& key);
  // Removes every palette entry whose key no cube cell uses; no snapshot.
  void RemoveUnusedColors();

  // Picture tools of the footer (bodies in ComposerPictureTools.cpp). Each
  // takes a snapshot before it changes the document; Center takes none when
  // the picture is already centred, Outline none when there is nothing to outline.
  // With "New Color" on, the key is a new palette colour made before the
  // snapshot; otherwise the palette's selected key (nothing for the eraser).
  std::string GetOrCreateColorKey();
  void CenterObject();
  void FillBackground();
  void AddOutlineToObject();
  void AddFrame();  // width from frameSizeField
  void MergeSimilarColors();
  void FillEmptyCells(int symmetryOrder);
  void FillEmptyCellsGeo(GeoPattern pattern, std::int64_t seed);
  void FillEmptyCellsTribal(std::int64_t seed);
  void FillEmptyCellsPattern(std::string_view type, std::int64_t seed);

  // Accessors.
  int GetGridRows() const { return doc.Rows; }
  int GetGridCols() const { return doc.Cols; }
  Grid& GetGrid() { return doc.Grid; }
  std::vector<PaletteColor>& GetPaletteColors() { return doc.Palette; }
  std::vector<AntStackEdit>& GetStacks() { return doc.Stacks; }
  // "WATER" or "" (the water eraser) on the Water tab; the selected palette
  // key elsewhere, "" when the eraser or nothing is selected.
  std::string GetSelectedColorKey() const;
  Color GetPaletteFillColor(const std::string& key) const;
  ComposerDocument& Document() { return doc; }
  const ComposerDocument& Document() const { return doc; }
  const std::string& LevelId() const { return levelId; }
  GridEditor& GetGridEditor() { return gridEditor; }
  BoardTools& GetBoardTools() { return boardTools; }
  PalettePanel& GetPalettePanel() { return palettePanel; }
  // The Generate tab's values; the fill buttons read its symmetry and seed.
  GeneratePanel& GetGeneratePanel() { return generatePanel; }
  Random& Rng();

  // The transient message at the bottom of the screen.
  void ShowNotification(const std::string& message);
  bool NotificationVisible() const { return notification.has_value(); }
  const std::string& NotificationText() const;
  float NotificationOpacity() const;

  // True while the document or id differ from what was last saved or opened.
  bool IsDirty() const;
  // The id with "*" after it while there are unsaved changes.
  std::string TitleId() const;

 private:
  void ReplaceDocument(Snapshot snapshot);
  void WriteSizeFields();
  void RebuildGridEditor();
  // The grid rebuilt (or recoloured) and the stack widgets with it: the split
  // fields back to no filter and 50 %.
  void RebuildEditors();
  void RefreshEditors();
  // The fillers' common start: snapshot, a new colour with "New Color" on;
  // false when the palette is empty.
  bool BeginFill();

  void RunShortcuts(const ComposerKeys& keys, bool modifier);
  enum class Leave { Back, Close };
  void LeaveNow(Leave leave);
  void AskBefore(Leave leave);
  // The editing session for the hand-off record while play runs the
  // document, and taking it back when the same document returns.
  KeptSession SessionToKeep() const;
  bool ResumeSession(const std::string& handedJson);

  ComposerHooks hooks;
  ComposerDocument doc;
  std::string levelId = "custom";
  UndoHistory history;
  int lastPaintRow = -1;
  int lastPaintCol = -1;
  std::optional<LevelDef> restoredLevel;
  int activeTab = TAB_STACKS;
  std::string paletteTabLabel = "Colors (0)";
  std::optional<std::string> notification;
  float notificationFade = 0.0f;
  GridEditor gridEditor;
  PalettePanel palettePanel;
  BoardTools boardTools;
  AntStackEditor stackEditor;
  StackActions stackActions;
  std::optional<AutoTestResult> popup;
  AutoTestWorker autoTest;
  GeneratePanel generatePanel;
  // What the last save (or the opening) left on disk, for the unsaved marker.
  SavedMark saved;
  std::optional<UnsavedQuestion> question;
  Leave pendingLeave = Leave::Back;
};

}  // namespace cakeants
