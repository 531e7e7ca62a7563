/*
 * Holds a simulated user geography and answers the consent dialog without any interface. Override
 * tries the settings file first and the environment second, passing both through the same parser,
 * so the last valid value wins and a bad one leaves the geography as it was.
 */
#include "services/desktop/TestConsentFlow.h"

#include <cctype>
#include <exception>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "core/Log.h"
#include "services/common/VarnetBuildSettings.h"
#include "services/common/VarnetJson.h"

namespace cakeants {

std::optional<ConsentFlowUserGeography> TestConsentFlow::ParseGeography(std::string_view text) {
  std::string lower;
  // tolower is undefined for negative values, so each char goes through unsigned char first; bytes
  // above 127 would otherwise be a problem where char is signed.
  for (const char ch : text) lower += static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
  if (lower == "gdpr") return ConsentFlowUserGeography::Gdpr;
  if (lower == "other") return ConsentFlowUserGeography::Other;
  if (lower == "unknown") return ConsentFlowUserGeography::Unknown;
  return std::nullopt;
}

void TestConsentFlow::Override(const std::string& dataDir,
                               const std::function<const char*(const char*)>& getEnv) {
  auto apply = [this](std::string_view text, const std::string& origin) {
    if (const std::optional<ConsentFlowUserGeography> parsed = ParseGeography(text)) {
      geography = *parsed;
    } else {
      Log::Error(origin + ": \"" + std::string(text) +
                 "\" is not a consent-flow geography (gdpr, other or unknown); kept the one before");
    }
  };
  const std::filesystem::path path = std::filesystem::path(dataDir) / VarnetBuildSettings::FILE_NAME;
  std::error_code ec;
  // symlink_status does not follow links, so a link whose target is gone still counts as present
  // and goes on to the read.
  if (!dataDir.empty() && std::filesystem::exists(std::filesystem::symlink_status(path, ec))) {
    // A file that cannot be read is reported by the build settings.
    try {
      const nlohmann::json doc =
          VarnetJson::ParseOrThrow(VarnetBuildSettings::ReadFileText(path, nullptr).value());
      const auto block = doc.is_object() ? doc.find(FILE_BLOCK) : doc.end();
      if (doc.is_object() && block != doc.end() && block->is_object()) {
        const std::string origin =
            path.string() + ": " + std::string(FILE_BLOCK) + "." + std::string(FILE_MEMBER);
        if (const auto it = block->find(FILE_MEMBER); it != block->end()) {
          if (it->is_string())
            apply(it->get<std::string>(), origin);
          else
            Log::Error(origin + " must be a string; kept the one before");
        }
      }
    } catch (const std::exception&) {
      // The build settings report a file that is not JSON.
    }
  }
  // Applied after the file so that it overrides it. An empty getEnv function or an unset variable
  // leaves the file's value, while a set but unknown text is logged.
  if (const char* value = getEnv ? getEnv(ENV) : nullptr) apply(value, ENV);
}

// onDone runs before this method returns, so the caller must be ready for its effects during the
// call.
void TestConsentFlow::ShowConsentDialogForExistingUser(std::function<void()> onDone) {
  ++dialogsShown;
  Log::Info("[Varnet] test ad network: its consent dialog for an existing user, answered at once");
  if (onDone) onDone();
}

}  // namespace cakeants
