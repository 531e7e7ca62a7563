/*
 * Draws the test network's banner and full-screen ad and turns presses into calls on the network.
 * Layout is done in units of a 390 by 844 canvas that is scaled to fit the screen and centred. The
 * box functions serve both HandleInput and the drawing, so what is seen and what can be pressed
 * agree as long as both get the same screen size. The view reads the ad's state from the network
 * every time and keeps no copy.
 */
#include "services/desktop/TestAdNetworkView.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace cakeants {
namespace {

constexpr float CANVAS_W = 390.0f;
constexpr float CANVAS_H = 844.0f;

// The smaller ratio wins, so the whole canvas fits. A 780 by 844 screen gives min(2, 1) = 1, a
// canvas 390 wide with 195 pixels free on each side.
float Scale(int w, int h) {
  return std::min(static_cast<float>(w) / CANVAS_W, static_cast<float>(h) / CANVAS_H);
}

void ClearPointer(PointerState& p) {
  p.pressed = p.released = false;
}

// The press of this frame in top-left pixels, when there is one.
bool PressedAt(const InputState& input, Vec2& at) {
  // Touch goes before the mouse when both report a press in the same frame, so one frame yields at
  // most one press.
  const PointerState* pointer = input.touch.pressed   ? &input.touch
                                : input.mouse.pressed ? &input.mouse
                                                      : nullptr;
  if (!pointer) return false;
  at = ScreenToTopLeft(pointer->position, input.screenHeight);
  return true;
}

TextStyle Text(float scale, float size, Color color) {
  TextStyle style;
  // Never below 8 pixels: size 16 at scale 0.25 would be 4 and becomes 8.
  style.sizePx = std::max(8, static_cast<int>(std::lround(size * scale)));
  style.color = color;
  return style;
}

}  // namespace

UiBox TestAdNetworkView::CanvasBox(int w, int h) {
  const float s = Scale(w, h);
  const float cw = CANVAS_W * s;
  const float ch = CANVAS_H * s;
  return {(static_cast<float>(w) - cw) * 0.5f, (static_cast<float>(h) - ch) * 0.5f, cw, ch};
}

// The button keeps 12 units from the canvas's right edge and 40 from its top, so it follows the
// canvas and not the screen edge.
UiBox TestAdNetworkView::CloseButtonBox(int w, int h) {
  const UiBox canvas = CanvasBox(w, h);
  const float s = Scale(w, h);
  const float size = CLOSE_BUTTON_SIZE * s;
  return {canvas.Right() - size - 12.0f * s, canvas.top + 40.0f * s, size, size};
}

UiBox TestAdNetworkView::BannerBox(int w, int h, BannerPosition position) {
  const UiBox canvas = CanvasBox(w, h);
  const float height = BANNER_HEIGHT * Scale(w, h);
  const float top = position == BannerPosition::TopCenter ? canvas.top : canvas.Bottom() - height;
  return {canvas.left, top, canvas.w, height};
}

// Returns true when the input was used up here. While a full-screen ad is up that is every frame,
// pressed or not, so that nothing reaches what lies behind it.
bool TestAdNetworkView::HandleInput(InputState& input, int w, int h) {
  Vec2 at;
  const bool pressed = PressedAt(input, at);
  if (network.Showing()) {
    const bool backKey = input.escapePressed;
    if (pressed) {
      // Close refuses while the button is still counting down, so an early press on it counts as a
      // click on the ad, like a press anywhere else.
      if (!(CloseButtonBox(w, h).Contains(at) && network.Close())) network.Click();
    } else if (backKey) {
      // The escape key obeys the same countdown, and it is ignored in a frame that also has a
      // press.
      network.Close();
    }
    ClearPointer(input.mouse);
    ClearPointer(input.touch);
    input.escapePressed = false;
    return true;
  }
  const TestAdNetwork::BannerView& banner = network.Banner();
  // Only a press on a banner that is really drawn is taken; other presses stay in input for the
  // caller.
  if (pressed && banner.visible && banner.loaded && BannerBox(w, h, banner.position).Contains(at)) {
    network.ClickBanner();
    ClearPointer(input.mouse);
    ClearPointer(input.touch);
    return true;
  }
  return false;
}

void TestAdNetworkView::Draw(DrawBackend& draw) {
  painter.SetBackend(draw);
  // The banner goes first so that a full-screen ad covers it.
  DrawBanner(draw);
  if (const auto& ad = network.Showing()) DrawFullScreen(draw, *ad);
}

void TestAdNetworkView::DrawBanner(DrawBackend& draw) {
  const TestAdNetwork::BannerView& banner = network.Banner();
  if (!banner.visible || !banner.loaded) return;
  const int w = draw.ScreenWidth();
  const int h = draw.ScreenHeight();
  const float s = Scale(w, h);
  const UiBox box = BannerBox(w, h, banner.position);
  if (banner.background) painter.FillRect(box, *banner.background, *banner.background);
  // The strip is 320 units wide in the 390 of the canvas, which leaves 35 on each side.
  const UiBox inner{box.left + (box.w - 320.0f * s) * 0.5f, box.top + 2.0f * s, 320.0f * s, box.h - 4.0f * s};
  painter.FillRounded(inner, 6.0f * s, {0.13f, 0.45f, 0.85f, 1.0f});
  // The shapes must be out before the text, which goes directly to the backend and belongs on top.
  // DrawFullScreen keeps the same order.
  painter.Flush();
  draw.DrawText("Test banner  " + banner.creative, inner.left + inner.w * 0.5f, inner.top + inner.h * 0.5f,
                Text(s, 16.0f, WHITE));
}

