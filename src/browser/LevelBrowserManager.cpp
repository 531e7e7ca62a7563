/*
 * Runs the level browser screen: it opens a folder as a grid of cards, loads their contents around
 * the visible range, and carries out card actions, sequence edits and the batch test. Start builds
 * the model before the loader and the grid; after that each Update collects loaded cards, steps
 * the batch test and draws. Card contents live in a cache keyed by level name and are shared with
 * the cards, so a rebuilt grid keeps what was read. Other scenes get their level, return scene and
 * unsaved sequence through ComposerBridge, because this object doesn't carry over to the next
 * scene.
 */
#include "browser/LevelBrowserManager.h"

#include <algorithm>
#include <climits>
#include <filesystem>
#include <unordered_set>

#include "browser/LevelBrowserView.h"
#include "core/Clock.h"
#include "core/ImmediateUi.h"
#include "core/Log.h"
#include "core/SceneManager.h"
#include "levels/LevelFileStore.h"
#include "levels/LevelFolderOps.h"
#include "levels/LevelJsonSerializer.h"
#include "levels/LevelSequenceFile.h"
#include "model/ComposerBridge.h"
#include "process/VarnetConfig.h"

namespace cakeants {
namespace {

constexpr double SAVED_FLASH_SECONDS = 1.0;

}  // namespace

LevelBrowserManager::LevelBrowserManager(AppContext& context, Options opts)
    : Scene(context), options(opts), view(std::make_unique<LevelBrowserView>(*this)) {}

LevelBrowserManager::~LevelBrowserManager() = default;

std::string LevelBrowserManager::LevelRoot() const {
  return (LevelFileStore::Paths().DataDir / "Resources").string();
}

void LevelBrowserManager::Start() {
  if (ctx.ui) ctx.ui->SetActive(true);
  const std::string folder =
      ComposerBridge().BrowseFolder.empty() ? LEVELS_FOLDER : ComposerBridge().BrowseFolder;
  model = LevelBrowserModel::Open(folder, LevelFileStore::ListResourceLevels(folder),
                                  VarnetConfig::remoteConfig.levelSequence);
  const std::filesystem::path root = LevelFileStore::ReadRoot();
  // Without a read root or with an unsafe folder name, folderDir stays empty; FileOf then gives
  // empty paths and the cards show no level.
  if (!root.empty() && LevelFileStore::IsSafeName(model.currentFolder))
    folderDir = root / model.currentFolder;
  // Needs the opened model for the card size. A card of 200 x 250 gets a preview of 192 x 184.
  loader = std::make_unique<BrowserCardLoader>(static_cast<int>(model.CardW() - 8.0f),
                                               static_cast<int>(model.CardH() - 52.0f - 14.0f));
  // Taken before the kept edits are put back, so those edits still count as unsaved.
  savedSequence = model.sequence;
  // Edits left unsaved when a card was played or edited come back with it.
  if (ComposerBridge().UnsavedSequence && model.isLevelsFolder)
    model.sequence = *ComposerBridge().UnsavedSequence;
  ComposerBridge().UnsavedSequence.reset();
  RebuildCardGrid();
  autoTestPending = options.autoTestAll;
}

void LevelBrowserManager::OnUnload() {
  if (ctx.ui) ctx.ui->SetActive(false);
}

void LevelBrowserManager::Update() {
  // Before drawing, so cards that have arrived show in this same frame.
  TakeCards();
  if (autoTestPending) {
    autoTestPending = false;
    StartBatchTest();
  }
  StepBatchTest();
  view->Draw(ctx);
}

std::filesystem::path LevelBrowserManager::FileOf(const std::string& name) const {
  if (folderDir.empty() || !LevelFileStore::IsSafeName(name)) return {};
  return folderDir / (name + ".json");
}

std::optional<LevelDef> LevelBrowserManager::LevelOf(int i) const {
  const BrowserCard& card = cards[static_cast<std::size_t>(i)];
  // Data without a level means the file was read and failed; it isn't tried again here.
  if (card.data) return card.data->level;
  // Not read yet: a click reads this one file.
  return BrowserCardLoader::ReadLevel(FileOf(card.name));
}

void LevelBrowserManager::RebuildCardGrid() {
  std::vector<BrowserCard> fresh;
  for (const std::string& name : model.CardOrder()) {
    BrowserCard card;
    card.name = name;
    card.title = model.NumberedName(name);
    if (const auto it = cardCache.find(name); it != cardCache.end()) card.data = it->second.data;
    fresh.push_back(std::move(card));
  }
  cards = std::move(fresh);
  // Card positions moved: every card near the screen is checked again.
  askedLo = 0;
  askedHi = -1;
  RequestCards();
}

void LevelBrowserManager::ShowCards(int first, int last) {
  // An unchanged range must not reach the loader again: each request replaces the ones still
  // waiting.
  if (first == shownFirst && last == shownLast) return;
  shownFirst = first;
  shownLast = last;
  RequestCards();
}

// Asks the loader for the visible cards and a margin on both sides, nearest first. With cards 10
// to 14 visible and a margin of 3, the order is 10 to 14, then 15, 9, 16, 8, 17, 7.
void LevelBrowserManager::RequestCards() {
  if (!loader) return;
  const int count = static_cast<int>(cards.size());
  if (count == 0) {
    askedLo = 0;
    askedHi = -1;
    // An empty request drops what was still waiting for the old grid.
    loader->Request({});
    return;
  }
  // The shown range can be left over from a longer list: 30 to 40 with 20 cards becomes 19 to 19.
  const int first = std::clamp(shownFirst, 0, count - 1);
  const int last = std::clamp(shownLast, first, count - 1);
  const int lo = std::max(0, first - CARD_MARGIN);
  const int hi = std::min(count - 1, last + CARD_MARGIN);
  // The cards on screen, then outwards a card at a time below and above.
  std::vector<int> order;
  for (int i = first; i <= last; ++i) order.push_back(i);
  for (int d = 1; d <= CARD_MARGIN; ++d) {
    if (last + d <= hi) order.push_back(last + d);
    if (first - d >= lo) order.push_back(first - d);
  }
  std::vector<CardRequest> wanted;
  std::unordered_set<std::string> seen;
  for (const int i : order) {
    const std::string& name = cards[static_cast<std::size_t>(i)].name;
    // A name may stand on several cards; the one nearest the screen asks for all of them.
    if (!seen.insert(name).second) continue;
    const auto it = cardCache.find(name);
    const bool cached = it != cardCache.end();
    // A card read before is checked against its file when it comes near the
    // screen again.
    if (cached && i >= askedLo && i <= askedHi) continue;
    CardRequest request;
    request.name = name;
    request.file = FileOf(name);
    // Lets the loader answer without data when the file is unchanged.
    if (cached) request.shownTime = it->second.time;
    wanted.push_back(std::move(request));
  }
  askedLo = lo;
  askedHi = hi;
  loader->Request(std::move(wanted));
  EvictFarCards();
}

void LevelBrowserManager::TakeCards() {
  if (!loader) return;
  std::vector<CardAnswer> answers = loader->TakeAnswers();
  if (answers.empty()) return;
  for (CardAnswer& answer : answers) {
    // An answer without data means the cached copy still holds. If that entry was evicted in the
    // meantime, the answer is ignored and the card stays unread until asked for again.
    if (answer.data)
      cardCache[answer.name] = CachedCard{answer.time, std::move(answer.data)};
    else if (const auto it = cardCache.find(answer.name); it != cardCache.end())
      it->second.time = answer.time;
  }
  for (BrowserCard& card : cards)
    if (const auto it = cardCache.find(card.name); it != cardCache.end()) card.data = it->second.data;
  EvictFarCards();
}

void LevelBrowserManager::EvictFarCards() {
  const std::size_t limit = static_cast<std::size_t>(std::max(1, options.cardCacheLimit));
  if (cardCache.size() <= limit) return;
  // How far each name's nearest card is from the cards asked for.
  std::unordered_map<std::string, int> distance;
  for (int i = 0; i < static_cast<int>(cards.size()); ++i) {
    // With cards 7 to 17 asked for, card 3 is 4 away, card 20 is 3 away, and those inside are 0.
    const int d = i < askedLo ? askedLo - i : i > askedHi ? i - askedHi : 0;
    const auto [it, added] = distance.emplace(cards[static_cast<std::size_t>(i)].name, d);
    if (!added) it->second = std::min(it->second, d);
  }
  std::vector<std::pair<int, std::string>> far;
  for (const auto& [name, cached] : cardCache) {
    const auto it = distance.find(name);
    // Names no longer on a card count as farthest and go first.
    far.emplace_back(it == distance.end() ? INT_MAX : it->second, name);
  }
  std::sort(far.begin(), far.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
  // After the sort the farthest come first, so with 12 cached and a limit of 10 the first two are
  // dropped.
  far.resize(cardCache.size() - limit);
  std::unordered_set<std::string> evicted;
  for (const auto& [d, name] : far) {
    cardCache.erase(name);
    evicted.insert(name);
  }
  // The cards share ownership of the data, so the memory is freed only when they let go too.
  for (BrowserCard& card : cards)
    if (evicted.count(card.name)) card.data.reset();
}

void LevelBrowserManager::WaitForCards() {
  if (!loader) return;
  loader->WaitIdle();
  // The loader being idle only means the answers are ready; this puts them on the cards.
  TakeCards();
}

void LevelBrowserManager::Fail(const std::string& text) {
  message = text;
  Log::Warning(text);
}

void LevelBrowserManager::ShowFolder(const std::string& folder) {
  if (folder == model.currentFolder) return;
  if (!SequenceUnsaved()) {
    LoadFolder(folder);
    return;
  }
  // Remembered for AnswerQuestion, which shows this folder once the question is settled.
  pendingFolder = folder;
  question = UnsavedQuestion{"Unsaved sequence",
                             "The level sequence has changes that are not saved. Save them before "
                             "showing \"" +
                                 folder + "\"?"};
}

void LevelBrowserManager::LoadFolder(const std::string& folder) {
  // The scene is loaded afresh, and Start reads the folder to open from here.
  ComposerBridge().BrowseFolder = folder;
  if (ctx.scenes) ctx.scenes->LoadScene(SCENE_NAME);
}

void LevelBrowserManager::KeepSequenceEdits() {
  if (SequenceUnsaved()) ComposerBridge().UnsavedSequence = model.sequence;
}

bool LevelBrowserManager::OnCloseRequested() {
  if (!SequenceUnsaved()) return true;
  // No pending folder tells AnswerQuestion that the question was about quitting.
  pendingFolder.reset();
  question = UnsavedQuestion{"Unsaved sequence",
                             "The level sequence has changes that are not saved. Save them before closing?"};
  return false;
}

bool LevelBrowserManager::SequenceUnsaved() const {
  // Only the levels folder can hold unsaved sequence edits.
  return model.isLevelsFolder && model.sequence != savedSequence;
}

void LevelBrowserManager::AnswerQuestion(UnsavedAnswer answer) {
  if (!question) return;
  question.reset();
  if (answer == UnsavedAnswer::Cancel) return;
  // A failed save stays on this screen with the edits intact. Choosing neither Save nor Cancel
  // goes on without keeping the edits.
  if (answer == UnsavedAnswer::Save && !SaveSequence()) return;
  if (pendingFolder)
    LoadFolder(*pendingFolder);
  else
    ctx.RequestQuit();
}

void LevelBrowserManager::NewLevel() {
  ComposerBridgeState& bridge = ComposerBridge();
  // Whatever an earlier play or edit left in the bridge is cleared, so the composer doesn't
  // receive that level or its file path.
  bridge.CustomLevel.reset();
  bridge.SourceFilePath.clear();
  bridge.SavedComposerJson.clear();
  bridge.CameFromComposer = false;
  bridge.ReturnScene = SCENE_NAME;
  KeepSequenceEdits();
  if (ctx.scenes) ctx.scenes->LoadScene("LevelComposer");
}

void LevelBrowserManager::PlayCard(int i) {
  if (i < 0 || i >= static_cast<int>(cards.size())) return;
  std::optional<LevelDef> level = LevelOf(i);
  if (!level) return;
  ComposerBridgeState& bridge = ComposerBridge();
  bridge.CustomLevel = std::move(level);
  bridge.CameFromComposer = true;
  bridge.ReturnScene = SCENE_NAME;
  // Must come before the scene change, which would otherwise lose the edited sequence.
  KeepSequenceEdits();
  if (ctx.scenes) ctx.scenes->LoadScene("Gameplay");
}

void LevelBrowserManager::EditCard(int i) {
  if (i < 0 || i >= static_cast<int>(cards.size())) return;
  std::optional<LevelDef> level = LevelOf(i);
  if (!level) return;
  const BrowserCard& card = cards[static_cast<std::size_t>(i)];
  ComposerBridgeState& bridge = ComposerBridge();
  // Serialized before the level is moved into the bridge on the next line.
  bridge.SavedComposerJson = LevelJsonSerializer::Serialize(*level);
  bridge.CustomLevel = std::move(level);
  bridge.CameFromComposer = false;
  bridge.SourceFilePath = LevelFileStore::GetResourceFilePath(model.currentFolder, card.name);
  bridge.ReturnScene = SCENE_NAME;
  KeepSequenceEdits();
  if (ctx.scenes) ctx.scenes->LoadScene("LevelComposer");
}

void LevelBrowserManager::CopyCard(int i) {
  if (i < 0 || i >= static_cast<int>(cards.size())) return;
  const std::optional<LevelDef> level = LevelOf(i);
  if (!level) return;
  const BrowserCard& card = cards[static_cast<std::size_t>(i)];
  std::string newName;
  std::string error;
  if (!LevelFolderOps::CopyLevel(LevelRoot(), card.name, LevelJsonSerializer::Serialize(*level), &newName,
                                 &error)) {
    Fail(error);
    return;
  }
  message.clear();
  // An entry under this name would belong to an earlier file, so the copy has to be read afresh.
  cardCache.erase(newName);
  model.AddName(newName);
  RebuildCardGrid();
}

void LevelBrowserManager::MoveCard(int i, const std::string& toFolder) {
  if (i < 0 || i >= static_cast<int>(cards.size())) return;
  // A copy, because RebuildCardGrid replaces the cards the name came from.
  const std::string name = cards[static_cast<std::size_t>(i)].name;
  std::string error;
  if (!LevelFolderOps::MoveToFolder(LevelRoot(), model.currentFolder, name, toFolder, &error)) {
    Fail(error);
    return;
  }
  message.clear();
  model.ForgetName(name);
  cardCache.erase(name);
  // Moves to other folders leave the sequence as it is. The removal is an edit like any other and
  // stays unsaved until SaveSequence.
  if (model.isLevelsFolder && toFolder == DELETED_FOLDER) model.RemoveFromSequence(name);
  RebuildCardGrid();
}

void LevelBrowserManager::AddToSequence(const std::string& name) {
  const std::string reason = LevelSequenceFile::RejectName(name);
  if (!reason.empty()) {
    Fail(name + ": " + reason);
    return;
  }
  if (model.AddToSequence(name)) RebuildCardGrid();
}

void LevelBrowserManager::RemoveFromSequence(const std::string& name) {
  if (model.RemoveFromSequence(name)) RebuildCardGrid();
}

void LevelBrowserManager::DropSequenceRow(const std::string& name, float localY) {
  if (model.OnSeqRowDropped(name, localY)) RebuildCardGrid();
}

bool LevelBrowserManager::SaveSequence() {
  const std::string text = model.SequenceText();
  // Copied before writing, so the text is still at hand when the write fails.
  clipboard = text;
  view->CopyToClipboard(text);
  // The data folder of the level tree, which holds the shipped sequence too.
  const std::string path = LevelSequenceFile::PathIn(LevelFileStore::Paths().DataDir.string());
  std::string error;
  switch (LevelSequenceFile::Update(path, text, &error)) {
    case LevelSequenceFile::WriteResult::Written:
      VarnetConfig::remoteConfig.levelSequence = text;
      Log::Info("Level sequence saved to " + path);
      message.clear();
      break;
    // A file that already holds this text counts as saved. The running configuration is updated as
    // well, since Start opens the model from it.
    case LevelSequenceFile::WriteResult::Unchanged: VarnetConfig::remoteConfig.levelSequence = text; break;
    case LevelSequenceFile::WriteResult::Failed:
      Fail(error + " (the sequence is on the clipboard)");
      return false;
  }
  // Reached only after success; from here the current sequence no longer counts as unsaved.
  savedSequence = model.sequence;
  savedFlashUntil = (ctx.clock ? ctx.clock->RealTime() : 0.0) + SAVED_FLASH_SECONDS;
  return true;
}

std::string LevelBrowserManager::SaveLabel() const {
  const double now = ctx.clock ? ctx.clock->RealTime() : 0.0;
  // A negative end time means no flash is due.
  return savedFlashUntil >= 0.0 && now < savedFlashUntil ? "Saved!" : "Save Sequence";
}

void LevelBrowserManager::StepBatchTest() {
  if (batch) batch->Step();
}

void LevelBrowserManager::WaitForBatchBands() {
  if (batch) batch->WaitForBands();
}

std::string LevelBrowserManager::BandOf(const std::string& name) const {
  const auto it = bands.find(name);
  return it == bands.end() ? std::string() : it->second;
}

void LevelBrowserManager::StartBatchTest() {
  std::vector<std::string> names = model.CardOrder();
  if (names.empty()) return;
  bands.clear();
  std::vector<std::string> labels;
  // Labels are made while names is still filled; it is moved into the batch below.
  for (const std::string& name : names) labels.push_back(model.NumberedName(name));
  // Copied into the loader function, so the batch keeps reading this folder.
  const std::string folder = model.currentFolder;
  batch.emplace(std::move(names), std::move(labels), [folder](const std::string& name) {
    return LevelFileStore::LoadFromResourceFolder(folder, name);
  });
  // Called from Step or WaitForBands on this thread, so the map needs no lock. The bands outlive
  // the batch and stay until the next one starts.
  batch->SetBandSink([this](const std::string& name, const std::string& band) { bands[name] = band; });
}

void LevelBrowserManager::CloseBatchTest() {
  if (batch) batch->Close();
  // Destroying the batch joins its worker, so this can wait until a running estimate responds to
  // the cancel flag.
  batch.reset();
}

void LevelBrowserManager::RunCardAction(int i, CardAction action) {
  if (i < 0 || i >= static_cast<int>(cards.size())) return;
  // A copy, since adding to the sequence can rebuild the cards while the name is in use.
  const std::string name = cards[static_cast<std::size_t>(i)].name;
  switch (action) {
    case CardAction::Play: PlayCard(i); break;
    case CardAction::Edit: EditCard(i); break;
    case CardAction::AddToSequence: AddToSequence(name); break;
    case CardAction::Copy: CopyCard(i); break;
    case CardAction::ToLevels: MoveCard(i, LEVELS_FOLDER); break;
    case CardAction::Restore: MoveCard(i, GENERATED_FOLDER); break;
    case CardAction::Delete: MoveCard(i, DELETED_FOLDER); break;
  }
}

}  // namespace cakeants
