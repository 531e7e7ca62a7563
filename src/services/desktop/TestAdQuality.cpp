/*
 * Answers the ad-quality interface from memory. Callbacks are queued as closures and run in order
 * by Update, never inside the call that caused them, while watch calls only append text to a list
 * and state queries read a map filled through SetState.
 */
#include "services/desktop/TestAdQuality.h"

#include <utility>

namespace cakeants {

void TestAdQuality::Update() {
  // Taking the whole queue first means a callback that queues another delivery adds to the emptied
  // pending list, so it runs on the next Update and this loop's iterators stay valid.
  std::deque<std::function<void()>> due;
  due.swap(pending);
  for (const std::function<void()>& deliver : due) deliver();
}

void TestAdQuality::Initialize(std::string_view key, AdQualityCallbacks newCallbacks) {
  apiKey = std::string(key);
  callbacks = std::move(newCallbacks);
  pending.push_back([this] {
    if (callbacks.initializationComplete) callbacks.initializationComplete(std::nullopt);
  });
}

void TestAdQuality::ReportBlocked(std::optional<AdQualityIncident> incident) {
  pending.push_back([this, incident = std::move(incident)] {
    if (callbacks.adBlocked) callbacks.adBlocked(incident);
  });
}

void TestAdQuality::WatchInterstitial(const std::string& adUnit) {
  watched.push_back("interstitial " + adUnit);
}

void TestAdQuality::WatchRewarded(const std::string& adUnit) {
  watched.push_back("rewarded " + adUnit);
}

void TestAdQuality::WatchBanner(const std::string& adUnit, std::string_view position) {
  watched.push_back("banner " + adUnit + " " + std::string(position));
}

AdQualityAdState TestAdQuality::StateOf(const std::string& adUnit) const {
  // find leaves the map unchanged, and a unit with no state set reads as Unknown.
  const auto it = states.find(adUnit);
  return it == states.end() ? AdQualityAdState::Unknown : it->second;
}

AdQualityAdState TestAdQuality::InterstitialState(const std::string& adUnit) const {
  return StateOf(adUnit);
}

AdQualityAdState TestAdQuality::RewardedState(const std::string& adUnit) const {
  return StateOf(adUnit);
}

}  // namespace cakeants
