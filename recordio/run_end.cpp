// The end of a run: the lines a stop, a run-time error or a storage failure
// leaves on standard error, the closing of every unit, and the exit status.
#include "recordio/run_end.h"

#include <cstring>
#include <source_location>
#include <string_view>

#include "recordio/session.h"

namespace recordio {

namespace {

void report_runtime_error(Session& session, const RunEnd& end) {
  if (!end.position.empty()) session.message(end.position + "\n");
  session.message("No call trace available.\n");
  session.close_units(false);  // a failure while reporting is not reported again
  session.message("Run-time error: ");
  session.message(end.text);
  session.message("\n");
}

}  // namespace

// The folder that holds the program's sources, as statements name their
// places: this file's own place less its part within the tree.
std::string_view source_root() {
  const std::string_view self = std::source_location::current().file_name();
  constexpr std::string_view place = "recordio/run_end.cpp";
  return self.ends_with(place) ? self.substr(0, self.size() - place.size())
                               : std::string_view{};
}

std::string source_name(const char* file) {
  std::string_view path(file);
  const std::string_view root = source_root();
  if (path.starts_with(root) && !path.substr(root.size()).starts_with('/'))
    return std::string(path.substr(root.size()));
  // A source from elsewhere is named by its last part only.
  std::size_t slash = path.rfind('/');
  return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

int end_run(Session& session) {
  if (!session.ended()) session.stop();
  const RunEnd& end = *session.end();
  switch (end.kind) {
    case RunEnd::Kind::stop_with_text:
      session.message("STOP ");
      session.message(end.text);
      session.message("\n");
      [[fallthrough]];
    case RunEnd::Kind::stop:
      if (int refused = session.close_units(true); refused != 0) {
        report_runtime_error(session, RunEnd{RunEnd::Kind::runtime_error,
                                             std::strerror(refused),
                                             {},
                                             kRuntimeErrorStatus});
        return kRuntimeErrorStatus;
      }
      return end.exit_status;
    case RunEnd::Kind::runtime_error:
      report_runtime_error(session, end);
      return end.exit_status;
    case RunEnd::Kind::storage_failure:
      session.close_units(false);
      session.message("No call trace available.\n");
      session.message("Operating system error: ");
      session.message(end.system_text);
      session.message("\nMemory allocation failed\n");
      return end.exit_status;
  }
  return end.exit_status;
}

}  // namespace recordio
