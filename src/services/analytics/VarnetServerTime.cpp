/*
 * Keeps the latest server answer with the steady time it was asked at, and computes the current
 * time from the two. Now first takes in a finished request, then starts another if the answer is
 * stale and none is in flight. Record is the single way in for answers, from here or from
 * elsewhere.
 */
#include "services/analytics/VarnetServerTime.h"

#include <cmath>
#include <limits>
#include <utility>

#include "core/HttpClient.h"
#include "services/common/SteadySeconds.h"

namespace cakeants {

VarnetServerTime::VarnetServerTime(VarnetServerManager s, std::function<double()> clock)
    : server(std::move(s)), steadySeconds(std::move(clock)) {}

double VarnetServerTime::Steady() const {
  if (steadySeconds) return steadySeconds();
  return SteadySeconds();
}

void VarnetServerTime::Record(int serverTime, double atSeconds) {
  // An answer older than the one held changes nothing.
  if (atSeconds < lastAskAt) return;
  lastAskAt = atSeconds;
  answer = serverTime;
  answeredAt = atSeconds;
}

void VarnetServerTime::TakeFinished() {
  if (!inFlight || !inFlight->Done()) return;
  const HttpResponse response = inFlight->Result();
  inFlight.reset();
  // Filed under the time of asking, not of arrival, so Record can order it against answers
  // obtained elsewhere.
  Record(response.ok && response.status == 200 ? VarnetServerManager::ParseServerTime(response.body) : -1,
         askedAt);
}

int VarnetServerTime::Now() {
  TakeFinished();
  const double now = Steady();
  const double age = now - lastAskAt;
  // lastAskAt starts at -1e300, so the first call is always stale.
  const bool stale = answer == -1 ? age >= RETRY_SECONDS : age >= REFRESH_SECONDS;
  if (!inFlight && stale && server.http && !server.endpoint.empty()) {
    askedAt = now;
    inFlight = server.http->Get(server.InfoRequest());
    // The transfer may already be done, in which case this call can use its answer.
    TakeFinished();
  }
  if (answer == -1) return -1;
  // An answer of 1000 asked at 50.0 gives 1002 at 52.7; a sum beyond int becomes -1.
  const double carried = answer + std::floor(now - answeredAt);
  return carried > std::numeric_limits<int>::max() ? -1 : static_cast<int>(carried);
}

}  // namespace cakeants
