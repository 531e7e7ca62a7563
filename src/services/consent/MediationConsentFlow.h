// The consent part of the ad-mediation SDK as the consent popup uses it: where
// the SDK places the user for its consent flow, and its own dialog for a user
// who already answered once. TestConsentFlow is the desktop build's.
#pragma once

#include <functional>

namespace cakeants {

enum class ConsentFlowUserGeography { Unknown, Gdpr, Other };

class MediationConsentFlow {
 public:
  virtual ~MediationConsentFlow() = default;
  virtual ConsentFlowUserGeography UserGeography() const = 0;
  // onDone runs once the dialog has been answered (its result is the SDK's own).
  virtual void ShowConsentDialogForExistingUser(std::function<void()> onDone) = 0;
};

}  // namespace cakeants
