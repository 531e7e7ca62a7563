/*
 * Moves boxes from the columns into slots and turns slot contents into released ants. A tap goes
 * through TapColumn, which checks the column, its group and the free slots before MoveBoxToSlot
 * changes anything. Update then runs the slide, shake, jump and hint timers and lets each active
 * slot look for a reachable cube, reserve it and fire OnRelease. Sounds also leave as events, so
 * this class plays nothing and creates no ants itself. The scroll offsets are more than
 * decoration: a column whose offset is not 0 refuses moves.
 */
#include "sim/AntBoxSystem.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <utility>

namespace cakeants {

namespace {

constexpr float CANVAS_WIDTH = 390.0f;
constexpr float TAP_VOLUME = 0.6f;
constexpr float ERROR_VOLUME = 0.4f;
constexpr float POP_VOLUME = 0.075f;
constexpr float POP_PITCH_RANGE = 0.3f;
// Bonus slots sit one slot height plus a gap above the base row.
constexpr float BONUS_ROW_Y = AntBoxSystem::SLOT_ROW_Y - AntBoxSystem::BOX_HEIGHT - AntBoxSystem::COL_GAP;

}  // namespace

AntBoxSystem::AntBoxSystem(CakeSystem& cakeSystem) : cake(cakeSystem) {}

void AntBoxSystem::Init(const std::vector<AntStack>& stacks, PaletteRef palette) {
  Palette = std::move(palette);
  NumCols = static_cast<int>(stacks.size());
  Stacks = stacks;
  // A box without ants would take a slot and release nothing (or cancel real
  // ants in the count); the tester leaves such boxes out, and so does play.
  for (AntStack& stack : Stacks) std::erase_if(stack, [](const AntBox& box) { return box.Count <= 0; });
  ScrollOffsets.assign(stacks.size(), 0.0f);
  Slots.fill(Slot{});
  BonusSlots = 0;
  BonusSlotFlashTimer = 0.0f;
  WaveTimer = -1.0f;
  ShakeTimers.clear();
  IdleTimer = 0.0f;
  IdleHintActive = false;
  IdleHintPulse = 0.0f;
  idleBlinkTimer = 0.0f;
  // Centres the columns: four take 4 * 64 + 3 * 8 = 280 units, so they start at (390 - 280) / 2 =
  // 55. Five start at 19, in line with the base slots.
  StartX =
      (CANVAS_WIDTH - (static_cast<float>(NumCols) * BOX_WIDTH + static_cast<float>(NumCols - 1) * COL_GAP)) /
      2.0f;
  SlotStartX = BASE_SLOT_START_X;
}

Vec2 AntBoxSystem::GetSlotPosition(int i) const {
  // The base row runs from x 19 to x 307 at y 586. Slot 5 sits at (307, 526) and slot 6 at (19,
  // 526), above the two ends of the row.
  if (i == NUM_SLOTS) return {SlotStartX + COL_PITCH * (NUM_SLOTS - 1), BONUS_ROW_Y};
  if (i == NUM_SLOTS + 1) return {SlotStartX, BONUS_ROW_Y};
  return {SlotStartX + COL_PITCH * static_cast<float>(i), SLOT_ROW_Y};
}

Vec2 AntBoxSystem::GetBoxPosition(int col, int row) const {
  // The offset is added to every row of the column. Right after a box leaves it is 56, so the new
  // top box is at 660 + 56 = 716, exactly where it was as row 1.
  const float scroll = col >= 0 && col < static_cast<int>(ScrollOffsets.size()) ? ScrollOffsets[col] : 0.0f;
  return {StartX + COL_PITCH * static_cast<float>(col),
          AREA_TOP_Y + ROW_PITCH * static_cast<float>(row) + scroll};
}

bool AntBoxSystem::RectContains(Vec2 topLeft, float x, float y) {
  return x >= topLeft.x && x <= topLeft.x + BOX_WIDTH && y >= topLeft.y && y <= topLeft.y + BOX_HEIGHT;
}

void AntBoxSystem::EndIdleHint() {
  IdleTimer = 0.0f;
  IdleHintActive = false;
  idleBlinkTimer = 0.0f;
  IdleHintPulse = 0.0f;
  // A delay of 0 switches the hint off in UpdateIdleHint until SetIdleHintDelay is called again.
  idleHintDelay = 0.0f;
}

std::optional<AntBoxSystem::ColumnHit> AntBoxSystem::ColumnAt(float x, float y) const {
  for (int c = 0; c < NumCols; ++c) {
    // Boxes below the fourth row cannot be hit.
    const int tested = std::min(TESTED_ROWS, static_cast<int>(Stacks[c].size()));
    for (int r = 0; r < tested; ++r) {
      if (RectContains(GetBoxPosition(c, r), x, y)) return ColumnHit{c, r};
    }
  }
  return std::nullopt;
}

void AntBoxSystem::HandleTap(float x, float y) {
  // Columns are tested before slots, and TapColumn ends the idle hint itself.
  if (const std::optional<ColumnHit> hit = ColumnAt(x, y)) {
    TapColumn(hit->Column, hit->Row);
    return;
  }
  // Any tap, even one that hits nothing, ends the idle hint for this level.
  EndIdleHint();
  for (int i = 0; i < ActiveSlotCount(); ++i) {
    if (Slots[i].Active && RectContains(GetSlotPosition(i), x, y)) {
      WaveTimer = WAVE_DURATION;
      return;
    }
  }
}

// Mirrors the conditions of TapColumn for the top box without moving, shaking or playing anything,
// so a change to one must be made in the other. It does overwrite groupColumns through
// GroupCanMove.
bool AntBoxSystem::CanTapColumn(int col) const {
  if (col < 0 || col >= NumCols) return false;
  const AntStack& stack = Stacks[col];
  if (stack.empty() || ScrollOffsets[col] != 0.0f || FindEmptySlot() < 0) return false;
  return !stack[0].InGroup() || GroupCanMove(stack[0].Group);
}

bool AntBoxSystem::TapColumn(int col, int row) {
  // Comes before the range check, so even a tap on a column that does not exist ends the hint.
  EndIdleHint();
  if (col < 0 || col >= NumCols || row < 0 || row >= static_cast<int>(Stacks[col].size())) return false;
  const AntStack& stack = Stacks[col];
  if (row > 0 || ScrollOffsets[col] != 0.0f) {
    ShakeTimers[ShakeKey(col, row)] = SHAKE_DURATION;
    PlaySound(SFX_ERROR, ERROR_VOLUME);
    return false;
  }
  if (!stack[0].InGroup()) {
    if (FindEmptySlot() < 0) {
      ShakeTimers[ShakeKey(col, 0)] = SHAKE_DURATION;
      PlaySound(SFX_ERROR, ERROR_VOLUME);
      return false;
    }
    MoveBoxToSlot(col);
    PlaySound(SFX_BOX_TAP, TAP_VOLUME);
    return true;
  }
  if (!GroupCanMove(stack[0].Group)) {
    // GroupCanMove has just filled groupColumns, even though it returned false. Only members
    // resting on top of their columns shake; buried or sliding ones do not.
    ShakeGroup(groupColumns);
    PlaySound(SFX_ERROR, ERROR_VOLUME);
    return false;
  }
  // Copy: moving the boxes changes the columns the scratch list was built from.
  const std::vector<int> columns = groupColumns;
  // Each call takes the lowest free slot, so the group fills the slots in column order from left
  // to right.
  for (int c : columns) MoveBoxToSlot(c);
  PlaySound(SFX_BOX_TAP, TAP_VOLUME);
  return true;
}

// Counts the group's boxes at every depth and compares them with the columns where one lies on top
// at rest. With three members, one of them buried, that is 3 against 2 and the group stays. Two
// members in the same column can never match, as a column is listed once. The slots must hold the
// whole group.
bool AntBoxSystem::GroupCanMove(int group) const {
  groupColumns.clear();
  int members = 0;
  for (int c = 0; c < NumCols; ++c) {
    const AntStack& stack = Stacks[c];
    for (const AntBox& box : stack) {
      if (box.Group == group) ++members;
    }
    if (!stack.empty() && stack[0].Group == group && ScrollOffsets[c] == 0.0f) groupColumns.push_back(c);
  }
  return members == static_cast<int>(groupColumns.size()) && CountEmptySlots() >= members;
}

int AntBoxSystem::FindEmptySlot() const {
  for (int i = 0; i < ActiveSlotCount(); ++i) {
    if (!Slots[i].Active) return i;
  }
  return -1;
}

int AntBoxSystem::CountEmptySlots() const {
  int count = 0;
  for (int i = 0; i < ActiveSlotCount(); ++i) {
    if (!Slots[i].Active) ++count;
  }
  return count;
}

void AntBoxSystem::MoveBoxToSlot(int col) {
  AntStack& stack = Stacks[col];
  const int i = FindEmptySlot();
  if (stack.empty() || i < 0) return;  // callers check both; never lose a box
  const AntBox box = stack.front();
  stack.erase(stack.begin());

  Slot& slot = Slots[i];
  slot.Color = box.Color;
  slot.Count = box.Count;
  slot.Timer = 0.0f;
  slot.Pulse = 0.0f;
  slot.Active = true;
  slot.JumpTimer = JUMP_DURATION;
  // The jump starts from the top box's resting place; the slot itself is active from now on.
  slot.JumpFromX = StartX + COL_PITCH * static_cast<float>(col);
  slot.JumpFromY = AREA_TOP_Y;
  // One row pitch hides the shift of the rows, and Update then slides the column up in 56 / 200 =
  // 0.28 seconds.
  ScrollOffsets[col] = ROW_PITCH;
}

void AntBoxSystem::ShakeGroup(const std::vector<int>& columns) {
  for (int col : columns) ShakeTimers[ShakeKey(col, 0)] = SHAKE_DURATION;
}

std::int64_t AntBoxSystem::TotalAntsRemaining() const {
  // 64 bits: a level may hold several boxes of up to 2147483647 ants each.
  std::int64_t total = 0;
  for (const AntStack& stack : Stacks) {
    for (const AntBox& box : stack) total += box.Count;
  }
  // All seven slots: a bonus slot taken away again still holds its ants.
  for (const Slot& slot : Slots) {
    if (slot.Active) total += slot.Count;
  }
  return total;
}

bool AntBoxSystem::AnySlotJumping() const {
  for (int i = 0; i < ActiveSlotCount(); ++i) {
    if (Slots[i].Active && Slots[i].JumpTimer > 0.0f) return true;
  }
  return false;
}

bool AntBoxSystem::AnyColumnSliding() const {
  return std::any_of(ScrollOffsets.begin(), ScrollOffsets.end(), [](float offset) { return offset != 0.0f; });
}

bool AntBoxSystem::HasBoxesInStacks() const {
  return std::any_of(Stacks.begin(), Stacks.end(), [](const AntStack& s) { return !s.empty(); });
}

bool AntBoxSystem::AnyBoxTappable() const {
  for (int c = 0; c < NumCols; ++c) {
    if (CanTapColumn(c)) return true;
  }
  return false;
}

void AntBoxSystem::Update(float dt) {
  UpdateIdleHint(dt);

  if (WaveTimer > 0.0f) WaveTimer = std::max(0.0f, WaveTimer - dt);
  if (BonusSlotFlashTimer > 0.0f) BonusSlotFlashTimer = std::max(0.0f, BonusSlotFlashTimer - dt);

  for (float& offset : ScrollOffsets) {
    // Clamping to exactly 0 matters, because the tap rules compare the offset with 0 and a tiny
    // remainder would block the column.
    if (offset > 0.0f) offset = std::max(0.0f, offset - SCROLL_SPEED * dt);
  }

  for (auto it = ShakeTimers.begin(); it != ShakeTimers.end();) {
    it->second -= dt;
    // erase returns the next entry, which keeps the loop valid while entries are removed.
    it = it->second <= 0.0f ? ShakeTimers.erase(it) : std::next(it);
  }

  for (int i = 0; i < ActiveSlotCount(); ++i) UpdateSlot(i, dt);
}

void AntBoxSystem::UpdateIdleHint(float dt) {
  if (idleHintDelay <= 0.0f || !HasBoxesInStacks()) return;
  if (!IdleHintActive) {
    IdleTimer += dt;
    if (IdleTimer < idleHintDelay) return;
    IdleHintActive = true;
    idleBlinkTimer = 0.0f;
    IdleHintPulse = 0.0f;
  }
  // The blink repeats about every 2.4 seconds: a half sine over 0.4 seconds, peaking at 1 after
  // 0.2, then a 2 second pause at 0.
  idleBlinkTimer += dt;
  if (idleBlinkTimer <= PULSE_DURATION) {
    IdleHintPulse = std::sin(std::numbers::pi_v<float> * idleBlinkTimer / PULSE_DURATION);
  } else {
    IdleHintPulse = 0.0f;
    if (idleBlinkTimer > PULSE_DURATION + PULSE_PAUSE) idleBlinkTimer = 0.0f;
  }
}

void AntBoxSystem::UpdateSlot(int i, float dt) {
  Slot& slot = Slots[i];
  if (!slot.Active) return;

  slot.Timer += dt;
  // At most one ant leaves per slot and call. A step of 0.5 seconds leaves 0.3 on the timer, so
  // the next call tries again. The first try can come at 0.2 seconds, before the 0.25 second jump
  // is over.
  if (slot.Timer >= RELEASE_INTERVAL) {
    // The interval is spent whether or not an ant can leave.
    slot.Timer -= RELEASE_INTERVAL;
    const Vec2 pos = GetSlotPosition(i);
    const float spawnX = pos.x + BOX_WIDTH / 2.0f;
    const float spawnY = pos.y;
    Cube* cube = cake.FindNearestAvailable(slot.Color, spawnX, spawnY);
    std::optional<std::vector<Vec2>> path;
    if (cube != nullptr) path = cake.FindPathToCube(*cube);
    if (cube != nullptr && path) {
      // Reserved before the event, so handlers and the slots updated after this one find the claim
      // in place. No ant exists yet, so -1 is passed where Ant::SearchOnce passes the ant's Id.
      cake.ReserveCube(cube->Id, -1);
      // The count drops only after the handlers have run, so one that calls TotalAntsRemaining
      // still finds this ant in the slot.
      OnRelease.Invoke(slot.Color, 1, spawnX, spawnY, cube, *path);
      slot.Count -= 1;
      PlaySound(SFX_ANT_POP, POP_VOLUME, POP_PITCH_RANGE);
      slot.Pulse = RELEASE_PULSE;
      // The last ant frees the slot at once for the next box; MoveBoxToSlot resets the timers left
      // in it.
      slot.Active = slot.Count > 0;
    }
  }

  if (slot.Active && slot.Pulse > 0.0f) slot.Pulse = std::max(0.0f, slot.Pulse - dt);
  if (slot.JumpTimer > 0.0f) slot.JumpTimer = std::max(0.0f, slot.JumpTimer - dt);
}

void AntBoxSystem::PlaySound(std::string_view name, float volume, float pitchRange) {
  OnPlaySound.Invoke(BoxSound{name, volume, pitchRange});
}

}  // namespace cakeants
