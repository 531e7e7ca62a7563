// The game executable: parses the command line, opens the window (or the
// headless surface), registers the scenes and runs the first one.
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "Scenes.h"
#include "core/AppOptions.h"
#include "platform/App.h"

int main(int argc, char** argv) {
  using namespace cakeants;
  const std::vector<std::string_view> args(argv + 1, argv + argc);
  const AppOptionsResult parsed = ParseAppOptions(args);
  if (!parsed.Ok()) {
    std::fprintf(stderr, "cakeants: %s\nRun 'cakeants --help' to see the flags.\n", parsed.error.c_str());
    return 2;
  }
  if (parsed.options.help) {
    std::fputs(AppOptionsUsage("cakeants").c_str(), stdout);
    return 0;
  }

  App app(parsed.options);
  std::string error;
  if (!app.Init(error)) {
    std::fprintf(stderr, "cakeants: %s\n", error.c_str());
    return 1;
  }
  RegisterScenes(app.Scenes(), app.Context());

  const std::string first = parsed.options.scene.empty() ? DEFAULT_FIRST_SCENE : parsed.options.scene;
  if (!app.Scenes().HasScene(first)) {
    std::string known;
    for (const std::string& name : app.Scenes().SceneNames()) known += (known.empty() ? "" : ", ") + name;
    std::fprintf(stderr, "cakeants: unknown scene '%s' (known scenes: %s)\n", first.c_str(), known.c_str());
    return 2;
  }
  return app.Run(first);
}
