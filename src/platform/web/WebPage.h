// The page the web build runs in: its size in CSS pixels, when it is hidden
// or shown again (another tab, the phone locked, the page closed), and the
// saved files' folder, which lives in the browser's IndexedDB (the page's
// script loads it before main and writes it back).
// Used by the application's frame loop on the web.
#pragma once

#include <functional>
#include <string>

namespace cakeants {

struct PageSize {
  int width = 0;  // CSS pixels of the game's area (the viewport less its safe areas)
  int height = 0;
};

namespace WebPage {

PageSize Size();
// hidden is true when the page goes to the background or away, false when it
// is shown again. Called outside any frame: the browser runs no frames while
// the page is hidden, so this is the last chance to keep what must be kept.
void OnVisibilityChange(std::function<void(bool hidden)> handler);
// Called when the game's area changed size (rotation, browser bars).
void OnResize(std::function<void()> handler);
// Writes the saved files' folder back to IndexedDB soon (without waiting).
void SaveFilesSoon();
// Tells the page's loading cover that the game has drawn its first frame.
void FirstFrameShown();
// Shows the game's state to the page's scripts (and so to browser tests and
// tools) as window.cakeantsState, from one JSON object with a "scene"; the
// scenes shown so far, in order, are window.cakeantsScenes.
void PublishState(const std::string& json);

}  // namespace WebPage
}  // namespace cakeants
