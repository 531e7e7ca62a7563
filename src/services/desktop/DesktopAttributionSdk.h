// The desktop build's attribution SDK: the device id and the attribution
// record it reports come from a settings file, so a paid, an organic and a
// social-network install (or none at all) can be tried on a desktop. Until
// started it knows neither. Keeps what it was configured with and what it was
// asked to track for tests, and logs one line per tracked call.
#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "services/attribution/AttributionSdk.h"

namespace cakeants {

struct DesktopAttributionSettings {
  // The member of the services' settings file (VarnetBuildSettings.json) that holds these.
  static constexpr std::string_view FILE_MEMBER = "attribution";
  // Names a JSON file holding the same block as its whole document (a QA profile).
  static constexpr const char* FILE_ENV = "CAKEANTS_ATTRIBUTION_FILE";

  std::string adid = "desktop-adid-0001";
  // Absent: the SDK has no attribution to report. The default is an organic install.
  std::optional<AttributionRecord> record =
      AttributionRecord{"d3sk70", "Organic", "Organic", "", "", "", "", "", std::nullopt, "", ""};

  // Reads FILE_MEMBER of the settings file in dataDir when present, then the
  // file FILE_ENV names (through getEnv). A bad member is logged with its file
  // and the value before is kept; never throws.
  void Override(const std::string& dataDir, const std::function<const char*(const char*)>& getEnv);
  // Reads one block's JSON text (an object with "adid" and "record"; "record"
  // null for no attribution); origin names it in messages. False when the text
  // is not such an object (nothing changes then).
  bool ReadText(std::string_view text, const std::string& origin);
};

class DesktopAttributionSdk : public AttributionSdk {
 public:
  explicit DesktopAttributionSdk(DesktopAttributionSettings settings);

  void AddGlobalCallbackParameter(std::string_view key, std::string_view value) override;
  void Start(const AttributionConfig& config) override;
  void GetAdid(std::function<void(std::string)> onAdid) override;
  void GetAttribution(std::function<void(std::optional<AttributionRecord>)> onAttribution) override;
  void TrackEvent(std::string_view eventToken,
                  const std::map<std::string, std::string>& partnerParameters) override;
  void TrackAdRevenue(const AttributionAdRevenue& report) override;

  using TrackedEvent = std::pair<std::string, std::map<std::string, std::string>>;
  const std::vector<TrackedEvent>& TrackedEvents() const { return trackedEvents; }
  const std::vector<AttributionAdRevenue>& TrackedAdRevenues() const { return trackedAdRevenues; }
  bool Started() const { return started.has_value(); }
  const std::optional<AttributionConfig>& StartedWith() const { return started; }
  const std::map<std::string, std::string>& GlobalCallbackParameters() const { return globalParameters; }
  DesktopAttributionSettings& Settings() { return settings; }

 private:
  DesktopAttributionSettings settings;
  std::optional<AttributionConfig> started;
  std::map<std::string, std::string> globalParameters;
  std::vector<TrackedEvent> trackedEvents;
  std::vector<AttributionAdRevenue> trackedAdRevenues;
};

}  // namespace cakeants
