// cakeants-layercheck RULES ROOT: checks every include of ROOT/src and
// ROOT/apps against the layer rules file. Exit status 0 when all keep the
// rule, 1 when some do not (each listed as file:line: problem), 2 for usage
// errors or a rules file that cannot be read.
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "layercheck/LayerCheck.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: cakeants-layercheck RULES ROOT\n");
    return 2;
  }
  std::ifstream in(argv[1], std::ios::binary);
  if (!in) {
    std::fprintf(stderr, "cakeants-layercheck: cannot read %s\n", argv[1]);
    return 2;
  }
  std::ostringstream text;
  text << in.rdbuf();
  std::string error;
  const auto rules = cakeants::layers::ParseLayerRules(text.str(), &error);
  if (!rules) {
    std::fprintf(stderr, "cakeants-layercheck: %s, %s\n", argv[1], error.c_str());
    return 2;
  }
  const auto violations = cakeants::layers::CheckLayers(argv[2], *rules);
  for (const auto& v : violations) std::printf("%s:%d: %s\n", v.file.c_str(), v.line, v.message.c_str());
  if (!violations.empty()) {
    std::printf("%zu line(s) break the layer rules in %s\n", violations.size(), argv[1]);
    return 1;
  }
  return 0;
}
