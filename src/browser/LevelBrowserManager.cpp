#include "browser/LevelBrowserManager.h"

#include <filesystem>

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
  if (autoTestPending) {
    autoTestPending = false;
    StartBatchTest();
  }
  StepBatchTest();
  view->Draw(ctx);
}

std::shared_ptr<const BrowserCardData> LevelBrowserManager::CardData(const std::string& name) {
  auto& slot = cardCache[name];
  if (slot) return slot;
  auto data = std::make_shared<BrowserCardData>();
  data->level = LevelFileStore::LoadFromResourceFolder(model.currentFolder, name);
  if (data->level) {
    data->info = CardInfoText(*data->level);
    const float w = model.CardW();
    data->preview = RenderPreview(*data->level, static_cast<int>(w - 8.0f),
                                  static_cast<int>(model.CardH() - 52.0f - 14.0f));
  }
  slot = std::move(data);
  return slot;
}

void LevelBrowserManager::RebuildCardGrid() {
  std::vector<BrowserCard> fresh;
  for (const std::string& name : model.CardOrder()) {
    BrowserCard card;
    card.name = name;
    card.title = model.NumberedName(name);
    card.data = CardData(name);
    fresh.push_back(std::move(card));
  }
  cards = std::move(fresh);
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
  pendingFolder = folder;
  question = UnsavedQuestion{"Unsaved sequence",
                             "The level sequence has changes that are not saved. Save them before "
                             "showing \"" +
                                 folder + "\"?"};
}

void LevelBrowserManager::LoadFolder(const std::string& folder) {
  ComposerBridge().BrowseFolder = folder;
  if (ctx.scenes) ctx.scenes->LoadScene(SCENE_NAME);
}

void LevelBrowserManager::KeepSequenceEdits() {
  if (SequenceUnsaved()) ComposerBridge().UnsavedSequence = model.sequence;
}

bool LevelBrowserManager::OnCloseRequested() {
  if (!SequenceUnsaved()) return true;
  pendingFolder.reset();
  question = UnsavedQuestion{"Unsaved sequence",
                             "The level sequence has changes that are not saved. Save them before closing?"};
  return false;
}

bool LevelBrowserManager::SequenceUnsaved() const {
  return model.isLevelsFolder && model.sequence != savedSequence;
}

void LevelBrowserManager::AnswerQuestion(UnsavedAnswer answer) {
  if (!question) return;
  question.reset();
  if (answer == UnsavedAnswer::Cancel) return;
  if (answer == UnsavedAnswer::Save && !SaveSequence()) return;
  if (pendingFolder)
    LoadFolder(*pendingFolder);
  else
    ctx.RequestQuit();
}

void LevelBrowserManager::NewLevel() {
  ComposerBridgeState& bridge = ComposerBridge();
  bridge.CustomLevel.reset();
  bridge.SourceFilePath.clear();
  bridge.SavedComposerJson.clear();
  bridge.CameFromComposer = false;
  bridge.ReturnScene = SCENE_NAME;
  KeepSequenceEdits();
  if (ctx.scenes) ctx.scenes->LoadScene("LevelComposer");
}

void LevelBrowserManager::PlayCard(int i) {
  if (i < 0 || i >= static_cast<int>(cards.size()) || !cards[static_cast<std::size_t>(i)].data->level) return;
  ComposerBridgeState& bridge = ComposerBridge();
  bridge.CustomLevel = cards[static_cast<std::size_t>(i)].data->level;
  bridge.CameFromComposer = true;
  bridge.ReturnScene = SCENE_NAME;
  KeepSequenceEdits();
  if (ctx.scenes) ctx.scenes->LoadScene("Gameplay");
}

void LevelBrowserManager::EditCard(int i) {
  if (i < 0 || i >= static_cast<int>(cards.size()) || !cards[static_cast<std::size_t>(i)].data->level) return;
  const BrowserCard& card = cards[static_cast<std::size_t>(i)];
  ComposerBridgeState& bridge = ComposerBridge();
  bridge.CustomLevel = card.data->level;
  bridge.CameFromComposer = false;
  bridge.SavedComposerJson = LevelJsonSerializer::Serialize(*card.data->level);
  bridge.SourceFilePath = LevelFileStore::GetResourceFilePath(model.currentFolder, card.name);
  bridge.ReturnScene = SCENE_NAME;
  KeepSequenceEdits();
  if (ctx.scenes) ctx.scenes->LoadScene("LevelComposer");
}

void LevelBrowserManager::CopyCard(int i) {
  if (i < 0 || i >= static_cast<int>(cards.size()) || !cards[static_cast<std::size_t>(i)].data->level) return;
  const BrowserCard& card = cards[static_cast<std::size_t>(i)];
  std::string newName;
  std::string error;
  if (!LevelFolderOps::CopyLevel(LevelRoot(), card.name, LevelJsonSerializer::Serialize(*card.data->level),
                                 &newName, &error)) {
    Fail(error);
    return;
  }
  message.clear();
  cardCache.erase(newName);
  model.AddName(newName);
  RebuildCardGrid();
}

void LevelBrowserManager::MoveCard(int i, const std::string& toFolder) {
  if (i < 0 || i >= static_cast<int>(cards.size())) return;
  const std::string name = cards[static_cast<std::size_t>(i)].name;
  std::string error;
  if (!LevelFolderOps::MoveToFolder(LevelRoot(), model.currentFolder, name, toFolder, &error)) {
    Fail(error);
    return;
  }
  message.clear();
  model.ForgetName(name);
  cardCache.erase(name);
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
    case LevelSequenceFile::WriteResult::Unchanged: VarnetConfig::remoteConfig.levelSequence = text; break;
    case LevelSequenceFile::WriteResult::Failed:
      Fail(error + " (the sequence is on the clipboard)");
      return false;
  }
  savedSequence = model.sequence;
  savedFlashUntil = (ctx.clock ? ctx.clock->RealTime() : 0.0) + SAVED_FLASH_SECONDS;
  return true;
}

std::string LevelBrowserManager::SaveLabel() const {
  const double now = ctx.clock ? ctx.clock->RealTime() : 0.0;
  return savedFlashUntil >= 0.0 && now < savedFlashUntil ? "Saved!" : "Save Sequence";
}

void LevelBrowserManager::StepBatchTest() {
  if (!batch) return;
  batch->Step();
  for (std::size_t i = 0; i < batch->Rows().size(); ++i)
    if (!batch->Rows()[i].band.empty()) bands[batch->Names()[i]] = batch->Rows()[i].band;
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
  for (const std::string& name : names) labels.push_back(model.NumberedName(name));
  const std::string folder = model.currentFolder;
  batch.emplace(std::move(names), std::move(labels), [folder](const std::string& name) {
    return LevelFileStore::LoadFromResourceFolder(folder, name);
  });
}

void LevelBrowserManager::CloseBatchTest() {
  if (batch) batch->Close();
  batch.reset();
}

void LevelBrowserManager::RunCardAction(int i, CardAction action) {
  if (i < 0 || i >= static_cast<int>(cards.size())) return;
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
