// Draws the test ad network's ads in the game window over the scene (the
// full-screen interstitial and rewarded ads with their close button, the
// banner strip in the banner's place) and takes the input a shown ad covers.
// The application runs it every frame; it only reads the network's state and
// calls its player actions.
#pragma once

#include "core/DrawBackend.h"
#include "core/Input.h"
#include "services/desktop/TestAdNetwork.h"
#include "ui/UiPainter.h"

namespace cakeants {

class TestAdNetworkView {
 public:
  // In canvas units (390 × 844, letterboxed like the play field).
  static constexpr float BANNER_HEIGHT = 50.0f;
  static constexpr float CLOSE_BUTTON_SIZE = 44.0f;

  explicit TestAdNetworkView(TestAdNetwork& network) : network(network) {}

  // Before the scene's update. A full-screen ad takes every press and the back
  // key (its close button closes it, the ad itself counts a click); a press on
  // the banner counts a banner click. True when the ad took this frame's input.
  bool HandleInput(InputState& input, int screenWidth, int screenHeight);
  // After the scene has been drawn.
  void Draw(DrawBackend& draw);

  // Layout in screen pixels (top-left origin).
  static UiBox CanvasBox(int screenWidth, int screenHeight);
  static UiBox CloseButtonBox(int screenWidth, int screenHeight);
  static UiBox BannerBox(int screenWidth, int screenHeight, BannerPosition position);

 private:
  void DrawFullScreen(DrawBackend& draw, const TestAdNetwork::ShownAd& ad);
  void DrawBanner(DrawBackend& draw);

  TestAdNetwork& network;
  UiPainter painter;
};

}  // namespace cakeants
