// The level browser's screen drawn with Dear ImGui on the 1280 x 720
// reference canvas scaled to the window: top bar with the folder tabs, the
// scrolling card grid, the sequence panel in "Levels" and the batch-test
// popup. A thin view: every position comes from LevelBrowserModel and every
// click calls an action of LevelBrowserManager.
#pragma once

#include <memory>
#include <string>
#include <unordered_map>

namespace cakeants {

struct AppContext;
struct BrowserCardData;
class LevelBrowserManager;

class LevelBrowserView {
 public:
  explicit LevelBrowserView(LevelBrowserManager& manager) : browser(manager) {}
  ~LevelBrowserView();

  // Inside an open ImGui frame; does nothing when the tool UI is off.
  void Draw(AppContext& ctx);
  void CopyToClipboard(const std::string& text);

 private:
  void DrawTopBar(float scale, float width);
  void DrawCards(AppContext& ctx, float scale, float width, float height);
  void DrawSequencePanel(float scale, float width, float height);
  void DrawBatchPopup(float scale, float width, float height);
  void DrawQuestion(float scale, float width, float height);
  // The textures of cards that left the browser's cache.
  void ReleaseDroppedTextures(AppContext& ctx);
  // The card's preview as an ImGui image, made on first sight and kept while
  // the card stays read.
  void* PreviewTexture(AppContext& ctx, const std::shared_ptr<const BrowserCardData>& data);

  struct PreviewTextureEntry {
    std::weak_ptr<const BrowserCardData> data;  // expired: the card was dropped
    int texture = 0;
  };
  LevelBrowserManager& browser;
  AppContext* lastContext = nullptr;
  std::unordered_map<const BrowserCardData*, PreviewTextureEntry> textures;
  // The sequence row being dragged, and how far (reference units, down).
  std::string dragName;
  float dragStartY = 0.0f;
  float dragOffset = 0.0f;
};

}  // namespace cakeants
