// What the level browser shows and edits, with no widget in sight: the shown
// folder, its level names, the level sequence being edited, the card order and
// labels, the card and sequence-row geometry of the 1280 x 720 reference
// canvas, and the drop rule of a dragged sequence row. The browser screen is a
// thin view over it; tests drive it directly.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "composer/ComposerLayout.h"
#include "core/CanvasRect.h"
#include "core/Color.h"
#include "levels/LevelSequenceList.h"
#include "model/LevelDef.h"

namespace cakeants {

inline constexpr float BROWSER_CANVAS_W = ComposerLayout::REFERENCE_WIDTH;
inline constexpr float CARD_PAD = 10.0f;
inline constexpr float TOP_BAR_H = 40.0f;
inline constexpr int COLS = 5;
inline constexpr float SEQ_PANEL_W = 270.0f;
inline constexpr float SEQ_ROW_H = 28.0f;

inline constexpr const char* LEVELS_FOLDER = "Levels";
inline constexpr const char* GENERATED_FOLDER = "Generated";
inline constexpr const char* DELETED_FOLDER = "Deleted";

enum class CardAction { Play, Edit, AddToSequence, Copy, ToLevels, Restore, Delete };

struct CardButton {
  CardAction action = CardAction::Play;
  std::string label;
  Color color;
  CanvasRect rect;  // in card coordinates, y downwards from the card's top
};

// One row of the sequence panel, y downwards from the top of the list.
struct SeqRow {
  std::string name;
  int index = -1;  // position in the sequence; -1 for a name that is not in it
  float y = 0.0f;
};

struct LevelBrowserModel {
  std::string currentFolder = LEVELS_FOLDER;
  bool isLevelsFolder = true;
  std::vector<std::string> sequence;  // the level sequence being edited
  std::vector<std::string>
      allLevelNames;  // file names of the shown folder, without ".json", unique, in order

  // folder: the one to show ("" means "Levels"); names: its level names in
  // listing order; levelSequence: the running configuration's comma list.
  static LevelBrowserModel Open(std::string_view folder, std::vector<std::string> names,
                                std::string_view levelSequence);

  float CardW() const;  // 190 in "Levels", 244 elsewhere
  float CardH() const { return CardW() + 50.0f; }
  // Sequence entries that exist (a name listed twice gives two cards), then the
  // other names; outside "Levels", the names in their order.
  std::vector<std::string> CardOrder() const;
  // Top-left corner of card i relative to the top-left of the card area.
  CanvasRect CardRect(int i) const;
  float CardContentHeight(int cardCount) const;
  // Position of a name in the sequence, -1 when it is not there.
  int SequenceIndex(std::string_view name) const;
  // "3. heart" for a sequenced name in "Levels", else the name alone.
  std::string NumberedName(std::string_view name) const;
  // The buttons along a card's bottom, in order, placed for a card of width w
  // and height h.
  std::vector<CardButton> CardButtons(std::string_view name, float w, float h) const;

  // Sequence editing. Each returns true when the sequence changed.
  bool AddToSequence(std::string_view name);       // appends unless present
  bool RemoveFromSequence(std::string_view name);  // first occurrence
  // The row of `name` dropped with its top edge at localY (y up, so rows sit
  // at 0, -28, -56, ...): it moves into the slot under its top edge.
  bool OnSeqRowDropped(std::string_view name, float localY);
  // Sequenced rows 28 apart, a gap of 4, then the names not in the sequence.
  std::vector<SeqRow> SeqRows() const;
  float SeqContentHeight() const;
  // The entries joined with "," and no blanks.
  std::string SequenceText() const;

  // Name removed from the folder's list (after a move away).
  void ForgetName(std::string_view name);
  // Name added to the list unless present (after a copy).
  void AddName(std::string name);
};

// "12x10 | 6 col | connected | secret": grid size (left out without rows),
// palette size, "connected" when a box has a group, "secret" when one is secret.
std::string CardInfoText(const LevelDef& level);

}  // namespace cakeants
