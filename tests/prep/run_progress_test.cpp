// The progress line of a run on a terminal: quick steps are shown too once
// the run has lasted a second, and a message below it clears it first.
#include <gtest/gtest.h>

#include <chrono>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "prep/run/run_progress.h"

namespace {

TEST(RunProgress, QuickStepsAreShownOnceTheRunLastsASecond) {
  std::mutex mutex;
  std::vector<std::string> written;
  {
    prep::RunProgress progress(true, [&](const std::string& text) {
      std::lock_guard lock(mutex);
      written.push_back(text);
    });
    // Steps of 20 ms for 2 s: none lasts a second, the run does.
    for (int k = 0; k < 100; ++k) {
      progress.step("trait " + std::to_string(k + 1) + " of 100");
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
      progress.done();
    }
    progress.step("trait 100 of 100");
    std::this_thread::sleep_for(std::chrono::milliseconds(800));
    progress.write_below([&] {
      std::lock_guard lock(mutex);
      written.push_back("message\n");
    });
  }
  std::lock_guard lock(mutex);
  std::size_t shown = 0;
  for (const std::string& text : written)
    if (text.rfind("\r\033[Ktrait ", 0) == 0) ++shown;
  EXPECT_GE(shown, 1u);
  // A step shorter than a second says no time.
  for (const std::string& text : written) EXPECT_EQ(text.find(" s)"), std::string::npos);
  // The line is cleared before the message.
  const auto message = std::find(written.begin(), written.end(), "message\n");
  ASSERT_NE(message, written.end());
  ASSERT_NE(message, written.begin());
  EXPECT_EQ(*(message - 1), "\r\033[K");
}

}  // namespace
