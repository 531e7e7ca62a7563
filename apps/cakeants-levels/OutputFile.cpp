/*
 * Turns what InspectSaveTarget finds at a path into a message that stops the command, or into
 * none.
 */
#include "OutputFile.h"

#include "core/DurableFile.h"

namespace cakeants {

std::optional<std::string> RefuseOutput(const std::string& out, bool needForce, bool force,
                                        const std::string& input) {
  const SaveTarget target = InspectSaveTarget(out);
  if (target.Kind == SaveTargetKind::Refused) return target.Problem + "; nothing was written";
  // Without an input to compare with, needForce refuses any existing regular file unless force is
  // set.
  if (target.Kind == SaveTargetKind::RegularFile && needForce && !force &&
      (input.empty() || !IsSameFile(out, input)))
    return out + " already exists; add --force to replace it (nothing was written)";
  return std::nullopt;
}

}  // namespace cakeants
