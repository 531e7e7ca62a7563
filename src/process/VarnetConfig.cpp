#include "process/VarnetConfig.h"

#include <utility>

#include "core/Log.h"
#include "services/Varnet.h"

namespace cakeants {

bool VarnetConfig::IsUlid(std::string_view text) {
  // Crockford base-32 leaves out I, L, O and U.
  constexpr std::string_view ALPHABET = "0123456789ABCDEFGHJKMNPQRSTVWXYZ";
  if (text.size() != 26) return false;
  for (const char c : text) {
    if (ALPHABET.find(c) == std::string_view::npos) return false;
  }
  // 26 characters hold 130 bits; a ULID has 128, so the first digit is at most 7.
  return text[0] <= '7';
}

void VarnetConfig::init(std::string gameIdFromBuild) {
  if (initDone) return;
  initDone = true;
  gameId = std::move(gameIdFromBuild);
  if (!IsUlid(gameId)) {
    Log::Warning(
        "VarnetConfig: gameId \"" + gameId +
        "\" is not a 26-character ULID (upper-case Crockford base-32); the publisher will not know it");
  }
  Varnet::Init(gameId, &remoteConfig);
}

}  // namespace cakeants
