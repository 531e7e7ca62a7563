/*
 * Carries calls both ways between the game and the page's script. Inbound, the script calls the
 * two exported C functions, which run the handler registered last; outbound, the WebPage functions
 * forward to short JavaScript bodies. Without Module.cakeantsPage the size falls back to 390 by
 * 844, and saving and the first-frame signal do nothing.
 */
#include "platform/web/WebPage.h"

#include <emscripten.h>

#include <utility>

namespace cakeants {
namespace {

std::function<void(bool)>& VisibilityHandler() {
  static std::function<void(bool)> handler;
  return handler;
}

std::function<void()>& ResizeHandler() {
  static std::function<void()> handler;
  return handler;
}

}  // namespace
}  // namespace cakeants

extern "C" {

EMSCRIPTEN_KEEPALIVE void cakeants_page_visibility(int hidden) {
  // Calling an empty std::function would throw, so an event that comes before a handler is
  // registered is dropped.
  if (cakeants::VisibilityHandler()) cakeants::VisibilityHandler()(hidden != 0);
}

EMSCRIPTEN_KEEPALIVE void cakeants_page_resized() {
  if (cakeants::ResizeHandler()) cakeants::ResizeHandler()();
}

}  // extern "C"

// The page's script (cakeants-page.js) keeps Module.cakeantsPage up to date.
// clang-format off
EM_JS(int, cakeants_page_width, (), { return Module.cakeantsPage ? Module.cakeantsPage.width() : 390; });
EM_JS(int, cakeants_page_height, (), { return Module.cakeantsPage ? Module.cakeantsPage.height() : 844; });
EM_JS(void, cakeants_page_save_files, (), {
  if (Module.cakeantsPage) Module.cakeantsPage.saveFiles();
});
EM_JS(void, cakeants_page_first_frame, (), {
  if (Module.cakeantsPage) Module.cakeantsPage.firstFrame();
});
// clang-format on

// clang-format off
EM_JS(void, cakeants_page_publish_state, (const char* json), {
  try {
    // Text that does not parse throws here, before either window variable is touched, so the state
    // published last stays.
    const state = JSON.parse(UTF8ToString(json));
    const scenes = window.cakeantsScenes || (window.cakeantsScenes = []);
    // Adds only changes of scene: A, A, B, A is kept as A, B, A.
    if (scenes[scenes.length - 1] !== state.scene) scenes.push(state.scene);
    window.cakeantsState = state;
  } catch (e) {
  }
});
// clang-format on

namespace cakeants::WebPage {

PageSize Size() {
  return {cakeants_page_width(), cakeants_page_height()};
}

void OnVisibilityChange(std::function<void(bool hidden)> handler) {
  VisibilityHandler() = std::move(handler);
}

void OnResize(std::function<void()> handler) {
  ResizeHandler() = std::move(handler);
}

void SaveFilesSoon() {
  cakeants_page_save_files();
}

void FirstFrameShown() {
  cakeants_page_first_frame();
}

void PublishState(const std::string& json) {
  cakeants_page_publish_state(json.c_str());
}

}  // namespace cakeants::WebPage
