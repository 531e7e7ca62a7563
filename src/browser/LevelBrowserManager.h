// The scene "LevelComposerLevels": the level makers' browser of the level
// folders. It owns the browser model (folder, names, sequence being edited),
// the cards with their level and preview (read once when the card grid is
// rebuilt, never per frame), the batch test and every action of the screen.
// LevelBrowserView draws it with ImGui and calls the actions; tests call them
// directly.
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "browser/BatchTest.h"
#include "browser/LevelBrowserModel.h"
#include "composer/UnsavedQuestion.h"
#include "core/Scene.h"
#include "levels/LevelPreview.h"
#include "model/LevelDef.h"

namespace cakeants {

class LevelBrowserView;

// What a card shows of its file, read once per name while the scene lives
// (a copy or a move reads again only what changed).
struct BrowserCardData {
  std::optional<LevelDef> level;  // none when the file cannot be read
  std::string info;               // "" without a level
  std::optional<PreviewImage> preview;
};

// One card of the grid, in card order; rebuilt with every sequence edit.
struct BrowserCard {
  std::string name;
  std::string title;  // "3. heart" or "heart"
  std::shared_ptr<const BrowserCardData> data;
};

class LevelBrowserManager : public Scene {
 public:
  static constexpr const char* SCENE_NAME = "LevelComposerLevels";

  struct Options {
    bool autoTestAll = false;  // press "Auto Test All" once the screen is built
  };

  LevelBrowserManager(AppContext& context, Options options);
  ~LevelBrowserManager() override;

  void Start() override;
  void Update() override;
  void OnUnload() override;
  // With unsaved sequence edits the window asks before it closes.
  bool OnCloseRequested() override;

  // Actions of the screen.
  // A folder tab: reloads the scene; asks first when that would drop
  // sequence edits that are not saved.
  void ShowFolder(const std::string& folder);
  void NewLevel();
  void PlayCard(int card);
  void EditCard(int card);
  void CopyCard(int card);
  void MoveCard(int card, const std::string& toFolder);
  void AddToSequence(const std::string& name);
  void RemoveFromSequence(const std::string& name);
  void DropSequenceRow(const std::string& name, float localY);
  // "Save Sequence": clipboard, the shipped sequence file, "Saved!" for 1 s.
  // False when the file could not be written.
  bool SaveSequence();
  // The sequence differs from the one last saved or opened.
  bool SequenceUnsaved() const;
  const std::optional<UnsavedQuestion>& Question() const { return question; }
  // Save goes on only when the sequence was written; Cancel stays.
  void AnswerQuestion(UnsavedAnswer answer);
  void StartBatchTest();
  void CloseBatchTest();
  // One frame of a running "Auto Test All" (Update calls it).
  void StepBatchTest();
  void RunCardAction(int card, CardAction action);

  const LevelBrowserModel& Model() const { return model; }
  const std::vector<BrowserCard>& Cards() const { return cards; }
  const BatchTest* Batch() const { return batch ? &*batch : nullptr; }
  // The colour-matcher's band of a card from the last "Auto Test All" of
  // this folder ("easy 84 %"), "" when it has none.
  std::string BandOf(const std::string& name) const;
  // The label of the save button: "Save Sequence", or "Saved!" for a second.
  std::string SaveLabel() const;
  // The last failure of a file operation, shown in the top bar; "" none.
  const std::string& Message() const { return message; }
  const std::string& LastClipboardText() const { return clipboard; }

  void RebuildCardGrid();

 private:
  void Fail(const std::string& text);
  void LoadFolder(const std::string& folder);
  // Play, Edit and New leave the browser for a while: its unsaved sequence
  // edits wait in the hand-off record until it starts again.
  void KeepSequenceEdits();
  std::string LevelRoot() const;

  std::shared_ptr<const BrowserCardData> CardData(const std::string& name);

  Options options;
  LevelBrowserModel model;
  std::unordered_map<std::string, std::shared_ptr<const BrowserCardData>> cardCache;
  std::vector<BrowserCard> cards;
  std::optional<BatchTest> batch;
  std::map<std::string, std::string> bands;  // card name -> band, kept after the popup closes
  std::unique_ptr<LevelBrowserView> view;
  std::string message;
  std::string clipboard;
  std::vector<std::string> savedSequence;
  std::optional<UnsavedQuestion> question;
  std::optional<std::string> pendingFolder;  // none: the window is closing
  double savedFlashUntil = -1.0;
  bool autoTestPending = false;
};

}  // namespace cakeants
