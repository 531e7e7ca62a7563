// What Varnet::GetServerTime answers, without ever waiting for the network:
// the latest server time carried forward by the steady clock, or -1 while no
// answer is known or the latest ask failed (offline). Asks /info on demand in
// the background when its answer is older than REFRESH_SECONDS; while the
// offline tracker runs, its asks (once a second) keep it fresh instead.
// Owned by VarnetManager; main thread only.
#pragma once

#include <functional>
#include <memory>

#include "services/analytics/VarnetServerManager.h"

namespace cakeants {

class HttpTransfer;

class VarnetServerTime {
 public:
  static constexpr double REFRESH_SECONDS = 30.0;  // an answer older than this is asked again
  static constexpr double RETRY_SECONDS = 5.0;     // after a failed ask

  // steadySeconds: the clock answers are carried forward with (the steady clock when empty).
  explicit VarnetServerTime(VarnetServerManager server, std::function<double()> steadySeconds = {});

  // Never blocks: may start an ask, and takes in one that has finished.
  int Now();
  // An answer (or -1 for a failed ask) obtained elsewhere at steady time atSeconds.
  void Record(int serverTime, double atSeconds);

 private:
  double Steady() const;
  void TakeFinished();

  VarnetServerManager server;
  std::function<double()> steadySeconds;
  std::shared_ptr<HttpTransfer> inFlight;
  double askedAt = 0.0;
  int answer = -1;  // -1: unknown or offline
  double answeredAt = 0.0;
  double lastAskAt = -1e300;
};

}  // namespace cakeants
