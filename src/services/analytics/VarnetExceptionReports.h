// The "unity_exception" reports of the services' manager: each report cut to
// the length budget, and a report seen before sent again only after 5 s
// without one. The manager owns one and sends what it answers.
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

namespace cakeants {

class VarnetExceptionReports {
 public:
  static constexpr std::size_t EXCEPTION_BUDGET = 9000;
  static constexpr double QUIET_SECONDS = 5.0;

  struct Report {
    std::string context;           // the event's context (JSON text)
    bool quietLongEnough = false;  // pass to Sent
  };
  // The report to send for this exception at real time now, or nothing when
  // the same one was sent less than 5 s ago. Call Sent after sending it.
  std::optional<Report> Prepare(const std::string& scene, std::string_view condition,
                                std::string_view stackTrace, std::string_view build, double now);
  void Sent(const Report& report, double now);
  // Prepare, then send (an exception of send is logged, never passed on), then Sent.
  void Send(const std::string& scene, std::string_view condition, std::string_view stackTrace,
            std::string_view build, double now, const std::function<void(const std::string&)>& send);

 private:
  std::vector<std::tuple<std::string, std::string, std::string>> recentExceptions;
  double lastExceptionSent = 0.0;
};

}  // namespace cakeants
