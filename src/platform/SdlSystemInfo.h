// Clipboard and device description through SDL (the clipboard of the desktop,
// or SDL's own one under the headless video driver).
#pragma once

#include "core/SystemInfo.h"

namespace cakeants {

class SdlSystemInfo : public SystemInfo {
 public:
  std::string GetClipboardText() override;
  bool SetClipboardText(std::string_view text) override;
  std::string DeviceModel() const override;
  std::string OperatingSystem() const override;
};

}  // namespace cakeants
