#include "platform/web/WebHaptics.h"

#include <emscripten.h>

namespace cakeants {

// clang-format off
EM_JS(void, cakeants_vibrate, (int ms), {
  // Browsers refuse vibration before the first tap, and some have no such call.
  try {
    if (navigator.vibrate) navigator.vibrate(ms);
  } catch (e) {
  }
});
// clang-format on

void WebHaptics::LightImpulse() {
  cakeants_vibrate(DURATION_MS);
}

}  // namespace cakeants
