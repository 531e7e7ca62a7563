/*
 * Turns a folder's names and the comma list of the sequence into what the browser shows: the card
 * order, titles and buttons, and the geometry of the grid and the sequence panel. Open builds the
 * state; the layout and order methods work their result out anew from currentFolder, allLevelNames
 * and sequence on each call, so nothing needs refreshing after an edit. Edits go straight into
 * sequence or allLevelNames. Positions are in reference units, which the caller scales to pixels.
 */
#include "browser/LevelBrowserModel.h"

#include <algorithm>
#include <cmath>
#include <unordered_set>

namespace cakeants {
namespace {

bool Contains(const std::vector<std::string>& names, std::string_view name) {
  return std::find(names.begin(), names.end(), name) != names.end();
}

// A button before it has a place: its width depends on how many buttons the card gets, so
// CardButtons collects these first and lays them out afterwards.
struct ButtonSpec {
  CardAction action;
  const char* label;
  Color color;
};

}  // namespace

LevelBrowserModel LevelBrowserModel::Open(std::string_view folder, std::vector<std::string> names,
                                          std::string_view levelSequence) {
  LevelBrowserModel model;
  model.currentFolder = folder.empty() ? std::string(LEVELS_FOLDER) : std::string(folder);
  model.isLevelsFolder = model.currentFolder == LEVELS_FOLDER;
  // A set keeps the first of each name without a search of the list per name.
  std::unordered_set<std::string> seen;
  // The name is copied into the set before it is moved into the list; after a move there would be
  // no reliable text left to test.
  for (std::string& name : names)
    if (seen.insert(name).second) model.allLevelNames.push_back(std::move(name));
  // Other folders keep an empty sequence, whatever list was passed in.
  if (model.isLevelsFolder) model.sequence = SplitSequenceList(levelSequence);
  return model;
}

float LevelBrowserModel::CardW() const {
  const float panel = isLevelsFolder ? SEQ_PANEL_W : 0.0f;
  // Five cards share what the four gaps between them (40) and the two outer margins (20) leave:
  // (1280 - 270 - 60) / 5 = 190.
  return (BROWSER_CANVAS_W - panel - 20.0f - 40.0f) / static_cast<float>(COLS);
}

std::vector<std::string> LevelBrowserModel::CardOrder() const {
  if (!isLevelsFolder) return allLevelNames;
  // Both sets hold views into the member strings, so neither list may change before the function
  // returns.
  const std::unordered_set<std::string_view> listed(allLevelNames.begin(), allLevelNames.end());
  const std::unordered_set<std::string_view> sequenced(sequence.begin(), sequence.end());
  std::vector<std::string> order;
  // An entry without a file in the folder gets no card but still counts: with a, b, c in the
  // sequence and no file for b, the card of c is titled "3. c".
  for (const std::string& name : sequence)
    if (listed.count(name)) order.push_back(name);
  for (const std::string& name : allLevelNames)
    if (!sequenced.count(name)) order.push_back(name);
  return order;
}

CanvasRect LevelBrowserModel::CardRect(int i) const {
  const float w = CardW();
  const float h = CardH();
  // Card 7 in "Levels" is in column 2 of row 1: x = 200 * 2 + 10 = 410, y = 250 * 1 + 10 = 260.
  return {(w + CARD_PAD) * static_cast<float>(i % COLS) + CARD_PAD,
          (h + CARD_PAD) * static_cast<float>(i / COLS) + CARD_PAD, w, h};
}

float LevelBrowserModel::CardContentHeight(int cardCount) const {
  // Rounds up: 11 cards take 3 rows, 3 * 250 + 10 = 760 high in "Levels". No cards give 0 rows and
  // a height of 10.
  const int rows = (cardCount + COLS - 1) / COLS;
  return static_cast<float>(rows) * (CardH() + CARD_PAD) + CARD_PAD;
}

int LevelBrowserModel::SequenceIndex(std::string_view name) const {
  return SequencePosition(sequence, name);
}

std::string LevelBrowserModel::NumberedName(std::string_view name) const {
  const int k = isLevelsFolder ? SequenceIndex(name) : -1;
  if (k < 0) return std::string(name);
  return std::to_string(k + 1) + ". " + std::string(name);
}

std::vector<CardButton> LevelBrowserModel::CardButtons(std::string_view name, float w, float h) const {
  const bool levels = currentFolder == LEVELS_FOLDER;
  const bool deleted = currentFolder == DELETED_FOLDER;
  std::vector<ButtonSpec> specs;
  specs.push_back({CardAction::Play, "Play", {0.2f, 0.6f, 0.3f, 1}});
  specs.push_back({CardAction::Edit, "Edit", {0.4f, 0.45f, 0.6f, 1}});
  if (levels && SequenceIndex(name) < 0)
    specs.push_back({CardAction::AddToSequence, "+Seq", {0.5f, 0.45f, 0.2f, 1}});
  specs.push_back({CardAction::Copy, "Copy", {0.45f, 0.45f, 0.55f, 1}});
  if (!levels) specs.push_back({CardAction::ToLevels, "To Levels", {0.35f, 0.5f, 0.6f, 1}});
  if (deleted) specs.push_back({CardAction::Restore, "Restore", {0.4f, 0.55f, 0.3f, 1}});
  if (!deleted) specs.push_back({CardAction::Delete, "Delete", {0.55f, 0.2f, 0.2f, 1}});

  const float n = static_cast<float>(specs.size());
  // n buttons have n + 1 gaps of 2 around them. Four buttons on a card 190 wide are (190 - 10) / 4
  // = 45 wide and start at 2, 49, 96 and 143, which leaves 2 free at the right.
  const float bw = (w - (2.0f * n + 2.0f)) / n;
  std::vector<CardButton> buttons;
  for (std::size_t k = 0; k < specs.size(); ++k) {
    CardButton b;
    b.action = specs[k].action;
    b.label = specs[k].label;
    b.color = specs[k].color;
    b.rect = {2.0f + static_cast<float>(k) * (bw + 2.0f), h - 2.0f - 24.0f, bw, 24.0f};
    buttons.push_back(std::move(b));
  }
  return buttons;
}

bool LevelBrowserModel::AddToSequence(std::string_view name) {
  return AppendToSequence(sequence, name);
}

bool LevelBrowserModel::RemoveFromSequence(std::string_view name) {
  // The namespace is spelled out because the member of the same name hides the free function.
  return cakeants::RemoveFromSequence(sequence, name);
}

bool LevelBrowserModel::OnSeqRowDropped(std::string_view name, float localY) {
  // Both signs are negative below the top, so the quotient counts rows downwards: -60 / -28 = 2.14
  // gives slot 2. A top edge above the list gives a negative slot (5 gives -1), which is handed on
  // as it is.
  return MoveInSequence(sequence, name, static_cast<int>(std::floor(localY / -SEQ_ROW_H)));
}

std::vector<SeqRow> LevelBrowserModel::SeqRows() const {
  std::vector<SeqRow> rows;
  float y = 0.0f;
  for (std::size_t k = 0; k < sequence.size(); ++k) {
    rows.push_back({sequence[k], static_cast<int>(k), y});
    y += SEQ_ROW_H;
  }
  // Added for an empty sequence too. After three entries at 0, 28 and 56 the first other name sits
  // at 88.
  y += 4.0f;
  for (const std::string& name : allLevelNames) {
    if (Contains(sequence, name)) continue;
    rows.push_back({name, -1, y});
    y += SEQ_ROW_H;
  }
  return rows;
}

float LevelBrowserModel::SeqContentHeight() const {
  // The 8 covers the gap of 4 before the unsequenced names and 4 spare at the end.
  return 8.0f + SEQ_ROW_H * static_cast<float>(SeqRows().size());
}

std::string LevelBrowserModel::SequenceText() const {
  return JoinSequenceList(sequence);
}

void LevelBrowserModel::ForgetName(std::string_view name) {
  // The sequence is left alone. The name must not be a view into this list, since std::remove
  // shifts the strings while it is still comparing.
  allLevelNames.erase(std::remove(allLevelNames.begin(), allLevelNames.end(), name), allLevelNames.end());
}

void LevelBrowserModel::AddName(std::string name) {
  if (!Contains(allLevelNames, name)) allLevelNames.push_back(std::move(name));
}

std::string CardInfoText(const LevelDef& level) {
  std::vector<std::string> parts;
  if (level.Rows() > 0) parts.push_back(std::to_string(level.Rows()) + "x" + std::to_string(level.Cols()));
  parts.push_back(std::to_string(level.Palette.size()) + " col");
  bool connected = false;
  bool secret = false;
  for (const AntStack& stack : level.AntStacks)
    for (const AntBox& box : stack) {
      connected = connected || box.Group >= 1;
      secret = secret || box.Secret;
    }
  if (connected) parts.push_back("connected");
  if (secret) parts.push_back("secret");
  std::string text;
  for (std::size_t i = 0; i < parts.size(); ++i) text += (i ? " | " : "") + parts[i];
  return text;
}

}  // namespace cakeants
