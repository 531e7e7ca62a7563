// The system clipboard and the device's description as the game and the
// services read them. The platform asks SDL; tests use MemorySystemInfo.
#pragma once

#include <string>
#include <string_view>
#include <utility>

namespace cakeants {

class SystemInfo {
 public:
  virtual ~SystemInfo() = default;

  virtual std::string GetClipboardText() = 0;
  virtual bool SetClipboardText(std::string_view text) = 0;
  virtual std::string DeviceModel() const = 0;
  virtual std::string OperatingSystem() const = 0;
};

class MemorySystemInfo : public SystemInfo {
 public:
  MemorySystemInfo() = default;
  MemorySystemInfo(std::string model, std::string os) : model(std::move(model)), os(std::move(os)) {}

  std::string GetClipboardText() override { return clipboard; }
  bool SetClipboardText(std::string_view text) override {
    clipboard = std::string(text);
    return true;
  }
  std::string DeviceModel() const override { return model; }
  std::string OperatingSystem() const override { return os; }

 private:
  std::string clipboard;
  std::string model = "Test Device";
  std::string os = "Test OS";
};

}  // namespace cakeants
