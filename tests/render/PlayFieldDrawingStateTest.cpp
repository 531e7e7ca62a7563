// Drawing the play field reads the play state and changes nothing in it: a
// scene in full swing (ants walking and carrying, boxes jumping, crumbs,
// water) is drawn twice through the play renderer and compared field by field.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "core/Clock.h"
#include "core/Input.h"
#include "core/PreferenceStore.h"
#include "core/RecordingDrawBackend.h"
#include "game/GameManager.h"
#include "game/RemoteGameConfig.h"
#include "process/GameSettings.h"
#include "render/PlayRenderer.h"
#include "support/LevelText.h"
#include "support/PlayHarness.h"

namespace cakeants {
namespace {

// Four rows of six cells: a border of two colours around a 2 x 2 pool of water, so cubes and water
// are both on the field. The three stacks include one secret box and two boxes of group 1 in
// different stacks, so the snapshot has values other than the defaults to compare.
LevelDef BusyLevel() {
  LevelDef level;
  level.Id = "busy";
  level.Grid = test::MakeGrid({"RRBBRR", "RB~~BR", "RB~~BR", "RRBBRR"});
  level.Palette.Set("R", {{1, 0.2f, 0.2f, 1}, {0.5f, 0.1f, 0.1f, 1}, {1, 0.6f, 0.6f, 1}});
  level.Palette.Set("B", {{0.2f, 0.4f, 1, 1}, {0.1f, 0.2f, 0.6f, 1}, {0.6f, 0.7f, 1, 1}});
  level.AntStacks = {{AntBox{"R", 6}, AntBox{"B", 2, true}},
                     {AntBox{"B", 4}, AntBox{"R", 2, false, 1}},
                     {AntBox{"R", 2, false, 1}, AntBox{"B", 2}}};
  return level;
}

// Everything the simulation owns, as text, so that two states compare whole.
std::string Snapshot(const GameManager& gm) {
  std::ostringstream out;
  // Hexadecimal floats keep every bit. The default six digits would print 100.00001 and 100.00002
  // alike, and a tiny change would pass unseen.
  out << std::hexfloat;
  const CakeSystem& cake = gm.Cake();
  for (const Cube& c : cake.Cubes()) {
    out << "cube " << c.Id << ' ' << c.Row << ' ' << c.Col << ' ' << c.Color << ' ' << c.WorldX << ' '
        << c.WorldY << ' ' << c.Reserved << ' ' << c.ReservedBy << ' ' << c.Eaten << ' ' << c.TakeTimer << ' '
        << c.OnGrid << '\n';
  }
  for (const CrumbData& c : cake.Crumbs())
    out << "crumb " << c.X << ' ' << c.Y << ' ' << c.Size << ' ' << c.Life << ' ' << c.Color << '\n';
  for (const WaterCell& w : cake.WaterPositions()) out << "water " << w.X << ' ' << w.Y << '\n';
  out << "remaining " << cake.RemainingCubes() << '\n';
  const AntBoxSystem& boxes = gm.Boxes();
  for (const AntStack& stack : boxes.Stacks) {
    out << "stack";
    for (const AntBox& b : stack)
      out << ' ' << b.Color << ':' << b.Count << ':' << b.Secret << ':' << b.Group;
    out << '\n';
  }
  for (const Slot& s : boxes.Slots) {
    out << "slot " << s.Color << ' ' << s.Count << ' ' << s.Timer << ' ' << s.Pulse << ' ' << s.Active << ' '
        << s.JumpTimer << ' ' << s.JumpFromX << ' ' << s.JumpFromY << '\n';
  }
  for (const float s : boxes.ScrollOffsets) out << "scroll " << s << '\n';
  for (const auto& [key, t] : boxes.ShakeTimers) out << "shake " << key << ' ' << t << '\n';
  out << "boxes " << boxes.BonusSlots << ' ' << boxes.BonusSlotFlashTimer << ' ' << boxes.WaveTimer << ' '
      << boxes.IdleTimer << ' ' << boxes.IdleHintActive << ' ' << boxes.IdleHintPulse << '\n';
  for (const auto& a : gm.AntManagerSystem().Ants()) {
    // Cubes are written by Id, with -1 for an ant that carries or targets none, so the null
    // pointers are never followed.
    out << "ant " << a->Id << ' ' << a->Color << ' ' << a->X << ' ' << a->Y << ' '
        << static_cast<int>(a->State) << ' ' << a->WalkTime << ' ' << a->FacingAngle << ' ' << a->Timer()
        << ' ' << a->WaypointIndex() << ' ' << (a->CarriedCube ? a->CarriedCube->Id : -1) << ' '
        << (a->TargetCube ? a->TargetCube->Id : -1) << ' ' << a->Alive << ' ' << a->SpecialName << '\n';
  }
  out << "hole " << gm.Hole().X << ' ' << gm.Hole().Y << '\n';
  out << "state " << static_cast<int>(gm.State()) << ' ' << gm.SimSeconds() << ' ' << gm.AntsReleasedCount()
      << '\n';
  return out.str();
}

class PlayFieldDrawingStateTest : public ::testing::Test, public test::PlayHarness {
 protected:
  PlayFieldDrawingStateTest() : PlayHarness(21) {}
  // The order matters: the level loader and the settings are in place before Make() builds the
  // manager, and the renderer is built last because it is given a reference to that manager. The
  // loader ignores the name it is asked for and returns the busy level.
  void SetUp() override {
    GameSettings::Bind(&store);
    config.levelSequence = "busy";
    prefs = &store;
    loadLevel = [](const std::string&) -> std::optional<LevelDef> { return BusyLevel(); };
    Make();
    renderer = std::make_unique<PlayRenderer>(backend, *manager, drawRandom);
    renderer->Start();
  }
  // Takes things down in reverse: the renderer goes before the manager it reads, and the settings
  // are unbound before the store, a member of this fixture, is destroyed.
  void TearDown() override {
    renderer.reset();
    manager.reset();
    GameSettings::Bind(nullptr);
  }
  void Step() { Frame(); }

