// The scene "LevelComposerLevels": the level makers' browser of the level
// folders. It owns the browser model (folder, names, sequence being edited),
// the cards, the batch test and every action of the screen. Opening a folder
// lists its names only; the level and preview of the cards on screen and a
// few rows around them are read by a BrowserCardLoader worker and kept in a
// bounded cache (the cards farthest from the screen leave it first).
// LevelBrowserView draws it with ImGui, tells it which cards are on screen and
// calls the actions; tests call them directly.
#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "browser/BatchTest.h"
#include "browser/BrowserCardLoader.h"
#include "browser/LevelBrowserModel.h"
#include "composer/UnsavedQuestion.h"
#include "core/Scene.h"
#include "model/LevelDef.h"

namespace cakeants {

class LevelBrowserView;

// One card of the grid, in card order; rebuilt with every sequence edit.
struct BrowserCard {
  std::string name;
  std::string title;  // "3. heart" or "heart"
  // Null until the worker has read the file, and again once the card is far
  // from the screen.
  std::shared_ptr<const BrowserCardData> data;
};

class LevelBrowserManager : public Scene {
 public:
  static constexpr const char* SCENE_NAME = "LevelComposerLevels";

  struct Options {
    bool autoTestAll = false;  // press "Auto Test All" once the screen is built
    // How many files' cards stay read at most (a name listed twice counts once).
    int cardCacheLimit = 90;
  };
  // Cards read beyond each end of the ones on screen.
  static constexpr int CARD_MARGIN = 10;
  // The cards taken to be on screen until the view says which are.
  static constexpr int FIRST_SCREEN_CARDS = 15;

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
  // Blocks until the batch test's bands asked for so far are on the cards.
  void WaitForBatchBands();
  // The colour-matcher's band of a card from the last "Auto Test All" of
  // this folder ("easy 84 %"), "" when it has none.
  std::string BandOf(const std::string& name) const;
  // The label of the save button: "Save Sequence", or "Saved!" for a second.
  std::string SaveLabel() const;
  // The last failure of a file operation, shown in the top bar; "" none.
  const std::string& Message() const { return message; }
  const std::string& LastClipboardText() const { return clipboard; }

  void RebuildCardGrid();
  // Cards first to last (card indices) are on screen: they and CARD_MARGIN
  // cards either side are read, those on screen first. The view calls it
  // every frame; it asks the worker again only when the range changed.
  void ShowCards(int first, int last);
  // Blocks until the worker has read every card asked for and puts them on
  // the cards (tests and benchmarks; the screen takes them once a frame).
  void WaitForCards();

 private:
  void Fail(const std::string& text);
  void LoadFolder(const std::string& folder);
  // Play, Edit and New leave the browser for a while: its unsaved sequence
  // edits wait in the hand-off record until it starts again.
  void KeepSequenceEdits();
  std::string LevelRoot() const;

  // The card's level: the one read, or else read from its file now.
  std::optional<LevelDef> LevelOf(int card) const;
  std::filesystem::path FileOf(const std::string& name) const;
  void RequestCards();
  void TakeCards();
  void EvictFarCards();

  struct CachedCard {
    std::filesystem::file_time_type time{};
    std::shared_ptr<const BrowserCardData> data;
  };

  Options options;
  LevelBrowserModel model;
  std::filesystem::path folderDir;  // where the shown folder's files are read
  std::unique_ptr<BrowserCardLoader> loader;
  std::unordered_map<std::string, CachedCard> cardCache;  // by name in the shown folder
  int shownFirst = 0;
  int shownLast = FIRST_SCREEN_CARDS - 1;
  // The card range asked for last; an empty range after a rebuild, so the
  // cards are checked again against their files.
  int askedLo = 0;
  int askedHi = -1;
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
