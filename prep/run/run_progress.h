// Says which step of a run is under way, on one line rewritten in place
// four times a second once the run has lasted a second (a run of many
// quick traits shows its progress too, not only a slow step): the text is
// given to the program's terminal writer. Only on a terminal: in a pipe or
// a log file the run writes nothing there but its errors and warnings.
#pragma once

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

namespace prep {

class RunProgress {
 public:
  // Writes its text, control characters and all, to the terminal.
  using Writer = std::function<void(const std::string& text)>;
  // Shows nothing unless `terminal`; see standard_error_is_terminal().
  RunProgress(bool terminal, Writer write);
  ~RunProgress();
  RunProgress(const RunProgress&) = delete;
  RunProgress& operator=(const RunProgress&) = delete;

  // A new step, "trait 3 of 12 (bmi): screening with pedscreen"; it
  // replaces the line of the one before when the line is next written.
  void step(const std::string& text);
  // No step under way: the line is cleared when it is next written.
  void done() { step(""); }
  // Clears the line and calls `write`, which writes a message in its place,
  // before the line can be written again.
  void write_below(const std::function<void()>& write);

 private:
  void watch();
  void clear_line();
  bool terminal_;
  Writer write_;
  std::mutex mutex_;
  std::condition_variable changed_;
  std::string text_;
  std::chrono::steady_clock::time_point started_;     // of the step
  std::chrono::steady_clock::time_point busy_since_;  // the first step
  bool busy_ = false, shown_ = false, stop_ = false;
  std::thread watcher_;
};

bool standard_error_is_terminal();

}  // namespace prep
