// Fuzz entry point for what the publisher services read from outside: the
// first-stage answer, the configuration document (and its game block applied
// to the settings block; the saved copy is the same document), the saved
// settings file, the server-time answer and a line of the event outbox. None
// may throw, crash or hang, whatever the bytes. Replayed over its saved inputs
// by `make test`; `make fuzz` fuzzes it in a build of its own (see
// tests/fuzz/CMakeLists.txt).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "core/Log.h"
#include "game/RemoteGameConfig.h"
#include "services/VarnetSavedSettings.h"
#include "services/analytics/VarnetEventOutbox.h"
#include "services/analytics/VarnetServerManager.h"
#include "services/config/VarnetRemoteJSONConfig.h"

namespace {

using namespace cakeants;

void Require(bool holds) {
  if (!holds) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const bool quiet = [] {
    Log::SetStderrEnabled(false);
    return true;
  }();
  (void)quiet;
  const std::string_view text(reinterpret_cast<const char*>(data), size);

  std::string error;
  (void)RemoteConfigResponse::FromText(text, &error);
  const std::optional<VarnetRemoteJSONConfig> document = VarnetRemoteJSONConfig::FromText(text, &error);
  if (document && document->game_config) {
    RemoteGameConfig settings;
    settings.ApplyJson(*document->game_config);
  }
  (void)VarnetSavedSettings::FromJsonText(text, &error);
  (void)VarnetServerManager::ParseServerTime(text);

  // Each line as the outbox reads its file after a crash; a record that parses
  // must format back to a line that parses again.
  std::size_t start = 0;
  while (start <= text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    if (const std::optional<OutboxRecord> record =
            VarnetEventOutbox::ParseLine(text.substr(start, end - start))) {
      const std::string line =
          VarnetEventOutbox::FormatLine(record->id, record->name, record->payload, record->fps);
      const std::optional<OutboxRecord> again = VarnetEventOutbox::ParseLine(line);
      Require(again.has_value());
    }
    start = end + 1;
  }
  return 0;
}
