/*
 * Rebuilds one triangle list per frame in screen pixels, submits it in a single call and then
 * draws two texts over it. Update handles leaving, while AfterRender does all the drawing through
 * AddQuad and the shared vertices buffer. Positions are laid out on a fixed logical canvas and
 * scaled to the real screen.
 */
#include "PlaceholderScene.h"

#include <algorithm>
#include <cmath>

#include "core/Clock.h"
#include "core/Input.h"
#include "core/SceneManager.h"

namespace cakeants {
namespace {

// main.cpp maps scripted presses with the same 390 by 844, and the text below is placed at 195,
// half this width, so these numbers must change together.
constexpr float CANVAS_WIDTH = 390.0f;
constexpr float CANVAS_HEIGHT = 844.0f;

}  // namespace

void PlaceholderScene::Update() {
  if (!ctx.input) return;
  if (ctx.input->escapePressed || ctx.input->mouse.pressed || ctx.input->touch.pressed) {
    if (returnScene.empty() || !ctx.scenes)
      ctx.RequestQuit();
    else
      ctx.scenes->LoadScene(returnScene);
  }
}

// Takes screen pixels, not canvas units. The two triangles share the a-c diagonal, and the upper
// corners carry one colour and the lower ones the other.
void PlaceholderScene::AddQuad(float x, float y, float w, float h, Color top, Color bottom) {
  const VertexColor t = PackColor(top);
  const VertexColor u = PackColor(bottom);
  const Vertex a{x, y, t}, b{x + w, y, t}, c{x + w, y + h, u}, d{x, y + h, u};
  vertices.insert(vertices.end(), {a, b, c, a, c, d});
}

void PlaceholderScene::AfterRender() {
  DrawBackend& draw = *ctx.draw;
  const float sw = static_cast<float>(draw.ScreenWidth());
  const float sh = static_cast<float>(draw.ScreenHeight());
  // The logical canvas fitted into the screen, centred.
  const float scale = std::min(sw / CANVAS_WIDTH, sh / CANVAS_HEIGHT);
  // On a 780 by 844 screen the scale is min(2, 1) = 1, so ox is 195 and oy is 0.
  const float ox = (sw - CANVAS_WIDTH * scale) * 0.5f;
  const float oy = (sh - CANVAS_HEIGHT * scale) * 0.5f;
  auto quad = [&](float x, float y, float w, float h, Color top, Color bottom) {
    AddQuad(ox + x * scale, oy + y * scale, w * scale, h * scale, top, bottom);
  };

  vertices.clear();
  // Bypasses the canvas mapping so that the gradient also fills the margins around the canvas.
  AddQuad(0, 0, sw, sh, {0.99f, 0.86f, 0.72f, 1}, {0.85f, 0.55f, 0.45f, 1});
  const float t = ctx.clock ? static_cast<float>(ctx.clock->Time()) : 0.0f;
  const Color colors[] = {{0.91f, 0.30f, 0.35f, 1},
                          {0.98f, 0.75f, 0.20f, 1},
                          {0.35f, 0.70f, 0.45f, 1},
                          {0.30f, 0.55f, 0.90f, 1},
                          {0.65f, 0.40f, 0.80f, 1}};
  for (int i = 0; i < 5; ++i) {
    // The row spans 35 to 355, which leaves 35 units free on both sides.
    const float x = 35.0f + static_cast<float>(i) * 66.0f;
    const float bob = 6.0f * std::sin(t * 2.0f + static_cast<float>(i));
    quad(x, 470.0f + bob, 56.0f, 56.0f, colors[i], WithAlpha(colors[i], 0.85f));
  }
  // Overlapping translucent squares show the blending.
  quad(95, 600, 120, 120, {1, 1, 1, 0.6f}, {1, 1, 1, 0.6f});
  quad(175, 640, 120, 120, {0.2f, 0.2f, 0.5f, 0.5f}, {0.2f, 0.2f, 0.5f, 0.5f});
  draw.DrawTriangles(vertices);

  TextStyle titleStyle;
  titleStyle.font = "LilitaOne";
  titleStyle.sizePx = static_cast<int>(std::lround(48.0f * scale));
  titleStyle.outlinePx = 3.0f * scale;
  titleStyle.outlineColor = {0.35f, 0.15f, 0.10f, 1};
  draw.DrawText(title, ox + 195.0f * scale, oy + 300.0f * scale, titleStyle);

  TextStyle noteStyle;
  noteStyle.font = "OpenSansRegular";
  noteStyle.sizePx = static_cast<int>(std::lround(16.0f * scale));
  noteStyle.color = {0.25f, 0.12f, 0.08f, 1};
  draw.DrawText(note, ox + 195.0f * scale, oy + 360.0f * scale, noteStyle);
}

}  // namespace cakeants
