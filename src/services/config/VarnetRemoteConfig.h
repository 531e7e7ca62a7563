// The remote configuration: the two-stage fetch from the configuration
// endpoint, the local and shipped copies, and applying a document (SDK
// switches, ad timings with country and campaign tiers, level-end tokens,
// fraud rules, texts, the game's settings block). Owned by VarnetManager,
// which it sees as a RemoteConfigHost.
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/Routine.h"
#include "services/config/VarnetRemoteJSONConfig.h"

namespace cakeants {

class RemoteConfigHost;

struct LevelEndToken {
  int endLevel = 0;
  std::string endToken;
  friend bool operator==(const LevelEndToken&, const LevelEndToken&) = default;
};

enum class FraudRule { none = 0, all = 1 };

class VarnetRemoteConfig {
 public:
  // Both stages together get this long (wall clock), so the configuration is
  // in or has fallen back well before the loading screen gives up at 10 s.
  static constexpr double FETCH_DEADLINE_SECONDS = 8.0;
  static constexpr double CONNECT_TIMEOUT_SECONDS = 4.0;
  // Longest answers read: a longer one is cut off in the transfer and counts
  // as a failed fetch; the stored copy is never larger than a document.
  static constexpr std::size_t MAX_FIRST_STAGE_BYTES = 64 * 1024;
  static constexpr std::size_t MAX_DOCUMENT_BYTES = 2 * 1024 * 1024;

  // host outlives the configuration.
  explicit VarnetRemoteConfig(RemoteConfigHost& host);

  Routine RemoteConfigRoutine();
  std::string GetRemoteConfigUrl();
  // One GET of at most maxBodyBytes; onSuccess gets the body, onError the
  // reason. timeoutSeconds <= 0 fails at once.
  Routine GetRemoteConfig(std::string url, bool useAuth, double timeoutSeconds, std::size_t maxBodyBytes,
                          std::function<void(std::string)> onSuccess,
                          std::function<void(std::string)> onError);

  // Applies a document text. remoteResponse set: the remote variant (writes
  // nothing to disk itself); unset: the local variant. False when the text
  // could not be read as a document (logged).
  bool ApplyDocument(std::string_view text, const RemoteConfigResponse* remoteResponse);
  // The stored copy, else the shipped one; with neither nothing changes.
  void ApplyLocalCopy();
  void SaveLocalCopy(std::string_view text);
  std::string LocalCopyName() const;  // "GameConfig_" + game id + "_" + version
  std::string LocalCopyPath() const;

  void UpdateCountryTimeSettings(std::string_view countryText);
  void UpdateCampaignTimeSettings(const AdsAdditionalSettings* settings, std::string_view searchInCampaign);
  void ParseLevelEndTokens(const std::optional<std::vector<std::string>>& entries);
  void CheckFraudInstallation(std::string_view countryText, std::string_view installer);
  const std::vector<LevelEndToken>& GetParsedTokens() const { return parsedEndTokens; }

  bool IsNotUserConsentSet() const { return gameInternalSettings.gdpr_enabled && gdpr; }
  bool IsGdprEnabled() const { return gameInternalSettings.gdpr_enabled; }
  bool IsGdprForEurope() const { return gdpr; }

  VarnetGameSettings gameSettings;
  VarnetGameInternals gameInternalSettings;
  VarnetAdsConfig adsConfig;
  VarnetAdsInternals adsInternalSettings;
  std::optional<std::vector<VarnetAdsPlacments>> adsPlacmentSettings;
  VarnetCrossPromoConfig crossPromoConfig;
  std::vector<LevelEndToken> parsedEndTokens;
  std::string version;
  bool debug = false;
  bool mediation_debugger = false;
  bool gdpr = false;
  std::string country, countryCode;
  std::string statusOfAdsTimeConfig = "default";
  bool initialized = false;

  // Wall-clock budget of the two stages (tests shorten it).
  double fetchDeadlineSeconds = FETCH_DEADLINE_SECONDS;

 private:
  Routine Stages();

  RemoteConfigHost& host;
  bool applied = false;  // some document or fallback has been applied this run
};

}  // namespace cakeants
