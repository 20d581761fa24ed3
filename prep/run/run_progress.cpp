// Says which step of a run is under way.
#include "prep/run/run_progress.h"

#include <unistd.h>

namespace prep {
namespace {

// A run shorter than this passes without a word.
constexpr auto kQuiet = std::chrono::seconds(1);

}  // namespace

// isatty returns 1 only when the descriptor is a terminal, so any other result counts as not a
// terminal.
bool standard_error_is_terminal() { return ::isatty(STDERR_FILENO) == 1; }

RunProgress::RunProgress(bool terminal, Writer write)
    : terminal_(terminal), write_(std::move(write)) {
  // The watcher thread exists only on a terminal, which is why the destructor joins only then.
  if (terminal_) watcher_ = std::thread([this] { watch(); });
}

RunProgress::~RunProgress() {
  if (!terminal_) return;
  {
    std::lock_guard lock(mutex_);
    // Set under the lock so the watcher cannot miss it between its check and its wait; notify_all
    // then wakes it at once rather than after up to 250 ms.
    stop_ = true;
  }
  changed_.notify_all();
  watcher_.join();
}

void RunProgress::clear_line() {
  if (shown_) write_("\r\033[K");
  shown_ = false;
}

void RunProgress::step(const std::string& text) {
  if (!terminal_) return;
  std::lock_guard lock(mutex_);
  text_ = text;
  started_ = std::chrono::steady_clock::now();
  // busy_since_ is set once, at the first non-empty step, so the one-second quiet spell counts
  // from the run's start, not from each step.
  if (!busy_ && !text.empty()) busy_ = true, busy_since_ = started_;
}

void RunProgress::write_below(const std::function<void()>& write) {
  std::lock_guard lock(mutex_);
  if (terminal_) clear_line();
  write();
}

void RunProgress::watch() {
  std::unique_lock lock(mutex_);
  while (!stop_) {
    changed_.wait_for(lock, std::chrono::milliseconds(250));
    if (stop_) break;
    const auto now = std::chrono::steady_clock::now();
    if (text_.empty()) {
      clear_line();
      continue;
    }
    // A step under one second old is shown without its time: seconds is 0.
    if (!busy_ || now - busy_since_ < kQuiet) continue;
    // A step that takes long says how long.
    const auto seconds =
        std::chrono::duration_cast<std::chrono::seconds>(now - started_).count();
    write_("\r\033[K" + text_ +
           (seconds >= 1 ? " (" + std::to_string(seconds) + " s)" : std::string()));
    shown_ = true;
  }
  clear_line();
}

}  // namespace prep