  MemoryPreferenceStore store;
  // Kept apart from the harness's generator, so that a draw by the renderer cannot disturb the
  // simulation's sequence.
  Random drawRandom{22};
  RecordingDrawBackend backend{1080, 2340};
  std::unique_ptr<PlayRenderer> renderer;
};

TEST_F(PlayFieldDrawingStateTest, DrawingAFrameChangesNoGameState) {
  GameManager& gm = *manager;
  gm.Boxes().MoveBoxToSlot(0);
  gm.Boxes().MoveBoxToSlot(1);
  gm.Boxes().ShakeGroup({2});
  gm.Boxes().WaveTimer = 0.3f;
  // Run until ants carry cubes out, the last box still in the air.
  bool carrying = false;
  // Stops at the first step in which some ant holds a cube, or gives up after 600. Rendering every
  // fourth step lets the renderer follow the scene as it develops, and clearing the backend keeps
  // the recording from growing.
  for (int i = 0; i < 600 && !carrying; ++i) {
    Step();
    if (i % 4 == 0) {
      renderer->Render(1.0f / 60.0f, static_cast<float>(i) / 60.0f);
      backend.Clear();
    }
    for (const auto& ant : gm.AntManagerSystem().Ants()) carrying = carrying || ant->CarriedCube != nullptr;
  }
  ASSERT_TRUE(carrying);
  // Looked up before the move, since the move fills the slot. No step follows the move, so the
  // jump timer is still running when the scene is drawn.
  const int slot = gm.Boxes().FindEmptySlot();
  ASSERT_GE(slot, 0);
  gm.Boxes().MoveBoxToSlot(2);
  ASSERT_GT(gm.Boxes().Slots[static_cast<std::size_t>(slot)].JumpTimer, 0.0f);
  // Without crumbs the comparison below would say nothing about them.
  ASSERT_FALSE(gm.Cake().Crumbs().empty());

  const std::string before = Snapshot(gm);
  // The copy stands at the same point of the sequence as the original. If rendering drew even one
  // number from the original, the next values of the two would differ at the end.
  Random simCopy = random;
  backend.Clear();
  // The two draws get different times but no simulation step between them, so any difference in
  // the snapshot comes from rendering.
  renderer->Render(1.0f / 60.0f, 20.0f);
  renderer->Render(1.0f / 60.0f, 20.1f);
  // A renderer that drew nothing would pass the comparison trivially.
  EXPECT_GT(backend.TriangleCount(), 0);
  EXPECT_EQ(Snapshot(gm), before);
  EXPECT_EQ(simCopy.NextU32(), random.NextU32()) << "the drawing draws from its own generator";
}

}  // namespace
}  // namespace cakeants
