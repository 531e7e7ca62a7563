#include "GeneratedLevel.h"

#include <string>

#include "composer/ComposerManager.h"

namespace cakeants {

LevelDef GeneratedLevel(const GeneratedPicture& generated, std::int64_t seed) {
  // What the composer does: a new document, the generate button, then
  // "Auto-fill from grid" on its three stacks (which also drops the palette
  // colours no cell uses).
  ComposerManager composer;
  composer.Start();
  composer.ApplyGeneratedResult(static_cast<int>(generated.Result.Picture.size()), generated.Result.Picture,
                                generated.Result.Palette, std::string(generated.Prefix));
  composer.GetStackActions().AutoFill();
  // A seeded picture is named after its seed so that the same run gives the same file.
  if (seed >= 0) composer.idField = std::string(generated.Prefix) + "_s" + std::to_string(seed);
  return composer.BuildLevelDef();
}

}  // namespace cakeants
