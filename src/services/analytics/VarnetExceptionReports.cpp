/*
 * Turns an exception into the JSON text the services send and holds back repeats that follow
 * closely on another report. Prepare cuts the parts to size, compares them with the remembered
 * reports and builds the text; Sent then notes the time. Prepare already remembers a new report,
 * so calling it changes state even if nothing is sent.
 */
#include "services/analytics/VarnetExceptionReports.h"

#include <algorithm>
#include <exception>

#include <nlohmann/json.hpp>

#include "core/Log.h"

namespace cakeants {

std::optional<VarnetExceptionReports::Report> VarnetExceptionReports::Prepare(const std::string& scene,
                                                                              std::string_view condition,
                                                                              std::string_view stackTrace,
                                                                              std::string_view build,
                                                                              double now) {
  std::string exception(condition);
  std::string trace(stackTrace);
  // The scene stays whole and the trace gives way first: scene 10, condition 2000 and trace 8000
  // bytes leave 6990 for the trace. A condition of 9500 drops the trace and is itself cut to 8990.
  if (scene.size() + exception.size() + trace.size() > EXCEPTION_BUDGET) {
    const long long budget = static_cast<long long>(EXCEPTION_BUDGET) - static_cast<long long>(scene.size());
    const long long left = budget - static_cast<long long>(exception.size());
    if (left <= 0) {
      // A scene over the budget makes budget negative, which the cast would turn into a huge size.
      exception.resize(static_cast<std::size_t>(std::max(budget, 0LL)));
      trace.clear();
    } else {
      trace.resize(static_cast<std::size_t>(left));
    }
  }
  const std::tuple<std::string, std::string, std::string> record{scene, exception, trace};
  const bool known =
      std::find(recentExceptions.begin(), recentExceptions.end(), record) != recentExceptions.end();
  if (!known) recentExceptions.push_back(record);
  // Counted from the last report of any kind, so a steady flow of new ones keeps repeats back.
  const bool quietLongEnough = now - lastExceptionSent > QUIET_SECONDS;
  if (known && !quietLongEnough) return std::nullopt;
  nlohmann::ordered_json j;
  j["scene"] = scene;
  j["exception"] = exception;
  j["stackTrace"] = trace;
  j["build"] = std::string(build);
  // The cuts count bytes and may split a UTF-8 character; with replace, dump substitutes it
  // instead of throwing.
  return Report{j.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace), quietLongEnough};
}

void VarnetExceptionReports::Sent(const Report& report, double now) {
  if (report.quietLongEnough) recentExceptions.clear();
  lastExceptionSent = now;
}

void VarnetExceptionReports::Send(const std::string& scene, std::string_view condition,
                                  std::string_view stackTrace, std::string_view build, double now,
                                  const std::function<void(const std::string&)>& send) {
  const std::optional<Report> report = Prepare(scene, condition, stackTrace, build, now);
  if (!report) return;
  try {
    send(report->context);
  } catch (const std::exception& e) {
    Log::Warning(std::string("[Varnet] exception report not sent: ") + e.what());
  }
  // Reached after a failed send too, so a failure also restarts the quiet time.
  Sent(*report, now);
}

}  // namespace cakeants
