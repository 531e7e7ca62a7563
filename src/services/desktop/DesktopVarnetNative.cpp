/*
 * Stands in for the platform services with local state. Consent answers and the advertising id's
 * waiting time advance only in Update, so it has to run once a frame. Session and advertising ids
 * are drawn from one seeded generator, which makes the order of the calls part of what is
 * reproducible. SendEvent hands each event to the first target present: outbox, sink, then log.
 */
#include "services/desktop/DesktopVarnetNative.h"

#include <chrono>
#include <cstdio>
#include <string>
#include <utility>

#include "core/Log.h"

namespace cakeants {
namespace {

// Taken when the program is loaded, before main runs.
const long long PROCESS_START_UNIX =
    std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();

}  // namespace

DesktopVarnetNative::DesktopVarnetNative(VarnetBuildSettings s, std::uint64_t seed, std::string lang)
    : settings(std::move(s)), state(seed ^ 0x6A09E667F3BCC909ull), language(std::move(lang)) {}

std::string DesktopVarnetNative::NewId() {
  // splitmix64, formatted as a UUID.
  auto next = [this] {
    // Each draw advances the shared state; unsigned overflow simply wraps.
    std::uint64_t z = (state += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
  };
  // The first number fills the first three groups and the second fills the rest. The fixed 4 marks
  // a random UUID, and 0x8000 over 14 bits keeps the fourth group within 8000 to bfff. The 36
  // characters and the terminator fit the buffer.
  const std::uint64_t a = next();
  const std::uint64_t b = next();
  char text[40];
  std::snprintf(text, sizeof(text), "%08x-%04x-4%03x-%04x-%012llx", static_cast<unsigned>(a >> 32),
                static_cast<unsigned>((a >> 16) & 0xFFFF), static_cast<unsigned>(a & 0xFFF),
                static_cast<unsigned>(0x8000 | ((b >> 48) & 0x3FFF)),
                static_cast<unsigned long long>(b & 0xFFFFFFFFFFFFull));
  return text;
}

void DesktopVarnetNative::Update() {
  // Set to 3 by DetermineAdvertisingInfo, this reaches 0 on the third Update, and CheckIdfa then
  // turns false. IDFA() returns the id even while the count runs.
  if (idfaFramesLeft > 0) --idfaFramesLeft;
  // Asks come from routines, which run after this in a frame, so the answer
  // arrives on the next frame.
  if (pendingConsent) {
    // Taken out and cleared before the call, so a callback may ask again: the new request is kept
    // for the next Update and not wiped by the clearing.
    auto callback = std::move(pendingConsent);
    pendingConsent = nullptr;
    callback("Done");
  }
}

void DesktopVarnetNative::ShowGoogleCMPPopup(std::function<void(std::string_view)> onStatus) {
  // Holds one request; another before the next Update takes its place.
  pendingConsent = std::move(onStatus);
}

void DesktopVarnetNative::DetermineAdvertisingInfo() {
  // The id is made once. Asking again restarts the wait but returns the same id.
  if (idfa.empty()) idfa = NewId();
  idfaFramesLeft = ADVERTISING_ID_FRAMES;
}

void DesktopVarnetNative::Init(std::string_view, std::string_view) {
  sessionId = NewId();
}

long long DesktopVarnetNative::GetApplicationStartTimestamp() const {
  return PROCESS_START_UNIX;
}

void DesktopVarnetNative::ShowRatePopup() {
  Log::Info("[Varnet] Rate request skipped: no store on this build");
}

void DesktopVarnetNative::UseOutbox(VarnetEventOutbox::Settings outboxSettings) {
  outbox = std::make_unique<VarnetEventOutbox>(std::move(outboxSettings));
}

void DesktopVarnetNative::SendEvent(std::string_view eventName, std::string_view payload,
                                    std::string_view fps) {
  // Counted before delivery and for all three targets, so a sink that reads GetEventSeq sees this
  // event's own number, starting at 1.
  ++eventSeq;
  if (outbox) {
    outbox->Append(eventName, payload, fps);
    return;
  }
  if (eventSink) {
    eventSink(eventName, payload, fps);
    return;
  }
  Log::Info("[Varnet] event " + std::string(eventName) + " " + std::string(payload));
}

void DesktopVarnetNative::AnalyticsAdRevenue(std::string_view adFormat, double revenue,
                                             std::string_view networkName, std::string_view adUnitId,
                                             bool banner) {
  analyticsAdRevenues.push_back(
      {std::string(adFormat), revenue, std::string(networkName), std::string(adUnitId), banner});
  Log::Info("[Varnet] analytics ad revenue: " + std::string(adFormat) + " " + std::to_string(revenue) +
            " from " + std::string(networkName) + " unit " + std::string(adUnitId) +
            (banner ? " (banner)" : ""));
}

void DesktopVarnetNative::AnalyticsCustomLogEvent(std::string_view eventName,
                                                  const std::map<std::string, double>& parameters) {
  analyticsCustomEvents.emplace_back(std::string(eventName), parameters);
  std::string line = "[Varnet] analytics event " + std::string(eventName);
  // Values print with six decimals, so 3 appears as 3.000000; the kept copy holds the exact
  // numbers.
  for (const auto& [key, value] : parameters) line += " " + key + "=" + std::to_string(value);
  Log::Info(line);
}

}  // namespace cakeants
