// Says which step of a run is under way.
#include "prep/run/run_progress.h"

#include <unistd.h>

namespace prep {
namespace {

// A step shorter than this passes without a word.
constexpr auto kQuiet = std::chrono::seconds(1);

}  // namespace

bool standard_error_is_terminal() { return ::isatty(STDERR_FILENO) == 1; }

RunProgress::RunProgress(bool terminal, Writer write)
    : terminal_(terminal), write_(std::move(write)) {
  if (terminal_) watcher_ = std::thread([this] { watch(); });
}

RunProgress::~RunProgress() {
  if (!terminal_) return;
  {
    std::lock_guard lock(mutex_);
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
  {
    std::lock_guard lock(mutex_);
    clear_line();
    text_ = text;
    started_ = std::chrono::steady_clock::now();
  }
  changed_.notify_all();
}

void RunProgress::watch() {
  std::unique_lock lock(mutex_);
  while (!stop_) {
    changed_.wait_for(lock, std::chrono::milliseconds(250));
    if (stop_) break;
    const auto elapsed = std::chrono::steady_clock::now() - started_;
    if (text_.empty() || elapsed < kQuiet) continue;
    const auto seconds =
        std::chrono::duration_cast<std::chrono::seconds>(elapsed).count();
    write_("\r\033[K" + text_ + " (" + std::to_string(seconds) + " s)");
    shown_ = true;
  }
  clear_line();
}

}  // namespace prep
