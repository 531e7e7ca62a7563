/*
 * Turns load states and errors into the text that the ad reports carry.
 */
#include "services/ads/AdMediationSdk.h"

namespace cakeants {

std::string_view AdLoadStateName(AdLoadState state) {
  switch (state) {
    case AdLoadState::AdLoadNotAttempted: return "AdLoadNotAttempted";
    case AdLoadState::AdLoaded: return "AdLoaded";
    case AdLoadState::FailedToLoad: return "FailedToLoad";
  }
  // Reached only by a value outside the enumerators.
  return "AdLoadNotAttempted";
}

std::string AdErrorInfo::ToText() const {
  return "Code: " + std::to_string(code) + ", Message: " + message;
}

}  // namespace cakeants
