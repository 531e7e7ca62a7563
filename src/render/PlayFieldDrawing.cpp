/*
 * Paints the play field from read-only game state: background, hole, water, cake, slots, ants,
 * boxes, their connectors and confetti. Each pass overlays what was drawn before it, so the
 * caller's order decides what hides what. Passes that take a dt also age their effects while
 * drawing, so they fit one call per frame. The particle lists and the water clock live in the
 * renderer, while the sets of jumping slots and returning ants remember the last frame, so that a
 * landing or a disappearance can be noticed here and turned into dust or a puff. Boxes, slot
 * frames and ants come from cached pictures where possible and fall back to plain shapes.
 */
#include "render/PlayFieldDrawing.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <numbers>
#include <utility>

#include "core/Rounding.h"
#include "render/GameRenderer.h"
#include "sim/Ant.h"
#include "sim/AntManager.h"
#include "sim/CakeSystem.h"
#include "sim/HoleSystem.h"

namespace cakeants {

namespace {

constexpr float PI = std::numbers::pi_v<float>;

constexpr float BOX_W = AntBoxSystem::BOX_WIDTH;
constexpr float BOX_H = AntBoxSystem::BOX_HEIGHT;
constexpr float COL_PITCH = AntBoxSystem::COL_PITCH;
constexpr float ROW_PITCH = AntBoxSystem::ROW_PITCH;
constexpr float AREA_TOP = AntBoxSystem::AREA_TOP_Y;
// DrawBoxVisual compares its size with BOX_W and BOX_H to decide whether a kept picture fits
// unstretched, so these must equal the size the pictures are composed for.
static_assert(BOX_W == BoxTextureCache::BOX_W && BOX_H == BoxTextureCache::BOX_H);

constexpr Color HOLE_SHADOW{0.0f, 0.0f, 0.0f, 0.2f};
constexpr Color HOLE_INSIDE{0.04f, 0.02f, 0.01f, 1.0f};
constexpr Color GLINT_BLUE{0.6f, 0.85f, 1.0f, 1.0f};
constexpr Color BOX_SHADOW = BoxTextureCache::SHADOW_TINT;
constexpr Color NAME_OUTLINE{0.1f, 0.1f, 0.1f, 1.0f};
constexpr Color SECRET_OUTLINE{0.15f, 0.15f, 0.15f, 1.0f};

float Clamp01(float v) {
  return std::clamp(v, 0.0f, 1.0f);
}

float Rounded(float v) {
  return static_cast<float>(RoundHalfEven(v));
}

// Whether a box in canvas units touches the canvas; what lies wholly
// outside it is not drawn.
bool OverlapsCanvas(float x, float y, float w, float h) {
  // The tests are strict, so a box that only meets an edge counts as outside: x = -10 with w = 10
  // is not drawn.
  return x < GameRenderer::LOGICAL_WIDTH && y < GameRenderer::LOGICAL_HEIGHT && x + w > 0.0f && y + h > 0.0f;
}

bool CircleOverlapsCanvas(float cx, float cy, float radius) {
  // Tests the square around the circle, so a circle just off a corner may still pass. It errs only
  // towards drawing too much.
  return OverlapsCanvas(cx - radius, cy - radius, 2.0f * radius, 2.0f * radius);
}

// Walks a particle list from its end so that removing the current one leaves
// the rest of the walk untouched. `step` ages one particle and returns false
// when it is used up.
template <typename Step>
void WalkParticles(std::vector<DustParticle>& list, Step&& step) {
  // The test comes before the decrement, so an empty list ends at once without the unsigned index
  // wrapping. Erasing shifts only particles already visited and keeps their order. The step holds
  // a reference into the list, so it must not add to it.
  for (std::size_t i = list.size(); i-- > 0;) {
    if (!step(list[i])) list.erase(list.begin() + static_cast<std::ptrdiff_t>(i));
  }
}

// Remembers the last colour looked up, since neighbouring cubes mostly share
// one and a large picture has tens of thousands of them.
class PaletteCache {
 public:
  explicit PaletteCache(const Palette* palette) : palette(palette) {}
  // `key` must stay alive while it is the last one looked up.
  const ColorData* Find(const std::string& key) {
    if (palette == nullptr) return nullptr;
    // Keys are compared by content, so equal names in different cubes hit too. A colour the
    // palette lacks is remembered as null and is not searched again for the next cube of that
    // colour.
    if (lastKey != nullptr && key == *lastKey) return last;
    lastKey = &key;
    last = palette->Find(key);
    return last;
  }

