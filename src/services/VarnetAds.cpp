/*
 * Passes a rewarded-ad request to the installed backend, wrapping the result callback so that it
 * runs at most once and a backend that throws before answering still yields false.
 */
#include "services/VarnetAds.h"

#include <exception>
#include <memory>
#include <string>
#include <utility>

#include "core/Log.h"
#include "services/Varnet.h"

namespace cakeants {

void VarnetAds::ShowRewarded(std::string_view placement, std::function<void(bool)> onResult) {
  auto answered = std::make_shared<bool>(false);
  auto once = [answered, callback = std::move(onResult)](bool rewarded) {
    if (*answered) return;
    *answered = true;
    if (callback) callback(rewarded);
  };
  try {
    Varnet::Backend().ShowRewarded(placement, once);
  } catch (const std::exception& e) {
    Log::Error(std::string("[Varnet] ShowRewarded failed: ") + e.what());
    // Ignored when the backend had already answered before it threw.
    once(false);
  } catch (...) {
    Log::Error("[Varnet] ShowRewarded failed");
    once(false);
  }
}

}  // namespace cakeants
