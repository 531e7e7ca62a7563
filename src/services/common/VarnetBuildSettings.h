// Build settings of the publisher services: the game identifier, the backend
// app token, the ad-mediation key and the service endpoints. Compiled-in
// defaults, then a settings file in the data folder, then the environment.
// The token and the key are secrets: Describe() never shows them.
#pragma once

#include <cstddef>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace cakeants {

struct VarnetBuildSettings {
  static constexpr std::string_view FILE_NAME = "VarnetBuildSettings.json";
  // Larger settings files are refused (a few hundred bytes is usual).
  static constexpr std::size_t MAX_FILE_BYTES = std::size_t{1} << 20;

  // The text of a settings file: a regular file of at most MAX_FILE_BYTES;
  // none with "<path> cannot be read: why" in *error otherwise.
  static std::optional<std::string> ReadFileText(const std::filesystem::path& path, std::string* error);

  // The application fills these from the build's CMake cache settings.
  std::string gameId;
  std::string appToken;
  std::string mediationKey;
  // Bases such as https://host:port; empty means no publisher backend.
  std::string configEndpoint;
  std::string serverTimeEndpoint;
  std::string eventsEndpoint;
  // What the desktop native layer reports as the installer, build code and
  // signing-certificate hash.
  std::string installStore = "desktop";
  std::string buildVersionCode = "1";
  std::string appSignatureHash = "5AC0FFEE0D15EA5E5AC0FFEE0D15EA5E5AC0FFEE";  // the desktop build's own
  std::string bundleId = "com.cakeants.game";
  // The publisher's pages the consent popup links to when the configuration
  // has no localised addresses.
  std::string gdprTermOfUseLink = "https://varnet.example/terms-of-use";
  std::string gdprPrivacyPolicyLink = "https://varnet.example/privacy-policy";

  // Reads FILE_NAME from dataDir when it exists, then the CAKEANTS_* variables
  // through getEnv (nullptr for unset). Bad members and endpoints that may not
  // be used are logged and keep the value before; never throws.
  void Override(const std::string& dataDir, const std::function<const char*(const char*)>& getEnv);

  // One line for the log: endpoints and ids, never the token or the key.
  std::string Describe() const;
};

}  // namespace cakeants