 private:
  const Palette* palette = nullptr;
  const std::string* lastKey = nullptr;
  const ColorData* last = nullptr;
};

}  // namespace

PlayFieldDrawing::PlayFieldDrawing(GameRenderer& renderer, Random& rng)
    : r(renderer), random(rng), boxPictures(renderer.Backend()), antPictures(renderer.Backend()) {}

// --- Background, hole, water ------------------------------------------------

void PlayFieldDrawing::DrawBackground() {
  constexpr float split = GameRenderer::BOTTOM_Y_VISUAL;
  // The two fills meet at the split and cover the whole canvas. They hide whatever lies under
  // them, so this has to come before the rest of the field.
  r.FillOpaqueRect(0.0f, 0.0f, GameRenderer::LOGICAL_WIDTH, split, GameRenderer::UPPER_BACKGROUND);
  r.FillOpaqueRect(0.0f, split, GameRenderer::LOGICAL_WIDTH, GameRenderer::LOGICAL_HEIGHT - split,
                   GameRenderer::LOWER_BACKGROUND);
}

void PlayFieldDrawing::DrawHole(const HoleSystem& hole) {
  const float x = hole.X;
  const float y = hole.Y;
  // A hole at the origin has not been placed yet.
  if (x == 0.0f && y == 0.0f) return;
  // The icon replaces both ellipses. Without it the faint ellipse, 70 by 28, lies under the dark
  // one, 56 by 24, and shows as a rim 7 units wide at the sides and 2 above and below.
  if (const TextureId tex = r.Textures().holeIconTex; tex != 0) {
    r.DrawTexturedQuad(tex, x - 28.0f, y - 14.0f, 56.0f, 28.0f, WHITE);
    return;
  }
  r.FillEllipse(x, y, 35.0f, 14.0f, HOLE_SHADOW, 12);
  r.FillEllipse(x, y, 28.0f, 12.0f, HOLE_INSIDE, 12);
}

void PlayFieldDrawing::DrawWater(const CakeSystem& cake, float dt) {
  const std::vector<WaterCell>& cells = cake.WaterPositions();
  // Leaves before the clock advances, so the water's time stands still while there are no water
  // cells.
  if (cells.empty()) return;
  float& waterTime = r.WaterTime();
  waterTime += dt;
  const float wt = waterTime;
  const float s = cake.CubeSize();
  const float g = cake.Gap();
  const float half = s / 2.0f;
  // The lower limits keep the details visible on small cells: at s = 4 the band would be 0.8 high
  // and becomes 1, and the glint would be 0.8 by 0.32 and becomes 1.5 by 1.
  const float band = std::max(0.2f * s, 1.0f);
  const float glintW = std::max(0.2f * s, 1.5f);
  const float glintH = std::max(0.08f * s, 1.0f);
  const std::unordered_set<int>& water = cake.WaterCells();
  const auto isWater = [&](int row, int col) { return water.count(CakeSystem::GridKey(row, col)) != 0; };

  for (const WaterCell& cell : cells) {
    // The tested area includes the gap, because the body may stretch across it to the right and
    // downwards.
    if (!OverlapsCanvas(cell.X - half, cell.Y - half, s + g, s + g)) continue;
    const bool right = isWater(cell.Row, cell.Col + 1);
    const bool below = isWater(cell.Row + 1, cell.Col);
    const bool diagonal = isWater(cell.Row + 1, cell.Col + 1);
    const float left = cell.X - half;
    const float top = cell.Y - half;
    // Neighbouring water reaches across the gap so the cells read as one pool.
    r.FillRect(left, top, right ? s + g : s, below ? s + g : s, WATER_BODY);
    if (right && below && diagonal) r.FillRect(left + s, top + s, g, g, WATER_BODY);
    r.FillRect(left, top + s - band, s, band, WATER_BAND);

    // The phase comes from the cell's position, so neighbouring cells glitter out of step while
    // each cell keeps its own rhythm from frame to frame.
    const float p = 3.7f * cell.X + 11.3f * cell.Y;
    // The sine is mapped to 0..1, so the first glint drifts between 0.15 and 0.65 of the cell's
    // side and, being 0.2 wide on larger cells, ends at 0.85 at most. Its opacity swings between 0
    // and 0.6.
    const float x1 = left + 0.15f * s + 0.5f * s * (0.5f + 0.5f * std::sin(p + 0.8f * wt));
    r.FillRect(x1, top + 0.2f * s, glintW, glintH,
               WithAlpha(GLINT_BLUE, 0.3f + 0.3f * std::sin(0.3f * p + 1.5f * wt)));
    // The second glint is narrower and fainter, with opacity from 0 to 0.4. Its different factors
    // for phase and time keep it from moving in step with the first.
    const float x2 = left + 0.1f * s + 0.6f * s * (0.5f + 0.5f * std::sin(2.1f * p + 1.1f * wt));
    r.FillRect(x2, top + 0.55f * s, 0.6f * glintW, glintH,
               WithAlpha(GLINT_BLUE, 0.2f + 0.2f * std::sin(0.7f * p + 2.0f * wt)));
  }
}

// --- Cake --------------------------------------------------------------------

void PlayFieldDrawing::DrawCake(const CakeSystem& cake) {
  const Palette* palette = cake.Palette().get();
  if (palette == nullptr) return;
  PaletteCache colors(palette);

  for (const CrumbData& crumb : cake.Crumbs()) {
    // Half the size as radius gives exactly the crumb's own square in this test.
    if (!CircleOverlapsCanvas(crumb.X, crumb.Y, crumb.Size / 2.0f)) continue;
    const ColorData* c = colors.Find(crumb.Color);
    if (c == nullptr) continue;
    // A crumb is opaque until its Life falls to 2 and then fades evenly: Life 1 gives 0.5. Crumbs
    // come before the cubes, so cubes cover them.
    r.FillRect(crumb.X - crumb.Size / 2.0f, crumb.Y - crumb.Size / 2.0f, crumb.Size, crumb.Size,
               WithAlpha(c->Fill, std::min(crumb.Life * 0.5f, 1.0f)));
  }

  const float s = cake.CubeSize();
  const float half = s / 2.0f;
  // Depth of the side faces (d), shadow offset (m), strip inset (e), strip thickness (k) and glint
  // inset (g), in whole units with lower limits. For s = 20 they are 7, 4, 2, 3 and 4; the shadow
  // is then 27 wide and ends 31 from the front's left edge, 4 beyond the side face, and the strips
  // are 14 long.
  const float d = std::max(3.0f, Rounded(0.35f * s));
  const float m = std::max(2.0f, Rounded(0.2f * s));
  const float e = std::max(1.0f, Rounded(0.1f * s));
  const float k = std::max(1.0f, Rounded(0.15f * s));
  const float g = std::max(1.0f, Rounded(0.2f * s));
  const float shadowSide = s + d;
  // The smallest cubes have no room for the strips (2 - 3 would be -1).
  const float stripLength = std::max(0.0f, s - 3.0f * e);
  // All cubes share one size, so the choice between the plain and the shaded look is made once for
  // the whole cake. It depends on the pixel scale as well as on the size.
  const bool plain = IsPlainCube(s, r.Projection().scale);
  // How far a cube's drawing reaches beyond its front's top-left: the shadow
  // to the bottom right, the trembling front 2 units either side.
  const float reach = plain ? s : m + shadowSide;
  constexpr float SHAKE = 2.0f;

  for (const Cube& cube : cake.Cubes()) {
    if (cube.Eaten) continue;
    const float ax = cube.WorldX - half;
    const float ay = cube.WorldY - half;
    // Widened to both sides for the trembling, which is horizontal only, so the height needs no
    // such margin.
    if (!OverlapsCanvas(ax - SHAKE, ay, reach + 2.0f * SHAKE, reach)) continue;
    const ColorData* c = colors.Find(cube.Color);
    if (c == nullptr) continue;
    // Above zero this drives the trembling. The swing is scaled by 5t until t reaches 0.2, so it
    // starts gently: at t = 0.1 the offset is 2 * sin(4) * 0.5, about -0.76 units.
    const float t = cube.TakeTimer;
    if (plain) {
      // A few pixels wide: shading, strips and glint would blur into the fill.
      const float sx = t > 0.0f ? ax + SHAKE * std::sin(40.0f * t) * std::min(1.0f, 5.0f * t) : ax;
      r.FillRect(sx, ay, s, s, c->Fill);
      continue;
    }
    r.FillRect(ax + m, ay + m, shadowSide, shadowSide, CUBE_SHADOW);
    // The right and bottom faces are slanted quads that share the edge from the front's lower
    // right corner to (s + d, s + d), so they meet without a gap. They go over the shadow and
    // under the front.
    r.FillQuad({ax + s, ay}, {ax + s + d, ay + d}, {ax + s + d, ay + s + d}, {ax + s, ay + s}, c->Dark);
    r.FillQuad({ax, ay + s}, {ax + d, ay + s + d}, {ax + s + d, ay + s + d}, {ax + s, ay + s}, c->Dark);
    r.FillRect(ax, ay, s, s, c->Fill);
    if (stripLength > 0.0f) {
      r.FillRect(ax + e, ay + e, stripLength, k, c->Light);
      r.FillRect(ax + e, ay + e, k, stripLength, c->Light);
    }
    r.FillRect(ax + g, ay + g, k, k, CUBE_GLINT);

    if (t > 0.0f) {
      // The front trembles while an ant takes the cube, and a dark corner
      // grows from the bottom left.
      const float sx = ax + SHAKE * std::sin(40.0f * t) * std::min(1.0f, 5.0f * t);
      // Repaints the whole front over the strips and the glint already drawn, since those do not
      // move with it. The side faces and the shadow stay still.
      r.FillRect(sx, ay, s, s, c->Fill);
      // These strips are s - 4 long, 16 for a cube of 20. Below 10 they would be little more than
      // dots, so they are left out.
      if (s >= 10.0f) {
        r.FillRect(sx + 1.0f, ay + 1.0f, s - 4.0f, 2.0f, c->Light);
        r.FillRect(sx + 1.0f, ay + 1.0f, 2.0f, s - 4.0f, c->Light);
      }
      // The corner's side grows to 0.3 of the cube's at t = 0.3 and then stays: for s = 20 it is 3
      // at t = 0.15 and 6 from 0.3 on. At 1 unit or less it is not drawn.
      const float q = 0.3f * s * Clamp01(t / 0.3f);
      if (q > 1.0f) r.FillRect(sx, ay + s - q, q, q, c->Dark);
    }
  }
}

// --- Slots and landing dust ---------------------------------------------------

void PlayFieldDrawing::SpawnLandingDust(float x, float y) {
  // A point on the box's edge, walked top, right, bottom, left (232 is the
  // perimeter of 64 x 52), pushed outwards from that edge.
  constexpr float PERIMETER = 2.0f * (BOX_W + BOX_H);
  std::vector<DustParticle>& dust = r.DustParticles();
  for (int i = 0; i < DUST_PER_LANDING; ++i) {
    float u = random.Value();
    if (u >= 1.0f) u = std::nextafter(1.0f, 0.0f);  // the walk needs [0, 1)
    // Each edge is measured from its own left or upper end. A value of 100 is past the top edge's
    // 64 and short of 116, so it lands on the right edge, 36 units down.
    const float along = PERIMETER * u;
    Vec2 pos{};
    Vec2 dir{};
    if (along < BOX_W) {
      pos = {x + along, y};
      dir = {0.0f, -1.0f};
    } else if (along < BOX_W + BOX_H) {
      pos = {x + BOX_W, y + along - BOX_W};
      dir = {1.0f, 0.0f};
    } else if (along < 2.0f * BOX_W + BOX_H) {
      pos = {x + along - (BOX_W + BOX_H), y + BOX_H};
      dir = {0.0f, 1.0f};
    } else {
      pos = {x, y + along - (2.0f * BOX_W + BOX_H)};
      dir = {-1.0f, 0.0f};
    }
    // The random values are drawn in separate statements, which fixes their order; inside one
    // expression it could vary, and a seeded run would no longer repeat.
    const float speed = 35.0f + 45.0f * random.Value();
    const float jitter = 0.6f * (random.Value() - 0.5f);
    const float life = 0.35f + 0.15f * random.Value();
    const float size = 4.0f + 4.0f * random.Value();
    DustParticle& p = dust.emplace_back();
    p.X = pos.x;
    p.Y = pos.y;
    // The same jitter, between -0.3 and 0.3, is added to both axes. Dust from the top edge with
    // jitter 0.2 flies along (0.2, -0.8) times its speed.
    p.Vx = speed * (dir.x + jitter);
    p.Vy = speed * (dir.y + jitter);
    p.Life = life;
    // Life starts between 0.35 and 0.5 against this fixed maximum, so a particle begins at 0.7 to
    // 1 of full opacity and size fade.
    p.MaxLife = 0.5f;
    p.Size = size;
    p.Col = DUST_COLOR;
  }
}

void PlayFieldDrawing::DrawSlots(const AntBoxSystem& boxes, float dt) {
  std::vector<DustParticle>& dust = r.DustParticles();
  // Old dust is aged before the slots are examined, so dust from a landing in this frame is first
  // drawn where it was spawned.
  WalkParticles(dust, [dt](DustParticle& p) {
    p.Life -= dt;
    if (p.Life <= 0.0f) return false;
    p.X += p.Vx * dt;
    p.Y += p.Vy * dt;
    p.Vy += 40.0f * dt;  // falls
    return true;
  });

  // Index of the last open slot, the one that flashes. Capping the count keeps the loop below
  // MAX_SLOTS even if more bonus slots are counted.
  const int newest = boxes.BonusSlots + AntBoxSystem::NUM_SLOTS - 1;
  const int count = std::min(newest + 1, AntBoxSystem::MAX_SLOTS);
  for (int i = 0; i < count; ++i) {
    const Slot& slot = boxes.Slots[static_cast<std::size_t>(i)];
    const Vec2 pos = boxes.GetSlotPosition(i);
    const bool jumping = slot.Active && slot.JumpTimer > 0.0f;
    // A reference to last frame's state, overwritten below. Dust needs the change from jumping to
    // resting in a slot that is still active, so each landing raises it once, and a slot that
    // empties in mid-jump raises none.
    bool& wasJumping = slotWasJumping[static_cast<std::size_t>(i)];
    // The box has just landed.
    if (slot.Active && !jumping && wasJumping) SpawnLandingDust(pos.x, pos.y);
    wasJumping = jumping;

    float fill = 0.06f;
    // An empty slot has the stronger outline, since no box marks its place.
    float outline = slot.Active ? 0.15f : 0.3f;
    const bool flashing = boxes.BonusSlotFlashTimer > 0.0f && i == newest;
    if (flashing) {
      // The absolute sine peaks twice per unit of the timer: at 0.25 f is 1, giving a fill of 0.35
      // and a full outline, and at 0.5 it is back at the resting values of an empty slot.
      const float f = std::min(1.0f, std::fabs(std::sin(2.0f * PI * boxes.BonusSlotFlashTimer)));
      fill = 0.06f + 0.29f * f;
      outline = 0.3f + 0.7f * f;
    }
    constexpr float margin = BoxTextureCache::SLOT_MARGIN;
    const Color fillColor = WithAlpha(WHITE, fill);
    const Color outlineColor = WithAlpha(WHITE, outline);
    // A flashing frame changes every frame: drawn as shapes, not kept.
    const BoxTextureCache::Picture* frame =
        flashing ? nullptr : boxPictures.FindSlotFrame(fillColor, outlineColor, r.Projection().scale);
    // Without a picture, flashing or not, control falls through to the shapes, which use the same
    // margin and measures.
    if (frame != nullptr) {
      DrawPictureAt(*frame, pos.x - margin, pos.y - margin);
      continue;
    }
    r.FillRoundRect(pos.x - margin, pos.y - margin, BoxTextureCache::SLOT_W, BoxTextureCache::SLOT_H,
                    BoxTextureCache::SLOT_RADIUS, fillColor);
    r.DrawRoundRectOutline(pos.x - margin, pos.y - margin, BoxTextureCache::SLOT_W, BoxTextureCache::SLOT_H,
                           BoxTextureCache::SLOT_RADIUS, outlineColor, BoxTextureCache::SLOT_OUTLINE);
  }

  for (const DustParticle& p : dust) {
    // The guard avoids a division by zero. Opacity falls to 0 while the radius only halves: at
    // half life a particle is half clear and 0.75 of its Size in radius.
    const float a = p.MaxLife > 0.0f ? Clamp01(p.Life / p.MaxLife) : 0.0f;
    const float radius = p.Size * (0.5f + 0.5f * a);
    if (CircleOverlapsCanvas(p.X, p.Y, radius)) r.FillCircle(p.X, p.Y, radius, WithAlpha(p.Col, a), 6);
  }
}

// --- Ants and hole puffs ------------------------------------------------------

void PlayFieldDrawing::SpawnHolePuff(float hx, float hy, Color color) {
  std::vector<DustParticle>& puffs = r.PuffParticles();
  for (int i = 0; i < PUFF_COUNT; ++i) {
    const float u1 = random.Value();
    const float u2 = random.Value();
    const float jx = random.Range(-4.0f, 4.0f);
    const float jy = random.Range(-4.0f, 4.0f);
    const float u3 = random.Value();
    const float u4 = random.Value();
    // The directions are spread evenly round the circle and each is turned by up to half a radian,
    // so the puff opens on all sides without looking regular.
    const float angle = 2.0f * PI * static_cast<float>(i) / PUFF_COUNT + 0.5f * u1;
    const float speed = 20.0f + 30.0f * u2;
    DustParticle& p = puffs.emplace_back();
    p.X = hx + jx;
    p.Y = hy + jy;
    p.Vx = std::cos(angle) * speed;
    p.Vy = std::sin(angle) * speed;
    p.Life = 0.3f + 0.2f * u3;
    p.MaxLife = 0.5f;
    p.Size = 3.0f + 3.0f * u4;
    p.Col = color;
  }
}

void PlayFieldDrawing::DrawAnts(const AntManager& ants, const CakeSystem& cake, const HoleSystem& hole,
                                float dt) {
  const Palette* palette = cake.Palette().get();
  if (palette != nullptr) {
    for (const auto& antPtr : ants.Ants()) {
      const Ant& ant = *antPtr;
      const ColorData* colors = palette->Find(ant.Color);
      if (colors == nullptr) continue;
      // The id is noted in every frame of the return. In the first Despawn frame the erase
      // succeeds and a puff appears; later ones find nothing to erase, so there is one puff per
      // return. An ant that despawns without having been seen returning gives none.
      if (ant.State == AntState::ReturnToHole) {
        antsReturning.insert(ant.Id);
      } else if (ant.State == AntState::Despawn && antsReturning.erase(ant.Id) != 0) {
        SpawnHolePuff(hole.X, hole.Y, colors->Fill);
      }
      if (ant.State != AntState::Despawn) DrawAnt(ant, *colors, *palette, cake.CubeSize(), hole);
    }
  }

  // Runs after the ants, so puffs lie over them, and a puff spawned in this frame is aged at once.
  // Ageing and drawing share one walk, so older puffs cover newer ones.
  WalkParticles(r.PuffParticles(), [this, dt](DustParticle& p) {
    p.Life -= dt;
    if (p.Life <= 0.0f) return false;
    p.X += p.Vx * dt;
    p.Y += p.Vy * dt;
    p.Vy -= 15.0f * dt;  // rises
    p.Size += 8.0f * dt;
    // Only the drawing depends on being on the canvas; a puff outside it still ages and is removed
    // in time. Opacity falls from at most 0.6, so half of MaxLife left gives 0.3.
    if (CircleOverlapsCanvas(p.X, p.Y, p.Size))
      r.FillCircle(p.X, p.Y, p.Size, WithAlpha(p.Col, 0.6f * p.Life / p.MaxLife), 8);
    return true;
  });
}

void PlayFieldDrawing::DrawAnt(const Ant& ant, const ColorData& colors, const Palette& palette,
                               float cubeSize, const HoleSystem& hole) {
  // Where the ant is drawn: its centre on the canvas and its scale.
  float x = ant.X;
  float y = ant.Y;
  float s = 1.0f;
  if (ant.State == AntState::ReturnToHole) {
    const float dist = Distance({ant.X, ant.Y}, {hole.X, hole.Y});
    // This exit also skips the name tag, so the name vanishes together with the ant.
    if (dist < 5.0f) return;  // already in the hole
    if (dist < 30.0f) {
      // Sinking in: pulled towards the centre and shrinking by up to 35 %.
      const float k = 1.0f - (dist - 5.0f) / 25.0f;
      // k rises from 0 at 30 units to 1 at 5, and its square makes the start smooth. At 17.5 units
      // k is 0.5, so the ant is pulled an eighth of the way and drawn at 0.9125 of its size; at 5
      // units it is pulled halfway and drawn at 0.65.
      const float pull = std::min(0.5f * k * k, 1.0f);
      s = 1.0f - 0.35f * std::min(k * k, 1.0f);
      x += (hole.X - ant.X) * pull;
      y += (hole.Y - ant.Y) * pull;
    }
  }
  // The antenna tips reach 22.4 units from the centre; a carried cube's far
  // corner 16.1 plus 1.21 of its side.
  const float extent = s * (24.0f + 1.25f * cubeSize);
  const bool visible = CircleOverlapsCanvas(x, y, extent);
  // The name sits 18 units above the ant and can be wider than it, so it may reach into the canvas
  // when the ant does not.
  if (!visible) {
    QueueNameTag(ant);
    return;
  }
  const float theta = ant.FacingAngle;
  const Color outline{0.4f * colors.Dark.r, 0.4f * colors.Dark.g, 0.4f * colors.Dark.b, 1.0f};

  const bool walking = ant.State == AntState::MoveToCake || ant.State == AntState::MoveToCube ||
                       ant.State == AntState::ReturnToHole;
  // Swings between -0.3 and 0.3 while walking. In other states it is exactly 0, so resting ants
  // with the same colours and heading ask for the same picture.
  const float w = walking ? 0.3f * std::sin(12.0f * ant.WalkTime) : 0.0f;
  // A full-size ant is its picture on whole pixels; one sinking into the hole
  // shrinks smoothly as shapes.
  const AntTextureCache::Picture* picture =
      s == 1.0f ? antPictures.Find(colors.Fill, colors.Dark, theta, w, r.Projection().scale) : nullptr;
  // The exact test of s against 1 works because s keeps its starting value unless the ant is
  // sinking. A null picture, for either reason, leads to the shapes.
  if (picture != nullptr) {
    DrawPictureAt(*picture, x, y, true);
  } else {
    AntTextureCache::DrawShapes(r, x, y, s, theta, w, colors.Fill, colors.Dark);
  }

  if (ant.State == AntState::ReturnToHole && ant.CarriedCube != nullptr) {
    if (const ColorData* cube = palette.Find(ant.CarriedCube->Color); cube != nullptr) {
      // Held out in front of the head.
      const float size = s * cubeSize;
      // Adding half the cube's side keeps its near edge 14 units from the centre whatever its
      // size. Angle 0 faces up: a cube of 20 is then centred 24 units above the ant. The cube
      // itself is not turned with the ant.
      const float reach = s * (14.0f + size / 2.0f);
      const float u = x + std::sin(theta) * reach - size / 2.0f;
      const float v = y - std::cos(theta) * reach - size / 2.0f;
      r.FillRect(u - 1.5f, v - 1.5f, size + 3.0f, size + 3.0f, outline);
      r.FillRect(u, v, size, size, cube->Fill);
      r.FillRect(u + 1.0f, v + 1.0f, std::max(size / 3.0f, 2.0f), std::max(size / 6.0f, 1.0f), cube->Light);
    }
  }

  QueueNameTag(ant);
}

void PlayFieldDrawing::QueueNameTag(const Ant& ant) {
  if (!ant.SpecialName.empty() && ant.State != AntState::Idle && ant.State != AntState::Despawn) {
    // Over the ant's own position, not the one pulled into the hole.
    r.QueueText(ant.X, ant.Y - 18.0f, ant.SpecialName, 11, 1.0f, WHITE, 1.0f, true, NAME_OUTLINE);
  }
}

// --- Boxes ---------------------------------------------------------------------

void PlayFieldDrawing::DrawPictureAt(const CachedPicture& picture, float x, float y, bool centred) {
  // Pixel for pixel from the nearest whole pixel.
  const CanvasProjection canvas = r.Projection();
  const float w = static_cast<float>(picture.Width);
  const float h = static_cast<float>(picture.Height);
  const float left = std::round(canvas.offsetX + canvas.scale * x) - (centred ? w / 2.0f : 0.0f);
  const float top = std::round(canvas.offsetY + canvas.scale * y) - (centred ? h / 2.0f : 0.0f);
  // The corner is already in pixels, so the projection is set to scale 1 and offset 0 for this
  // quad. The old one was copied beforehand and must be put back, or all later drawing would take
  // canvas units for pixels. With offset 10 and scale 1.5, x = 33.2 gives 59.8 and lands on pixel
  // 60.
  r.SetProjection({});
  r.DrawTexturedQuad(picture.Texture, left, top, w, h, WHITE);
  r.SetProjection(canvas);
}

// Tries three looks in turn: a composed picture, the tinted box texture, and rounded rectangles
// when no box texture is loaded. The label follows in each case. x and y are the top left corner
// of the box at its current, possibly grown, size.
void PlayFieldDrawing::DrawBoxVisual(float x, float y, float w, float h, int count, const ColorData& own,
                                     bool top, bool secret, float pulse) {
  const ColorData& colors = secret ? SECRET_BOX : own;
  const RendererTextures& tex = r.Textures();
  // Boxes that are not on top show their icon and label at half strength.
  const float a = top ? 1.0f : 0.5f;
  const bool icon = !secret && tex.antIconTex != 0;
  const BoxTextureCache::Picture* picture = nullptr;
  if (tex.boxTex != 0) {
    // The icon's colour is part of the look, so boxes with and without an icon get different
    // pictures. A fully clear colour stands for no icon.
    const BoxLook look{colors.Fill, icon ? WithAlpha(colors.Dark, a) : Color{0, 0, 0, 0}, top};
    picture = boxPictures.Find(look, r.Projection().scale);
  }
  if (picture != nullptr) {
    const CanvasProjection canvas = r.Projection();
    // The exact comparison holds because callers pass these constants, or their product with a
    // scale that is exactly 1 at rest.
    if (w == BOX_W && h == BOX_H) {
      DrawPictureAt(*picture, x, y);
    } else {
      // Grown by the wave or the idle hint: the same picture, stretched.
      const float k = w / (BOX_W * canvas.scale);
      // Dividing the picture's pixels by the canvas scale gives units, and w / BOX_W adds the
      // growth. At scale 2 and w = 70.4 (1.1 times 64), a picture 140 pixels wide is drawn 77
      // units wide, which is 154 pixels.
      r.DrawTexturedQuad(picture->Texture, x, y, k * static_cast<float>(picture->Width),
                         h / BOX_H * static_cast<float>(picture->Height) / canvas.scale, WHITE);
    }
  } else if (tex.boxTex != 0) {
    if (top) r.DrawTexturedQuad(tex.boxTex, x + 2.0f, y + 2.0f, w, h, BOX_SHADOW);
    r.DrawTexturedQuad(tex.boxTex, x, y, w, h, colors.Fill);
    if (tex.boxHighlightTex != 0) r.DrawTexturedQuad(tex.boxHighlightTex, x, y, w, h, WHITE);
  } else {
    // The nested fills leave a dark rim 3 units wide, with a light strip 6 high along the top of
    // the inner area. Only a top box casts a shadow.
    if (top) r.FillRoundRect(x + 2.0f, y + 2.0f, w, h, 8.0f, BOX_SHADOW);
    r.FillRoundRect(x, y, w, h, 8.0f, colors.Dark);
    r.FillRoundRect(x + 3.0f, y + 3.0f, w - 6.0f, h - 6.0f, 6.0f, colors.Fill);
    r.FillRoundRect(x + 3.0f, y + 3.0f, w - 6.0f, 6.0f, 6.0f, colors.Light);
  }

  const float cx = x + w / 2.0f;
  const float cy = y + h / 2.0f;
  // Returns before the count, so a secret box shows neither its number nor, through the grey
  // colours chosen above, its own colour.
  if (secret) {
    r.QueueText(cx, cy, "?", 24, 1.0f, WHITE, a, true, WithAlpha(SECRET_OUTLINE, a));
    return;
  }
  // A composed picture already contains the icon; drawing it again would double its tint on
  // half-clear boxes.
  if (icon && picture == nullptr) {
    r.DrawTexturedQuad(tex.antIconTex, cx - 20.5f, cy - 8.5f, 17.0f, 17.0f, WithAlpha(colors.Dark, a));
  }
  char digits[16] = {};
  const auto result = std::to_chars(std::begin(digits), std::end(digits), count);
  // The item is a member used for box after box, so its text can keep its storage. Values stay
  // from the previous box, so each field that varies has to be set here. The count sits 12 units
  // right of the middle, as far as the icon's centre is to the left.
  countItem.GameX = cx + 12.0f;
  countItem.GameY = cy;
  countItem.Text.assign(digits, result.ptr);
  countItem.FontSize = 22;
  countItem.Scale = 1.0f + 2.0f * pulse;
  countItem.Color = WithAlpha(WHITE, a);
  countItem.Alpha = a;
  countItem.Bold = true;
  countItem.HasOutline = true;
  countItem.OutlineColor = {0.5f * colors.Dark.r, 0.5f * colors.Dark.g, 0.5f * colors.Dark.b, a};
  countItem.UseBoxFont = true;
  r.QueueTextItem(countItem);
}

void PlayFieldDrawing::DrawAntBoxes(const AntBoxSystem& boxes) {
  const Palette* palette = boxes.Palette.get();
  if (palette == nullptr) return;
  const int slotCount = std::min(boxes.ActiveSlotCount(), AntBoxSystem::MAX_SLOTS);

  // Boxes resting in their slots.
  for (int i = 0; i < slotCount; ++i) {
    const Slot& slot = boxes.Slots[static_cast<std::size_t>(i)];
    // Jumping boxes wait for the last loop. The two loops split the active slots by JumpTimer, so
    // no box is drawn twice.
    if (!slot.Active || slot.JumpTimer > 0.0f) continue;
    const ColorData* colors = palette->Find(slot.Color);
    if (colors == nullptr) continue;
    const Vec2 pos = boxes.GetSlotPosition(i);
    DrawBoxVisual(pos.x, pos.y, BOX_W, BOX_H, slot.Count, *colors, true, false, slot.Pulse);
  }

  // The columns: the top box of a column at rest waves after a slot tap and
  // pulses with the idle hint; a secret box stays grey until it is on top.
  const int cols = std::min(boxes.NumCols, static_cast<int>(boxes.Stacks.size()));
  for (int c = 0; c < cols; ++c) {
    const AntStack& stack = boxes.Stacks[static_cast<std::size_t>(c)];
    if (stack.empty()) continue;
    const float colX = boxes.StartX + COL_PITCH * static_cast<float>(c);
    const float scroll = static_cast<std::size_t>(c) < boxes.ScrollOffsets.size()
                             ? boxes.ScrollOffsets[static_cast<std::size_t>(c)]
                             : 0.0f;
    const int rows = std::min(static_cast<int>(stack.size()), DRAWN_ROWS);
    for (int j = 0; j < rows; ++j) {
      const AntBox& box = stack[static_cast<std::size_t>(j)];
      const ColorData* colors = palette->Find(box.Color);
      if (colors == nullptr) continue;
      // While the column is still scrolling, even its first box counts as covered: it stays faint,
      // does not wave, and a secret one stays grey until the scroll is exactly 0.
      const bool top = j == 0 && scroll == 0.0f;
      float shake = 0.0f;
      if (const auto it = boxes.ShakeTimers.find(AntBoxSystem::ShakeKey(c, j));
          it != boxes.ShakeTimers.end()) {
        shake = 4.0f * std::sin(40.0f * it->second);
      }
      float scale = 1.0f;
      if (top) {
        if (boxes.WaveTimer > 0.0f) {
          // Time since the wave began, counted from a WaveTimer of 0.6, with each column 0.07
          // behind the one to its left. For column 2 at WaveTimer 0.285 p is 0.175, half of the
          // 0.35 a swell lasts, so the scale peaks at 1.12.
          const float p = 0.6f - boxes.WaveTimer - 0.07f * static_cast<float>(c);
          if (p > 0.0f && p < 0.35f) scale = 1.0f + 0.12f * std::sin(PI * p / 0.35f);
        }
        // Multiplied, so the hint and the wave can act together: both at full strength give 1.12 *
        // 1.1 = 1.232.
        if (boxes.IdleHintActive && boxes.IdleHintPulse > 0.0f) scale *= 1.0f + 0.1f * boxes.IdleHintPulse;
      }
      const float w = BOX_W * scale;
      const float h = BOX_H * scale;
      // Half the size difference is negative for a grown box and moves it up and left, so it grows
      // round its centre: at 1.12 it is 71.68 wide and starts 3.84 further left.
      DrawBoxVisual(colX + shake + (BOX_W - w) / 2.0f,
                    AREA_TOP + ROW_PITCH * static_cast<float>(j) + scroll + (BOX_H - h) / 2.0f, w, h,
                    box.Count, *colors, top, box.Secret && !top, 0.0f);
    }
  }

  // Boxes jumping into their slots, last so they pass over everything.
  for (int i = 0; i < slotCount; ++i) {
    const Slot& slot = boxes.Slots[static_cast<std::size_t>(i)];
    if (!slot.Active || slot.JumpTimer <= 0.0f) continue;
    const ColorData* colors = palette->Find(slot.Color);
    if (colors == nullptr) continue;
    const Vec2 to = boxes.GetSlotPosition(i);
    // A timer running from 0.25 down to 0 takes m from 0 to 1. At 0.125 the box is halfway along
    // the straight path and lifted by the full 30 units of the arc.
    const float m = 1.0f - 4.0f * slot.JumpTimer;
    const float t = Clamp01(m);
    const float x = slot.JumpFromX + (to.x - slot.JumpFromX) * t;
    const float y = slot.JumpFromY + (to.y - slot.JumpFromY) * t - 30.0f * std::sin(PI * m);
    DrawBoxVisual(x, y, BOX_W, BOX_H, slot.Count, *colors, true, false, slot.Pulse);
  }
}

// --- Group connectors ------------------------------------------------------------

void PlayFieldDrawing::DrawGroupConnectors(const AntBoxSystem& boxes) {
  // Lists of groups that went away return to the spare pool; the others are
  // emptied in place, so a warm frame allocates nothing.
  for (auto it = _groupPoints.begin(); it != _groupPoints.end();) {
    // A list still empty here received no point in the last call, so its group is gone. Its
    // storage moves to the pool before the entry is erased.
    if (it->second.empty()) {
      _gpPool.push_back(std::move(it->second));
      it = _groupPoints.erase(it);
    } else {
      it->second.clear();
      ++it;
    }
  }

  const int cols = std::min(boxes.NumCols, static_cast<int>(boxes.Stacks.size()));
  for (int c = 0; c < cols; ++c) {
    const AntStack& stack = boxes.Stacks[static_cast<std::size_t>(c)];
    const float scroll = static_cast<std::size_t>(c) < boxes.ScrollOffsets.size()
                             ? boxes.ScrollOffsets[static_cast<std::size_t>(c)]
                             : 0.0f;
    // Every box of the stack counts, also those below the drawn rows.
    for (std::size_t j = 0; j < stack.size(); ++j) {
      const AntBox& box = stack[j];
      // Zero or a negative number means the box belongs to no group.
      if (box.Group <= 0) continue;
      auto [it, inserted] = _groupPoints.try_emplace(box.Group);
      if (inserted && !_gpPool.empty()) {
        it->second = std::move(_gpPool.back());
        _gpPool.pop_back();
        it->second.clear();
      }
      GroupPoint& p = it->second.emplace_back();
      // The centre of the box at rest. Scrolling is followed, but shaking and growing are not, so
      // the connector stays steady while its box moves.
      p.X = COL_PITCH * static_cast<float>(c) + boxes.StartX + BOX_W / 2.0f;
      p.Y = scroll + ROW_PITCH * static_cast<float>(j) + AREA_TOP + BOX_H / 2.0f;
      p.Color = box.Color;
      // The same rule by which DrawAntBoxes uncovers a secret box, so the connector shows the
      // colour in the same frame as the box and does not give it away earlier.
      p.Secret = box.Secret && !(j == 0 && scroll == 0.0f);
    }
  }

  const Palette* palette = boxes.Palette.get();
  const auto colorOf = [palette](const GroupPoint& p) {
    if (p.Secret) return SECRET_BOX.Dark;
    const ColorData* c = palette != nullptr ? palette->Find(p.Color) : nullptr;
    return c != nullptr ? c->Dark : CONNECTOR_UNKNOWN;
  };
  for (auto& [group, points] : _groupPoints) {
    // A group reduced to one box has nothing to connect.
    if (points.size() < 2) continue;
    // Insertion sort: groups hold a few boxes, it keeps equal x in stack
    // order, and unlike std::stable_sort it needs no buffer.
    for (std::size_t i = 1; i < points.size(); ++i) {
      for (std::size_t j = i; j > 0 && points[j].X < points[j - 1].X; --j)
        std::swap(points[j], points[j - 1]);
    }
    for (std::size_t i = 0; i + 1 < points.size(); ++i) {
      const GroupPoint& a = points[i];
      const GroupPoint& b = points[i + 1];
      const Color ca = colorOf(a);
      const Color cb = colorOf(b);
      // Starts 28 units from the centre, 4 inside the box's edge, so the line has no gap at the
      // box. Sorted by x, each box links to the next one only: three boxes get two links.
      const Vec2 from{a.X + 28.0f, a.Y};
      const Vec2 to{b.X - 28.0f, b.Y};
      const Vec2 mid{(from.x + to.x) / 2.0f, (a.Y + b.Y) / 2.0f};
      // All the backing goes down before any colour; otherwise the second half's backing would
      // cover the first half's colour at the middle. Widths 12 and 8, and radii 7 and 5, leave a
      // rim of 2 units all round. Each half takes the colour of its own box.
      r.DrawLine(from, mid, 12.0f, CONNECTOR_BACKING);
      r.DrawLine(mid, to, 12.0f, CONNECTOR_BACKING);
      r.FillCircle(from.x, from.y, 7.0f, CONNECTOR_BACKING, 8);
      r.FillCircle(to.x, to.y, 7.0f, CONNECTOR_BACKING, 8);
      r.DrawLine(from, mid, 8.0f, ca);
      r.DrawLine(mid, to, 8.0f, cb);
      r.FillCircle(from.x, from.y, 5.0f, ca, 8);
      r.FillCircle(to.x, to.y, 5.0f, cb, 8);
    }
  }
}

// --- Confetti ------------------------------------------------------------------

void PlayFieldDrawing::UpdateAndDrawConfetti(float dt) {
  WalkParticles(r.Confetti(), [this, dt](DustParticle& p) {
    p.Life -= dt;
    if (p.Life <= 0.0f) return false;
    p.X += p.Vx * dt;
    p.Y += p.Vy * dt;
    p.Vx *= 0.98f;  // once per frame
    p.Vy += 100.0f * dt;
    if (CircleOverlapsCanvas(p.X, p.Y, p.Size / 2.0f)) {
      // Confetti stays opaque until a third of MaxLife is left and then fades: a fifth left gives
      // 0.6. The pieces are flat, 0.6 as high as they are wide.
      r.FillRect(p.X - p.Size / 2.0f, p.Y - p.Size / 2.0f, p.Size, 0.6f * p.Size,
                 WithAlpha(p.Col, std::min(1.0f, 3.0f * p.Life / p.MaxLife)));
    }
    return true;
  });
}

}  // namespace cakeants