void TestAdNetworkView::DrawFullScreen(DrawBackend& draw, const TestAdNetwork::ShownAd& ad) {
  const int w = draw.ScreenWidth();
  const int h = draw.ScreenHeight();
  const float s = Scale(w, h);
  const UiBox screen{0.0f, 0.0f, static_cast<float>(w), static_cast<float>(h)};
  const UiBox canvas = CanvasBox(w, h);
  const bool rewardedAd = ad.format == TestAdFormat::Rewarded;
  const Color top = rewardedAd ? Color{0.36f, 0.12f, 0.55f, 1.0f} : Color{0.08f, 0.30f, 0.52f, 1.0f};
  const Color bottom = rewardedAd ? Color{0.12f, 0.04f, 0.22f, 1.0f} : Color{0.03f, 0.10f, 0.20f, 1.0f};
  // Black covers the whole screen, including the margins outside the canvas.
  painter.FillRect(screen, BLACK, BLACK);
  painter.FillRect(canvas, top, bottom);

  const float cx = canvas.left + canvas.w * 0.5f;
  const UiBox card{canvas.left + 35.0f * s, canvas.top + 250.0f * s, canvas.w - 70.0f * s, 260.0f * s};
  painter.FillRounded(card, 18.0f * s, {1.0f, 1.0f, 1.0f, 0.12f});

  const double shown = network.ShownSeconds();
  const double closeAfter = network.Settings().closeButtonSeconds;
  const UiBox close = CloseButtonBox(w, h);
  if (network.CloseButtonVisible()) {
    painter.FillEllipse(close, {1.0f, 1.0f, 1.0f, 0.9f});
  } else {
    painter.FillEllipse(close, {1.0f, 1.0f, 1.0f, 0.25f});
  }
  // Declared out here because the text drawn after the flush is placed relative to it.
  UiBox bar{};
  if (rewardedAd) {
    bar = {card.left + 20.0f * s, card.Bottom() - 50.0f * s, card.w - 40.0f * s, 14.0f * s};
    painter.FillRounded(bar, 7.0f * s, {1.0f, 1.0f, 1.0f, 0.25f});
    UiBox done = bar;
    // At least as wide as it is high, so the rounded ends keep their shape. At scale 1 the bar is
    // 280 wide: half watched fills 140, and the start shows 14.
    done.w = std::max(bar.h, bar.w * static_cast<float>(network.RewardedProgress()));
    painter.FillRounded(done, 7.0f * s, {1.0f, 0.80f, 0.20f, 1.0f});
  }
  painter.Flush();

  draw.DrawText(rewardedAd ? "Test rewarded ad" : "Test interstitial", cx, card.top + 50.0f * s,
                Text(s, 30.0f, WHITE));
  draw.DrawText(ad.info.networkName + "  ·  " + ad.placement, cx, card.top + 100.0f * s,
                Text(s, 18.0f, {1.0f, 1.0f, 1.0f, 0.8f}));
  draw.DrawText(ad.info.creativeIdentifier, cx, card.top + 135.0f * s,
                Text(s, 16.0f, {1.0f, 1.0f, 1.0f, 0.6f}));
  if (rewardedAd) {
    const double left = std::max(0.0, network.Settings().rewardedSeconds - shown);
    // The text follows the flag set by Update, not the countdown. Rounding up shows 2.3 seconds
    // left as 3.
    const std::string line = ad.rewardGranted
                                 ? std::string("Reward granted")
                                 : "Reward in " + std::to_string(static_cast<int>(std::ceil(left))) + " s";
    draw.DrawText(line, cx, bar.top - 25.0f * s, Text(s, 20.0f, WHITE));
  }
  if (network.CloseButtonVisible()) {
    draw.DrawText("X", close.left + close.w * 0.5f, close.top + close.h * 0.5f, Text(s, 24.0f, BLACK));
  } else {
    const int wait = static_cast<int>(std::ceil(std::max(0.0, closeAfter - shown)));
    draw.DrawText(std::to_string(wait), close.left + close.w * 0.5f, close.top + close.h * 0.5f,
                  Text(s, 22.0f, WHITE));
  }
  // Matters when the button appears before the reward is earned, which with the defaults is from
  // second 3 to second 6.
  if (rewardedAd && network.CloseButtonVisible() && !ad.rewardGranted) {
    draw.DrawText("Closing now gives no reward", cx, card.Bottom() + 40.0f * s,
                  Text(s, 16.0f, {1.0f, 0.85f, 0.85f, 1.0f}));
  }
}

}  // namespace cakeants
